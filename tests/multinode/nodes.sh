# Helpers for running several door nodes at once, each in its own window of a
# private tmux server, on one door directory; and for building and reading the
# data files byte by byte.
# Usage: source nodes.sh; nodes_start NAME DOOR_DIR; node_launch N CMD...; ...; nodes_stop

# ---- data files ------------------------------------------------------------

# Little-endian integers and length-prefixed texts on stdout.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() {
    local v=$1 i
    for i in 0 8 16 24; do printf "\\x$(printf %02x $(((v >> i) & 255)))"; done
}
zeros() { head -c "$1" /dev/zero; }
# text[N]: length byte, the text, zeros up to the field's capacity.
text_field() {
    local cap=$1 text=$2
    printf "\\x$(printf %02x ${#text})%s" "$text"
    zeros $((cap - ${#text}))
}

# One 318-byte roster record: name and monthly total, every day (no, 0, 1, 0).
player_record() {
    local name=$1 total=$2 d
    le16 0
    for ((d = 1; d <= 31; d++)); do printf '\x00'; le32 0; le16 1; le16 0; done
    text_field 20 "$name"
    le32 "$total"
    le32 0
    le32 0
    le16 0
    le16 0
}

# The 260-byte month marker.
month_marker() { text_field 255 "$1"; le16 "$2"; le16 "$3"; }

# A 9774-byte champion file: day 1 held by someone, a record holder.
champion_file() {
    local d
    text_field 21 "EARLY BIRD"; le32 2500; text_field 255 "2,500"
    for ((d = 2; d <= 31; d++)); do text_field 21 "Nobody Yet"; le32 0; text_field 255 "0"; done
    text_field 255 "OLD WINNER"; text_field 255 "9,900"; le32 9900
    text_field 255 "BOB BROWN"; text_field 255 "2,000,100"; le32 2000100
}

# Reading: an unsigned byte, a little-endian int32, a text field, at an offset.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
int32_at() { od -An -td4 -j "$2" -N4 --endian=little "$1" | tr -d ' '; }
text_at() {
    local len
    len=$(byte_at "$1" "$2")
    dd if="$1" bs=1 skip=$(($2 + 1)) count="$len" status=none
}

# ---- nodes -------------------------------------------------------------------

nodes_fail() {
    echo "FAIL: $*" >&2
    local w
    for w in $(tmux -L "$NODES_SOCK" list-windows -t nodes -F '#W' 2>/dev/null); do
        echo "--- $w" >&2
        tmux -L "$NODES_SOCK" capture-pane -p -t "nodes:$w" >&2 2>/dev/null
    done
    nodes_stop
    exit 1
}

# A private tmux server with an 80 x 25 session; logs go to NODES_LOGS.
nodes_start() {
    # A server of its own each time: a killed server may still be going away.
    NODES_ROUND=$((${NODES_ROUND:-0} + 1))
    NODES_SOCK="$1$$-$NODES_ROUND"
    NODES_DIR=$2
    NODES_LOGS=$(mktemp -d /tmp/toolshac-nodes-XXXXXX)
    tmux -L "$NODES_SOCK" -f /dev/null new-session -d -s nodes -n idle -x 80 -y 25 "sleep 100000" ||
        nodes_fail "no tmux server"
    tmux -L "$NODES_SOCK" set-option -t nodes status off >/dev/null
}

nodes_stop() {
    if [[ -n ${NODES_SOCK:-} ]]; then
        local socket_file
        socket_file=$(tmux -L "$NODES_SOCK" display -p '#{socket_path}' 2>/dev/null)
        tmux -L "$NODES_SOCK" kill-server 2>/dev/null
        [[ -n $socket_file ]] && rm -f "$socket_file"
    fi
    [[ -n ${NODES_LOGS:-} && -d $NODES_LOGS ]] && rm -rf "$NODES_LOGS"
    NODES_SOCK=""
}

# node_launch N CMD...: a window nodeN that runs CMD in the door directory once
# node_go N is called, with everything it draws logged to node N's log and
# its exit code written to NODES_LOGS/exit.N.
# The environment that starts a program's clock at DATE under libfaketime,
# preloaded by hand: the faketime wrapper names a semaphore after its own pid
# and leaves it behind when its node is killed, and a later wrapper that gets
# the same pid then refuses to start.  Fails when libfaketime is missing.
faketime_at() {
    local lib
    for lib in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
        /usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [[ -e $lib ]] && { echo "LD_PRELOAD=$lib FAKETIME='@$1'"; return 0; }
    done
    return 1
}

node_launch() {
    local n=$1
    shift
    local script=$NODES_LOGS/node$n.sh
    {
        echo "cd '$NODES_DIR' || exit"
        echo "while [ ! -e '$NODES_LOGS/go.$n' ]; do sleep 0.02; done"
        echo "$*"
        echo "echo \$? > '$NODES_LOGS/exit.$n'"
        echo "sleep 100000"
    } > "$script"
    tmux -L "$NODES_SOCK" new-window -d -t nodes -n "node$n" "bash '$script'"
    tmux -L "$NODES_SOCK" pipe-pane -t "nodes:node$n" -o "cat >> '$NODES_LOGS/node$n.log'"
}
node_go() { touch "$NODES_LOGS/go.$1"; }
node_keys() { tmux -L "$NODES_SOCK" send-keys -t "nodes:node$1" "${@:2}"; }
# nodes_keys_at_once KEY N...: the key to every named node in one tmux command,
# so that the nodes get it within microseconds of each other.
nodes_keys_at_once() {
    local key=$1 n args=()
    shift
    for n in "$@"; do args+=(send-keys -t "nodes:node$n" "$key" ";"); done
    tmux -L "$NODES_SOCK" "${args[@]}"
}
node_screen() { tmux -L "$NODES_SOCK" capture-pane -p -t "nodes:node$1"; }
node_log() { cat "$NODES_LOGS/node$1.log" 2>/dev/null; }
node_exit_code() { cat "$NODES_LOGS/exit.$1" 2>/dev/null; }

# node_wait_for N TEXT [SECONDS]: until node N's screen shows TEXT.
node_wait_for() {
    local n=$1 text=$2 limit=${3:-60} i
    for ((i = 0; i < limit * 10; i++)); do
        node_screen "$n" | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    nodes_fail "node $n timed out waiting for: $text"
}

# node_wait_exit N [SECONDS]: until node N's door has ended.
node_wait_exit() {
    local n=$1 limit=${2:-60} i
    for ((i = 0; i < limit * 10; i++)); do
        [[ -s $NODES_LOGS/exit.$n ]] && return 0
        sleep 0.1
    done
    nodes_fail "node $n did not end"
}

# node_to_title N [NAME]: past the local logon (NAME, or Enter for the sysop's
# name), if any, to the title screen.
node_to_title() {
    local n=$1 name=${2:-} i
    for ((i = 0; i < 600; i++)); do
        node_screen "$n" | grep -qF "Press Any Key" && return 0
        if node_screen "$n" | grep -qF "Local Logon"; then
            [[ -n $name ]] && node_keys "$n" -l "$name"
            node_keys "$n" Enter
            node_wait_for "$n" "Press Any Key"
            return 0
        fi
        sleep 0.1
    done
    nodes_fail "node $n never showed the title"
}

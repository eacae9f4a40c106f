# Helpers for the end-to-end scripts: a private tmux server at 80 x 25 with a
# plain shell, polling its screen with a timeout.
# Usage: source lib.sh; e2e_start NAME; ...; e2e_stop

e2e_fail() {
    echo "FAIL: $*" >&2
    [[ -n ${E2E_SOCK:-} ]] && tmux -L "$E2E_SOCK" capture-pane -p -t e2e >&2 2>/dev/null
    e2e_stop
    exit 1
}

e2e_start() {
    E2E_SOCK="$1$$"
    E2E_DIR=$(mktemp -d /tmp/toolshac-e2e-XXXXXX)
    tmux -L "$E2E_SOCK" -f /dev/null new-session -d -s e2e -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile"
    tmux -L "$E2E_SOCK" set-option -t e2e status off >/dev/null
    tmux -L "$E2E_SOCK" resize-window -t e2e -x 80 -y 25 >/dev/null 2>&1 || true
}

e2e_stop() {
    [[ -n ${E2E_SOCK:-} ]] && tmux -L "$E2E_SOCK" kill-server 2>/dev/null
    [[ -n ${E2E_DIR:-} && -d $E2E_DIR ]] && rm -rf "$E2E_DIR"
    E2E_SOCK=""
}

e2e_keys() { tmux -L "$E2E_SOCK" send-keys -t e2e "$@"; }
e2e_screen() { tmux -L "$E2E_SOCK" capture-pane -p -t e2e; }
e2e_screen_colours() { tmux -L "$E2E_SOCK" capture-pane -p -e -t e2e; }
e2e_flag() { tmux -L "$E2E_SOCK" display -p -t e2e "#{$1}"; }

# More windows of the session, each with a plain shell: NAME's keys and
# screen, and a wait until it shows TEXT (a fixed string, at most 20 s; on a
# time-out the window and the files of E2E_LOGS are shown).
e2e_new_window() { tmux -L "$E2E_SOCK" new-window -d -t e2e -n "$1" "env PS1='$ ' bash --norc --noprofile"; }
e2e_keys_in() { tmux -L "$E2E_SOCK" send-keys -t "e2e:$1" "${@:2}"; }
e2e_screen_of() { tmux -L "$E2E_SOCK" capture-pane -p -t "e2e:$1"; }
e2e_wait_in() {
    local window=$1 text=$2 i
    for ((i = 0; i < 200; i++)); do
        e2e_screen_of "$window" | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    echo "--- window $window:" >&2
    e2e_screen_of "$window" >&2
    [[ -n ${E2E_LOGS:-} ]] && cat $E2E_LOGS >&2
    e2e_fail "window $window: timed out waiting for: $text"
}

# Waits until the screen shows TEXT (a fixed string), at most SECONDS (20).
e2e_wait_for() {
    local text=$1 limit=${2:-20} i
    for ((i = 0; i < limit * 10; i++)); do
        e2e_screen | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    e2e_fail "timed out waiting for: $text"
}

# Answers the local logon of a BBSTYPE LOCAL setup (sample/) with Enter: the
# sysop's own name.
e2e_pass_local_logon() {
    e2e_wait_for "Please enter your name below"
    e2e_keys Enter
}

# The terminal is as the shell left it: main screen, cursor shown, cooked mode.
e2e_expect_terminal_restored() {
    local what=$1
    [[ $(e2e_flag alternate_on) == 0 ]] || e2e_fail "$what: still on the alternate screen"
    [[ $(e2e_flag cursor_flag) == 1 ]] || e2e_fail "$what: cursor hidden"
    e2e_keys "stty -a | tr ' ' '\n' | grep -x -e icanon -e echo -e isig | tr '\n' ' '; echo STTY-DONE" Enter
    e2e_wait_for "STTY-DONE"
    e2e_screen | grep -q "icanon isig echo" || e2e_screen | grep -q "isig icanon echo" ||
        e2e_screen | grep -qE "icanon.*echo" || e2e_fail "$what: terminal not in cooked mode"
    e2e_keys "clear" Enter
    sleep 0.2
}

# Waits until socat (started with -d -d, its messages in FILE) says it
# listens on 127.0.0.1:PORT: a loaded machine may start it late, and a
# caller who dials first is refused.
e2e_wait_listening() {
    local file=$1 port=$2 i
    for ((i = 0; i < 100; i++)); do
        grep -q "listening on AF=2 127.0.0.1:$port" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    e2e_fail "socat never listened on port $port: $(cat "$file" 2>/dev/null)"
}

# The sample's configuration in the door directory, set to read DOOR.SYS,
# and a DOOR.SYS for John Smith (45 minutes, colour), as a Linux BBS hands
# a caller over.  $1: the source tree.
e2e_doorsys_caller() {
    cp -r "$1/sample/." "$E2E_DIR/"
    sed -i 's/^BBSTYPE LOCAL/BBSTYPE DOORSYS/' "$E2E_DIR/TOOLSHAC.CFG"
    printf '%s\r\n' COM1: 38400 8 1 38400 Y Y Y Y "John Smith" Springfield 555 555 PW 30 12 \
        01/15/26 2700 45 GR >"$E2E_DIR/DOOR.SYS"
}

# socat on TCP port $1 of 127.0.0.1, starting the door command line $2 on a
# pty in the door directory for each caller, its messages in socat.err
# there.  E2E_LISTENER is its process, set at once, so that a script that
# then waits for it to listen (e2e_wait_listening) can always stop it.
e2e_listen_for_callers() {
    local port=$1 door=$2
    (cd "$E2E_DIR" && exec socat -d -d TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork \
        EXEC:"$door",pty 2>"$E2E_DIR/socat.err") &
    E2E_LISTENER=$!
}

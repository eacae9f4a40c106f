#!/usr/bin/env bash
# Starts the sample door behind socat on 127.0.0.1 for callers with telnet.
# Every connection is a node of its own: the lowest free node number, a
# drop-file directory nodes/N/ with a demo DOOR.SYS, and the door started as
#   Toolshac TOOLSHAC.CFG /N:N /P:nodes/N/ /S /T /U
# in one shared door directory (run/telnet-<time>/).  Ctrl-C stops the demo.
#
#   telnet-demo.sh [--door PATH] [--dir DIR]
#     --door PATH   run this Toolshac instead of installing, building and
#                   running build-release/Toolshac
#     --dir DIR     the door directory to make (must not exist yet)
set -euo pipefail
script=$(realpath "$0")
root=$(cd "$(dirname "$script")/.." && pwd)

# Callers' names by node number; nodes beyond the list are "Guest Caller".
demo_names=("Jane Caller" "Sam Dialer" "Kim Modem" "Lee Boardman" "Pat Handle" "Ray Baud"
            "Ann Sysline" "Tom Carrier")

# One connection: claims the lowest free node, writes its DOOR.SYS, runs
# the door on the connection's pty and frees the node when the door ends.
call() {
    cd "$TOOLSHAC_DEMO_DIR"
    local n
    for ((n = 1; n <= 255; n++)); do
        mkdir "nodes/$n" 2>/dev/null && break
    done
    if ((n > 255)); then
        printf 'All 255 nodes are busy.\r\n'
        exit 0
    fi
    node="$TOOLSHAC_DEMO_DIR/nodes/$n"  # global: the exit trap frees it
    trap 'rm -rf "$node"' EXIT
    trap 'exit 0' HUP INT TERM
    local name=${demo_names[n - 1]:-Guest Caller}
    # DOOR.SYS: port, speed, data bits, node, locked speed, four flags, the
    # caller's name and town, phones, password, security level, calls, last
    # call, seconds and minutes left, graphics.
    printf '%s\r\n' COM1: 38400 8 "$n" 38400 Y Y Y Y "$name" Springfield 555-1234 555-1234 \
        PASSWORD 30 1 01/15/26 3600 60 GR >"$node/DOOR.SYS"
    "$TOOLSHAC_DEMO_DOOR" "$TOOLSHAC_DEMO_CONFIG" "/N:$n" "/P:$node/" /S /T /U
}
if [[ ${1:-} == --call ]]; then
    call
    exit 0
fi

door="" dir=""
while (($#)); do
    case $1 in
        --door) door=$(realpath "$2"); shift 2 ;;
        --dir) dir=$2; shift 2 ;;
        *) echo "usage: $0 [--door PATH] [--dir DIR]" >&2; exit 2 ;;
    esac
done
if [[ -z $door ]]; then
    "$root/scripts/install-deps.sh" --telnet
    echo "Building Toolshac (Release) ..."
    "$root/scripts/build.sh" --release Toolshac
    door="$root/build-release/Toolshac"
fi
command -v socat >/dev/null || { echo "telnet-demo.sh: socat is missing (scripts/install-deps.sh --telnet)" >&2; exit 1; }
dir=${dir:-$root/run/telnet-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$(dirname "$dir")" && mkdir "$dir"  # run/ is not in a fresh clone
dir=$(realpath "$dir")
cp -r "$root/sample/." "$dir/"
mkdir "$dir/nodes"

# The sample's configuration file, whatever the case of its name, set to
# read DOOR.SYS instead of asking the caller's name at the console.
shopt -s nullglob nocaseglob
configs=("$dir"/toolshac.cf[g])
shopt -u nullglob nocaseglob
((${#configs[@]})) || { echo "telnet-demo.sh: no TOOLSHAC.CFG in $root/sample" >&2; exit 1; }
config=$(basename "${configs[0]}")
sed -i 's/^BBSTYPE LOCAL/BBSTYPE DOORSYS/' "$dir/$config"

export TOOLSHAC_DEMO_DIR=$dir TOOLSHAC_DEMO_DOOR=$door TOOLSHAC_DEMO_CONFIG=$config TOOLSHAC_DEMO_SCRIPT=$script
# Port 0: the kernel picks a free port; socat's notice names it.
socat -d -d TCP-LISTEN:0,bind=127.0.0.1,reuseaddr,fork \
    SYSTEM:'exec bash "$TOOLSHAC_DEMO_SCRIPT" --call',pty,raw,echo=0 2>"$dir/socat.log" &
listener=$!
stop_listener() {
    kill "$listener" 2>/dev/null || true
    wait "$listener" 2>/dev/null || true
    echo
    echo "Telnet demo stopped."
}
trap stop_listener EXIT
trap 'exit 0' INT TERM HUP
port=""
for ((i = 0; i < 100; i++)); do
    port=$(sed -n 's/.* listening on AF=2 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/socat.log" | head -1)
    [[ -n $port ]] && break
    kill -0 "$listener" 2>/dev/null || break
    sleep 0.05
done
if [[ -z $port ]]; then
    cat "$dir/socat.log" >&2
    echo "telnet-demo.sh: socat did not start listening" >&2
    exit 1
fi
cat <<TEXT
Tool-Shack Solitaire is listening on 127.0.0.1 port $port
(door directory $dir).
In another terminal, type:

    telnet 127.0.0.1 $port

Every connection is a node of its own, with a demo DOOR.SYS in nodes/N/.
Press Ctrl-C here to stop the demo.
TEXT
wait "$listener"

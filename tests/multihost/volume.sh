# Several machines sharing one door directory, on one Linux machine: a
# GlusterFS volume (one brick on tmpfs) served from a network namespace of its
# own, mounted through FUSE by two or three "hosts", each a network namespace
# with an address of its own and a host name of its own.  The namespaces meet
# on a bridge that lives in yet another namespace, so no traffic leaves them
# and nothing is added to the machine's own network.
#
#   source volume.sh
#   mh_usable || skip            # why not in $MH_WHY
#   mh_up PREFIX HOSTS           # PREFIX: a few letters for the namespace names
#   mh_on HOST CMD...            # CMD on that host (its network, its host name)
#   $MH_MOUNT/HOST               # the volume as that host sees it
#   mh_down                      # everything removed again, also on failure
#
# Needs root, /dev/fuse, network namespaces and Debian's glusterfs-server and
# glusterfs-client (scripts/install-deps.sh installs them).
#
# Client caching is switched off on the volume and on each mount: with
# GlusterFS's defaults fcntl locks hold across hosts but data read under a
# lock can come from the local cache, and locked updates are lost.

MH_VOLUME=toolshac
MH_NET=10.244.24

# The volume options that switch off every client-side cache.
MH_VOLUME_OPTIONS=(performance.write-behind performance.flush-behind performance.quick-read
    performance.stat-prefetch performance.open-behind performance.io-cache
    performance.read-ahead performance.readdir-ahead performance.nl-cache)

# The folders GlusterFS writes into whatever its volfile says.
MH_SYSTEM_DIRS=(/var/lib/glusterd /var/log/glusterfs /var/run/gluster /run/gluster)

# True when this machine can run the volume; otherwise MH_WHY says why not.
mh_usable() {
    MH_WHY=""
    if [[ $(id -u) -ne 0 ]]; then
        MH_WHY="not root (network namespaces, FUSE mounts and glusterd need root)"
    elif [[ ! -c /dev/fuse ]]; then
        MH_WHY="no /dev/fuse"
    elif ! grep -qw fuse /proc/filesystems; then
        MH_WHY="the kernel has no FUSE file system"
    elif ! command -v glusterd >/dev/null || ! command -v glusterfs >/dev/null ||
        ! command -v gluster >/dev/null; then
        MH_WHY="glusterfs-server or glusterfs-client not installed (scripts/install-deps.sh)"
    elif ! command -v ip >/dev/null || ! command -v nsenter >/dev/null ||
        ! command -v unshare >/dev/null; then
        MH_WHY="iproute2 or util-linux missing"
    elif ! ip netns add "ts24probe$$" 2>/dev/null; then
        MH_WHY="network namespaces cannot be made here"
    else
        ip netns delete "ts24probe$$"
        return 0
    fi
    return 1
}

mh_log() { echo "multihost: $*" >&2; }

# Runs CMD in the network namespace NS.
mh_in() {
    local ns=$1
    shift
    nsenter --net="/run/netns/$ns" "$@"
}

# Runs CMD on HOST: in its network namespace and with its host name.
mh_on() {
    local host=$1
    shift
    nsenter --net="/run/netns/${MH_PREFIX}$host" unshare --uts \
        sh -c 'hostname "$0" && exec "$@"' "$host" "$@"
}

mh_gluster() { mh_in "${MH_PREFIX}srv" gluster --mode=script --glusterd-sock="$MH_SCRATCH/run/glusterd.socket" "$@"; }

# Names in the system folders before we start, to remove only what is new.
mh_note_system_dirs() {
    local d
    : >"$MH_SCRATCH/system-before"
    for d in "${MH_SYSTEM_DIRS[@]}"; do
        [[ -d $d ]] && echo "$d" >>"$MH_SCRATCH/system-before" &&
            find "$d" -mindepth 1 >>"$MH_SCRATCH/system-before"
    done
    sort -o "$MH_SCRATCH/system-before" "$MH_SCRATCH/system-before"
}

mh_clean_system_dirs() {
    local d
    [[ -f $MH_SCRATCH/system-before ]] || return 0
    for d in "${MH_SYSTEM_DIRS[@]}"; do
        [[ -e $d ]] && echo "$d" && find "$d" -mindepth 1
    done | sort | comm -13 "$MH_SCRATCH/system-before" - | sort -r |
        while read -r path; do
            if [[ -d $path && ! -L $path ]]; then rmdir "$path" 2>/dev/null; else rm -f "$path"; fi
        done
}

# Address of a namespace on the bridge: the server .1, host i .(10 + i).
mh_address() {
    case $1 in
        srv) echo "$MH_NET.1" ;;
        h*) echo "$MH_NET.$((10 + ${1#h}))" ;;
    esac
}

# A namespace NAME on the bridge with its address.
mh_add_namespace() {
    local name=$1 ns="${MH_PREFIX}$1" port="p$1"
    ip netns add "$ns" || return 1
    echo "$ns" >>"$MH_SCRATCH/namespaces"
    ip -n "${MH_PREFIX}br" link add "$port" type veth peer name eth0 netns "$ns" || return 1
    ip -n "${MH_PREFIX}br" link set "$port" master br0 up || return 1
    ip -n "$ns" addr add "$(mh_address "$name")/24" dev eth0 || return 1
    ip -n "$ns" link set eth0 up || return 1
    ip -n "$ns" link set lo up
}

mh_write_glusterd_volfile() {
    cat >"$MH_SCRATCH/glusterd.vol" <<EOF
volume management
    type mgmt/glusterd
    option working-directory $MH_SCRATCH/lib
    option run-directory $MH_SCRATCH/run
    option glusterd-sockfile $MH_SCRATCH/run/glusterd.socket
    option transport-type socket
    option transport.socket.bind-address $(mh_address srv)
    option transport.socket.listen-port 24007
    option transport.socket.read-fail-log off
    option ping-timeout 0
    option event-threads 1
end-volume
EOF
}

# Waits until CMD succeeds, up to SECONDS.
mh_wait() {
    local seconds=$1 i
    shift
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

mh_brick_online() { mh_gluster volume status "$MH_VOLUME" detail | grep -q '^Online.*: Y'; }
mh_is_mounted() { grep -q " $1 fuse.glusterfs " /proc/mounts; }

# mh_up PREFIX HOSTS: the volume served and mounted on hosts h1 .. hHOSTS.
mh_up() {
    MH_PREFIX=$1
    MH_HOSTS=$2
    MH_SCRATCH=$(mktemp -d "/tmp/${MH_PREFIX}-XXXXXX")
    MH_MOUNT=$MH_SCRATCH/mnt
    mkdir -p "$MH_SCRATCH"/{lib,run,log,brickfs} "$MH_MOUNT"
    mh_note_system_dirs
    : >"$MH_SCRATCH/namespaces"
    ip netns add "${MH_PREFIX}br" || { mh_log "cannot make namespace ${MH_PREFIX}br"; return 1; }
    echo "${MH_PREFIX}br" >>"$MH_SCRATCH/namespaces"
    ip -n "${MH_PREFIX}br" link add br0 type bridge && ip -n "${MH_PREFIX}br" link set br0 up ||
        { mh_log "no bridge"; return 1; }
    local h
    for h in srv $(seq -f 'h%g' 1 "$MH_HOSTS"); do
        mh_add_namespace "$h" || { mh_log "cannot add namespace $h"; return 1; }
    done

    mount -t tmpfs -o size=512m,mode=0755 "${MH_PREFIX}brick" "$MH_SCRATCH/brickfs" ||
        { mh_log "no tmpfs for the brick"; return 1; }
    mkdir -p "$MH_SCRATCH/brickfs/brick"
    mh_write_glusterd_volfile
    mh_in "${MH_PREFIX}srv" glusterd -f "$MH_SCRATCH/glusterd.vol" \
        -p "$MH_SCRATCH/run/glusterd.pid" -l "$MH_SCRATCH/log/glusterd.log" ||
        { mh_log "glusterd did not start"; return 1; }
    mh_wait 20 mh_gluster volume list || { mh_log "glusterd does not answer"; return 1; }
    mh_gluster volume create "$MH_VOLUME" "$(mh_address srv):$MH_SCRATCH/brickfs/brick" force \
        >/dev/null || { mh_log "volume create failed"; return 1; }
    local option
    for option in "${MH_VOLUME_OPTIONS[@]}"; do
        mh_gluster volume set "$MH_VOLUME" "$option" off >/dev/null ||
            { mh_log "cannot set $option"; return 1; }
    done
    mh_gluster volume start "$MH_VOLUME" >/dev/null || { mh_log "volume start failed"; return 1; }
    mh_wait 20 mh_brick_online || { mh_log "the brick does not come online"; return 1; }

    for h in $(seq -f 'h%g' 1 "$MH_HOSTS"); do
        mkdir -p "$MH_MOUNT/$h"
        mh_in "${MH_PREFIX}$h" glusterfs --volfile-server="$(mh_address srv)" \
            --volfile-id="$MH_VOLUME" --attribute-timeout=0 --entry-timeout=0 \
            --negative-timeout=0 --direct-io-mode=enable \
            --log-file="$MH_SCRATCH/log/mount-$h.log" "$MH_MOUNT/$h" ||
            { mh_log "mount on $h failed"; return 1; }
        mh_wait 20 mh_is_mounted "$MH_MOUNT/$h" || { mh_log "$h: volume not mounted"; return 1; }
    done
    mh_wait 20 stat "$MH_MOUNT/h1/." || { mh_log "volume not readable"; return 1; }
}

# Pids of the GlusterFS daemons that serve or mount our volume (they name
# our scratch folder on their command lines or in their pid files).
mh_daemon_pids() {
    local f pid
    for f in "$MH_SCRATCH"/run/*.pid "$MH_SCRATCH"/run/*/*.pid "$MH_SCRATCH"/run/*/*/*.pid \
        "$MH_SCRATCH"/lib/vols/*/run/*.pid; do
        [[ -f $f ]] && cat "$f"
    done
    for pid in $(pgrep -x 'gluster(d|fs|fsd)' 2>/dev/null); do
        { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF "$MH_SCRATCH" && echo "$pid"
    done
}

mh_down() {
    [[ -n ${MH_SCRATCH:-} && -d $MH_SCRATCH ]] || return 0
    local h pid i
    for h in $(seq -f 'h%g' 1 "${MH_HOSTS:-0}"); do
        mh_is_mounted "$MH_MOUNT/$h" && { umount "$MH_MOUNT/$h" 2>/dev/null || umount -l "$MH_MOUNT/$h"; }
    done
    if [[ -S $MH_SCRATCH/run/glusterd.socket ]]; then
        timeout 20 bash -c "$(declare -f mh_in mh_gluster); MH_PREFIX=$MH_PREFIX MH_SCRATCH=$MH_SCRATCH; \
            mh_gluster volume stop $MH_VOLUME force; mh_gluster volume delete $MH_VOLUME" >/dev/null 2>&1
    fi
    for pid in $(mh_daemon_pids | sort -u); do kill "$pid" 2>/dev/null; done
    for ((i = 0; i < 50; i++)); do
        [[ -z $(mh_daemon_pids) ]] && break
        sleep 0.1
    done
    for pid in $(mh_daemon_pids | sort -u); do kill -9 "$pid" 2>/dev/null; done
    grep -q " $MH_SCRATCH/brickfs " /proc/mounts && umount "$MH_SCRATCH/brickfs"
    if [[ -f $MH_SCRATCH/namespaces ]]; then
        tac "$MH_SCRATCH/namespaces" | while read -r ns; do ip netns delete "$ns" 2>/dev/null; done
    fi
    mh_clean_system_dirs
    rm -rf "$MH_SCRATCH"
    MH_SCRATCH=""
}

# What mh_up may leave behind when mh_down did not run: our namespaces, our
# mounts, daemons naming our scratch folder.  Empty output: nothing.
mh_leftovers() {
    local prefix=$1 scratch=$2
    ip netns list | awk '{print $1}' | grep "^$prefix" | sed 's/^/namespace /'
    grep -F "$scratch" /proc/mounts | sed 's/^/mount /'
    local pid
    for pid in $(pgrep -x 'gluster(d|fs|fsd)' 2>/dev/null); do
        { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -qF "$scratch" && echo "process $pid"
    done
    [[ -e $scratch ]] && echo "folder $scratch"
}

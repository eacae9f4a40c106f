#!/usr/bin/env bash
# Nodes on two machines over GlusterFS against the same callers on this
# machine's local disk (not a test: it prints figures).  Needs root, FUSE
# and network namespaces, as tests/e2e/machines_e2e.sh does; sets the volume
# up and removes it again.  Further options go to bench/machines_bench.py
# (e.g. --callers 12 --seconds 30 --players 10000).
#   bench/machines_bench.sh [path/to/Toolshac] [machines_bench options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolshac=$(realpath "${1:-$here/build/Toolshac}")
shift || true
bin=$(dirname "$toolshac")
source "$here/tests/multihost/volume.sh"
mh_usable || { echo "machines bench: GlusterFS cannot run here: $MH_WHY"; exit 1; }
local_dir=$(mktemp -d /tmp/ts24-bench-local-XXXXXX)
trap 'set +e; mh_down; rm -rf "$local_dir"' EXIT
mh_up ts24b 2
echo "Toolshac: $toolshac ($(git -C "$here" log -1 --format='%h %cd' --date=iso 2>/dev/null || echo 'no git'))"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r)"
# A file operation through the mount against the local disk, median.
python3 - "$MH_MOUNT/h1" "$local_dir" <<'PY'
import fcntl, os, statistics, sys, time
for where in sys.argv[1:]:
    path = os.path.join(where, "probe")
    fd = os.open(path, os.O_RDWR | os.O_CREAT, 0o644)
    os.pwrite(fd, b"x" * 4096, 0)
    def median_us(op, n=300):
        times = []
        for _ in range(n):
            t = time.perf_counter(); op(); times.append(time.perf_counter() - t)
        return statistics.median(times) * 1e6
    def lock_unlock():
        fcntl.lockf(fd, fcntl.LOCK_EX); fcntl.lockf(fd, fcntl.LOCK_UN)
    figures = {"pread 318 B": median_us(lambda: os.pread(fd, 318, 318)),
               "pwrite 318 B": median_us(lambda: os.pwrite(fd, b"y" * 318, 318)),
               "lock+unlock": median_us(lock_unlock),
               "open+close": median_us(lambda: os.close(os.open(path, os.O_RDONLY))),
               "stat": median_us(lambda: os.stat(path))}
    os.close(fd); os.unlink(path)
    print(f"{'volume' if where != sys.argv[-1] else 'local disk'}: " +
          ", ".join(f"{k} {v:.0f} us" for k, v in figures.items()))
PY
python3 "$here/bench/machines_bench.py" "$toolshac" "$bin/toolshac_make_roster" \
    --where "local disk:$local_dir" --where "GlusterFS, 2 hosts:$MH_MOUNT:ts24b" "$@"

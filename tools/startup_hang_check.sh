#!/usr/bin/env bash
# Start-up hang check: starts the game RUNS times, JOBS at a time, each in a
# display of its own (xvfb-run), and counts the runs that show no first frame
# within TIMEOUT seconds. The start-up probe (bench/startup_probe.c) ends each
# run at its first buffer swap.
#
# usage: bash tools/startup_hang_check.sh [BUILD_DIR] [RUNS] [JOBS] [TIMEOUT]
# BUILD_DIR defaults to build-asan (target tovakiplenthorn; the probe is
# compiled here),
# RUNS to 500, JOBS to 4, TIMEOUT to 120. Prints the counts; a hung run's
# trace is kept in BUILD_DIR/startup-hangs/, beside one result line per run. Exit status 1 if any run hung or
# failed.
set -uo pipefail
build=$(cd "${1:-build-asan}" && pwd)
runs=${2:-500}
jobs=${3:-4}
limit=${4:-120}
game=$build/tovakiplenthorn
[[ -x $game ]] || { echo "startup_hang_check.sh: $game is missing (build it first)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
probe=$out/libstartup_probe.so
cc -O2 -shared -fPIC "$here/bench/startup_probe.c" -o "$probe" $(pkg-config --cflags --libs glesv2) -ldl || exit 2
mkdir -p "$build/startup-hangs"

one() {
    local i=$1 dir=$out/run-$1
    mkdir -p "$dir/data"
    # A save store of its own; a sanitized library needs the sanitizer's
    # runtime ahead of the probe.
    local preload=$probe
    local asan
    asan=$(ldd "$game" | awk '/libasan/ {print $3}')
    [[ -n $asan ]] && preload="$asan:$probe"
    (cd "$build" && XDG_DATA_HOME=$dir/data STARTUP_SWAP=1 STARTUP_OUT=$dir/frame \
        xvfb-run -n $((1000 + i)) -s "-screen 0 800x600x24" \
        timeout -s KILL "$limit" env LD_PRELOAD="$preload" "$game" >"$dir/log" 2>&1)
    local rc=$?
    if [[ -s $dir/frame ]]; then
        echo "ok"
    elif [[ $rc -eq 137 ]]; then
        cp "$dir/log" "$build/startup-hangs/run-$i.log"
        echo "hang"
    else
        cp "$dir/log" "$build/startup-hangs/run-$i.log"
        echo "fail rc=$rc"
    fi
    rm -rf "$dir"
}
export -f one
export out build probe game limit

# One line per finished run, readable while the check goes on.
results=$build/startup-hangs/results
: >"$results"
seq 1 "$runs" | xargs -P "$jobs" -I{} bash -c 'one {}' >>"$results"
ok=$(grep -c '^ok$' "$results")
hangs=$(grep -c '^hang$' "$results")
fails=$(grep -c '^fail' "$results")
echo "start-ups: $runs, first frame shown: $ok, hung (no frame in ${limit}s): $hangs, failed: $fails"
[[ $hangs -eq 0 && $fails -eq 0 ]]

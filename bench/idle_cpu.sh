#!/usr/bin/env bash
# The CPU the game uses while it shows its start-up scene and nothing moves:
# cores kept busy (user + system time of all its threads) over SECONDS
# seconds, once the scene has been up for WARMUP seconds.
#
# usage: xvfb-run -a -s "-screen 0 1024x768x24" bench/idle_cpu.sh [GAME] [SECONDS] [WARMUP]
# GAME defaults to build-release/tovakiplenthorn, SECONDS to 10, WARMUP to 3.
set -euo pipefail
game=$(realpath "${1:-build-release/tovakiplenthorn}")
seconds=${2:-10}
warmup=${3:-3}
[[ -n ${DISPLAY:-} ]] || { echo "idle_cpu.sh: no DISPLAY: run it under xvfb-run" >&2; exit 2; }
data=$(mktemp -d)  # a save store of its own: the player's is neither read nor written
XDG_DATA_HOME=$data "$game" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data"' EXIT
sleep "$warmup"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
a=$(ticks)
t0=$EPOCHREALTIME
sleep "$seconds"
b=$(ticks)
t1=$EPOCHREALTIME
awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v n="$(ls "/proc/$pid/task" | wc -l)" \
    'BEGIN {printf "idle scene: %.2f cores busy over %.1f s (%d threads)\n", (b - a) / hz / (t1 - t0), t1 - t0, n}'

#!/usr/bin/env bash
# Our engine's sprite scene (bunnymark displaylist) and SFML's vertex array (peer_sfml) timed in
# turns on the same cores, so that what else the machine does falls on both alike: for each N,
# ROUNDS rounds of one run each (the engine first in odd rounds, SFML first in even ones), each
# run 60 warm-up and FRAMES timed frames in its own window on one Xvfb server on those cores.
# Prints one line per run, then per N the mean of the runs' mean frames and SFML's over ours,
# with the machine's load (uptime) before and after.
#   bash bench/peers/interleaved.sh                       N = 250 500 1000 1500 2000 4000 6000
#   CORES=6,7 ROUNDS=3 FRAMES=300 NS="250 1000" bash bench/peers/interleaved.sh
# Needs build-release/bench/bunnymark and peer_sfml (bench/peers/run.sh check builds them) and the
# sprite that run.sh writes (build-release/peers/sprite.png). LP_NUM_THREADS is the number of
# cores given.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD=$(realpath -m "${BUILD:-$root/build-release}")
CORES=${CORES:-0,1}
ROUNDS=${ROUNDS:-3}
FRAMES=${FRAMES:-300}
NS=${NS:-"250 500 1000 1500 2000 4000 6000"}
sprite=${SPRITE:-$BUILD/peers/sprite.png}
[ -f "$sprite" ] || { mkdir -p "$(dirname "$sprite")"; python3 "$here/pictures.py" sprite "$sprite"; }
threads=$(taskset -c "$CORES" nproc)

ready=$(mktemp)
taskset -c "$CORES" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" 2>/dev/null &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -f "$ready"' EXIT
for _ in $(seq 100); do [ -s "$ready" ] && break; sleep 0.1; done
display=:$(head -n 1 "$ready")

run() {  # run engine|sfml N: prints the program's mean frame in ms
  local cmd
  case $1 in
    engine) cmd=("$BUILD/bench/bunnymark" displaylist) ;;
    sfml) cmd=("$BUILD/bench/peer_sfml" vertexarray) ;;
  esac
  DISPLAY=$display LP_NUM_THREADS=$threads taskset -c "$CORES" "${cmd[@]}" "$2" "$FRAMES" "$sprite" \
    </dev/null 2>/dev/null | tail -n 1 | awk '{ print $4 }'
}

echo "# cores $CORES, LP_NUM_THREADS=$threads, $ROUNDS rounds of $FRAMES frames; before: $(uptime)"
for n in $NS; do
  e=() s=()
  for r in $(seq "$ROUNDS"); do
    if ((r % 2)); then e+=("$(run engine "$n")"); s+=("$(run sfml "$n")")
    else s+=("$(run sfml "$n")"); e+=("$(run engine "$n")"); fi
    echo "N=$n round $r: engine ${e[-1]} ms, sfml ${s[-1]} ms"
  done
  echo "${e[*]}|${s[*]}" | awk -F'|' -v n="$n" '{
    ne = split($1, e, " "); ns = split($2, s, " "); me = 0; ms = 0
    for (i = 1; i <= ne; ++i) me += e[i] / ne
    for (i = 1; i <= ns; ++i) ms += s[i] / ns
    printf "N=%d: engine %.2f ms, sfml %.2f ms, sfml/engine %.2f\n", n, me, ms, ms / me }'
done
echo "# after: $(uptime)"

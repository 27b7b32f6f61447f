#!/usr/bin/env bash
# The sprite scene side by side: our engine (build-release/bench/bunnymark), SFML's vertex array
# (peer_sfml) and LÖVE's sprite batch (love/), each timed in its own window on an Xvfb server
# with Mesa's software GL, which runs on the same cores as the program.
#   bash bench/peers/run.sh          install what is missing (tools/dev.sh install peers), build,
#                                    check that the three draw the same frame, then the 2-core
#                                    table, the all-core table and the summary
#   bash bench/peers/run.sh check    install, build and check the frames only
# A table: every program at each N of GRID, then a search for the largest N whose mean frame
# is within TARGET ms (doubling past the grid while every N passes, then halving the step
# between the largest passing and the smallest failing N).
# Each measurement notes the other work on the table's cores meanwhile; above OTHER_MAX busy
# cores it is measured again, up to REDO more times, and the least disturbed run is kept (the
# table says how many were measured again and marks those still disturbed).
# Knobs (environment):
#   TWO_CORES=LIST       cores of the 2-core table (default: the first two this shell may use;
#                        LP_NUM_THREADS=2)
#   ALL_CORES=LIST       cores of the all-core table (default: every core this shell may use;
#                        LP_NUM_THREADS = their number)
#   OTHER_MAX=0.25 REDO=3
#   FRAMES=300 TARGET=16.7 GRID="1000 2000 5000 10000" RES=0.02 (the search stops when the
#   failing N is within RES of it above the passing one)
#   BUILD=build-release JOBS=$(nproc) OUT=$BUILD/peers
#   TABLES="2core allcore" (the tables made, in order: TABLES=2core on a machine whose other
#   cores are not to be used)
# Results in OUT: TAG.raw (every measurement), TAG.log (the programs' stderr), frames.txt and
# frame-*.png (the frame check), env.txt, summary.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

# "0-2,5" -> one core number a line
core_list() {
  local part
  IFS=, read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}

# The cores the caller may use (a taskset or cgroup pinning is followed, never left).
allowed=$(taskset -pc $$ 2>/dev/null | sed 's/.*: //') || true
[ -n "$allowed" ] || allowed=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)
ALL_CORES=${ALL_CORES:-$allowed}
TWO_CORES=${TWO_CORES:-$(core_list "$allowed" | awk 'NR <= 2' | paste -sd,)}
OTHER_MAX=${OTHER_MAX:-0.25}
REDO=${REDO:-3}
FRAMES=${FRAMES:-300}
TARGET=${TARGET:-16.7}
GRID=${GRID:-"1000 2000 5000 10000"}
RES=${RES:-0.02}
TABLES=${TABLES:-"2core allcore"}
BUILD=$(realpath -m "${BUILD:-build-release}")
JOBS=${JOBS:-$(nproc)}
OUT=$(realpath -m "${OUT:-$BUILD/peers}")
CHECK_N=2000 CHECK_FRAMES=200
programs=(engine/displaylist sfml/vertexarray love/spritebatch)
sprite=$OUT/sprite.png
xpid= display= log=/dev/null

# An Xvfb server on the given cores: sets display and xpid.
start_x() {
  local ready
  ready=$(mktemp)
  taskset -c "$1" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$ready" 2>>"$OUT/xvfb.log" &
  xpid=$!
  for _ in $(seq 200); do
    [ -s "$ready" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  display=:$(head -n 1 "$ready")
  rm -f "$ready"
  if [ "$display" = : ]; then
    echo "run.sh: Xvfb did not start (see $OUT/xvfb.log)" >&2
    exit 1
  fi
}
stop_x() {
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  xpid=
}
trap '[ -z "$xpid" ] || kill "$xpid" 2>/dev/null' EXIT

# run_program PROGRAM CORES THREADS N FRAMES [SHOT.png]: prints the program's output line.
run_program() {
  local -a cmd
  case $1 in
    engine/*) cmd=("$BUILD/bench/bunnymark" displaylist) ;;
    sfml/*) cmd=("$BUILD/bench/peer_sfml" vertexarray) ;;
    love/*) cmd=(love "$here/love" spritebatch) ;;
  esac
  DISPLAY=$display LP_NUM_THREADS=$3 timeout 600 taskset -c "$2" "${cmd[@]}" "$4" "$5" "$sprite" ${6:+"$6"} \
    </dev/null 2>>"$log" | tail -n 1
}

# Busy and total clock ticks of the listed cores (numbers separated by spaces; none: every core).
ticks() {
  awk -v want=" $1 " '$1 ~ /^cpu[0-9]+$/ {
      if (want != "  " && index(want, " " substr($1, 4) " ") == 0) next
      busy += $2 + $3 + $4 + $7 + $8; total += $2 + $3 + $4 + $5 + $6 + $7 + $8
    } END { print busy + 0, total + 0 }' /proc/stat
}
# CPU ticks of a process, or of its children that it waited for.
proc_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
children_ticks() { awk '{ print $16 + $17 }' "/proc/$1/stat"; }

# run_once PROGRAM N: one run of FRAMES timed frames in the current table; sets run_line (the
# program's output line), run_here (busy cores that were neither the program nor its X server,
# on the table's cores) and run_other (that and the same on the whole machine, as text).
run_once() {
  local me=$BASHPID hb0 ht0 hb1 ht1 mb0 mt0 mb1 mt1 x0 x1 c0 c1
  read -r hb0 ht0 < <(ticks "$table_cores")
  read -r mb0 mt0 < <(ticks "")
  x0=$(proc_ticks "$xpid") c0=$(children_ticks "$me")
  run_line=$(run_program "$1" "$table_affinity" "$table_threads" "$2" "$FRAMES") || true
  read -r hb1 ht1 < <(ticks "$table_cores")
  read -r mb1 mt1 < <(ticks "")
  x1=$(proc_ticks "$xpid") c1=$(children_ticks "$me")
  run_other=$(awk -v own=$((c1 - c0 + x1 - x0)) -v hb=$((hb1 - hb0)) -v ht=$((ht1 - ht0)) -v hn="$table_ncores" \
    -v mb=$((mb1 - mb0)) -v mt=$((mt1 - mt0)) -v mn="$(nproc --all)" 'function busy(b, t, n) {
      v = t > 0 ? (b - own) * n / t : 0; return v < 0 ? 0 : v }
    BEGIN { printf "here=%.2f machine=%.2f", busy(hb, ht, hn), busy(mb, mt, mn) }')
  run_here=${run_other#here=}
  run_here=${run_here%% *}
}

# measure PROGRAM PHASE N: a measurement in the current table, appended to the table's .raw
# file with the other work seen meanwhile; prints the mean. While other work on the table's
# cores exceeds OTHER_MAX busy cores, the run is made again (at most REDO times more) and the
# least disturbed run is kept; the others stay in the .raw file marked "discarded".
measure() {
  local program=$1 phase=$2 n=$3 runs=0 best='' best_here='' kept=0 i
  local -a lines=() heres=()
  while :; do
    run_once "$program" "$n"
    runs=$((runs + 1))
    # shellcheck disable=SC2086
    set -- $run_line
    if [[ $# -ne 5 || "$1/$2" != "$program" || $3 != "$n" ]]; then
      # A failed run is kept as it is: measuring it again would hide the failure.
      echo "$table_tag $program $phase $n failed - $run_other" >>"$OUT/$table_tag.raw"
      printf '  %-20s %-6s N=%-7s FAILED (see %s)\n' "$program" "$phase" "$n" "$log" >&2
      echo failed
      return
    fi
    lines+=("$table_tag $program $phase $n $4 $5 $run_other")
    heres+=("$run_here")
    printf '  %-20s %-6s N=%-7s mean %8s ms  p95 %8s ms  other work: %s\n' "$program" "$phase" "$n" "$4" "$5" \
      "$run_other" >&2
    if [ -z "$best" ] || awk -v a="$run_here" -v b="$best_here" 'BEGIN { exit !(a + 0 < b + 0) }'; then
      best=$4 best_here=$run_here kept=$((runs - 1))
    fi
    if awk -v h="$run_here" -v m="$OTHER_MAX" 'BEGIN { exit !(h + 0 <= m + 0) }' || ((runs > REDO)); then
      break
    fi
    echo "  other work on the table's cores above $OTHER_MAX: measuring again" >&2
  done
  for i in "${!lines[@]}"; do
    if ((i == kept)); then
      echo "${lines[i]} runs=$runs" >>"$OUT/$table_tag.raw"
    else
      echo "${lines[i]} discarded" >>"$OUT/$table_tag.raw"
    fi
  done
  if ((runs > 1)); then
    echo "  kept the run with other work here=${heres[kept]} (of $runs runs)" >&2
  fi
  echo "$best"
}

within() { [ "$1" != failed ] && awk -v m="$1" -v t="$TARGET" 'BEGIN { exit !(m + 0 <= t + 0) }'; }

# table TAG CORES THREADS
table() {
  table_tag=$1 table_affinity=$2 table_threads=$3
  table_cores=$(core_list "$2" | tr '\n' ' ')
  table_ncores=$(core_list "$2" | wc -l)
  log=$OUT/$table_tag.log
  : >"$log"
  start_x "$table_affinity"
  echo "# $table_tag cores=$table_affinity threads=$table_threads display=$display other_max=$OTHER_MAX redo=$REDO" \
    >"$OUT/$table_tag.raw"
  echo "== $table_tag: cores $table_affinity, LP_NUM_THREADS=$table_threads, Xvfb $display" >&2
  local program n m lo hi
  for program in "${programs[@]}"; do
    local -a passed=() failed=()
    for n in $GRID; do
      m=$(measure "$program" grid "$n")
      if within "$m"; then passed+=("$n"); else failed+=("$n"); fi
    done
    lo=0 hi=0
    for n in "${passed[@]}"; do
      if ((n > lo)); then lo=$n; fi
    done
    for n in "${failed[@]}"; do
      if ((n > lo && (hi == 0 || n < hi))); then hi=$n; fi
    done
    while ((hi == 0)); do
      n=$((lo * 2))
      if ((n > 4000000)); then hi=$n; break; fi
      m=$(measure "$program" more "$n")
      if within "$m"; then lo=$n; else hi=$n; fi
    done
    while awk -v l="$lo" -v h="$hi" -v r="$RES" 'BEGIN { exit !(h - l > r * h && h - l > 1) }'; do
      n=$(((lo + hi) / 2))
      m=$(measure "$program" search "$n")
      if within "$m"; then lo=$n; else hi=$n; fi
    done
    echo "$table_tag $program largest $lo $hi" >>"$OUT/$table_tag.raw"
    echo "  $program: largest N with a mean within $TARGET ms: $lo (first beyond: $hi)" >&2
  done
  stop_x
}

build() {
  bash "$root/tools/dev.sh" install peers
  mkdir -p "$OUT"
  echo "== building bunnymark and peer_sfml in $BUILD (cmake output: $OUT/cmake.log)" >&2
  cmake -S "$root" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >"$OUT/cmake.log"
  cmake --build "$BUILD" -j "$JOBS" --target bunnymark peer_sfml
  python3 "$here/pictures.py" sprite "$sprite"
  {
    echo "date: $(date -Is)  cores: $(nproc --all)  $(grep -m 1 'model name' /proc/cpuinfo)"
    echo "FRAMES=$FRAMES TARGET=$TARGET GRID='$GRID' RES=$RES TWO_CORES=$TWO_CORES ALL_CORES=$ALL_CORES" \
      "OTHER_MAX=$OTHER_MAX REDO=$REDO"
    dpkg-query -W -f '${Package} ${Version}\n' libsfml-dev love libgl1-mesa-dri libsdl2-2.0-0 xvfb 2>/dev/null || true
    uptime
  } >"$OUT/env.txt"
  cat "$OUT/env.txt" >&2
}

# The three programs draw the frame after CHECK_N bodies moved 60 + CHECK_FRAMES + 1 times;
# the RGB of SFML's and LÖVE's must be within one level of ours.
check() {
  local program threads
  threads=$(core_list "$ALL_CORES" | wc -l)
  log=$OUT/check.log
  : >"$log"
  start_x "$ALL_CORES"
  for program in "${programs[@]}"; do
    rm -f "$OUT/frame-${program%%/*}.png"
    run_program "$program" "$ALL_CORES" "$threads" "$CHECK_N" "$CHECK_FRAMES" "$OUT/frame-${program%%/*}.png" >/dev/null ||
      true
  done
  stop_x
  echo "== the same frame? N=$CHECK_N, frame $((60 + CHECK_FRAMES + 1)), RGB against ours" >&2
  python3 "$here/pictures.py" compare "$OUT/frame-engine.png" "$OUT/frame-sfml.png" "$OUT/frame-love.png" |
    tee "$OUT/frames.txt"
}

case ${1:-} in
  "" | check) ;;
  *)
    echo "usage: bash bench/peers/run.sh [check]" >&2
    exit 2
    ;;
esac
if [ -z "${1:-}" ] && [ "$(core_list "$TWO_CORES" | wc -l)" -ne 2 ]; then
  echo "run.sh: the 2-core table needs two cores, TWO_CORES is \"$TWO_CORES\" (this shell may use $allowed)" >&2
  exit 2
fi
start=$SECONDS
build
if [ "${1:-}" = check ]; then
  check
else
  check || { echo "run.sh: the programs do not draw the same frame: their figures would not compare" >&2; exit 1; }
  made=()
  for tag in $TABLES; do
    case $tag in
      2core) table 2core "$TWO_CORES" 2 ;;
      allcore) table allcore "$ALL_CORES" "$(core_list "$ALL_CORES" | wc -l)" ;;
      *) echo "run.sh: no table \"$tag\" (2core, allcore)" >&2; exit 2 ;;
    esac
    made+=("$tag")
  done
  python3 "$here/summary.py" "$OUT" "$TARGET" "${made[@]}" | tee "$OUT/summary.txt"
fi
echo "($((SECONDS - start)) s; results in $OUT)" >&2

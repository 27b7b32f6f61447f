#!/usr/bin/env bash
# Start-up time: from exec to the first frame that shows a picture, for the
# game and for the floor program (a window, its GL context and our renderer
# drawing one image), run in turns so that all see the same machine load. The
# floor runs twice: without multisampling ("floor", as the game's window) and
# with window antialiasing 2 ("floor-aa", what multisampling would cost).
#
# usage: xvfb-run -a -s "-screen 0 1024x768x24" bench/startup.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build-release (targets tovakiplenthorn, startup_probe,
# startup_floor), RUNS to 20. STARTUP_GAME names another game executable to
# run over BUILD_DIR's assets (an older build, to compare). Prints every run's figure and then, for each
# program, the median, least and greatest time in milliseconds, and the median
# CPU time of the main thread and of the whole process up to that frame.
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
runs=${2:-20}
probe=$build/bench/libstartup_probe.so
game=$(realpath "${STARTUP_GAME:-$build/tovakiplenthorn}")
floor_image=$build/assets/graphics/1x/background-2007-0.png  # the start-up scene's backdrop
for f in "$probe" "$game" "$build/bench/startup_floor" "$floor_image"; do
    [[ -e $f ]] || { echo "startup.sh: $f is missing (build the targets first)" >&2; exit 2; }
done
[[ -n ${DISPLAY:-} ]] || { echo "startup.sh: no DISPLAY: run it under xvfb-run" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The start time is taken in a child shell that then becomes the program, so
# the CPU times counted from the process's start are the program's own.
launch() { (export STARTUP_T0=$EPOCHREALTIME && exec "$@"); }
# A save store of its own: the player's is neither read nor written.
export XDG_DATA_HOME=$out/data
cd "$build"
for ((i = 0; i < runs; ++i)); do
    STARTUP_OUT=$out/game LD_PRELOAD=$probe launch "$game" 2>/dev/null
    STARTUP_OUT=$out/floor LD_PRELOAD=$probe launch bench/startup_floor "$floor_image" 2>/dev/null
    STARTUP_OUT=$out/floor-aa LD_PRELOAD=$probe launch bench/startup_floor "$floor_image" 2 2>/dev/null
done
for name in game floor floor-aa; do
    [[ -s $out/$name ]] || { echo "startup.sh: $name drew no frame" >&2; exit 1; }
    echo "$name runs: $(awk '{printf "%s ", $2}' "$out/$name")"
    awk -v name="$name" '
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        {ms[NR] = $2; main[NR] = $4; cpu[NR] = $5}
        END {
            m = median(ms, NR)
            printf "%-8s median %.1f min %.1f max %.1f ms (%d runs); CPU to the frame: main thread %.1f ms, process %.1f ms\n",
                   name, m, ms[1], ms[NR], NR, median(main, NR), median(cpu, NR)
        }' "$out/$name"
done

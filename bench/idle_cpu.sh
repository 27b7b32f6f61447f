#!/usr/bin/env bash
# The CPU the game uses while it shows a scene and nothing moves: cores kept
# busy (user + system time of all its threads) over SECONDS seconds, once the
# scene has been up for WARMUP seconds.
#
# usage: xvfb-run -a -s "-screen 0 1024x768x24" bench/idle_cpu.sh [--scene SCENE] [GAME] [SECONDS] [WARMUP]
# SCENE is "startup" (the start-up scene, the default), "title" (the title,
# reached at about 10 s) or "levels" (the level selection, reached as a player
# does: a saved progress, then the title's level button clicked with xdotool).
# The start-up scene is still only while its logo is fully shown, from about
# 3.5 s to 5 s after the start (it fades the logo in and out): for it SECONDS
# defaults to 1.2 and WARMUP to 3.6, otherwise to 10 and 3. GAME defaults to
# build-release/tovakiplenthorn.
set -euo pipefail
scene=startup
if [[ ${1:-} == --scene ]]; then
    scene=${2:?"idle_cpu.sh: --scene needs a scene name"}
    shift 2
fi
case $scene in
    startup | title | levels) ;;
    *) echo "idle_cpu.sh: unknown scene \"$scene\" (startup, title or levels)" >&2; exit 2 ;;
esac
game=$(realpath "${1:-build-release/tovakiplenthorn}")
if [[ $scene == startup ]]; then
    seconds=${2:-1.2}
    warmup=${3:-3.6}
else
    seconds=${2:-10}
    warmup=${3:-3}
fi
[[ -n ${DISPLAY:-} ]] || { echo "idle_cpu.sh: no DISPLAY: run it under xvfb-run" >&2; exit 2; }
if [[ $scene == levels ]] && ! command -v xdotool >/dev/null; then
    echo "idle_cpu.sh: the scene \"$scene\" is reached with xdotool, which is missing" >&2
    exit 2
fi
data=$(mktemp -d)  # a save store of its own: the player's is neither read nor written
if [[ $scene == levels ]]; then
    # Some progress: the title's level button leads to the level selection.
    mkdir -p "$data/tovakiplenthorn"
    echo '{"LevelNumber": 5}' >"$data/tovakiplenthorn/mySave.json"
fi
XDG_DATA_HOME=$data "$game" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data"' EXIT
# A click at (x, y) of the game's 640 x 480 screen: the pointer goes there
# first, as a player's does (a press that comes with the move lands where
# the pointer was).
click() {
    local window
    window=$(xdotool search --sync --pid "$pid" | head -n1)
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.5
    xdotool click 1
}
case $scene in
    title) sleep 10 ;;
    levels)
        sleep 11  # the start-up scene, then the title
        click 320 294  # the level button
        ;;
esac
sleep "$warmup"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
a=$(ticks)
t0=$EPOCHREALTIME
sleep "$seconds"
b=$(ticks)
t1=$EPOCHREALTIME
awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v n="$(ls "/proc/$pid/task" | wc -l)" \
    -v scene="$scene" \
    'BEGIN {printf "idle scene %s: %.2f cores busy over %.1f s (%d threads)\n", scene, (b - a) / hz / (t1 - t0), t1 - t0, n}'

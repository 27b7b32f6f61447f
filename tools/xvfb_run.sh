#!/usr/bin/env bash
# Runs a command under an X server of its own, and ends the server after it.
#
# The window tests run side by side, each under its own server, and many of
# them close a window and open another. Two things xvfb-run -a did not hold
# for them:
# - It looks for a display number without a lock file and then starts the
#   server on it: two runs started together could pick the same number, and
#   the one whose server lost the lock ran its program against a display it
#   could not reach. Here the server picks a free number itself (-displayfd),
#   taking its lock before it names it.
# - A server resets when its last client leaves; a program that opened its
#   next window while the server was resetting was refused ("cannot reach
#   DISPLAY"). Here the server never resets (-noreset).
#
# usage: tools/xvfb_run.sh [-s "SERVER ARGS"] COMMAND [ARGS...]
#   SERVER ARGS default to xvfb-run's screen: -screen 0 1280x1024x24
set -euo pipefail

server_args=(-screen 0 1280x1024x24)
if [[ ${1:-} == -s ]]; then
  read -ra server_args <<<"${2:-}"
  shift 2
fi
if (($# == 0)); then
  echo "usage: xvfb_run.sh [-s \"SERVER ARGS\"] COMMAND [ARGS...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb_run.XXXXXX")
auth=$dir/Xauthority
server=
child=
clean_up() {
  [[ -n $child ]] && kill -TERM "$child" 2>/dev/null || true
  if [[ -n $server ]]; then
    kill -TERM "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap clean_up EXIT
# A stop asked of this script reaches the program it runs; the EXIT trap then
# ends the server.
trap 'exit 143' TERM
trap 'exit 130' INT

# The server accepts every cookie its file holds, whatever display an entry
# names; the program's entry is added once the server has named its display.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$auth"
xauth -q -f "$auth" add :0 . "$cookie"

Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$auth" "${server_args[@]}" \
  3>"$dir/display" 2>"$dir/server.log" &
server=$!

# The server writes its display number once it accepts connections. A loaded
# machine can take seconds to start it; a server that dies says why.
display=
for _ in $(seq 1200); do
  if read -r display <"$dir/display" && [[ -n $display ]]; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "xvfb_run.sh: the X server did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [[ -z $display ]]; then
  echo "xvfb_run.sh: the X server named no display within 60 s" >&2
  exit 1
fi
xauth -q -f "$auth" add ":$display" . "$cookie"

DISPLAY=:$display XAUTHORITY=$auth "$@" &
child=$!
status=0
wait "$child" || status=$?
child=
exit "$status"

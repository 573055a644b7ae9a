#!/usr/bin/env bash
# How long a user waits for the connection alert: a server that takes the connection
# and never answers (stopped in its tracks), and a port where nothing listens. The
# stall keeps its default 30 s timeout, tried twice: the alert comes within 75 s;
# a refused connection's within 10 s.
#
#   alerts.sh SOURCE_DIR BIN_DIR WORK_DIR stall|refused
source "$(dirname "$0")/lib.sh"
journey_init "alerts.$4" "$1" "$2" "$3"
case_name="$4"

head -c 200000 /dev/urandom > "$work/www/castle.mcaddon"
port="$(free_port)"
limit=10
if [ "$case_name" = stall ]; then
  limit=75
  start_server python "$port"
  # The kernel still takes connections for it; the server never reads them.
  kill -STOP "$server_pid"
  stopped_pid="$server_pid"
fi
write_catalogue "$work/catalogue.json" "http://127.0.0.1:$port/castle.mcaddon" ""
{
  get_castle_steps
  cat <<SCRIPT
waitfor text "No connection to the server." $limit
expect notext "The add-on is ready."
SCRIPT
} > "$work/get.script"
run_app get "$work/get.script" --catalogue "$work/catalogue.json"
note "from the start to the alert: $run_seconds s (at most $limit s)"
python3 -c "import sys; sys.exit(0 if $run_seconds < $limit else 1)" || fail "the alert took $run_seconds s"
if [ "$case_name" = stall ]; then
  expect_output get "trying again" 1
  expect_output get "no data received for 30000 ms"
else
  expect_output get "trying again" 3
fi
[ ! -e "$work/data/castle.mcaddon" ] || fail "something was stored"
expect_no_part

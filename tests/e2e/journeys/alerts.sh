#!/usr/bin/env bash
# How long a user waits for the connection alert: a server that takes the connection
# and never answers, and a port where nothing listens. The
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
  # A server that takes every connection and never answers: the kernel completes the
  # handshakes (a backlog of 128, so the list's checks of other cards never fill it
  # and turn a stall into a connect time-out) and nothing reads what comes.
  python3 -c '
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(128)
print("listening", flush=True)
time.sleep(3600)
' "$port" > "$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/server.log" && break; sleep 0.05; done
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

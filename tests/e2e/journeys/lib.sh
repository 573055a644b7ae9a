# The journeys' common part, sourced by each journey script: real servers on loopback
# ports the journey picks (nginx with a configuration of its own, Python's
# http.server, addon-serve), a cutting relay in front of them, the real program run
# headless on a data folder that lasts the whole journey, and the checks of what the
# user sees (texts, pictures that are not a flat placeholder) and of what is on disk.
#
#   source lib.sh; journey_init NAME SOURCE_DIR BIN_DIR WORK_DIR
#   start_server nginx "$port"; run_app first first.script; stop_server
#
# A journey ends with status 77 (skipped) and a line saying why when a server it
# needs is not installed, or in a sanitizer build.
set -euo pipefail

journey_init() {
  name="$1"; source_dir="$2"; bin="$3"; work="$4"
  if [ -n "${AC_SANITIZE:-}" ]; then
    skip "the journeys run in the default preset; the sanitizer presets run the unit tests of the same paths"
  fi
  rm -rf "$work"
  mkdir -p "$work/www" "$work/data"
  server_pid=""; relay_pid=""; stopped_pid=""
  trap journey_end EXIT
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" > "$work/opener.sh"
  chmod +x "$work/opener.sh"
}

fail() { echo "$name: FAILED: $*" >&2; exit 1; }
# opened_count N: whether the game stand-in has been handed N files; the program
# starts it and goes on, so its line may come a moment after the program ended.
opened_count() {
  local want="$1"
  for _ in $(seq 100); do
    [ "$(cat "$work/opened" 2>/dev/null | wc -l)" -ge "$want" ] && break
    sleep 0.1
  done
  [ "$(cat "$work/opened" 2>/dev/null | wc -l)" -eq "$want" ]
}
skip() { echo "$name: skipped: $*"; exit 77; }
note() { echo "$name: $*"; }

journey_end() {
  local status=$?
  if [ -n "$stopped_pid" ]; then kill -CONT "$stopped_pid" 2>/dev/null || true; fi
  stop_server
  stop_relay
  if [ "$status" -eq 0 ]; then echo "$name: passed"; fi
  exit "$status"
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# Whether what answers on the port is this journey's server (another test may have
# taken a port between its choice and the start).
serves_token() {
  local port="$1"
  [ "$(curl -s --max-time 2 "http://127.0.0.1:$port/whoami.txt" 2>/dev/null)" = "$token" ]
}

# start_server KIND PORT [NGINX_LINES]: serves $work/www on 127.0.0.1:PORT until
# stop_server; the same port again after a stop is the network coming back.
start_server() {
  local kind="$1" port="$2" extra="${3:-}"
  token="journey $name $$ $RANDOM"
  printf '%s' "$token" > "$work/www/whoami.txt"
  case "$kind" in
    nginx)
      command -v nginx >/dev/null || skip "nginx is not installed (scripts/setup installs it)"
      mkdir -p "$work/nginx"
      cat > "$work/nginx/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 64; }
http {
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server { listen 127.0.0.1:$port; root $work/www; $extra }
}
CONF
      nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" > "$work/server.log" 2>&1 &
      ;;
    python)
      python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" > "$work/server.log" 2>&1 &
      ;;
    addon-serve)
      "$bin/addon-serve" "$work/www" --port "$port" --host 127.0.0.1 > "$work/server.log" 2>&1 &
      ;;
    *) fail "no server kind $kind" ;;
  esac
  server_pid=$!
  for _ in $(seq 200); do
    serves_token "$port" && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; fail "$kind ended at once"; }
    sleep 0.05
  done
  fail "$kind does not serve on port $port"
}

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}

# start_relay UPSTREAM_PORT PATH CUT...: sets relay_port; the k-th GET of PATH is cut
# after CUT[k] body bytes.
start_relay() {
  # The file is there before the relay starts: the shell that opens it for the relay
  # may not have run yet when the loop first reads it.
  : > "$work/relay.out"
  "$bin/cutting-relay" "$@" >> "$work/relay.out" 2>&1 &
  relay_pid=$!
  for _ in $(seq 100); do
    relay_port="$(sed -n 's/^port //p' "$work/relay.out")"
    [ -n "$relay_port" ] && return 0
    sleep 0.05
  done
  fail "the relay did not start"
}

# Stops the relay; $work/relay.out then tells what it saw ("get K range=R" lines, "cut N").
stop_relay() {
  if [ -n "$relay_pid" ]; then
    kill "$relay_pid" 2>/dev/null || true
    wait "$relay_pid" 2>/dev/null || true
    relay_pid=""
  fi
}

# A catalogue of one served add-on, "Castle Pack" with the bundled castle's pictures,
# at ADDRESS with DIGEST (empty: the record gives none).
# The steps of a script from the start to the open-addon page of "Castle Pack", after
# its "Get add-on"; the journey writes what follows.
get_castle_steps() {
  cat <<'SCRIPT'
waitfor page MainMenuPage 12
wait 1
tap "Add-ons"
waitfor page AddonsListPage 3
wait 1
tap "Castle Pack"
waitfor page AddonPage 3
wait 1
tap "Get add-on"
waitfor page OpenModPage 3
SCRIPT
}

write_catalogue() {
  local file="$1" address="$2" digest="$3"
  python3 - "$source_dir/assets/catalogue.json" "$file" "$address" "$digest" <<'PY'
import json, sys
source, target, address, digest = sys.argv[1:5]
record = json.load(open(source, encoding="utf-8"))["addons"][0]
record["IsLoadFromServer"] = True
record["ServerPathToMod"] = address
record.pop("Sha256", None)
if digest:
    record["Sha256"] = digest
json.dump({"addons": [record]}, open(target, "w", encoding="utf-8"), ensure_ascii=False)
PY
}

# run_app RUN SCRIPT [ARGS...]: one start of the program on the journey's data folder;
# its output goes to $work/RUN.out, its real time in seconds to $run_seconds.
run_app() {
  local run="$1" script="$2"
  shift 2
  local started ended
  started="$(date +%s.%N)"
  if ! (cd "$work" && "$bin/addon-catalogue" --headless --data "$work/data" --log-level info \
      --ads-profile "$source_dir/tests/e2e/no_ads.json" --opener "$work/opener.sh" --script "$script" "$@") \
      > "$work/$run.out" 2>&1; then
    cat "$work/$run.out" >&2
    fail "run $run failed"
  fi
  ended="$(date +%s.%N)"
  run_seconds="$(python3 -c "print(f'{$ended - $started:.1f}')")"
}

sha256_of() { sha256sum "$1" | cut -d' ' -f1; }

expect_file() {  # expect_file PATH SHA256 WHAT
  [ -f "$1" ] || fail "$3: $1 is missing"
  [ "$(sha256_of "$1")" = "$2" ] || fail "$3: $1 is not the served file byte for byte"
}

expect_no_part() {
  local left
  left="$(find "$work/data" -name '*.part' -o -name '*.part.json' | head -1)"
  [ -z "$left" ] || fail "a partial file was left: $left"
}

expect_output() {  # expect_output RUN PATTERN [COUNT]
  local count
  count="$(grep -c -- "$2" "$work/$1.out" || true)"
  if [ -n "${3:-}" ]; then
    [ "$count" -eq "$3" ] || { cat "$work/$1.out" >&2; fail "run $1: \"$2\" logged $count times, not $3"; }
  else
    [ "$count" -gt 0 ] || { cat "$work/$1.out" >&2; fail "run $1: nothing logged \"$2\""; }
  fi
}

expect_no_output() {
  if grep -q -- "$2" "$work/$1.out"; then cat "$work/$1.out" >&2; fail "run $1 logged \"$2\""; fi
}

# Whether a region of a screenshot holds a picture: not one flat colour (a
# placeholder, or nothing drawn). picture_shown SHOT X Y WIDTH HEIGHT
picture_shown() {
  local deviation
  deviation="$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)"
  python3 -c "import sys; sys.exit(0 if $deviation > 0.02 else 1)"
}

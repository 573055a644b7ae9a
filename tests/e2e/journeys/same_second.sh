#!/usr/bin/env bash
# nginx without ETags (etag off): a fetch cut short leaves only a date to continue
# it by, and that date is not a second before the response's, so it is weak. The
# file is then replaced by another of the same size and the same date; the next
# fetch starts over and stores the new file, never the old one's first bytes
# spliced to the new one's rest.
#
#   same_second.sh SOURCE_DIR BIN_DIR WORK_DIR nginx
source "$(dirname "$0")/lib.sh"
journey_init "same_second.$4" "$1" "$2" "$3"

file="$work/www/castle.mcaddon"
# The response's Date comes before this Last-Modified: as a file written in the very
# second it is served, whatever second the fetch happens in.
stamp="$(date -d '+1 hour' '+%Y-%m-%d %H:%M:%S')"
head -c 2000000 /dev/urandom > "$file"
touch -d "$stamp" "$file"
port="$(free_port)"
start_server nginx "$port" "etag off;"
curl -sI "http://127.0.0.1:$port/castle.mcaddon" | grep -qi '^etag' && fail "nginx sent an ETag"
# Every GET of the first start is cut: the first after 700001 bytes, its retries at once.
start_relay "$port" /castle.mcaddon 700001 0 0 0
address="http://127.0.0.1:$relay_port/castle.mcaddon"
# No digest in the record: nothing but the validators can tell the files apart.
write_catalogue "$work/catalogue.json" "$address" ""
{
  get_castle_steps
  cat <<'SCRIPT'
waitfor text "No connection to the server." 30
SCRIPT
} > "$work/cut.script"
run_app cut "$work/cut.script" --catalogue "$work/catalogue.json"
# Nothing to continue by a weak date: the cut part is not kept.
expect_no_part

# The same size, the same date, other bytes.
head -c 2000000 /dev/urandom > "$file"
touch -d "$stamp" "$file"
replaced="$(sha256_of "$file")"
sed -e 's/waitfor text "No connection to the server." 30/waitfor text "The add-on is ready." 30/' \
  "$work/cut.script" > "$work/again.script"
run_app again "$work/again.script" --catalogue "$work/catalogue.json"
expect_file "$work/data/castle.mcaddon" "$replaced" "after the replacement"
expect_no_part
stop_relay
if grep -q '^get [0-9]* range=.\+' "$work/relay.out"; then
  cat "$work/relay.out" >&2
  fail "a range was asked for with a weak validator"
fi

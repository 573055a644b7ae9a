#!/usr/bin/env bash
# The server's file changes: the card shows "Update", the update is fetched, cut once
# at an exact byte and continued where it was cut (a server without ranges sends it
# whole again), and the stored file is the new one byte for byte.
#
#   update_resumed.sh SOURCE_DIR BIN_DIR WORK_DIR SERVER
source "$(dirname "$0")/lib.sh"
journey_init "update_resumed.$4" "$1" "$2" "$3"
server="$4"

file="$work/www/castle.mcaddon"
head -c 2000000 /dev/urandom > "$file"
touch -d '2 hours ago' "$file"
first="$(sha256_of "$file")"
port="$(free_port)"
start_server "$server" "$port"
# The first GET whole, the second cut after exactly 700001 bytes of its body, the rest whole.
cut=700001
start_relay "$port" /castle.mcaddon 1000000000000 "$cut"
address="http://127.0.0.1:$relay_port/castle.mcaddon"
write_catalogue "$work/catalogue.json" "$address" "$first"
{
  get_castle_steps
  cat <<'SCRIPT'
waitfor text "The add-on is ready." 30
wait 1
tap "Open"
wait 1
expect notext "Something went wrong"
SCRIPT
} > "$work/get.script"
run_app first "$work/get.script" --catalogue "$work/catalogue.json"
expect_file "$work/data/castle.mcaddon" "$first" "the first fetch"

# A new edition of the file, and the catalogue that names it.
head -c 2100000 /dev/urandom > "$file"
touch -d '1 hour ago' "$file"
second="$(sha256_of "$file")"
write_catalogue "$work/catalogue.json" "$address" "$second"
{
  printf 'waitfor page MainMenuPage 12\nwait 1\ntap "Add-ons"\nwaitfor page AddonsListPage 3\nwait 1\n'
  printf 'expect text "Update"\nexpect notext "Downloaded"\nshot update-card.png\n'
  sed -n '/^tap "Castle Pack"/,$p' "$work/get.script"
  printf 'key back\nwait 1\nexpect text "Downloaded"\nexpect notext "Update"\n'
} > "$work/update.script"
run_app update "$work/update.script" --catalogue "$work/catalogue.json"
note "the update, cut once and continued: $run_seconds s"
expect_file "$work/data/castle.mcaddon" "$second" "the update"
expect_no_part
expect_output update "trying again" 1
stop_relay
grep -qx "cut 1" "$work/relay.out" || fail "the update was not cut once"
grep -qx "get 3 range=bytes=$cut-" "$work/relay.out" || fail "the try after the cut did not ask for the rest"
if [ "$server" = nginx ]; then
  grep -q '" 206 ' "$work/nginx/access.log" || fail "nginx sent no part"
fi

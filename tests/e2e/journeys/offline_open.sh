#!/usr/bin/env bash
# First start online: the list, the add-on, "Get add-on", Open; second start with the
# server gone: the add-on opens from the stored copy at once, without retries.
#
#   offline_open.sh SOURCE_DIR BIN_DIR WORK_DIR SERVER
source "$(dirname "$0")/lib.sh"
journey_init "offline_open.$4" "$1" "$2" "$3"
server="$4"

head -c 2000000 /dev/urandom > "$work/www/castle.mcaddon"
touch -d '1 hour ago' "$work/www/castle.mcaddon"
digest="$(sha256_of "$work/www/castle.mcaddon")"
port="$(free_port)"
write_catalogue "$work/catalogue.json" "http://127.0.0.1:$port/castle.mcaddon" "$digest"
{
  get_castle_steps
  cat <<'SCRIPT'
waitfor text "The add-on is ready." 20
wait 1
expect notext "No connection to the server."
tap "Open"
wait 1
expect notext "Something went wrong"
expect stack MainMenuPage AddonsListPage AddonPage OpenModPage
SCRIPT
} > "$work/get.script"

start_server "$server" "$port"
run_app online "$work/get.script" --catalogue "$work/catalogue.json"
expect_file "$work/data/castle.mcaddon" "$digest" "online"
expect_no_part
opened_count 1 || fail "the game was not handed the add-on"

stop_server
run_app offline "$work/get.script" --catalogue "$work/catalogue.json"
note "offline start to the add-on handed over: $run_seconds s"
expect_output offline "using the stored castle.mcaddon" 1
expect_no_output offline "trying again"
expect_file "$work/data/castle.mcaddon" "$digest" "offline"
expect_no_part
opened_count 2 || fail "offline, the game was not handed the add-on"
[ "$(tail -1 "$work/opened")" = "$work/data/castle.mcaddon" ] || fail "the game got $(tail -1 "$work/opened")"

#!/usr/bin/env bash
# A served catalogue with two mirrors (addon-serve instances carrying copies of the
# published folder). The first start fetches edition 1 from the catalogue's own
# server. Then that server stops, and the first mirror's copy has a picture and the
# add-on file of other bytes: the second start takes edition 2 from the first mirror,
# refuses its picture for the second mirror's, gets the add-on file from the second
# mirror, and remembers it.
#
#   mirrors.sh SOURCE_DIR BIN_DIR WORK_DIR SERVER
source "$(dirname "$0")/lib.sh"
journey_init "mirrors.$4" "$1" "$2" "$3"
server="$4"

export AC_ADDON_AUTHOR="$bin/addon-author"
public_key="$("$bin/addon-author" keygen --key "$work/catalogue.key")"
port="$(free_port)"
url="http://127.0.0.1:$port/catalogue.json"
m1_port="$(free_port)"
m2_port="$(free_port)"
m1="http://127.0.0.1:$m1_port/"
m2="http://127.0.0.1:$m2_port/"
head -c 300000 /dev/urandom > "$work/www/castle.mcaddon"
digest="$(sha256_of "$work/www/castle.mcaddon")"

# Edition N: the served "Castle Pack", and from edition 2 "Lava Lamps" before it.
edition() {
  python3 - "$source_dir/assets/catalogue.json" "$1" "http://127.0.0.1:$port/castle.mcaddon" "$digest" \
    "$work/edition.json" <<'PY'
import json, sys
source, version, address, digest, target = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
castle = json.load(open(source, encoding="utf-8"))["addons"][0]
castle.update({"IsLoadFromServer": True, "ServerPathToMod": address, "Sha256": digest})
addons = [castle]
if version >= 2:
    lamp = json.loads(json.dumps(castle))
    lamp.update({"AddonName": [{"Language": 10, "Item": "Lava Lamps"}], "IsLoadFromServer": False,
                 "ServerPathToMod": "", "ModFileName": "lava.mcaddon"})
    lamp.pop("Sha256")
    addons.insert(0, lamp)
json.dump({"Version": version, "addons": addons}, open(target, "w", encoding="utf-8"), ensure_ascii=False)
PY
  "$source_dir/scripts/publish-catalogue" "$work/edition.json" "$source_dir/assets" "$work/www" \
    --key "$work/catalogue.key" --mirror "$m1" --mirror "$m2" >/dev/null
}

mirror_pids=()
stop_mirrors() {
  for pid in ${mirror_pids[@]+"${mirror_pids[@]}"}; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  mirror_pids=()
}
trap 'status=$?; stop_mirrors; (exit $status); journey_end' EXIT
# start_mirror FOLDER PORT: addon-serve carrying a copy of the published folder.
start_mirror() {
  "$bin/addon-serve" "$1" --port "$2" --host 127.0.0.1 > "$1.log" 2>&1 &
  mirror_pids+=($!)
  for _ in $(seq 200); do
    [ -n "$(curl -s --max-time 2 "http://127.0.0.1:$2/catalogue.json" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  cat "$1.log" >&2
  fail "the mirror on port $2 does not serve"
}

app() { run_app "$1" "$work/$1.script" --catalogue-url "$url" --catalogue-public-key "$public_key"; }

edition 1
start_server "$server" "$port"
printf 'waitfor page MainMenuPage 12\nwait 1\nwaitfor log "fetched the served catalogue" 30\n' > "$work/first.script"
app first
expect_output first "fetched the served catalogue, Version 1"
expect_no_output first "came from mirror"

edition 2
cp -r "$work/www" "$work/mirror1"
cp -r "$work/www" "$work/mirror2"
# The first mirror's copy: the card picture and the file are other bytes.
printf 'x' >> "$work/mirror1/addons/castle/1.png"
head -c 300000 /dev/urandom > "$work/mirror1/castle.mcaddon"
start_mirror "$work/mirror1" "$m1_port"
start_mirror "$work/mirror2" "$m2_port"
stop_server
{
  printf 'waitfor page MainMenuPage 12\nwait 1\nwaitfor log "fetched the served catalogue" 30\n'
  printf 'tap "Add-ons"\nwaitfor page AddonsListPage 3\nwait 1\nexpect text "Lava Lamps"\nshot mirrored-list.png\n'
  printf 'tap "Castle Pack"\nwaitfor page AddonPage 3\nwait 1\ntap "Get add-on"\nwaitfor page OpenModPage 3\n'
  printf 'waitfor text "The add-on is ready." 30\nexpect notext "No connection to the server."\n'
} > "$work/mirrored.script"
app mirrored
expect_output mirrored "fetched the served catalogue, Version 2"
expect_output mirrored "catalogue.json and its signature came from mirror 1 $m1"
expect_output mirrored "picture \"addons/castle/1.png\" did not come from mirror 1 $m1 (wrong bytes"
expect_output mirrored "picture \"addons/castle/1.png\" came from mirror 2 $m2"
expect_output mirrored "castle.mcaddon came from mirror 2 $m2"
expect_no_output mirrored "is a placeholder"
picture_shown "$work/mirrored-list.png" 39 521 224 125 || fail "mirrored-list.png: the castle's card shows no picture"
expect_file "$work/data/castle.mcaddon" "$digest" "from the mirror"
expect_no_part
[ "$(head -1 "$work/data/catalogue/mirror")" = "$m2" ] || fail "the second mirror is not remembered"

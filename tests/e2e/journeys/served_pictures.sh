#!/usr/bin/env bash
# A served catalogue gains an add-on with pictures of its own: after the first swap
# its card and its carousel show them; a restart with the server gone shows the same
# at once; a later edition whose new picture does not come is taken, with that
# picture a placeholder and the others shown.
#
#   served_pictures.sh SOURCE_DIR BIN_DIR WORK_DIR SERVER
source "$(dirname "$0")/lib.sh"
journey_init "served_pictures.$4" "$1" "$2" "$3"
server="$4"

export AC_ADDON_AUTHOR="$bin/addon-author"
public_key="$("$bin/addon-author" keygen --key "$work/catalogue.key")"
mkdir -p "$work/assets/addons"
cp -r "$source_dir/assets/addons/." "$work/assets/addons/"
mkdir -p "$work/assets/addons/lava"
for i in 1 2 3; do cp "$source_dir/assets/addons/dragons/$i.png" "$work/assets/addons/lava/$i.png"; done
cp "$source_dir/assets/addons/sky_islands/1.png" "$work/assets/addons/lava/new.png"

# Edition N: the bundled records with "Lava Lamps" first, whose card picture is MAIN.
edition() {
  python3 - "$source_dir/assets/catalogue.json" "$1" "$2" "$work/edition.json" <<'PY'
import json, sys
source, version, main, target = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
data = json.load(open(source, encoding="utf-8"))
lamp = json.loads(json.dumps(data["addons"][0]))
lamp["AddonName"] = [{"Language": 10, "Item": "Lava Lamps"}]
lamp["LocalizedDescriptions"] = [{"Language": 10, "Item": "Lamps that glow."}]
lamp["ModFileName"] = "lava.mcaddon"
lamp["ModMainImage"] = main
lamp["Images"] = ["addons/lava/2.png", "addons/lava/3.png"]
data["addons"].insert(0, lamp)
json.dump({"Version": version, "addons": data["addons"]}, open(target, "w", encoding="utf-8"), ensure_ascii=False)
PY
  "$source_dir/scripts/publish-catalogue" "$work/edition.json" "$work/assets" "$work/www" --key "$work/catalogue.key" >/dev/null
}

port="$(free_port)"
url="http://127.0.0.1:$port/catalogue.json"
# One start: the list, the end of the fetch (LOG), the list again, the new add-on's page.
write_script() {
  {
    printf 'waitfor page MainMenuPage 12\nwait 1\ntap "Add-ons"\nwaitfor page AddonsListPage 3\nwait 1\n'
    printf 'waitfor log "%s" 30\n' "$2"
    printf 'key back\nwaitfor page MainMenuPage 3\nwait 1\ntap "Add-ons"\nwaitfor page AddonsListPage 3\nwait 1\n'
    printf 'expect text "Lava Lamps"\nexpect text "Castle Pack"\nshot %s-list.png\n' "$1"
    printf 'tap "Lava Lamps"\nwaitfor page AddonPage 3\nwait 1\nexpect text "Lamps that glow."\nshot %s-page.png\n' "$1"
  } > "$work/$1.script"
}
# The card pictures of the first two cards, and the carousel's picture.
first_card=(39 359 224 125)
second_card=(39 521 224 125)
carousel=(60 200 420 230)
expect_picture() {  # expect_picture RUN REGION...
  local shot="$work/$1"; shift
  picture_shown "$shot" "$@" || fail "$(basename "$shot"): no picture at $*"
}
expect_placeholder() {
  local shot="$work/$1"; shift
  picture_shown "$shot" "$@" && fail "$(basename "$shot"): a picture at $*, not the placeholder"
  return 0
}
app() { run_app "$1" "$work/$1.script" --catalogue-url "$url" --catalogue-public-key "$public_key"; }

edition 1 addons/lava/1.png
start_server "$server" "$port"
write_script first "fetched the served catalogue"
app first
expect_output first "the add-on list shows the served catalogue, Version 1"
expect_no_output first "is not shown"
expect_picture first-list.png "${first_card[@]}"
expect_picture first-list.png "${second_card[@]}"
expect_picture first-page.png "${carousel[@]}"

stop_server
write_script offline "served catalogue refused: the catalogue did not come"
app offline
expect_output offline "showing the kept catalogue, Version 1"
expect_no_output offline "is not shown"
expect_picture offline-list.png "${first_card[@]}"
expect_picture offline-page.png "${carousel[@]}"

# Edition 2's new card picture never reaches the server.
edition 2 addons/lava/new.png
rm "$work/www/addons/lava/new.png"
start_server "$server" "$port"
write_script missing "fetched the served catalogue"
app missing
expect_output missing "picture \"addons/lava/new.png\" is a placeholder"
expect_output missing "the add-on list shows the served catalogue, Version 2"
expect_placeholder missing-list.png "${first_card[@]}"
expect_picture missing-list.png "${second_card[@]}"
expect_picture missing-page.png "${carousel[@]}"

#!/usr/bin/env bash
# A source added from the command line against addon-serve: the program shows the
# key's fingerprint and asks; Yes fetches the source's signed catalogue, keeps it,
# and the list shows its add-ons with a chip of its name. A second start with a key
# that did not sign the catalogue says so and keeps nothing; a third start finds the
# kept source offline (the server stopped) and opens the page of sources from
# "My add-ons", where the source is switched off.
#
#   add_source.sh SOURCE_DIR BIN_DIR WORK_DIR
set -euo pipefail
source_dir="$1"; bin="$2"; work="$3"
rm -rf "$work"
mkdir -p "$work/served"
export AC_ADDON_AUTHOR="$bin/addon-author"
key="$work/shelf.key"
public_key="$("$bin/addon-author" keygen --key "$key")"
other_key="$("$bin/addon-author" keygen --key "$work/other.key")"
fingerprint="$(python3 -c 'import base64,hashlib,sys; h=hashlib.sha256(base64.b64decode(sys.argv[1])).hexdigest(); print(" ".join(h[i:i+4] for i in range(0,64,4)))' "$public_key")"

# The shelf: two of the bundled records under names and files of its own.
python3 - "$source_dir/assets/catalogue.json" "$work/shelf.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1], encoding="utf-8"))
addons = []
for i, name in enumerate(["Shelf Lanterns", "Shelf Benches"]):
    record = json.loads(json.dumps(data["addons"][i]))
    record["AddonName"] = [{"Language": 10, "Item": name}]
    record["LocalizedDescriptions"] = [{"Language": 10, "Item": name + " from the shelf."}]
    record["IsLoadFromServer"] = False
    record["ModFileName"] = "shelf_%d.mcaddon" % i
    addons.append(record)
json.dump({"Name": "Second Shelf", "Version": 1, "addons": addons}, open(sys.argv[2], "w", encoding="utf-8"))
PY
"$source_dir/scripts/publish-catalogue" "$work/shelf.json" "$source_dir/assets" "$work/served" --key "$key" >/dev/null
# The same catalogue at a second address, for a key that did not sign it.
mkdir -p "$work/again" && cp -r "$work/served/." "$work/again/" && mv "$work/again" "$work/served/again"

server=""
stop() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; server=""; }
trap stop EXIT
"$bin/addon-serve" "$work/served" --port 0 --host 127.0.0.1 > "$work/serve.out" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "http://" "$work/serve.out" 2>/dev/null && break; sleep 0.05; done
url="$(grep -o 'http://[^ ]*' "$work/serve.out" | head -1)"
url="${url%/}/catalogue.json"

start() {
  local name="$1"; shift
  (cd "$work" && "$bin/addon-catalogue" --headless --data "$work/data" --log-level warning \
      --ads-profile "$source_dir/tests/e2e/no_ads.json" --script "$work/$name.script" "$@") \
    > "$work/$name.out" 2>&1 || { cat "$work/$name.out"; echo "add_source: run $name failed" >&2; exit 1; }
}

cat > "$work/added.script" <<SCRIPT
waitfor page DialogueBox 15
wait 1
expect text "$url"
expect text "$fingerprint"
shot confirm.png
tap "Yes"
waitfor page MessageBox 3
waitfor text "“Second Shelf” is added: 2 add-ons." 20
tap "OK"
waitfor page MainMenuPage 3
wait 1
tap "Add-ons"
waitfor page AddonsListPage 3
wait 1
expect text "Castle Pack"
tap "Second Shelf"
wait 1
expect text "Shelf Benches"
expect notext "Castle Pack"
shot chips.png
tap "Shelf Lanterns"
waitfor page AddonPage 3
wait 1
expect text "From Second Shelf"
SCRIPT
start added --add-source "$url" "$public_key"
grep -q '"name": "Second Shelf"' "$work/data/sources/sources.json" || { echo "the source was not kept" >&2; exit 1; }

cat > "$work/refused.script" <<SCRIPT
waitfor page DialogueBox 15
tap "Yes"
waitfor page MessageBox 3
waitfor text "The source is not added: its catalogue is not signed with this key." 20
SCRIPT
start refused --add-source "${url%catalogue.json}again/catalogue.json" "$other_key"
test "$(grep -c '"url"' "$work/data/sources/sources.json")" = 1 || { echo "a refused source was kept" >&2; exit 1; }

stop
cat > "$work/offline.script" <<SCRIPT
waitfor page MainMenuPage 12
wait 1
tap "Add-ons"
waitfor page AddonsListPage 3
wait 1
tap "Second Shelf"
wait 1
expect text "Shelf Lanterns"
key back
waitfor page MainMenuPage 3
wait 1
tap "My add-ons"
waitfor page MyAddonsPage 3
wait 1
tap "Sources"
waitfor page SourcesPage 3
wait 1
expect text "Second Shelf"
expect text "On · 2 add-ons"
shot sources.png
tap "Switch off"
wait 1
expect text "Switch on"
tap "Remove"
waitfor page DialogueBox 3
wait 1
expect text "Remove the source “Second Shelf” and its add-on list?"
tap "No"
wait 1
expect text "Second Shelf"
SCRIPT
start offline
grep -q '"enabled": false' "$work/data/sources/sources.json" || { echo "the switch was not kept" >&2; exit 1; }
echo "add_source: passed"

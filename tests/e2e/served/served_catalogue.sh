#!/usr/bin/env bash
# A catalogue served by addon-serve across three starts of the program on one data
# folder: the first start shows the bundled list and keeps the served edition 1;
# edition 2 gains an add-on, which the second start shows once the list is opened
# again; a tampered edition 3 is refused with a warning and edition 2 stays.
#
#   served_catalogue.sh SOURCE_DIR BIN_DIR WORK_DIR
set -euo pipefail
source_dir="$1"; bin="$2"; work="$3"
rm -rf "$work"
mkdir -p "$work/served"
export AC_ADDON_AUTHOR="$bin/addon-author"
key="$work/catalogue.key"
public_key="$("$bin/addon-author" keygen --key "$key")"

# Edition N of the catalogue: the bundled records, plus "Lava Lamps" first from edition 2.
edition() {
  python3 - "$source_dir/assets/catalogue.json" "$1" "$work/catalogue.json" <<'PY'
import json, sys
source, version, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = json.load(open(source, encoding="utf-8"))
if version >= 2:
    lamp = json.loads(json.dumps(data["addons"][0]))
    lamp["AddonName"] = [{"Language": 10, "Item": "Lava Lamps"}]
    lamp["LocalizedDescriptions"] = [{"Language": 10, "Item": "Lamps that glow."}]
    lamp["ModFileName"] = "castle.mcaddon"
    data["addons"].insert(0, lamp)
data = {"Version": version, "addons": data["addons"]}
json.dump(data, open(target, "w", encoding="utf-8"), ensure_ascii=False, indent=1)
PY
  # The editions name a mirror where nothing listens: a signed catalogue with
  # mirrors is read as any other, and a tampered one is refused there too.
  "$source_dir/scripts/publish-catalogue" "$work/catalogue.json" "$source_dir/assets" "$work/served" --key "$key" \
    --mirror "http://127.0.0.1:9/mirror/" >/dev/null
}

server=""
stop() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; }
trap stop EXIT
edition 1
# A mirror that is no http(s) base address is refused before anything is published.
if "$source_dir/scripts/publish-catalogue" "$work/catalogue.json" "$source_dir/assets" "$work/refused" --key "$key" \
  --mirror "file:///etc/" 2>/dev/null || [ -e "$work/refused" ]; then
  echo "FAILED: a file:// mirror was published"
  exit 1
fi
"$bin/addon-serve" "$work/served" --port 0 --host 127.0.0.1 > "$work/serve.out" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "http://" "$work/serve.out" 2>/dev/null && break; sleep 0.05; done
url="$(grep -o 'http://[^ ]*' "$work/serve.out" | head -1)"
url="${url%/}/catalogue.json"

# One start of the program; the script opens the list, waits for the fetch, opens it again.
run() {
  local name="$1" shown_first="$2" shown_then="$3" absent_then="$4"
  cat > "$work/$name.script" <<SCRIPT
waitfor page MainMenuPage 12
wait 1
tap "Add-ons"
waitfor page AddonsListPage 3
wait 1
expect text "$shown_first"
wait 2
key back
waitfor page MainMenuPage 3
wait 1
tap "Add-ons"
waitfor page AddonsListPage 3
wait 1
expect text "$shown_then"
expect notext "$absent_then"
SCRIPT
  (cd "$work" && "$bin/addon-catalogue" --headless --data "$work/data" --log-level warning \
      --ads-profile "$source_dir/tests/e2e/no_ads.json" \
      --catalogue-url "$url" --catalogue-public-key "$public_key" --script "$work/$name.script") \
    > "$work/$name.out" 2>&1 || { cat "$work/$name.out"; echo "served_catalogue: run $name failed" >&2; exit 1; }
}

run first "Castle Pack" "Castle Pack" "Lava Lamps"
test -f "$work/data/catalogue/current/catalogue.json" || { echo "edition 1 was not kept" >&2; exit 1; }

edition 2
run second "Castle Pack" "Lava Lamps" "No add-ons found"

edition 3
# One byte changed after signing.
sed -i 's/Lava Lamps/Lava Lampz/' "$work/served/catalogue.json"
run third "Lava Lamps" "Lava Lamps" "Lava Lampz"
grep -q "served catalogue refused: .*signature" "$work/third.out" ||
  { cat "$work/third.out"; echo "the tampered edition was not refused with a warning" >&2; exit 1; }
echo "served_catalogue: passed"

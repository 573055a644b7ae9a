#!/usr/bin/env bash
# Kills the application with SIGKILL in the middle of a download, ROUNDS times (default
# 200), and after each kill lets a fresh start fetch the same add-on to the end: every
# such fetch must succeed with the served bytes, whatever the killed one left behind.
# Prints a line per failure and a summary (rounds, kills that caught a download half
# way, successful refetches, and the time per round). Not part of the test run.
#
#   bench/kill_loop.sh            # 200 rounds, a 32 MiB add-on, build/default
#   bench/kill_loop.sh 20 8       # 20 rounds of an 8 MiB add-on
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-200}"
mebibytes="${2:-32}"
build="${AC_BUILD_DIR:-build/default}"
program="$build/bin/addon-catalogue"
serve="$build/bin/addon-serve"
for binary in "$program" "$serve"; do
  [ -x "$binary" ] || { echo "kill_loop: $binary is missing; build first" >&2; exit 2; }
done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/served" "$work/data" "$work/bin"
# Copies, so that a rebuild while the loop runs changes nothing under it.
cp "$program" "$serve" "$work/bin/"
program="$work/bin/addon-catalogue"
serve="$work/bin/addon-serve"
head -c "$((mebibytes * 1024 * 1024))" /dev/urandom > "$work/served/big.mcaddon"

"$serve" "$work/served" --port 0 > "$work/serve.out" 2> /dev/null &
server=$!
for _ in $(seq 100); do grep -q http "$work/serve.out" 2>/dev/null && break; sleep 0.05; done
url="$(grep -o 'http://[^ ]*' "$work/serve.out")big.mcaddon"

cat > "$work/catalogue.json" <<JSON
{"addons": [{"AddonName": [{"Language": 10, "Item": "Big Pack"}], "ModMainImage": "addons/castle/1.png",
  "LocalizedDescriptions": [{"Language": 10, "Item": "A large add-on."}], "Images": ["addons/castle/1.png"],
  "SupportedVersions": "1.20", "RewardAdType": 0, "ModFileName": "", "FileSize": "$mebibytes",
  "IsLoadFromServer": true, "ServerPathToMod": "$url"}]}
JSON
cat > "$work/fetch.script" <<'SCRIPT'
waitfor page MainMenuPage 12
wait 1
tap "Add-ons"
waitfor page AddonsListPage 5
wait 1
tap "Big Pack"
waitfor page AddonPage 5
wait 1
tap "Get add-on"
waitfor page OpenModPage 5
waitfor text "The add-on is ready." 120
SCRIPT

run() {
  "$program" --headless --data "$work/data" --catalogue "$work/catalogue.json" --opener true \
    --script "$work/fetch.script" --log-level error "$@"
}

caught=0
refetched=0
retried=0
started=$(date +%s%N)
for round in $(seq "$rounds"); do
  rm -f "$work/data/big.mcaddon"
  run > "$work/killed.out" 2>&1 &
  victim=$!
  # Killed as soon as the download has started writing, after a random few milliseconds.
  for _ in $(seq 4000); do
    [ -e "$work/data/big.mcaddon.part" ] && break
    kill -0 "$victim" 2>/dev/null || break
    sleep 0.005
  done
  sleep "0.00$((RANDOM % 10))"
  if [ -e "$work/data/big.mcaddon.part" ] && [ ! -e "$work/data/big.mcaddon" ]; then caught=$((caught + 1)); fi
  kill -KILL "$victim" 2>/dev/null || true
  wait "$victim" 2>/dev/null || true

  rm -f "$work/data/big.mcaddon"
  # A start on a busy machine may still cover the menu when the script taps it; such a
  # run never reached the fetch and is tried again (counted apart).
  for _ in 1 2 3; do
    run > "$work/refetch.out" 2>&1 && break
    grep -q 'tap "Get add-on": ok' "$work/refetch.out" && break
    retried=$((retried + 1))
  done
  if grep -q 'commands, 0 failed' "$work/refetch.out" && cmp -s "$work/data/big.mcaddon" "$work/served/big.mcaddon"; then
    refetched=$((refetched + 1))
  else
    echo "kill_loop: round $round: the fetch after the kill failed:"
    grep -v ": ok$" "$work/refetch.out" | tail -8
  fi
done
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
leftover="$(ls "$work/data" | grep -c '\.part$' || true)"
echo "kill_loop: $rounds rounds of a $mebibytes MiB add-on: $caught kills caught the download half way," \
     "$refetched of $rounds fetches afterwards ended with the served bytes;" \
     "$leftover .part files left; $retried starts that never reached the fetch tried again;" \
     "$((elapsed_ms / rounds)) ms per round"
[ "$refetched" -eq "$rounds" ]

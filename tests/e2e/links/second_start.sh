#!/usr/bin/env bash
# A link opened while the program runs goes to the running program: two real
# processes on one data folder, headless. The first start runs until it shows the
# add-on's page; the second start, given the link as the desktop gives it (%u),
# hands it over and ends with 0 at once. Then a program that was killed leaves its
# socket behind, and the next start with a link replaces it and opens the link itself.
#
#   second_start.sh SOURCE_DIR BIN_DIR WORK_DIR
set -euo pipefail
source_dir="$1"; bin="$2"; work="$3"
rm -rf "$work"
mkdir -p "$work/data"
# A runtime folder of the test's own, so no program of the user's takes the links.
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
link="addon-catalogue://addon/Main/castle.mcaddon"
app=("$bin/addon-catalogue" --headless --data "$work/data" --ads-profile "$source_dir/tests/e2e/no_ads.json")

fail() { echo "second_start: FAILED: $*" >&2; exit 1; }
pids=()
stop_all() { for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done; }
trap stop_all EXIT

# Waits (up to a minute of real time) until the file holds the text.
wait_for_line() {
  local file="$1" text="$2"
  for _ in $(seq 600); do
    if grep -qF -- "$text" "$file" 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  cat "$file" >&2 || true
  fail "no \"$text\" in $file"
}

cat > "$work/running.script" <<'SCRIPT'
waitfor page MainMenuPage 60
waitfor log "a link was handed over" 60
waitfor page AddonPage 10
wait 1
expect stack MainMenuPage AddonPage
expect text "Castle Pack"
waitfor still
shot handed-over.png
waitfor page MessageBox 60
wait 1
expect text "This link cannot be opened."
expect log "a link was refused: This link cannot be opened: it is too long."
SCRIPT

cd "$work"
"${app[@]}" --script "$work/running.script" > running.out 2> running.err &
running=$!
pids+=("$running")
wait_for_line running.err "links opened while the program runs come in on"
# The link comes while the menu is shown, as a user's click in a browser would.
wait_for_line running.out "waitfor page MainMenuPage 60: ok"

second_status=0
"${app[@]}" "$link" > second.out 2> second.err || second_status=$?
[ "$second_status" -eq 0 ] || { cat second.out second.err >&2; fail "the second start ended with $second_status"; }
grep -qF "the running program opens the link" second.out || { cat second.out >&2; fail "the second start did not hand the link over"; }

# A link longer than a link may be is handed over too, and refused there with the message.
wait_for_line running.out "shot handed-over.png: ok"
long_link="addon-catalogue://addon/Main/$(printf 'a%.0s' $(seq 6000)).mcaddon"
"${app[@]}" "$long_link" > long.out 2> long.err || { cat long.out long.err >&2; fail "the start with a long link failed"; }
grep -qF "the running program opens the link" long.out || fail "the long link was not handed over"

running_status=0
wait "$running" || running_status=$?
pids=()
[ "$running_status" -eq 0 ] || { cat running.out running.err >&2; fail "the running program ended with $running_status"; }
[ -s handed-over.png ] || fail "no picture of the page"
if command -v convert >/dev/null; then
  # The carousel shows the castle's picture, not a flat colour.
  deviation="$(convert handed-over.png -crop 400x240+70+130 +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)"
  python3 -c "import sys; sys.exit(0 if $deviation > 0.02 else 1)" || fail "the page's picture is flat ($deviation)"
fi
[ -z "$(find "$work/runtime" -mindepth 2)" ] || fail "the ended program left its socket or its lock"

# A program killed while it runs leaves its socket; the next start with a link finds
# nothing listening there, replaces the socket and opens the link itself.
printf 'waitfor log "never logged" 60\n' > killed.script
"${app[@]}" --script killed.script > killed.out 2> killed.err &
killed=$!
pids+=("$killed")
wait_for_line killed.err "links opened while the program runs come in on"
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
pids=()
[ -n "$(find "$work/runtime" -name '*.sock')" ] || fail "the killed program left no socket to replace"

cat > "$work/after_kill.script" <<'SCRIPT'
waitfor page AddonPage 60
wait 1
expect text "Castle Pack"
expect log "replaced the stale link socket"
SCRIPT
after_status=0
"${app[@]}" --script after_kill.script "$link" > after_kill.out 2> after_kill.err || after_status=$?
[ "$after_status" -eq 0 ] || { cat after_kill.out after_kill.err >&2; fail "the start after the kill ended with $after_status"; }
echo "second_start: passed"

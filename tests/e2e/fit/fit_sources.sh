#!/usr/bin/env bash
# The fit check of adding a source, in each interface language: the question with the
# key's fingerprint and the message of a source that cannot be reached (nothing listens
# on 127.0.0.1 port 9), then the page of sources from "My add-ons". The language is
# set in the settings before the start, since the question comes first.
#
#   fit_sources.sh BIN_DIR WORK_DIR ADS_PROFILE LANG CODE SIZE
set -euo pipefail
bin="$1"; work="$2"; ads="$3"; lang="$4"; code="$5"; size="$6"
rm -rf "$work"
mkdir -p "$work/data/.app"
printf '{"Language": %s}\n' "$code" > "$work/data/.app/settings.json"
key="$("$bin/addon-author" keygen --key "$work/fit.key")"
cat > "$work/fit.script" <<SCRIPT
waitfor page DialogueBox 15
waitfor still 3
check fit "add-source question $lang"
tap #yesButton
waitfor page MessageBox 15
waitfor still 3
check fit "source not reached $lang"
tap #okButton
waitfor page MainMenuPage 3
waitfor still 3
tap #toMyAddonsButton
waitfor page MyAddonsPage 3
waitfor still 3
tap #sourcesButton
waitfor page SourcesPage 3
waitfor still 3
check fit "sources, none $lang"
SCRIPT
cd "$work"
"$bin/addon-catalogue" --headless --size "$size" --data "$work/data" --log-level warning --ads-profile "$ads" \
  --add-source "http://127.0.0.1:9/catalogue.json" "$key" --script "$work/fit.script"

#!/usr/bin/env bash
# What a still window costs: the program in a real X11 window under Xvfb, on the
# main menu with nothing moving, its CPU time over 10 s. The target is at most 1 %
# of one core; the script says whether it was met. Needs what scripts/setup installs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target addon-catalogue
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
line="$(python3 tests/window/window_test.py idle-cpu build/default/bin/addon-catalogue "$work/idle" | tail -n 1)"
echo "$line"
percent="$(sed -n 's/.* \([0-9.]*\) % of one core$/\1/p' <<<"$line")"
[ -n "$percent" ] || exit 1
if awk -v p="$percent" 'BEGIN { exit !(p <= 1.0) }'; then
  echo "window_idle: within 1 % of one core"
else
  echo "window_idle: over the 1 % target" >&2
  exit 1
fi

#!/usr/bin/env bash
# What a still window costs: the program in a real X11 window under Xvfb, on the
# main menu with nothing moving, its CPU time over 10 s, beside a bare SDL2 window
# (bench/peers/bare_sdl.c, asleep until an event comes) measured the same way in the
# same run. Targets: at most 1 % of one core, and at most 1.2 times the
# bare window's CPU. Prints a "goal" line (figure, peer, ratio, bound, holds or not)
# and fails when a target is missed. Needs what scripts/setup installs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target addon-catalogue bare_sdl >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "== window idle ($(cut -d' ' -f1-3 /proc/loadavg) load on $(nproc) cores)"
app="$(python3 tests/window/window_test.py idle-cpu build/default/bin/addon-catalogue "$work/idle" | tail -n 1)"
bare="$(python3 tests/window/window_test.py idle-cpu-bare build/default/bench/peers/bare_sdl "$work/bare" | tail -n 1)"
echo "program:  $app"
echo "bare SDL: $bare"
seconds() { sed -n 's/.*: \([0-9.]*\) s of CPU.*/\1/p' <<<"$1"; }
percent="$(sed -n 's/.* \([0-9.]*\) % of one core$/\1/p' <<<"$app")"
app_s="$(seconds "$app")"
bare_s="$(seconds "$bare")"
[ -n "$percent" ] && [ -n "$app_s" ] && [ -n "$bare_s" ] || exit 1
awk -v a="$app_s" -v b="$bare_s" 'BEGIN {
  # Two windows that both slept the whole time cost the same: nothing.
  r = (a == b) ? 1 : a / (b > 0 ? b : 1e-9)
  printf "goal 3, a still window: figure %.6f s CPU in 10 s, peer %.6f s (bare SDL window), ratio %.2f, bound 1.2: %s\n",
         a, b, r, (r <= 1.2 ? "holds" : "does not hold")
}'
ok=1
awk -v p="$percent" 'BEGIN { exit !(p <= 1.0) }' || { echo "window_idle: over the 1 % target" >&2; ok=0; }
awk -v a="$app_s" -v b="$bare_s" 'BEGIN { exit !(a <= 1.2 * b) }' ||
  { echo "window_idle: over 1.2 times the bare window" >&2; ok=0; }
[ "$ok" = 1 ]

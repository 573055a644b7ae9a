#!/usr/bin/env bash
# Start-up, first frame and exit as the user waits for them: the whole program,
# headless (SDL's dummy video driver, software rendering into a picture, its first
# frame drawn, then the exit), against a bare SDL2 program doing the same under the
# same driver (bench/peers/bare_sdl.c), as whole processes taking turns on the same
# pinned core, medians of paired runs (bench/process_compare.py). Prints the
# figures and a "goal" line each for wall and CPU time (figure, peer, ratio, bound,
# holds or not), under the machine's load.
#
#   bench/startup_compare.sh          # 21 paired runs on core 2 (AC_BENCH_CORES)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${AC_BUILD_DIR:-build/default}"
cores="${AC_BENCH_CORES:-2}"
runs="${AC_BENCH_RUNS:-21}"
cmake --build "$build" --target addon-catalogue bare_sdl app_frame_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "== start, first frame, exit: program vs bare SDL2 (load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, pinned to $cores)"
# The data folder is made by the first run; every later run starts as a user's does.
python3 bench/process_compare.py --runs "$runs" --cores "$cores" --json "$work/figures.json" \
  "program=$build/bin/addon-catalogue --headless --data $work/data" \
  "bare_sdl=$build/bench/peers/bare_sdl frame"
# The same start measured inside the process (no loading of the program, no exit).
taskset -c "${cores%%,*}" "$build/bench/app_frame_bench" --benchmark_filter=StartupToFirstFrame \
  --benchmark_out="$work/inside.json" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$work/figures.json" "$work/inside.json" <<'PY'
import json, sys
f = json.load(open(sys.argv[1]))
p, b = f["program"], f["bare_sdl"]
inside = json.load(open(sys.argv[2]))["benchmarks"][0]
print(f"start to first frame: in-process {inside['real_time']:.1f} ms (Program::Start and one frame),"
      f" whole process {p['wall_ms']:.1f} ms wall with the exit")
for what, key, bound in (("wall", "wall_ms", 3.0), ("CPU", "cpu_ms", 2.0)):
    r = p[key] / b[key]
    print(f"goal 2, start to first frame to exit, {what}: figure {p[key]:.1f} ms, peer {b[key]:.1f} ms (bare SDL2),"
          f" ratio {r:.2f}, bound {bound}: {'holds' if r <= bound else 'does not hold'}")
PY
echo "== done (load $(cut -d' ' -f1-3 /proc/loadavg))"

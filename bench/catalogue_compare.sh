#!/usr/bin/env bash
# Catalogue reading as the user waits for it:
#   - in-process, Catalogue::ReadFile of full-size records (the bundled catalogue's,
#     1.7 KB a record) at 10,000 and 100,000 records, its CPU time a record and its
#     peak memory against what stays (bench/addons/addons_catalogue_read_bench.cpp);
#   - whole process, the program started headless on a catalogue of 100,000 such
#     records until its main menu shows, against the same with 10 records, taking
#     turns on the same pinned cores, medians of paired runs.
# Prints the figures and a "goal" line each (figure, peer, ratio, bound, holds or not).
#
#   bench/catalogue_compare.sh        # 5 paired runs on cores 2,3 (AC_BENCH_CORES)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${AC_BUILD_DIR:-build/default}"
cores="${AC_BENCH_CORES:-2,3}"
runs="${AC_BENCH_RUNS:-5}"
cmake --build "$build" --target addon-catalogue addons_catalogue_read_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "== catalogue reading (load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores)"
taskset -c "${cores%%,*}" "$build/bench/addons_catalogue_read_bench" --benchmark_format=json \
  --benchmark_out="$work/read.json" --benchmark_out_format=json >/dev/null
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
runs = {b["name"].split("/")[1]: b for b in json.load(open(f"{work}/read.json"))["benchmarks"]}
for count in ("10000", "100000"):
    r = runs[count]
    print(f"  {int(count):,} records: {r['read_us_per_record']:.2f} us a record, peak {r['peak_MiB']:.0f} MiB,"
          f" steady {r['steady_MiB']:.0f} MiB, file {r['file_MiB']:.0f} MiB, fast path {int(r['fast_path'])}")
    us = r["read_us_per_record"]
    print(f"goal 1, reading {int(count):,} full-size records: figure {us:.2f} us a record of CPU, peer none,"
          f" ratio -, bound 2 us: {'holds' if us <= 2 else 'does not hold'}")
    ratio = r["peak_over_steady"]
    print(f"goal 1, memory reading {int(count):,} records: figure peak {r['peak_MiB']:.0f} MiB,"
          f" peer steady {r['steady_MiB']:.0f} MiB, ratio {ratio:.2f}, bound 1.3: {'holds' if ratio <= 1.3 else 'does not hold'}")
# The catalogues of the whole-process comparison, written as the bundled one is.
bundled = json.load(open("assets/catalogue.json"))["addons"]
def numbered(name, i):
    dot = name.rfind(".")
    return f"{name}-{i}" if dot < 0 else f"{name[:dot]}-{i}{name[dot:]}"
for count in (10, 100000):
    with open(f"{work}/catalogue-{count}.json", "w") as out:
        out.write('{"Version": 1, "addons": [')
        for i in range(count):
            record = json.loads(json.dumps(bundled[i % len(bundled)]))
            for name in record["AddonName"]:
                name["Item"] += f" {i}"
            if record["IsLoadFromServer"]:
                address = record["ServerPathToMod"]
                slash = address.rfind("/")
                record["ServerPathToMod"] = address[: slash + 1] + numbered(address[slash + 1 :], i)
            else:
                record["ModFileName"] = numbered(record["ModFileName"], i)
            out.write((",\n" if i else "") + json.dumps(record))
        out.write("]}")
PY
printf 'waitfor page MainMenuPage 120\n' >"$work/menu.script"
echo "== start-up to the main menu, 100,000 records vs 10 (pinned to $cores)"
python3 bench/process_compare.py --runs "$runs" --warmup 1 --cores "$cores" --json "$work/start.json" \
  "records_100000=$build/bin/addon-catalogue --headless --data $work/data-100000 --catalogue $work/catalogue-100000.json --script $work/menu.script" \
  "records_10=$build/bin/addon-catalogue --headless --data $work/data-10 --catalogue $work/catalogue-10.json --script $work/menu.script"
python3 - "$work/start.json" <<'PY'
import json, sys
f = json.load(open(sys.argv[1]))
a, b = f["records_100000"]["wall_ms"], f["records_10"]["wall_ms"]
print(f"goal 1, start-up to the main menu with 100,000 records: figure {a:.0f} ms, peer {b:.0f} ms (10 records),"
      f" ratio {a / b:.2f}, bound 1.5: {'holds' if a / b <= 1.5 else 'does not hold'}")
PY
echo "== done (load $(cut -d' ' -f1-3 /proc/loadavg))"

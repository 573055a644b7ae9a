#!/usr/bin/env bash
# The download of a 1 GiB add-on from addon-serve on the loopback interface, against
# the limits measured in the same run: the transfer alone (`curl -o /dev/null`), the
# write alone (`cp` of the same size, and `cp` followed by `sync`, as durable as the
# download, which is on the device before it gets its name) and `curl -o FILE` + `sync`.
# Prints the seconds of each and the ratios, under the machine's load before and after
# (the figures move with it; the ratios less so).
#
# Then the same download as the user waits for it, measured from outside: the program
# itself, headless, started on a catalogue of the served file with a fresh data folder,
# its list opened, the add-on's page, "Get add-on", until its page says "The add-on is
# ready" (the moment its script says so on standard output), once for a record without
# a Sha256 and once for one with it, taking turns with the peers as whole processes
# (`curl -o /dev/null`, `cp` + `sync`, `openssl dgst -sha256`); medians of the runs.
# Start to "ready" is the goal's figure; the tap on "Get add-on" to "ready" is printed
# beside it, and so is the same run for a file of 1 KB (what the start and the pages
# cost without the transfer).
#
#   bench/download_compare.sh            # 5 iterations in-process, 3 runs whole (AC_BENCH_RUNS)
#
# The file is made in $TMPDIR (default /tmp), which needs 3 GiB free; it is removed at
# the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${AC_BUILD_DIR:-build/default}"
for tool in curl cp sync; do
  command -v "$tool" >/dev/null || { echo "download_compare: $tool is missing" >&2; exit 2; }
done
cmake --build "$build" --target addon-serve addons_download_bench addon-catalogue >/dev/null

scratch="${TMPDIR:-/tmp}"
free_kib="$(df -Pk "$scratch" | awk 'NR == 2 {print $4}')"
if [ "$free_kib" -lt $((3 * 1024 * 1024 + 64 * 1024)) ]; then
  echo "download_compare: $scratch has $((free_kib / 1024)) MiB free, 3 GiB are needed" >&2
  exit 2
fi

load() {
  local one five fifteen rest
  read -r one five fifteen rest </proc/loadavg
  echo "load ${one} ${five} ${fifteen} on $(nproc) cores"
}

echo "== download vs curl and cp: $(df -Ph "$scratch" | awk 'NR == 2 {print $1}') at $scratch ($(load))"
# The benchmark's plain summary goes to stderr; its table is left out.
"$build/bench/addons_download_bench" --benchmark_filter=DownloadVersusLimits 2>&1 >/dev/null | grep -v '^\*\*\*'

echo "== the download as the user waits for it: the program, start to \"ready\", whole processes ($(load))"
work="$(mktemp -d "$scratch/download_compare.XXXXXX")"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/served"
head -c $((1024 * 1024 * 1024)) /dev/urandom > "$work/served/castle.mcaddon"
# The record with a Sha256 names the same bytes under another name, so neither run
# finds the other's file.
ln "$work/served/castle.mcaddon" "$work/served/castle-checked.mcaddon"
head -c 1024 /dev/urandom > "$work/served/small.mcaddon"
sync "$work/served/castle.mcaddon"
"$build/bin/addon-serve" "$work/served" --port 0 > "$work/serve.out" 2>/dev/null &
server=$!
for _ in $(seq 100); do grep -q http "$work/serve.out" 2>/dev/null && break; sleep 0.05; done
python3 - "$build" "$work" "$(grep -o 'http://[^ ]*' "$work/serve.out")" "${AC_BENCH_RUNS:-3}" <<'PY'
import hashlib, json, os, shutil, statistics, subprocess, sys, time
build, work, url, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
served = os.path.join(work, "served", "castle.mcaddon")
digest = hashlib.sha256()
with open(served, "rb") as f:
    for block in iter(lambda: f.read(1 << 20), b""): digest.update(block)
bundled = json.load(open("assets/catalogue.json"))["addons"]
base = next(r for r in bundled if r["IsLoadFromServer"])
def record(name, file, sha256=None):
    r = json.loads(json.dumps(base))
    r["AddonName"] = [{"Language": 10, "Item": name}]
    r["ServerPathToMod"] = url + file
    r.pop("Sha256", None)
    if sha256: r["Sha256"] = sha256
    return r
catalogue = os.path.join(work, "catalogue.json")
json.dump({"Version": 1, "addons": [record("Plain Castle", "castle.mcaddon"),
                                    record("Checked Castle", "castle-checked.mcaddon", digest.hexdigest()),
                                    record("Small Castle", "small.mcaddon")]}, open(catalogue, "w"))

def program(name):
    # Seconds from the start to "ready" and from the tap on "Get add-on" to "ready".
    script = os.path.join(work, "fetch.script")
    with open(script, "w") as out:
        out.write("waitfor page MainMenuPage 30\nwait 1\ntap \"Add-ons\"\nwaitfor page AddonsListPage 10\nwait 1\n"
                  f"tap \"{name}\"\nwaitfor page AddonPage 10\nwait 1\ntap \"Get add-on\"\n"
                  "waitfor page OpenModPage 10\nwaitfor text \"The add-on is ready\" 600\n")
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    started = time.perf_counter()
    process = subprocess.Popen([os.path.join(build, "bin", "addon-catalogue"), "--headless", "--data", data,
                                "--catalogue", catalogue, "--ads-profile", "tests/e2e/no_ads.json", "--log-level",
                                "warning", "--script", script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True)
    tapped = ready = None
    lines = []
    for line in process.stdout:
        lines.append(line)
        if 'tap "Get add-on": ok' in line: tapped = time.perf_counter()
        if '"The add-on is ready"' in line and line.rstrip().endswith("ok"): ready = time.perf_counter()
    process.wait()
    shutil.rmtree(data, ignore_errors=True)
    if process.returncode != 0 or tapped is None or ready is None:
        sys.exit("download_compare: the program's fetch failed:\n" + "".join(lines[-20:]))
    return ready - started, ready - tapped

def whole(*command):
    started = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - started

copy = os.path.join(work, "copy.mcaddon")
def copy_and_sync():
    seconds = whole("cp", served, copy) + whole("sync", copy)
    os.remove(copy)
    return seconds

figures = {key: [] for key in ("plain", "plain_tap", "checked", "checked_tap", "small", "small_tap", "curl",
                               "cp_sync", "openssl")}
for run in range(runs):
    figures["curl"].append(whole("curl", "-s", "-o", "/dev/null", url + "castle.mcaddon"))
    figures["cp_sync"].append(copy_and_sync())
    figures["openssl"].append(whole("openssl", "dgst", "-sha256", served))
    order = ["Plain Castle", "Checked Castle"] if run % 2 == 0 else ["Checked Castle", "Plain Castle"]
    for name in order + ["Small Castle"]:
        key = name.split()[0].lower()
        start, tap = program(name)
        figures[key].append(start)
        figures[key + "_tap"].append(tap)
m = {key: statistics.median(values) for key, values in figures.items()}
durable = max(m["curl"], m["cp_sync"])
with_digest = max(durable, m["openssl"])
print(f"  program, no Sha256:   start to ready {m['plain']:.2f} s, tap to ready {m['plain_tap']:.2f} s")
print(f"  program, Sha256:      start to ready {m['checked']:.2f} s, tap to ready {m['checked_tap']:.2f} s")
print(f"  program, 1 KB file:   start to ready {m['small']:.2f} s, tap to ready {m['small_tap']:.2f} s")
print(f"  curl -o /dev/null {m['curl']:.2f} s, cp + sync {m['cp_sync']:.2f} s, openssl dgst -sha256 {m['openssl']:.2f} s"
      f" (medians of {runs} runs)")
def goal(what, figure, peer, peer_name, bound):
    ratio = figure / peer
    print(f"goal 4, {what}: figure {figure:.2f} s, peer {peer:.2f} s ({peer_name}), ratio {ratio:.2f},"
          f" bound {bound}: {'holds' if ratio <= bound else 'does not hold'}")
goal("a 1 GiB fetch without Sha256, whole process start to ready", m["plain"], durable,
     "max of curl -o /dev/null, cp + sync", 1.15)
goal("a 1 GiB fetch with Sha256, whole process start to ready", m["checked"], with_digest,
     "max of curl -o /dev/null, cp + sync, openssl dgst -sha256", 1.05)
PY
echo "== done ($(load))"

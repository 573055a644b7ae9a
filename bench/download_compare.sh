#!/usr/bin/env bash
# The download of a 1 GiB add-on from addon-serve on the loopback interface, against
# the limits measured in the same run: the transfer alone (`curl -o /dev/null`), the
# write alone (`cp` of the same size, and `cp` followed by `sync`, as durable as the
# download, which is on the device before it gets its name) and `curl -o FILE` + `sync`.
# Prints the seconds of each and the ratios, under the machine's load before and after
# (the figures move with it; the ratios less so).
#
#   bench/download_compare.sh            # 5 iterations, medians
#
# The file is made in $TMPDIR (default /tmp), which needs 3 GiB free; it is removed at
# the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${AC_BUILD_DIR:-build/default}"
for tool in curl cp sync; do
  command -v "$tool" >/dev/null || { echo "download_compare: $tool is missing" >&2; exit 2; }
done
cmake --build "$build" --target addon-serve addons_download_bench >/dev/null

scratch="${TMPDIR:-/tmp}"
free_kib="$(df -Pk "$scratch" | awk 'NR == 2 {print $4}')"
if [ "$free_kib" -lt $((3 * 1024 * 1024)) ]; then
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
echo "== done ($(load))"

#!/usr/bin/env bash
# addon-serve under load, four figures:
#  1. the time of a new request while 1,000 idle and 1,000 trickling connections (one
#     header line every 2 s) are held: a 300 KB file, 50 times; and, in runs of a
#     server started afresh each (SERVE_HELD_RUNS, default 5; which loop takes which
#     connection is decided as they come), the worst of 20 new requests in a row for a
#     small file while the trickling ones send a line before each (bound 100 ms);
#  2. 50 keep-alive clients fetching a 300 KB file (wrk), addon-serve beside Debian's
#     nginx in the same run: requests per second, CPU time per request (user and
#     system, all of the server's threads or processes) and system calls per request
#     (strace -c, in a run of its own as tracing slows the server). Both servers get
#     the same two cores (taskset), wrk two others; the runs alternate which server
#     goes first, and the ratios are the medians of the pairs' ratios. nginx runs as
#     Debian configures it where it matters here (sendfile, tcp_nopush, an access log
#     written per request) with one worker per core; addon-serve logs to a file too;
#  3. one 1 GiB file fetched with curl, against cat of the same file.
# The held connections of figure 1 come from 127.0.0.2 onwards, at most 60 from each
# address: the server runs with its default per-client cap (64), as it is deployed,
# rather than with the cap turned off for the benchmark.
# Not part of the test run; needs wrk, nginx and strace (scripts/setup installs them).
# SERVE_PAIRS (default 5) sets the paired runs, SERVE_SECONDS (default 5) their length.
# Each figure that has a bound is printed again as a "goal" line (figure, peer, ratio,
# bound, holds or not), which bench/run gathers.
#
#   bench/serve_load.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="${AC_BUILD_DIR:-build/default}"
serve="$build/bin/addon-serve"
[ -x "$serve" ] || { echo "serve_load: $serve is missing; build first" >&2; exit 2; }
for tool in wrk nginx strace taskset curl; do
  command -v "$tool" >/dev/null || { echo "serve_load: $tool is missing; run scripts/setup" >&2; exit 2; }
done
pairs="${SERVE_PAIRS:-5}"
seconds="${SERVE_SECONDS:-5}"
# The last four cores: two for the servers, two for wrk.
cores="$(nproc)"
if [ "$cores" -ge 4 ]; then
  serve_cores="$((cores - 4)),$((cores - 3))"
  client_cores="$((cores - 2)),$((cores - 1))"
else
  serve_cores="0-$((cores - 1))"
  client_cores="0-$((cores - 1))"
fi
echo "serve_load: load $(cut -d' ' -f1-3 /proc/loadavg) on $cores cores; servers on cores $serve_cores, wrk on $client_cores"

work="$(mktemp -d)"
server=""
nginx_pid=""
cleanup() {
  for pid in $server $nginx_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# nginx's workers run as another user when started as root.
chmod 755 "$work"
head -c 300000 /dev/urandom > "$work/300k.bin"
head -c 1000 /dev/urandom > "$work/small.bin"
head -c $((1024 * 1024 * 1024)) /dev/zero > "$work/1g.bin"

python3 - "$serve" "$work" "$serve_cores" "${SERVE_HELD_RUNS:-5}" <<'PY'
import socket, subprocess, sys, time
serve, work, cores, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
worsts = []
for run in range(runs):
    server = subprocess.Popen(["taskset", "-c", cores, serve, work, "--port", "0", "--head-timeout", "60",
                               "--idle-timeout", "60"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = int(server.stdout.readline().rsplit(":", 1)[1].strip("/\n"))
    held = []
    trickling = []
    for i in range(2000):
        s = socket.create_connection(("127.0.0.1", port), source_address=("127.0.0.%d" % (2 + i // 60), 0))
        if i % 2:
            s.sendall(b"GET /small.bin HTTP/1.1\r\nHost: x\r\n")
            trickling.append(s)
        else:
            held.append(s)
    # The server takes queued connections in order: once the last idle one opened is
    # answered, it has taken the held ones, and what follows is timed as a new request
    # among them, not as one queued behind them.
    last = held[-1]
    last.sendall(b"GET /small.bin HTTP/1.1\r\nHost: x\r\n\r\n")
    last.settimeout(30)
    if not last.recv(1 << 16).startswith(b"HTTP/1.1 200"):
        sys.exit("serve_load: a held connection got no answer")
    worst = 0.0
    for i in range(20):
        for t in trickling[i * 50:(i + 1) * 50]:
            t.sendall(b"X-Slow-%d: 1\r\n" % i)
        started = time.perf_counter()
        s = socket.create_connection(("127.0.0.1", port))
        s.settimeout(30)
        s.sendall(b"GET /small.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        answer = b""
        while True:
            chunk = s.recv(1 << 16)
            if not chunk: break
            answer += chunk
        s.close()
        took = (time.perf_counter() - started) * 1000
        if not answer.startswith(b"HTTP/1.1 200"):
            sys.exit("serve_load: a new request with 2000 connections held got: %r" % answer[:80])
        worst = max(worst, took)
    worsts.append(worst)
    for s in held + trickling: s.close()
    server.terminate()
    server.wait()
print("serve_load: with 1000 idle and 1000 trickling connections held, the worst of 20 new requests in a row, "
      "in each of %d runs: %s ms" % (runs, ", ".join("%.1f" % w for w in worsts)))
worst = max(worsts)
print("goal 5, with 2,000 connections held (half idle, half trickling), the worst of 20 new requests in a row "
      "over %d runs: figure %.1f ms, peer none, ratio -, bound 100 ms: %s"
      % (runs, worst, "holds" if worst <= 100 else "does not hold"))
PY

taskset -c "$serve_cores" "$serve" "$work" --port 0 > "$work/serve.out" 2> "$work/serve.log" &
server=$!
for _ in $(seq 100); do grep -q http "$work/serve.out" 2>/dev/null && break; sleep 0.05; done
url="$(grep -o 'http://[^ ]*' "$work/serve.out")"
port="${url##*:}"
port="${port%/}"

python3 - "$port" "$server" <<'PY'
import socket, sys, threading, time
port, pid = int(sys.argv[1]), sys.argv[2]
def memory(field):
    for line in open("/proc/%s/status" % pid):
        if line.startswith(field + ":"): return int(line.split()[1]) // 1024

opened = 0
def connect():
    # 60 a source address, under the server's per-client cap.
    global opened
    source = "127.0.0.%d" % (2 + opened // 60)
    opened += 1
    return socket.create_connection(("127.0.0.1", port), source_address=(source, 0))

held = []
for i in range(1000):
    held.append(connect())
tricklers = []
for i in range(1000):
    s = connect()
    s.sendall(b"GET /300k.bin HTTP/1.1\r\nHost: x\r\n")
    tricklers.append(s)
stop = False
def trickle():
    n = 0
    while not stop:
        for s in tricklers:
            try: s.sendall(b"X-Slow-%d: 1\r\n" % n)
            except OSError: pass
        n += 1
        time.sleep(2)
threading.Thread(target=trickle, daemon=True).start()
time.sleep(3)
times = []
for i in range(50):
    started = time.perf_counter()
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"GET /300k.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    got = 0
    while True:
        chunk = s.recv(1 << 16)
        if not chunk: break
        got += len(chunk)
    s.close()
    times.append((time.perf_counter() - started) * 1000)
rss = memory("VmRSS")
# The worst case of memory: 2,000 more clients that each send 40 KB of header lines
# (more than a connection's buffer), all held at once.
flood = []
for i in range(2000):
    try:
        s = connect()
        s.setblocking(False)
        try: s.send(b"GET /300k.bin HTTP/1.1\r\n" + b"X-Flood: 1234567890\r\n" * 2000)
        except OSError: pass
        flood.append(s)
    except OSError:
        break
time.sleep(2)
flooded = memory("VmHWM")
stop = True
times.sort()
print("serve_load: memory: %d MiB with 2000 idle or trickling connections, at most %d MiB after %d more that "
      "sent 40 KB of headers each" % (rss, flooded, len(flood)))
print("serve_load: with 1000 idle and 1000 trickling connections held, a new 300 KB request: "
      "median %.2f ms, worst %.2f ms of 50" % (times[len(times) // 2], times[-1]))
PY

# Figure 2. The held connections are gone; nginx serves the same folder.
mkdir -p "$work/nginx"
nginx_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
cat > "$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  sendfile on;
  tcp_nopush on;
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server { listen 127.0.0.1:$nginx_port; root $work; }
}
CONF
taskset -c "$serve_cores" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/300k.bin" && break; sleep 0.05; done

# CPU ticks (user and system) of a process and its children, all threads counted.
ticks() {
  local total=0 pid
  for pid in "$1" $(pgrep -P "$1" || true); do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "$total"
}
# One wrk run against a server: "requests ticks"; a run with any answer but 200 stops
# the benchmark, as its figures would not be of the file.
measure() {
  local pid=$1 address=$2 before after output
  before="$(ticks "$pid")"
  output="$(taskset -c "$client_cores" wrk -t2 -c50 -d"${seconds}s" "$address")"
  after="$(ticks "$pid")"
  if grep -q "Non-2xx" <<<"$output"; then
    echo "serve_load: $address answered other than 200: $output" >&2
    exit 1
  fi
  echo "$(awk '/requests in/ {print $1}' <<<"$output") $((after - before))"
}
# System calls per request: strace -c on every thread or worker during a short wrk run.
syscalls() {
  local pid=$1 address=$2 traced=() requests p tracer
  for p in "$pid" $(pgrep -P "$pid" || true); do traced+=(-p "$p"); done
  strace -f -c -o "$work/strace.txt" "${traced[@]}" 2>/dev/null &
  tracer=$!
  sleep 0.5
  requests="$(taskset -c "$client_cores" wrk -t2 -c50 -d2s "$address" | awk '/requests in/ {print $1}')"
  kill -INT "$tracer"
  wait "$tracer" 2>/dev/null || true
  # The calls are the fourth column of the total line, whether or not it counts errors.
  awk -v n="$requests" '$NF == "total" {printf "%.1f", $4 / n}' "$work/strace.txt"
}
ours="${url}300k.bin"
theirs="http://127.0.0.1:$nginx_port/300k.bin"
: > "$work/pairs"
for pair in $(seq "$pairs"); do
  if [ $((pair % 2)) -eq 1 ]; then
    a="$(measure "$server" "$ours")"
    b="$(measure "$nginx_pid" "$theirs")"
  else
    b="$(measure "$nginx_pid" "$theirs")"
    a="$(measure "$server" "$ours")"
  fi
  echo "$a $b" >> "$work/pairs"
done
ours_calls="$(syscalls "$server" "$ours")"
theirs_calls="$(syscalls "$nginx_pid" "$theirs")"
python3 - "$work/pairs" "$seconds" "$(getconf CLK_TCK)" "$ours_calls" "$theirs_calls" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import statistics, sys
path, seconds, tick, ours_calls, theirs_calls, load = sys.argv[1:]
seconds, tick = float(seconds), float(tick)
rows = [list(map(float, line.split())) for line in open(path) if line.strip()]
def rps(requests): return requests / seconds
def cpu_us(requests, ticks): return ticks / tick * 1e6 / requests
for i, (ra, ta, rb, tb) in enumerate(rows, 1):
    print("serve_load: pair %d: addon-serve %.0f req/s %.1f us CPU/req, nginx %.0f req/s %.1f us CPU/req"
          % (i, rps(ra), cpu_us(ra, ta), rps(rb), cpu_us(rb, tb)))
median = statistics.median
rate_ratio = median(rps(ra) / rps(rb) for ra, _, rb, _ in rows)
cpu_ratio = median(cpu_us(ra, ta) / cpu_us(rb, tb) for ra, ta, rb, tb in rows)
calls_ratio = float(ours_calls) / float(theirs_calls)
def line(figure, ours, theirs, ratio, bound, holds):
    print("serve_load: %s: addon-serve %s, nginx %s, ratio %.2f, bound %s, %s"
          % (figure, ours, theirs, ratio, bound, "holds" if holds else "does not hold"))
    print("goal 5, %s: figure %s, peer %s (nginx), ratio %.2f, bound %s: %s"
          % (figure, ours, theirs, ratio, bound, "holds" if holds else "does not hold"))
line("50 keep-alive clients on a 300 KB file, requests per second", "%.0f" % median(rps(r[0]) for r in rows),
     "%.0f" % median(rps(r[2]) for r in rows), rate_ratio, ">= 1.00", rate_ratio >= 1.0)
line("CPU time per request (us)", "%.1f" % median(cpu_us(r[0], r[1]) for r in rows),
     "%.1f" % median(cpu_us(r[2], r[3]) for r in rows), cpu_ratio, "<= 1.00", cpu_ratio <= 1.0)
print("serve_load: system calls per request: addon-serve %s, nginx %s, ratio %.2f"
      % (ours_calls, theirs_calls, calls_ratio))
print("serve_load: load after: %s" % load)
PY

# The same receiver for both: a socket read into one buffer until the sender closes.
python3 - "$port" "$work/1g.bin" <<'PY'
import socket, subprocess, sys, time
port, path = int(sys.argv[1]), sys.argv[2]
buffer = bytearray(1 << 20)
def drain(s):
    got = 0
    while True:
        n = s.recv_into(buffer)
        if n == 0: return got
        got += n
started = time.perf_counter()
s = socket.create_connection(("127.0.0.1", port))
s.sendall(b"GET /1g.bin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
served = drain(s)
serve_seconds = time.perf_counter() - started
listener = socket.create_server(("127.0.0.1", 0))
sink_port = listener.getsockname()[1]
subprocess.run(["cat", path], stdout=open("/dev/null", "wb"))  # in the page cache for both
started = time.perf_counter()
cat = subprocess.Popen(["bash", "-c", 'cat "$0" > /dev/tcp/127.0.0.1/$1', path, str(sink_port)])
connection, _ = listener.accept()
piped = drain(connection)
cat.wait()
cat_seconds = time.perf_counter() - started
print("serve_load: 1 GiB to a socket: addon-serve %.2f s (%.0f MB/s), cat %.2f s (%.0f MB/s)"
      % (serve_seconds, served / serve_seconds / 1e6, cat_seconds, piped / cat_seconds / 1e6))
PY

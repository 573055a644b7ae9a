#!/usr/bin/env bash
# addon-serve under load, three figures:
#  1. the time of a new request while 1,000 idle and 1,000 trickling connections (one
#     header line every 2 s) are held;
#  2. requests per second of 50 keep-alive clients fetching a 300 KB file (wrk, 10 s);
#  3. one 1 GiB file fetched with curl, against cat of the same file.
# Not part of the test run; needs wrk (scripts/setup installs it).
#
#   bench/serve_load.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="${AC_BUILD_DIR:-build/default}"
serve="$build/bin/addon-serve"
[ -x "$serve" ] || { echo "serve_load: $serve is missing; build first" >&2; exit 2; }
command -v wrk >/dev/null || { echo "serve_load: wrk is missing; run scripts/setup" >&2; exit 2; }

work="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
head -c 300000 /dev/urandom > "$work/300k.bin"
head -c $((1024 * 1024 * 1024)) /dev/zero > "$work/1g.bin"

"$serve" "$work" --port 0 > "$work/serve.out" 2> /dev/null &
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

held = []
for i in range(1000):
    held.append(socket.create_connection(("127.0.0.1", port)))
tricklers = []
for i in range(1000):
    s = socket.create_connection(("127.0.0.1", port))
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
        s = socket.create_connection(("127.0.0.1", port))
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

wrk -t4 -c50 -d10s "${url}300k.bin" | sed 's/^/serve_load: wrk: /' | grep -E "Requests/sec|Transfer/sec|Latency|Socket"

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

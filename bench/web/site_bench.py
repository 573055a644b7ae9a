#!/usr/bin/env python3
"""Figures of the web catalogue at 10,000 records, printed one a line:

  - how long addon-author site takes to write the whole site (first build, and a rebuild
    that takes the picture copies of the last one);
  - how many bytes the index page transfers before the first scroll, in headless
    Chromium, on a desktop window and on a phone's screen (2.6 device pixels a pixel);
  - how long the search takes to answer a keystroke, measured in the page: from the
    input event to the list laid out again, for each key of a typed query and its
    deletion, and the browser's own event timing (time to the next paint).

    bench/web/site_bench.py [--build build/default] [--records 10000]

The catalogue is the bundled one repeated: each record gets its own name, file and
page; the first 100 records (the first pages) get card pictures of their own, made
here, so the transfer figure counts pictures that are not all the same; the other
records share the bundled pictures.
"""
import argparse
import json
import os
import pathlib
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent.parent

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system) and \
            not os.environ.get("AC_SITE_BENCH_REEXEC"):
        os.environ["AC_SITE_BENCH_REEXEC"] = "1"
        os.execv(system, [system] + sys.argv)
    sys.exit("site_bench: Selenium is missing (scripts/setup installs python3-selenium)")


def png(width, height, seed):
    """A blocky picture of its own (16-pixel blocks, a little noise), as the samples are."""
    rng = random.Random(seed)
    palette = [bytes(rng.randrange(256) for _ in range(3)) for _ in range(12)]
    blocks = [[palette[rng.randrange(len(palette))] for _ in range(width // 16 + 1)] for _ in range(height // 16 + 1)]
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        row = blocks[y // 16]
        for x in range(width):
            rows += row[x // 16]
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def make_catalogue(work, build, count):
    bundled = json.loads((SOURCE / "assets" / "catalogue.json").read_text(encoding="utf-8"))["addons"]
    assets = work / "assets"
    shutil.copytree(SOURCE / "assets" / "addons", assets / "addons")
    files = work / "files"
    files.mkdir()
    (assets / "own").mkdir()
    records = []
    for i in range(count):
        record = json.loads(json.dumps(bundled[i % len(bundled)]))
        for name in record["AddonName"]:
            name["Item"] = f"{name['Item']} {i + 1}"
        original = record["ServerPathToMod"].rsplit("/", 1)[-1] if record["IsLoadFromServer"] else record["ModFileName"]
        stem, extension = original.split(".", 1)
        name = f"{stem}-{i + 1:05d}.{extension}"
        source = build / ("served-addons" if record["IsLoadFromServer"] else "packaged-assets") / original
        os.link(source, files / name)
        if record["IsLoadFromServer"]:
            record["ServerPathToMod"] = f"http://127.0.0.1:1/{name}"
        else:
            record["ModFileName"] = name
        if i < 100:
            picture = f"own/{i}.png"
            (assets / picture).write_bytes(png(640, 360, i))
            record["ModMainImage"] = picture
        records.append(record)
    catalogue = work / "catalogue.json"
    catalogue.write_text(json.dumps({"addons": records}, ensure_ascii=False), encoding="utf-8")
    return catalogue, assets, files


def timed(arguments):
    start = time.monotonic()
    done = subprocess.run(arguments, capture_output=True, text=True)
    elapsed = time.monotonic() - start
    if done.returncode != 0:
        sys.exit(f"site_bench: {' '.join(arguments[:2])} failed: {done.stderr.strip()}")
    return elapsed, done.stderr.strip().splitlines()[-1]


def browser(user_data, phone=False):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1366,768",
                 f"--user-data-dir={user_data}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    if phone:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 412, "height": 915, "pixelRatio": 2.625, "mobile": True, "touch": True}})
    return webdriver.Chrome(service=Service(executable_path=shutil.which("chromedriver")), options=options)


def transfer_before_scroll(url, work, phone):
    driver = browser(tempfile.mkdtemp(dir=work), phone)
    try:
        driver.get(url)
        # Until no new resource for a second: what the page asks for without a scroll.
        last, still = -1, time.monotonic()
        while time.monotonic() - still < 1.0:
            count = driver.execute_script("return performance.getEntriesByType('resource').length;")
            if count != last:
                last, still = count, time.monotonic()
            time.sleep(0.1)
        return driver.execute_script(
            "var n = performance.getEntriesByType('navigation')[0];"
            "var r = performance.getEntriesByType('resource');"
            "var pictures = r.filter(function (e) { return e.initiatorType === 'img'; });"
            "return [n.transferSize + r.reduce(function (s, e) { return s + e.transferSize; }, 0),"
            "  n.transferSize, pictures.length,"
            "  pictures.reduce(function (s, e) { return s + e.transferSize; }, 0), window.scrollY];")
    finally:
        driver.quit()


def keystrokes(url, work):
    driver = browser(tempfile.mkdtemp(dir=work))
    try:
        driver.get(url)
        field = driver.find_element(By.ID, "q")
        field.click()
        # The index is fetched when the field is first focused; a first key waits for it.
        field.send_keys("x")
        WebDriverWait(driver, 30).until(lambda d: d.find_element(By.ID, "found").text != "")
        field.send_keys(Keys.BACKSPACE)
        driver.execute_script(
            "window.searchTimes = []; window.eventTimes = [];"
            "window.addEventListener('input', function () { window.searchStart = performance.now(); }, true);"
            "window.addEventListener('input', function () { document.body.offsetHeight;"
            "  window.searchTimes.push(performance.now() - window.searchStart); });"
            "new PerformanceObserver(function (list) { list.getEntries().forEach(function (e) {"
            "  window.eventTimes.push([e.name, e.duration, e.processingEnd - e.processingStart]); });"
            "}).observe({type: 'event', durationThreshold: 16, buffered: false});")
        query = "castle pack 7"
        for key in query:
            field.send_keys(key)
        for _ in query:
            field.send_keys(Keys.BACKSPACE)
        time.sleep(0.5)
        records = driver.execute_script("return document.querySelectorAll('#cards > li').length;")
        return (driver.execute_script("return window.searchTimes;"), driver.execute_script("return window.eventTimes;"),
                records)
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(SOURCE / "build" / "default"))
    parser.add_argument("--records", type=int, default=10000)
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    author, serve = build / "bin" / "addon-author", build / "bin" / "addon-serve"
    for program in (author, serve):
        if not program.exists():
            sys.exit(f"site_bench: {program} is missing; build first")
    work = pathlib.Path(tempfile.mkdtemp(prefix="site-bench-"))
    try:
        catalogue, assets, files = make_catalogue(work, build, args.records)
        out = work / "public"
        command = [str(author), "site", str(catalogue), str(assets), str(out), "--files", str(files)]
        first, said = timed(command)
        print(f"site of {args.records} records, first build: {first:.2f} s ({said.removeprefix('addon-author: ')})")
        again = [timed(command)[0] for _ in range(3)]
        print(f"site of {args.records} records, rebuild: median {statistics.median(again):.2f} s "
              f"(runs {', '.join(f'{t:.2f}' for t in again)}; pictures taken from the last build)")
        size = sum(f.stat().st_size for f in out.rglob("*") if f.is_file())
        print(f"site size: {size / 1e6:.0f} MB in {sum(1 for _ in out.rglob('*.html'))} pages; "
              f"en/search.json {(out / 'en' / 'search.json').stat().st_size / 1e6:.2f} MB")

        server = subprocess.Popen([str(serve), str(out), "--port", "0", "--host", "127.0.0.1"],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        base = server.stdout.readline().split(" at ", 1)[1].strip().rstrip("/")
        threading.Thread(target=server.stdout.read, daemon=True).start()
        try:
            for phone, label in ((False, "desktop 1366x768"), (True, "phone 412x915 at 2.6x")):
                total, page, pictures, picture_bytes, scrolled = transfer_before_scroll(f"{base}/en/index.html", work,
                                                                                        phone)
                print(f"index transfer before the first scroll, {label}: {total / 1024:.0f} KB "
                      f"(page {page / 1024:.0f} KB, {pictures} pictures {picture_bytes / 1024:.0f} KB; "
                      f"scrollY {scrolled}; budget 300 KB)")
            times, events, shown = keystrokes(f"{base}/en/index.html", work)
            print(f"search keystroke at {args.records} records, input to layout: median {statistics.median(times):.2f} ms, "
                  f"max {max(times):.2f} ms over {len(times)} keys (budget 16 ms; {shown} cards shown at the end)")
            # The browser reports events of 16 ms or more to the next paint (in steps of 8 ms);
            # headless, a frame is 16.7 ms, so nearly every key is reported at 16.
            keys = [e for e in events if e[0] in ("keydown", "keypress", "input", "keyup")]
            print("search keystroke, browser event timing: " +
                  (f"longest handling {max(e[2] for e in keys):.1f} ms, longest to the next paint "
                   f"{max(e[1] for e in keys):.0f} ms ({len(keys)} key events of 16 ms or more; a frame is 16.7 ms)"
                   if keys else "no key event took 16 ms or more to the next paint"))
        finally:
            server.terminate()
            server.wait(timeout=10)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

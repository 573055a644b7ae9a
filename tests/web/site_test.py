#!/usr/bin/env python3
"""The web catalogue in a real browser: headless Chromium, driven by chromedriver
through Selenium, against the site that addon-author writes from the bundled
catalogue and addon-serve serves on loopback.

    site_test.py run --author ADDON_AUTHOR --serve ADDON_SERVE --source SRC --build BUILD --work DIR

Checks: the index lists every record; the search ("castle", a Russian and an accented
query) and the kind chips narrow the cards as the application's list does; every
picture loads; every address of every page answers 200; each download has the bytes
and the SHA-256 its page shows; no console errors; axe-core finds nothing serious or
critical on the index and an add-on page in each language; the pages list and link
everything with scripts off; the root opens the browser's language, then the one the
reader chose; the site works opened from disk.

Exit status 0 when everything held, 1 on a failure (with a line saying what), 77 when
Chromium, its driver or Selenium is missing, or in a sanitizer build (CTest reports
the test as skipped).
"""
import argparse
import hashlib
import html.parser
import http.client
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

SKIP = 77
HERE = pathlib.Path(__file__).resolve().parent
# The accessibility checker, fetched at a pinned version by scripts/fetch-axe-core.
AXE = pathlib.Path(os.environ.get("XDG_CACHE_HOME") or pathlib.Path.home() / ".cache") / "addon-catalogue" / \
    "axe-core-4.14.1" / "axe.min.js"
LANGUAGES = ["en", "ru", "id", "pt", "es"]
CODES = {"en": 10, "ru": 30, "id": 20, "pt": 28, "es": 34}
KIND_NAMES_EN = ["Add-on", "Resource pack", "World", "Skin pack"]
WAIT = 15


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


if os.environ.get("AC_SANITIZE"):
    skip(f"the browser test runs in the default preset only (this build has the {os.environ['AC_SANITIZE']} "
         "sanitizer, which changes neither the browser nor the pages the generator writes)")

try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    # Debian's python3-selenium is for Debian's Python, which may not be first on PATH.
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system) and \
            not os.environ.get("AC_SITE_TEST_REEXEC"):
        os.environ["AC_SITE_TEST_REEXEC"] = "1"
        os.execv(system, [system] + sys.argv)
    skip("Selenium is not installed (scripts/setup installs python3-selenium)")
if not AXE.is_file():
    skip(f"axe-core is not at {AXE} (scripts/setup fetches it with scripts/fetch-axe-core)")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def kind_of(record):
    """The application's kind of a record (app/addons/list/AddonKind)."""
    name = record["ServerPathToMod"] if record.get("IsLoadFromServer") else record["ModFileName"]
    name = name.split("?")[0].split("#")[0].rsplit("/", 1)[-1].lower()
    if name.endswith(".mcworld"):
        return 2
    if name.endswith(".mcpack"):
        return 3 if "skin" in name else 1
    return 0


def description_in(record, language="en"):
    texts = {n["Language"]: n["Item"] for n in record["LocalizedDescriptions"]}
    return (texts.get(CODES[language]) or texts.get(10) or "").lower()


def name_in(record, language):
    names = {n["Language"]: n["Item"] for n in record["AddonName"]}
    return names.get(CODES[language]) or names.get(10) or record["AddonName"][0]["Item"]


class Server:
    """addon-serve on a free loopback port, serving ROOT."""

    def __init__(self, program, root):
        self.process = subprocess.Popen([program, str(root), "--port", "0", "--host", "127.0.0.1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.process.stdout.readline()
        marker = " at "
        check(marker in line, f"addon-serve did not say where it serves: {line!r}")
        self.base = line.split(marker, 1)[1].strip().rstrip("/")
        # Keep reading its output, so it never blocks on a full pipe.
        threading.Thread(target=self.process.stdout.read, daemon=True).start()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Addresses(html.parser.HTMLParser):
    """Every address a page names: links, stylesheets, scripts, pictures and their srcset."""

    def __init__(self):
        super().__init__()
        self.addresses = []
        self.ids = {}
        self._open = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for key in ("href", "src"):
            if attrs.get(key):
                self.addresses.append(attrs[key])
        if attrs.get("srcset"):
            self.addresses += [part.strip().split(" ")[0] for part in attrs["srcset"].split(",")]
        if attrs.get("id"):
            self.ids[attrs["id"]] = attrs
            self._open = attrs["id"]

    def handle_data(self, data):
        if self._open:
            self.ids[self._open]["text"] = self.ids[self._open].get("text", "") + data

    def handle_endtag(self, tag):
        self._open = None


def fetch(url):
    with urllib.request.urlopen(url, timeout=WAIT) as response:
        return response.status, response.read()


def browser(user_data, javascript=True, language=None):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1280,900",
                 f"--user-data-dir={user_data}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    prefs = {}
    if not javascript:
        prefs["profile.managed_default_content_settings.javascript"] = 2
    if language:
        options.add_argument(f"--lang={language}")
        prefs["intl.accept_languages"] = language
    if prefs:
        options.add_experimental_option("prefs", prefs)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(executable_path=shutil.which("chromedriver")), options=options)


class Run:
    def __init__(self, args):
        self.args = args
        self.work = pathlib.Path(args.work)
        self.passed = 0

    def ok(self, what):
        self.passed += 1
        print(f"ok: {what}", flush=True)

    # --- the site ---------------------------------------------------------------------------
    def make_site(self, server_base):
        """The bundled catalogue, its served records pointed at this test's server, as a site."""
        source = pathlib.Path(self.args.source)
        build = pathlib.Path(self.args.build)
        catalogue = json.loads((source / "assets" / "catalogue.json").read_text(encoding="utf-8"))
        served = self.root / "served"
        served.mkdir()
        for record in catalogue["addons"]:
            if record.get("IsLoadFromServer"):
                name = record["ServerPathToMod"].rsplit("/", 1)[-1]
                shutil.copyfile(build / "served-addons" / name, served / name)
                record["ServerPathToMod"] = f"{server_base}/served/{name}"
        catalogue["Version"] = 1
        copy = self.work / "catalogue.json"
        copy.write_text(json.dumps(catalogue, ensure_ascii=False), encoding="utf-8")
        self.records = catalogue["addons"]
        files = ["--files", str(build / "packaged-assets"), "--files", str(build / "served-addons")]

        def run(arguments, what, environment=None):
            done = subprocess.run(arguments, capture_output=True, text=True, timeout=120, env=environment)
            check(done.returncode == 0, f"{what} failed ({done.returncode}): {done.stderr.strip()}")

        # The site as a publisher makes it: beside the signed catalogue and its pictures.
        key = self.work / "catalogue.key"
        run([self.args.author, "keygen", "--key", str(key)], "addon-author keygen")
        run([str(source / "scripts" / "publish-catalogue"), str(copy), str(source / "assets"), str(self.root / "site"),
             "--key", str(key), "--site"] + files, "scripts/publish-catalogue --site",
            dict(os.environ, AC_ADDON_AUTHOR=self.args.author))
        for published in ("catalogue.json", "catalogue.json.sig", self.records[0]["ModMainImage"]):
            check((self.root / "site" / published).is_file(), f"publish-catalogue --site left out {published}")
        run([self.args.author, "site", str(copy), str(source / "assets"), str(self.root / "paged"), "--page-size", "4"]
            + files, "addon-author site")

    # --- helpers ----------------------------------------------------------------------------
    def open(self, driver, url):
        driver.get(url)
        WebDriverWait(driver, WAIT).until(lambda d: d.execute_script("return document.readyState") == "complete")

    def console_errors(self, driver, where):
        errors = [entry for entry in driver.get_log("browser") if entry.get("level") == "SEVERE"]
        check(not errors, f"console errors on {where}: {errors}")

    def cards(self, driver):
        return driver.execute_script(
            "return Array.from(document.querySelectorAll('#cards > li.card')).map(function (c) {"
            "  return [c.querySelector('h2').textContent, c.querySelector('.meta span').textContent]; });")

    def wait_for_cards(self, driver, expected, what):
        try:
            WebDriverWait(driver, WAIT).until(lambda d: [c[0] for c in self.cards(d)] == expected)
        except TimeoutException:
            raise Failure(f"{what}: the cards are {[c[0] for c in self.cards(driver)]}, expected {expected}")

    def type_query(self, driver, text):
        # As a user empties the field (clear() raises no input event).
        field = driver.find_element(By.ID, "q")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.BACKSPACE)
        if text:
            field.send_keys(text)

    def pictures_load(self, driver, where):
        # Lazy pictures are asked for at once, so every one of the page is checked.
        driver.execute_script("document.querySelectorAll('img').forEach(function (i) { i.loading = 'eager'; });")
        try:
            WebDriverWait(driver, WAIT).until(lambda d: d.execute_script(
                "return Array.from(document.images).every(function (i) { return i.complete; });"))
        except TimeoutException:
            raise Failure(f"pictures of {where} did not finish loading")
        broken = driver.execute_script(
            "return Array.from(document.images).filter(function (i) { return !(i.naturalWidth > 0); })"
            ".map(function (i) { return i.currentSrc || i.src; });")
        check(not broken, f"pictures that did not load on {where}: {broken}")
        return driver.execute_script("return document.images.length;")

    def axe(self, driver, where):
        driver.execute_script(AXE.read_text(encoding="utf-8"))
        result = driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations']}).then(function (r) {"
            "  done(r.violations.map(function (v) { return [v.id, v.impact, v.help, v.nodes.length,"
            "    v.nodes.slice(0, 2).map(function (n) { return n.html; })]; }));"
            "}, function (e) { done([['axe-error', 'critical', String(e), 0, []]]); });")
        bad = [v for v in result if v[1] in ("serious", "critical")]
        check(not bad, f"axe-core on {where}: {bad}")

    # --- the checks -------------------------------------------------------------------------
    def check_index_and_search(self, driver, base):
        names = [name_in(r, "en") for r in self.records]
        self.open(driver, f"{base}/en/index.html")
        shown = self.cards(driver)
        check([c[0] for c in shown] == names, f"the index lists {[c[0] for c in shown]}, expected {names}")
        self.console_errors(driver, "en/index.html")
        self.ok(f"the index lists the {len(names)} records of the bundled catalogue in its order")

        self.type_query(driver, "castle")
        self.wait_for_cards(driver, ["Castle Pack"], 'typing "castle"')
        found = driver.find_element(By.ID, "found").text
        check(found == "Found: 1", f"the search's status says {found!r}")
        self.type_query(driver, "nothing-is-called-this")
        self.wait_for_cards(driver, [], "a query that matches nothing")
        check(driver.find_element(By.ID, "empty").is_displayed(), '"No add-ons found" is not shown')
        self.type_query(driver, "")
        self.wait_for_cards(driver, names, "the emptied search field")
        self.ok('typing "castle" leaves "Castle Pack"; nothing found says so; an empty field shows all again')

        for kind in range(4):
            expected = [name_in(r, "en") for r in self.records if kind_of(r) == kind]
            chip = driver.find_element(By.CSS_SELECTOR, f'.chip[data-kind="{kind}"]')
            chip.click()
            self.wait_for_cards(driver, expected, f"the chip of kind {kind}")
            kinds = {c[1] for c in self.cards(driver)}
            check(kinds <= {KIND_NAMES_EN[kind]}, f"the chip of kind {kind} leaves cards of the kinds {kinds}")
            check(chip.get_attribute("aria-pressed") == "true", "a chip that is on is not pressed")
            chip.click()
            self.wait_for_cards(driver, names, f"the chip of kind {kind} off again")
        worlds = driver.find_element(By.CSS_SELECTOR, '.chip[data-kind="2"]')
        worlds.click()
        self.type_query(driver, "snow")
        self.wait_for_cards(driver, ["Snow Village"], "the worlds chip with the query snow")
        self.type_query(driver, "")
        worlds.click()
        self.wait_for_cards(driver, names, "chip and search cleared")
        self.console_errors(driver, "en/index.html while searching")
        self.ok("each kind chip leaves only its kind, and combines with the search")

        for language, query, expected in (("ru", "замок", "Набор «Замок»"), ("ru", "ЗАМОК", "Набор «Замок»"),
                                          ("pt", "CASTELÓ", "Pacote Castelo"), ("es", "constrúyelo", "Paquete Castillo"),
                                          ("es", "construyelo bloque", "Paquete Castillo")):
            self.open(driver, f"{base}/{language}/index.html")
            self.type_query(driver, query)
            self.wait_for_cards(driver, [expected], f'typing "{query}" on the {language} pages')
        self.console_errors(driver, "the searches in other languages")

        # Results come a page's worth at a time (four in the site of pages of four).
        self.open(driver, f"{base}/../paged/en/page-2.html")
        page_two = [c[0] for c in self.cards(driver)]
        self.type_query(driver, "a")
        matching = [n for n in names if "a" in n.lower() or "a" in description_in(self.records[names.index(n)])]
        self.wait_for_cards(driver, matching[:4], 'typing "a" in the site of pages of four')
        more = driver.find_element(By.ID, "more")
        check(more.is_displayed(), '"Show more" is not shown when more results are there')
        more.click()
        self.wait_for_cards(driver, matching[:8], '"Show more"')
        self.type_query(driver, "")
        self.wait_for_cards(driver, page_two, "the emptied field on the second page")
        self.ok("queries in Russian, Portuguese and Spanish find their names, whatever their case and accents")

    def pages(self, base, folder="site"):
        """Every page of a site (by its files), as addresses."""
        root = self.root / folder
        return [f"{base}/{folder}/{p.relative_to(root).as_posix()}" for p in sorted(root.rglob("*.html"))]

    def check_links_and_downloads(self, base):
        checked = {}
        digests = 0
        for page in self.pages(base):
            status, body = fetch(page)
            check(status == 200, f"{page} answered {status}")
            parser = Addresses()
            parser.feed(body.decode("utf-8"))
            for address in parser.addresses:
                url = urllib.parse.urljoin(page, address)
                if url not in checked:
                    request = urllib.request.Request(url, method="HEAD")
                    try:
                        with urllib.request.urlopen(request, timeout=WAIT) as response:
                            checked[url] = response.status
                    except urllib.error.HTTPError as error:
                        checked[url] = error.code
                check(checked[url] == 200, f"{url} (named by {page}) answered {checked[url]}")
            if "/addon/" in page:
                download = urllib.parse.urljoin(page, parser.ids["download"]["href"])
                shown = parser.ids["sha256"]["text"].strip()
                _, data = fetch(download)
                check(hashlib.sha256(data).hexdigest() == shown,
                      f"{download}: SHA-256 {hashlib.sha256(data).hexdigest()}, the page {page} shows {shown}")
                size = "".join(ch for ch in parser.ids["bytes"]["text"] if ch.isdigit())
                check(int(size) == len(data), f"{download}: {len(data)} bytes, the page {page} shows {size}")
                digests += 1
        check(digests == len(self.records) * len(LANGUAGES), f"{digests} add-on pages had a download")
        self.ok(f"every address of {len(self.pages(base))} pages answers 200 ({len(checked)} addresses); "
                f"{digests} downloads have the SHA-256 and size their pages show")

    def check_pictures_console_axe(self, driver, base):
        pictures = 0
        for page in self.pages(base):
            if "/en/" in page or page.endswith("/index.html") or "castle" in page:
                self.open(driver, page)
                pictures += self.pictures_load(driver, page)
                self.console_errors(driver, page)
        self.ok(f"every picture loads (natural width > 0; {pictures} pictures on the English pages and the others' "
                "indexes), with no console error")
        for language in LANGUAGES:
            for page in ("index.html", "addon/castle.mcaddon.html"):
                self.open(driver, f"{base}/site/{language}/{page}")
                self.axe(driver, f"{language}/{page}")
        self.ok("axe-core finds nothing serious or critical on the index and an add-on page in each language")

    def check_without_scripts(self, user_data, base):
        driver = browser(user_data, javascript=False)
        try:
            names = [name_in(r, "en") for r in self.records]
            self.open(driver, f"{base}/site/en/index.html")
            check([c[0] for c in self.cards(driver)] == names, "without scripts the index does not list every record")
            check(not driver.find_element(By.ID, "search").is_displayed(), "without scripts the search field shows")
            driver.find_element(By.LINK_TEXT, "Castle Pack").click()
            WebDriverWait(driver, WAIT).until(lambda d: d.current_url.endswith("/en/addon/castle.mcaddon.html"))
            check(driver.find_element(By.ID, "download").is_displayed(), "without scripts the download is missing")

            # Paged lists: from the first page, the page links reach every record.
            seen, visit, lists = [], [f"{base}/paged/en/index.html"], set()
            while visit:
                page = visit.pop()
                if page in lists:
                    continue
                lists.add(page)
                self.open(driver, page)
                seen += [c[0] for c in self.cards(driver)]
                visit += [a.get_attribute("href") for a in driver.find_elements(By.CSS_SELECTOR, "#pages a")]
            check(sorted(seen) == sorted(names), f"the pages of four cards list {sorted(seen)}")
            self.open(driver, f"{base}/paged/en/worlds.html")
            driver.find_element(By.CSS_SELECTOR, '.chip[data-kind="2"]')
            worlds = [name_in(r, "en") for r in self.records if kind_of(r) == 2]
            check([c[0] for c in self.cards(driver)] == worlds, "without scripts the worlds chip's page is wrong")
            self.ok(f"with scripts off every record is listed and linked ({len(lists)} pages of four), "
                    "and a kind chip is a link to its kind's list")
        finally:
            driver.quit()

    def check_languages(self, base):
        for wanted, landed in (("ru", "ru"), ("pt-BR", "pt"), ("de", "en")):
            driver = browser(tempfile.mkdtemp(dir=self.work), language=wanted)
            try:
                self.open(driver, f"{base}/site/index.html")
                WebDriverWait(driver, WAIT).until(lambda d: d.current_url.endswith(f"/{landed}/index.html"))
                if wanted == "ru":
                    driver.find_element(By.CSS_SELECTOR, '.langs a[hreflang="es"]').click()
                    WebDriverWait(driver, WAIT).until(lambda d: d.current_url.endswith("/es/index.html"))
                    self.open(driver, f"{base}/site/index.html")
                    WebDriverWait(driver, WAIT).until(lambda d: d.current_url.endswith("/es/index.html"))
                    alternates = driver.execute_script(
                        "return Array.from(document.querySelectorAll('link[rel=alternate]'))"
                        ".map(function (l) { return l.hreflang; });")
                    check(alternates == LANGUAGES + ["x-default"], f"the hreflang links are {alternates}")
            except TimeoutException:
                raise Failure(f"a browser asking for {wanted} is at {driver.current_url}, not the {landed} pages")
            finally:
                driver.quit()
        self.ok("the root opens the browser's language (ru, pt-BR to pt, de to en), then the one chosen with the "
                "switch; every page names its five languages with hreflang")

    def check_from_disk(self, driver):
        self.open(driver, (self.root / "site" / "en" / "index.html").as_uri())
        self.pictures_load(driver, "en/index.html from disk")
        self.type_query(driver, "castle")
        self.wait_for_cards(driver, ["Castle Pack"], 'typing "castle" in the site opened from disk')
        self.ok("opened from disk, the index shows its pictures and searches")

    def main(self):
        for program, package in (("chromium", "chromium"), ("chromedriver", "chromium-driver")):
            if not shutil.which(program):
                skip(f"{program} is not installed (scripts/setup installs {package})")
        if self.work.exists():
            shutil.rmtree(self.work)
        self.work.mkdir(parents=True)
        self.root = self.work / "root"
        self.root.mkdir()
        server = Server(self.args.serve, self.root)
        driver = None
        try:
            self.make_site(server.base)
            base = server.base
            driver = browser(tempfile.mkdtemp(dir=self.work))
            driver.set_script_timeout(60)
            self.check_index_and_search(driver, f"{base}/site")
            self.check_links_and_downloads(base)
            self.check_pictures_console_axe(driver, base)
            self.check_from_disk(driver)
            driver.quit()
            driver = None
            self.check_without_scripts(tempfile.mkdtemp(dir=self.work), base)
            self.check_languages(base)
        finally:
            if driver:
                driver.quit()
            server.close()
        print(f"{self.passed} passed, 0 failed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("command", choices=["run"])
    parser.add_argument("--author", required=True)
    parser.add_argument("--serve", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    run = Run(args)
    try:
        run.main()
    except Failure as failure:
        print(f"FAILED: {failure}")
        print(f"{run.passed} passed, 1 failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

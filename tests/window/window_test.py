#!/usr/bin/env python3
"""Runs the real program in a real X11 window under Xvfb and drives it with real
input from xdotool: a click on "Add-ons" where the program says the button is, the
Escape key as back, and a resize into a wide window. Pictures taken by the X server
(ImageMagick's import) are compared with headless pictures of the same states.

Nothing here waits for a fixed time: the program's script waits for pages, a still
picture and the window's size, and says where to act; the test waits for those
lines. The time limits only end a run whose click or key was lost, so a machine
under load makes the test slower, not red.

    window_test.py run PROGRAM WORKDIR       the test (CTest runs it)
    window_test.py link-handover PROGRAM WORKDIR
                                             a link opened while the window stands
                                             still goes to it from a second start
    window_test.py still PROGRAM WORKDIR     a window without a script, which sleeps
                                             while nothing moves: it comes to the main
                                             menu, a click wakes it, SIGTERM ends it
    window_test.py idle-cpu PROGRAM WORKDIR  the CPU time a still window takes over 10 s
    window_test.py idle-cpu-bare PROGRAM WORKDIR
                                             the same for bench's bare SDL program
                                             ("PROGRAM window"), the peer of the figure

Exit status 0 when everything held, 1 on a failure (with one line saying what),
77 when Xvfb cannot start here or a tool it needs is missing (CTest reports the
test as skipped).
"""
import os
import pathlib
import queue
import re
import shutil
import signal
import subprocess
import sys
import threading
import time

HERE = pathlib.Path(__file__).resolve().parent
# Without ads: the consent form of the bundled ads profile would cover what the test clicks.
NO_ADS = HERE.parent / "e2e" / "no_ads.json"
SKIP = 77
TITLE = "Addon Catalogue"
# Pictures of the same state differ at the edges of text and rounded corners (the
# window's renderer blends and filters unlike the headless software one). Both are
# compared at a quarter of their size, which averages those edges away while a
# moved, missing or recoloured control still shows; more than this fraction of
# pixels differing by more than the fuzz is a real difference.
SCALE = "25%"
FUZZ = "25%"
MAX_DIFFERENT = 0.005
# The size the test gives the window: wide and low, so the canvas is letterboxed.
WIDE = (900, 600)


# The programs the test drives the window with, and the Debian package of each.
TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "xprop": "x11-utils", "import": "imagemagick",
         "convert": "imagemagick", "compare": "imagemagick", "identify": "imagemagick"}


class Failure(Exception):
    pass


def skip_without_tools(names):
    """Ends the run as skipped, with one line naming what is missing, unless all are there."""
    missing = [name for name in names if not shutil.which(name)]
    if missing:
        packages = sorted({TOOLS[name] for name in missing})
        print(f"SKIPPED: {', '.join(missing)} not installed (scripts/setup installs {' '.join(packages)})")
        sys.exit(SKIP)


def tool(*args, timeout=60, check=True):
    """Runs an X tool with an argument vector; its standard output, stripped."""
    done = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout,
                          env=os.environ)
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout.strip()


class Xvfb:
    def __init__(self):
        self.process = None

    def __enter__(self):
        read, write = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except OSError as e:
            print(f"SKIPPED: Xvfb cannot start: {e}")
            sys.exit(SKIP)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        os.set_blocking(read, False)
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            try:
                chunk = os.read(read, 16)
                if chunk:
                    number += chunk
                    continue
            except BlockingIOError:
                pass
            time.sleep(0.05)
        os.close(read)
        if not number.strip():
            error = self.process.stderr.read1(4000).decode(errors="replace").strip().splitlines() \
                if self.process.poll() is not None else ["no display number within 30 s"]
            self.__exit__()
            print(f"SKIPPED: Xvfb cannot start: {error[-1] if error else 'it ended'}")
            sys.exit(SKIP)
        os.environ["DISPLAY"] = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def window_environment():
    """The environment of a program run on the X server."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
    env.pop("SDL_VIDEODRIVER", None)
    if os.environ.get("AC_SANITIZE") == "address":
        # The X, D-Bus and GL driver libraries a window loads leave blocks behind at
        # exit, in code that is unloaded by then (no names to suppress). Memory
        # errors are still caught here; leaks are the headless runs' to find.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    if os.environ.get("AC_SANITIZE") == "thread":
        # The GL driver runs threads of its own, built without ThreadSanitizer, that
        # it reports as races. SDL's software renderer draws into the window
        # without them, so what is reported is the program's own threads.
        env.update(SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0")
    return env


class Program:
    """The program in a window, its output read line by line."""

    def __init__(self, program, workdir, script, log_level="warning"):
        env = window_environment()
        # The headless pictures it is compared with never follow the desktop's text scale.
        args = [program, "--data", str(workdir / "data"), "--log-level", log_level, "--ads-profile", str(NO_ADS),
                "--text-scale", "100"]
        if script:
            args += ["--script", str(script)]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                                        cwd=workdir)
        self.lines = queue.Queue()
        self.output = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.output.append(line.rstrip("\n"))
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def next_where(self, name, timeout=90):
        """Waits for the line `where #name` prints; the window point it names."""
        pattern = re.compile(r"^\s+#" + re.escape(name) + r": window (-?\d+) (-?\d+);")
        match = self._next(pattern.match, f"said where #{name} is", timeout, fail_on_failed=True)
        return int(match.group(1)), int(match.group(2))

    def next_line(self, text, timeout=90):
        """Waits for a line of the program's output that holds the text."""
        return self._next(lambda line: line if text in line else None, f'wrote "{text}"', timeout)

    def _next(self, found, what, timeout, fail_on_failed=False):
        """Reads output lines until `found(line)` gives something, which it returns."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"the program has not {what} within {timeout} s")
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                self.process.wait(10)
                raise Failure(f"the program ended (status {self.process.returncode}) before it {what}; "
                              f"its last lines:\n" + "\n".join(self.output[-30:]))
            if fail_on_failed and "FAILED" in line:
                raise Failure("a script command failed: " + line)
            result = found(line)
            if result:
                return result

    def finish(self, timeout=90):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure(f"the program did not end within {timeout} s")
        return status

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def find_window(timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = tool("xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$", check=False)
        if found:
            return found.splitlines()[0]
        time.sleep(0.1)
    raise Failure(f'no visible window titled "{TITLE}" within {timeout} s')


def window_size(window):
    geometry = tool("xdotool", "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
    return int(values["WIDTH"]), int(values["HEIGHT"])


def click(window, point):
    tool("xdotool", "mousemove", "--sync", "--window", window, str(point[0]), str(point[1]))
    tool("xdotool", "click", "1")


def press_escape(window):
    tool("xdotool", "windowfocus", "--sync", window)
    tool("xdotool", "key", "Escape")


def picture(window, file):
    tool("import", "-window", window, str(file))
    return file


def different_fraction(a, b, fuzz=FUZZ, scale=SCALE):
    """The fraction of pixels that differ by more than the fuzz, after checking sizes."""
    size_a = tool("identify", "-format", "%wx%h", str(a))
    size_b = tool("identify", "-format", "%wx%h", str(b))
    if size_a != size_b:
        raise Failure(f"{a.name} is {size_a} but {b.name} is {size_b}")
    small_a, small_b = a.with_suffix(".small.png"), b.with_suffix(".small.png")
    tool("convert", str(a), "-scale", scale, str(small_a))
    tool("convert", str(b), "-scale", scale, str(small_b))
    done = subprocess.run(["compare", "-metric", "AE", "-fuzz", fuzz, str(small_a), str(small_b),
                           str(a.with_suffix(".diff.png"))],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
    if done.returncode not in (0, 1):
        raise Failure(f"compare failed: {done.stderr.strip()}")
    width, height = (int(v) for v in tool("identify", "-format", "%wx%h", str(small_a)).split("x"))
    return float(done.stderr.split()[0]) / (width * height)


def expect_same(window_shot, headless_shot):
    fraction = different_fraction(window_shot, headless_shot)
    print(f"{window_shot.name} vs {headless_shot.name}: {fraction:.2%} of pixels differ")
    if fraction > MAX_DIFFERENT:
        raise Failure(f"{window_shot.name} differs from {headless_shot.name} in {fraction:.2%} of its pixels "
                      f"(at most {MAX_DIFFERENT:.0%}; see {window_shot.with_suffix('.diff.png').name})")


def pixel(file, x, y):
    return tool("convert", str(file), "-format", f"%[pixel:p{{{x},{y}}}]", "info:")


def headless_references(program, workdir):
    """Starts the headless runs of the compared states, at the window's first size and
    at its wide size; a function that waits for them and gives their two folders."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
    runs = []
    for name, size in (("headless", None), ("headless-wide", WIDE)):
        folder = workdir / name
        folder.mkdir()
        args = [program, "--headless", "--data", str(folder / "data"), "--log-level", "warning", "--ads-profile",
                str(NO_ADS), "--script", str(HERE / "headless.script")]
        if size:
            args += ["--size", f"{size[0]}x{size[1]}"]
        runs.append((folder, subprocess.Popen(args, cwd=folder, env=env, stdout=subprocess.PIPE,
                                              stderr=subprocess.STDOUT, text=True)))

    def wait():
        for folder, process in runs:
            try:
                output, _ = process.communicate(timeout=180)
            except subprocess.TimeoutExpired:
                process.kill()
                process.communicate()
                raise Failure(f"the headless run in {folder.name} did not end within 180 s")
            if process.returncode != 0:
                raise Failure(f"the headless run in {folder.name} failed:\n" + output)
            (folder / "output.txt").write_text(output)
        return [folder for folder, _ in runs]

    return wait


def run(program, workdir):
    skip_without_tools(TOOLS)
    references = headless_references(program, workdir)
    compared = []  # (window picture, headless picture), compared once the window is gone
    with Xvfb():
        app = Program(program, workdir, HERE / "window.script")
        try:
            window = find_window()
            # A real click where the program says the button is opens the list.
            addons = app.next_where("toAddonsButton")
            # The window as the desktop sees it (read once the program is running,
            # as the window is found at once when it is made): its title, its icon
            # and its least size.
            name = tool("xprop", "-id", window, "WM_NAME")
            if f'"{TITLE}"' not in name:
                raise Failure(f"the window's title is not {TITLE}: {name}")
            icon = tool("xprop", "-id", window, "_NET_WM_ICON", check=False)
            if "Icon (128 x 128)" not in icon and not icon.startswith("_NET_WM_ICON(CARDINAL) = 128, 128"):
                raise Failure(f"the window has no 128 x 128 icon: {icon[:80]}")
            hints = tool("xprop", "-id", window, "WM_NORMAL_HINTS")
            if "minimum size: 180 by 320" not in hints:
                raise Failure("the window has no minimum size of 180 by 320:\n" + hints)
            if window_size(window) != (540, 960):
                raise Failure(f"the window is {window_size(window)}, not 540 x 960")

            compared.append((picture(window, workdir / "main-menu.png"), "headless", "main-menu.png"))
            click(window, addons)
            app.next_where("backButton")
            compared.append((picture(window, workdir / "addons.png"), "headless", "addons.png"))

            # Escape is the back key.
            press_escape(window)
            before = app.next_where("toAddonsButton")

            # Wide and low: the canvas keeps its shape, centred between bars, and a
            # click lands where the button is now.
            tool("xdotool", "windowsize", "--sync", window, str(WIDE[0]), str(WIDE[1]))
            after = app.next_where("toAddonsButton")
            if after == before:
                raise Failure(f"the button did not move when the window was resized (still at {after})")
            if not (0 < after[0] < WIDE[0] and 0 < after[1] < WIDE[1]):
                raise Failure(f"after the resize the button is at {after}, outside the wide window")
            click(window, after)
            app.next_where("backButton")
            if window_size(window) != WIDE:
                raise Failure(f"the window is {window_size(window)} after the resize, not {WIDE}")
            wide = picture(window, workdir / "wide.png")
            compared.append((wide, "headless-wide", "addons.png"))
            press_escape(window)

            status = app.finish()
            summary = [line for line in app.output if re.search(r": \d+ commands, \d+ failed$", line)]
            if status != 0 or not summary or not summary[-1].endswith(" 0 failed"):
                raise Failure(f"the program ended with status {status}:\n" + "\n".join(app.output[-20:]))
        finally:
            app.stop()

    # The canvas is 600 * 1080 / 1920 = 337.5 pixels wide: the bars are black.
    for x in (5, WIDE[0] - 6):
        if pixel(wide, x, WIDE[1] // 2) not in ("srgb(0,0,0)", "rgb(0,0,0)", "black"):
            raise Failure(f"the letterbox bar at x = {x} is {pixel(wide, x, WIDE[1] // 2)}, not black")
    folders = {folder.name: folder for folder in references()}
    for window_shot, folder, name in compared:
        expect_same(window_shot, folders[folder] / name)
    print("window test passed")
    return 0


def cpu_seconds(pid):
    """The CPU time of every thread of the process, to the nanosecond (the scheduler's
    own count: a still window uses too little for the clock ticks of /proc/PID/stat)."""
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def measure_still(process, window, workdir):
    """Waits until the window stands still (wait_still), then measures 10 s and prints
    the line window_idle.sh reads."""
    wait_still(process, window, workdir)
    start_cpu, start = cpu_seconds(process.pid), time.monotonic()
    time.sleep(10)
    used, elapsed = cpu_seconds(process.pid) - start_cpu, time.monotonic() - start
    print(f"idle CPU over {elapsed:.1f} s: {used:.6f} s of CPU, {100 * used / elapsed:.4f} % of one core")


def wait_still(process, window, workdir, timeout=90):
    """Waits until the window stands still: its picture is the same 1.5 s apart while the
    process used under a tenth of a core. A window that sleeps between steps (the start
    page's bar moves once a second) uses next to nothing, so the CPU alone cannot tell."""
    deadline = time.monotonic() + timeout
    previous, count = None, 0
    while True:
        if process.poll() is not None:
            raise Failure(f"the program ended (status {process.returncode}) before it stood still")
        if time.monotonic() > deadline:
            raise Failure(f"the window did not come to rest within {timeout} s")
        before, start = cpu_seconds(process.pid), time.monotonic()
        time.sleep(1.5)
        busy = (cpu_seconds(process.pid) - before) / (time.monotonic() - start) >= 0.1
        count += 1
        shot = picture(window, workdir / f"still-{count % 2}.png")
        if not busy and previous is not None and different_fraction(previous, shot, fuzz="0%", scale="100%") == 0:
            return
        previous = None if busy else shot


def still(program, workdir):
    """The window as a user leaves it, with no script (so its loop sleeps while nothing
    moves): the start page's timed steps and the slide still bring the main menu, a
    real click wakes it into the list, and SIGTERM ends it, asleep, with 143."""
    skip_without_tools(TOOLS)
    folders = {folder.name: folder for folder in headless_references(program, workdir)()}
    pattern = re.compile(r"^\s+#toAddonsButton: window (-?\d+) (-?\d+);", re.M)
    found = pattern.search((folders["headless"] / "output.txt").read_text())
    if not found:
        raise Failure("the headless run did not say where #toAddonsButton is")
    addons = int(found.group(1)), int(found.group(2))
    with Xvfb():
        app = Program(program, workdir, None)
        try:
            window = find_window()
            wait_still(app.process, window, workdir)
            menu = picture(window, workdir / "still-main-menu.png")
            click(window, addons)
            wait_still(app.process, window, workdir)
            listed = picture(window, workdir / "still-addons.png")
            app.process.send_signal(signal.SIGTERM)
            status = app.finish(timeout=30)
            if status != 128 + signal.SIGTERM:
                raise Failure(f"SIGTERM ended the still window with status {status}, not 143:\n" +
                              "\n".join(app.output[-20:]))
        finally:
            app.stop()
    expect_same(menu, folders["headless"] / "main-menu.png")
    expect_same(listed, folders["headless"] / "addons.png")
    print("still window test passed")
    return 0


def idle_cpu(program, workdir):
    """Starts the window, waits until the start page has ended and the main menu stands
    still (wait_still), then measures 10 s."""
    skip_without_tools(["Xvfb", "xdotool"])
    with Xvfb():
        app = Program(program, workdir, None)
        try:
            window = find_window()
            # The start page moves until the main menu has slid in.
            measure_still(app.process, window, workdir)
        finally:
            app.stop()
    return 0


def idle_cpu_bare(program, workdir):
    """The bare SDL program's still window, measured as idle_cpu measures the program's."""
    skip_without_tools(["Xvfb", "xdotool"])
    with Xvfb():
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        bare = subprocess.Popen([program, "window", "120"], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 60
            while not (found := tool("xdotool", "search", "--onlyvisible", "--name", "^bare_sdl$", check=False)):
                if time.monotonic() > deadline:
                    raise Failure("the bare program showed no window within 60 s")
                time.sleep(0.1)
            measure_still(bare, found.split()[0], workdir)
        finally:
            bare.terminate()
            bare.wait(5)
    return 0


def still_picture(window, file, timeout=60):
    """Takes pictures of the window until two in a row are the same; the last one."""
    deadline = time.monotonic() + timeout
    before = file.with_suffix(".before.png")
    picture(window, before)
    while time.monotonic() < deadline:
        picture(window, file)
        done = subprocess.run(["compare", "-metric", "AE", str(before), str(file), "null:"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
        if done.returncode == 0:
            return file
        file.replace(before)
    raise Failure(f"the window did not stand still within {timeout} s")


def link_handover(program, workdir):
    """The desktop opens a link with the program that runs: the window stands still on
    the main menu (its loop asleep between frames), a second start with the link
    hands it over and ends with 0, and the window shows the add-on's page."""
    skip_without_tools(["Xvfb", "xdotool", "import", "convert", "compare"])
    runtime = workdir / "runtime"
    runtime.mkdir(mode=0o700)
    os.environ["XDG_RUNTIME_DIR"] = str(runtime)
    with Xvfb():
        app = Program(program, workdir, None, log_level="info")
        try:
            window = find_window()
            app.next_line("links opened while the program runs come in on")
            wait_still(app.process, window, workdir)
            second = subprocess.run([program, "--data", str(workdir / "data"), "--ads-profile", str(NO_ADS),
                                     "addon-catalogue://addon/Main/castle.mcaddon"], env=window_environment(),
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
            if second.returncode != 0 or "the running program opens the link" not in second.stdout:
                raise Failure(f"the second start ended with {second.returncode}:\n{second.stdout}")
            app.next_line("opened the link to the add-on castle.mcaddon of Main")
            # The page has slid in when the window stands still with the castle's
            # picture in the carousel, not the menu's flat background.
            deadline = time.monotonic() + 60
            while True:
                page = still_picture(window, workdir / "handed-over.png")
                deviation = tool("convert", str(page), "-crop", "400x240+70+130", "+repage", "-colorspace", "Gray",
                                 "-format", "%[fx:standard_deviation]", "info:")
                if float(deviation) > 0.02:
                    break
                if time.monotonic() > deadline:
                    raise Failure(f"the window shows no add-on picture after the link ({deviation}; see {page})")
        finally:
            app.stop()
    print("link hand-over to the window passed")
    return 0


def main():
    modes = {"run": run, "still": still, "idle-cpu": idle_cpu, "idle-cpu-bare": idle_cpu_bare,
             "link-handover": link_handover}
    if len(sys.argv) != 4 or sys.argv[1] not in modes:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[2])
    workdir = pathlib.Path(sys.argv[3]).resolve()
    if workdir.exists():
        shutil.rmtree(workdir)
    workdir.mkdir(parents=True)
    try:
        return modes[sys.argv[1]](program, workdir)
    except (Failure, subprocess.TimeoutExpired) as e:
        print(f"FAILED: {e}")
        return 1


if __name__ == "__main__":
    sys.exit(main())

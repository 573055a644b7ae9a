#!/usr/bin/python3
"""A real assistive-technology client reads the program: under Xvfb, with a session
bus and the AT-SPI registry this test starts, pyatspi finds the application
"Addon Catalogue", reads the main menu's buttons by name in English and in
Spanish, presses "Add-ons" through the Action interface and finds the list's first
card by its add-on's name.

    atspi_test.py PROGRAM WORKDIR

Runs under Debian's /usr/bin/python3, which has python3-pyatspi. Exit 0 when
everything held, 1 on a failure (one line says what), 77 where the bus, the
registry or the display cannot start (CTest reports the test as skipped).
"""
import faulthandler
import os
import pathlib
import shutil
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
NO_ADS = HERE.parent / "e2e" / "no_ads.json"
SKIP = 77
NAME = "Addon Catalogue"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def wait_until(what, probe, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"not within {seconds} s: {what}")


class Processes:
    """What the test starts, ended in reverse order whatever happens."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, **kwargs)
        self.started.append(process)
        return process

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def start_display(processes):
    read, write = os.pipe()
    try:
        xvfb = processes.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                               pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError as e:
        skip(f"Xvfb cannot start: {e}")
    os.close(write)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n") and time.monotonic() < deadline and xvfb.poll() is None:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        skip("Xvfb cannot start: it gave no display number")
    os.environ["DISPLAY"] = ":" + number.decode().strip()


def start_buses(processes):
    """A session bus of the test's own, and the accessibility bus with its registry."""
    try:
        daemon = processes.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    except OSError as e:
        skip(f"dbus-daemon cannot start: {e}")
    address = daemon.stdout.readline().strip()
    if not address:
        skip("dbus-daemon gave no address")
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    processes.start([BUS_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def program_in_window(processes, program, workdir, language):
    data = workdir / f"data-{language}"
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LANG=f"{language}.UTF-8", LANGUAGE="")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("LC_ALL", None)
    # The program waits on its script while the client works it.
    script = workdir / "wait.script"
    script.write_text("waitfor page MainMenuPage 20\nwaitfor page NoSuchPage 60\n")
    return processes.start([program, "--data", str(data), "--log-level", "info", "--ads-profile", str(NO_ADS),
                            "--script", str(script)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           env=env)


def application(pyatspi, pid):
    """The program of this run: the registry may still list the one of the run before
    for a while after it ended, under the same name."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.name == NAME and app.get_process_id() == pid:
                return app
        except Exception:  # one that went while being read
            continue
    return None


def descendants(node):
    """The nodes below `node`; those that go while being read (a page closing) are passed over."""
    out = []
    stack = [node]
    while stack:
        current = stack.pop()
        out.append(current)
        try:
            children = [current.getChildAtIndex(i) for i in range(current.childCount)]
        except Exception:
            continue
        stack.extend(child for child in reversed(children) if child is not None)
    return out


def named(pyatspi, app, role, name):
    for node in descendants(app):
        try:
            if node.getRole() == role and node.name == name:
                return node
        except Exception:  # a node that went while being read
            continue
    return None


def buttons(pyatspi, app):
    names = []
    for node in descendants(app):
        try:
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                names.append(node.name)
        except Exception:
            continue
    return names


def check_language(pyatspi, program, workdir, language, expected, addons, first_card):
    with Processes() as processes:
        run = program_in_window(processes, program, workdir, language)
        app = wait_until(f"the application \"{NAME}\" on the bus ({language})", lambda: application(pyatspi, run.pid))
        # The tree is built again while the menu comes in (its nodes are replaced), so
        # the buttons are read until one reading has them all.
        shown = wait_until(f"the main menu's buttons {expected}",
                           lambda: (lambda names: names if all(n in names for n in expected) else None)(
                               buttons(pyatspi, app)))

        def click_action():
            try:
                button = named(pyatspi, app, pyatspi.ROLE_PUSH_BUTTON, addons)
                action = button.queryAction() if button is not None else None
                return action if action is not None and action.nActions >= 1 else None
            except Exception:  # a node that went while being read
                return None

        action = wait_until(f"the button \"{addons}\" with an action", click_action)
        if action.getName(0) != "click":
            raise Failure(f"{language}: the button \"{addons}\" has no click action")
        action.doAction(0)
        card = wait_until(f"the list's first card \"{first_card}\"",
                          lambda: named(pyatspi, app, pyatspi.ROLE_LIST_ITEM, first_card))
        parent = card.parent
        if parent is None or parent.getRole() != pyatspi.ROLE_LIST or parent.getChildAtIndex(0).name != first_card:
            raise Failure(f"{language}: \"{first_card}\" is not the first item of a list")
        extents = card.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            raise Failure(f"{language}: the card has no size on screen: {extents}")
        if run.poll() is not None:
            raise Failure(f"{language}: the program ended: {run.stdout.read()[-2000:]}")
        print(f"{language}: buttons {shown}; pressed \"{addons}\"; first card \"{first_card}\"")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, workdir = sys.argv[1], pathlib.Path(sys.argv[2])
    if os.environ.get("AC_SANITIZE"):
        skip(f"the {os.environ['AC_SANITIZE']} build: the bus libraries are not built with the sanitizer")
    try:
        import pyatspi
    except ImportError:
        skip("pyatspi not importable by /usr/bin/python3 (scripts/setup installs python3-pyatspi)")
    for tool in ("Xvfb", "dbus-daemon"):
        if not shutil.which(tool):
            skip(f"{tool} not installed (scripts/setup installs it)")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        skip(f"{BUS_LAUNCHER} not installed (scripts/setup installs at-spi2-core)")
    workdir.mkdir(parents=True, exist_ok=True)
    with Processes() as processes:
        start_display(processes)
        start_buses(processes)
        try:
            wait_until("the accessibility bus", lambda: pyatspi.Registry.getDesktop(0) is not None, 10)
        except Exception as e:  # the registry never came
            skip(f"the AT-SPI registry cannot start: {e}")
        try:
            check_language(pyatspi, program, workdir, "en_US",
                           ["Add-ons", "How to install", "Privacy policy", "English"], "Add-ons", "Castle Pack")
            check_language(pyatspi, program, workdir, "es_ES",
                           ["Complementos", "Cómo instalar", "Política de privacidad", "Español"], "Complementos",
                           "Paquete Castillo")
        except Failure as e:
            print(f"FAILED: {e}")
            return 1
    return 0


def run_in_child():
    """Runs the test in a child process, and once more when the child dies by a signal:
    a client library that crashes under a loaded machine is not the program's fault,
    and the crash is told with the Python stack of every thread (faulthandler)."""
    if os.environ.get("AC_ATSPI_CHILD"):
        faulthandler.enable()
        return main()
    env = dict(os.environ, AC_ATSPI_CHILD="1", PYTHONUNBUFFERED="1")
    for attempt in (1, 2):
        code = subprocess.run([sys.executable, *sys.argv], env=env, check=False).returncode
        if code >= 0:
            return code
        print(f"the test's process died by signal {-code} (attempt {attempt})", flush=True)
    return 1


if __name__ == "__main__":
    sys.exit(run_in_child())

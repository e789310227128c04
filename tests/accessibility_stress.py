#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The file dialogs' road while a screen reader walks every window.

Starts the program on an X server of its own (Xvfb) with the AT-SPI bus and a
window manager, and walks this road again and again: "Открыть..." a foreign
file, OK on the message, "Открыть..." a missing file, OK on Qt's "file not
found", "Отмена". Meanwhile another process walks the accessible tree of
every window and dialog of the program, as a screen reader does, reading
each node and pressing the file dialog's "Назад", "Вперёд" and "Родительский
каталог" as soon as they can be pressed. The program must come through every
round and exit cleanly at the end.

    /usr/bin/python3 tests/accessibility_stress.py build/osv [--rounds N] [--display :N]

Exit status: 0 passed, 1 the program crashed or hung, 77 a tool is missing
(xvfb, openbox, xdotool, dbus, at-spi2-core, python3-pyatspi).
"""

import argparse
import importlib.util
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
# The file dialog's buttons that walk the folders, in Russian and as Qt names
# them without a translation.
NAVIGATION = ("Назад", "Вперёд", "Родительский каталог", "Back", "Forward", "Parent Directory")
# The main window's caption ends with the title (after the document's name).
TITLE = "Оборотно-сальдовая ведомость"
MAIN_WINDOW = TITLE + "$"


def log(text):
    print("accessibility_stress: " + text, flush=True)


# ---- The walker: a screen reader of sorts, in a process of its own ----------


def walk(node, depth, seen, press):
    if node is None or depth > 30:
        return
    try:
        name, role = node.name, node.getRoleName()
        states = node.getState()
        seen["nodes"] += 1
        if press and role == "push button" and name in NAVIGATION and random.random() < 0.7:
            import pyatspi

            if states.contains(pyatspi.STATE_ENABLED):
                action = node.queryAction()
                if action.nActions > 0:
                    action.doAction(0)
                    seen["presses"] += 1
        try:
            node.queryText().getText(0, -1)
        except Exception:
            pass
        for i in range(min(node.childCount, 150)):
            walk(node.getChildAtIndex(i), depth + 1, seen, press)
    except Exception:
        # A node gone while it was read, as a screen reader meets them.
        seen["gone"] += 1


def run_walker(pid, stop_file):
    import pyatspi

    seen = {"nodes": 0, "presses": 0, "gone": 0, "rounds": 0}
    while not os.path.exists(stop_file):
        app = find_app(pyatspi, pid)
        if app is None:
            time.sleep(0.05)
            continue
        walk(app, 0, seen, press=True)
        seen["rounds"] += 1
    print("walker: %(rounds)d walks, %(nodes)d nodes read, %(presses)d presses, %(gone)d gone" % seen, flush=True)


def trees(node, depth=0):
    """The tree views under `node`: the file dialog's detail view."""
    try:
        if node.getRoleName() in ("tree", "tree table"):
            return [node]
        if depth > 12:
            return []
        found = []
        for i in range(node.childCount):
            found += trees(node.getChildAtIndex(i), depth + 1)
        return found
    except Exception:
        return []


def run_reader(pid, stop_file):
    """Reads the cells of every tree view as fast as it can, each asked of
    the program afresh, as a screen reader does while the view changes."""
    import pyatspi

    cells = 0
    while not os.path.exists(stop_file):
        app = find_app(pyatspi, pid)
        views = trees(app) if app is not None else []
        if not views:
            time.sleep(0.02)
        for view in views:
            try:
                view.clear_cache()
                for i in range(min(view.childCount, 400)):
                    view.getChildAtIndex(i).name
                    cells += 1
            except Exception:
                pass
    print("reader: %d cells read" % cells, flush=True)


def find_app(pyatspi, pid):
    """The program's application object, found by its process."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


# ---- The road, driven over AT-SPI and with keys --------------------------------


class Road:
    def __init__(self, pyatspi, pid, env):
        self.pyatspi = pyatspi
        self.pid = pid
        self.env = env

    def app(self):
        return find_app(self.pyatspi, self.pid)

    def windows(self):
        app = self.app()
        if app is None:
            return []
        # What libatspi keeps of the program can hold windows long gone.
        app.clear_cache()
        out = []
        for i in range(app.childCount):
            try:
                child = app.getChildAtIndex(i)
                if child is not None:
                    out.append(child)
            except Exception:
                pass
        return out

    def wait_for(self, find, what, timeout=20):
        """find(window) for each window until one answers; nodes vanish
        under a walker, so a failed look is tried again."""
        end = time.time() + timeout
        while time.time() < end:
            for window in self.windows():
                try:
                    found = find(window)
                except Exception:
                    found = None
                if found is not None:
                    return found
            time.sleep(0.05)
        raise RuntimeError("no " + what)

    def again(self, act, what, timeout=20):
        """act() until it goes through."""
        end = time.time() + timeout
        while True:
            try:
                return act()
            except Exception as error:
                if time.time() > end:
                    raise RuntimeError("could not %s: %s" % (what, error))
                time.sleep(0.05)

    # Where no button or field of the road stands, and nodes come and go.
    VIEWS = ("table", "tree", "tree table", "list", "table cell", "list item")

    def descendant(self, node, test, depth=0):
        """The first node under `node` that passes `test`, looked for past
        the nodes that vanish meanwhile."""
        if node is None or depth > 20:
            return None
        try:
            if test(node):
                return node
            if node.getRoleName() in self.VIEWS:
                return None
            count = node.childCount
        except Exception:
            return None
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            found = self.descendant(child, test, depth + 1)
            if found is not None:
                return found
        return None

    def file_dialog(self, timeout=20):
        return self.wait_for(
            lambda w: w if w.getRoleName() == "dialog" and self.descendant(w, self.is_file_name) else None,
            "file dialog", timeout)

    @staticmethod
    def is_file_name(node):
        import pyatspi

        return node.getRoleName() == "text" and node.getState().contains(pyatspi.STATE_EDITABLE)

    def message(self, words, timeout=20):
        def test(window):
            if window.getRoleName() not in ("dialog", "alert"):
                return None
            label = self.descendant(window, lambda n: n.getRoleName() == "label" and any(w in n.name for w in words))
            return window if label is not None else None

        return self.wait_for(test, "message " + words[0], timeout)

    def press(self, find_window, names):
        def act():
            window = find_window()
            button = self.descendant(window, lambda n: n.getRoleName() == "push button" and n.name in names)
            try:
                button.queryAction().doAction(0)
            except Exception:
                if os.environ.get("DEBUG_ROAD"):
                    log("stale? window %r %s %s, button %s" % (window.name, window.getRoleName(), window.path, button.path))
                raise

        self.again(act, "press " + "/".join(names))

    def type_into(self, find_window, text):
        def act():
            field = self.descendant(find_window(), self.is_file_name)
            field.queryEditableText().setTextContents(text)
            if os.environ.get("DEBUG_ROAD"):
                log("typed into %r %s: %r" % (field.name, field.path, field.queryText().getText(0, -1)))

        self.again(act, "type " + text)

    def keys(self, title, *keys):
        """Keys to the window of that title, brought to the front first."""
        end = time.time() + 20
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=self.env,
                                   capture_output=True, text=True).stdout.split()
            if found:
                break
            if time.time() > end:
                raise RuntimeError("no window " + title)
            time.sleep(0.1)
        subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], env=self.env, capture_output=True,
                       timeout=20)
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=self.env, check=True)

    def open_path(self, path):
        # A key can be lost while the window manager moves the focus.
        for attempt in range(5):
            self.keys(MAIN_WINDOW, "ctrl+o")
            try:
                self.file_dialog(timeout=3)
                break
            except RuntimeError:
                if attempt == 4:
                    raise
        self.type_into(self.file_dialog, path)
        time.sleep(random.uniform(0.05, 0.3))
        self.press(self.file_dialog, ("Открыть", "Open"))

    def round(self, folder):
        # A foreign file: the program's own message, then OK.
        self.open_path(os.path.join(folder, "foreign.осв"))
        self.press(lambda: self.message(["не соответствует"]), ("OK", "ОК"))
        # A folder first, so that there is a way back, then a missing file:
        # Qt's message over the dialog while the walker steps back and up.
        self.open_path(os.path.join(folder, "many"))
        time.sleep(random.uniform(0.1, 0.4))
        # "Открыть" stays disabled for a missing file; Enter in the field is
        # what reaches Qt's message. A step of the walker's empties the field
        # now and then: then it is typed again.
        for attempt in range(5):
            self.type_into(self.file_dialog, os.path.join(folder, "missing-%d.осв" % random.randrange(10**6)))
            self.again(lambda: self.descendant(self.file_dialog(), self.is_file_name).queryComponent().grabFocus(),
                       "focus the file name")
            self.keys("^Открыть$", "Return")
            try:
                self.message(["не найден", "not found"], timeout=3)
                break
            except RuntimeError:
                if attempt == 4:
                    raise
        time.sleep(random.uniform(0.2, 0.8))
        self.press(lambda: self.message(["не найден", "not found"]), ("OK", "ОК"))
        time.sleep(random.uniform(0.1, 0.5))
        self.press(self.file_dialog, ("Отмена", "Cancel"))
        self.wait_for_main_only()

    def wait_for_main_only(self, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            try:
                shown = [w for w in self.windows() if w.getState().contains(self.pyatspi.STATE_SHOWING)]
                if all(w.getRoleName() == "frame" for w in shown):
                    return
            except Exception:
                pass  # a window gone while it was looked at
            time.sleep(0.05)
        raise RuntimeError("a dialog stayed open")


# ---- The session: X server, buses, window manager, program --------------------


def missing_tools():
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "dbus-daemon") if shutil.which(t) is None]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        missing.append("at-spi-bus-launcher")
    # Found, not imported: it takes the bus from the environment when first used.
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("pyatspi")
    return missing


def start_x(display, scratch):
    """Xvfb on `display`, or on the first free one; returns once it listens."""
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb"] + ([display] if display else []) +
        ["-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(scratch, "xvfb.log"), "w"))
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("osv")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--display", help="an X display number to use (default: the first free one)")
    parser.add_argument("--walker", nargs=2, help=argparse.SUPPRESS)  # PID STOP-FILE
    parser.add_argument("--reader", nargs=2, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.walker:
        run_walker(int(args.walker[0]), args.walker[1])
        return 0
    if args.reader:
        run_reader(int(args.reader[0]), args.reader[1])
        return 0
    missing = missing_tools()
    if missing:
        log("skipped, missing: " + ", ".join(missing))
        return SKIP
    osv = os.path.abspath(args.osv)
    scratch = tempfile.mkdtemp(prefix="osv-a11y-")
    processes = []
    bus_pid = None  # the session bus forks away from its parent
    status = 1
    try:
        home = os.path.join(scratch, "home")
        run = os.path.join(scratch, "run")
        folder = os.path.join(scratch, "files")
        for d in (home, run, folder, os.path.join(folder, "many", "inner")):
            os.makedirs(d, mode=0o700, exist_ok=True)
        with open(os.path.join(folder, "foreign.осв"), "wb") as f:
            f.write(b"not a document\r\n")
        # A folder of many files: the dialog sorts them anew as they arrive.
        for i in range(400):
            with open(os.path.join(folder, "many", "%03d-урок.осв" % i), "wb") as f:
                f.write(b"[\xc1\xe0\xeb\xe0\xed\xf1]\r\n")
        server, display = start_x(args.display, scratch)
        processes.append(server)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_", "AT_SPI"))}
        env.update(DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=run, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="0")
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"], env=env,
                             capture_output=True, text=True, check=True).stdout.split()
        env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        bus_pid = int(bus[1])
        processes.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR")})
        import pyatspi

        time.sleep(1)
        program_log = open(os.path.join(scratch, "osv.log"), "w")
        program = subprocess.Popen([osv], cwd=folder, env=env, stdout=program_log, stderr=subprocess.STDOUT)
        stop = os.path.join(scratch, "stop")
        helpers = [
            subprocess.Popen([sys.executable, os.path.abspath(__file__), osv, "--" + kind, str(program.pid), stop],
                             env=env) for kind in ("walker", "reader")
        ]
        processes += helpers
        road = Road(pyatspi, program.pid, env)
        road.wait_for(lambda w: w if w.getRoleName() == "frame" and w.name.endswith(TITLE) else None, "main window")
        done = 0
        try:
            for done in range(1, args.rounds + 1):
                road.round(folder)
                if program.poll() is not None:
                    break
        except Exception as error:
            log("round %d: %s" % (done, error))
            if os.environ.get("DEBUG_ROAD"):
                subprocess.run(["import", "-window", "root", "/tmp/accessibility_stress.png"], env=env)
        open(stop, "w").close()
        for helper in helpers:
            helper.wait(timeout=60)
        if program.poll() is None and done == args.rounds:
            road.keys(MAIN_WINDOW, "ctrl+q")
            try:
                program.wait(timeout=20)
            except subprocess.TimeoutExpired:
                log("the program did not exit after Ctrl+Q")
        code = program.poll()
        if code is None:
            program.kill()
            program.wait()
            log("failed in round %d of %d; the program's output:" % (done, args.rounds))
        elif code != 0:
            log("the program died in round %d of %d (%s); its output:" %
                (done, args.rounds, "signal %d" % -code if code < 0 else "status %d" % code))
        else:
            log("%d rounds, the program exited cleanly" % args.rounds)
            status = 0
        if status != 0:
            with open(os.path.join(scratch, "osv.log")) as f:
                sys.stdout.write(f.read()[-4000:])
    finally:
        if bus_pid:
            os.kill(bus_pid, signal.SIGTERM)
        for p in reversed(processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(scratch, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

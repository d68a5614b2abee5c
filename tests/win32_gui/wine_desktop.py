"""Helpers for desktop tests of the Windows program under Wine on the X test bed
(scripts/wine-testbed): Windows programs started with wine, Zorvek's tray icon and menu, and a probe
that reads the editor's controls by their names."""
import os
import re
import subprocess
import tempfile
import time

MAIN_TITLE = "Zorvek ( 環境設定 )"
MAIN_TITLE_PATTERN = f"^{re.escape(MAIN_TITLE)}$"
OPEN_WINDOWS = "開いているウィンドウの一覧"
KILL_LIST = "終了プロセス一覧（切り替えで閉じるもの）"


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                            timeout=10)
    if check and result.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
    return result.stdout.strip()


def wait_for(predicate, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise TimeoutError(f"timed out waiting for {what}")


def geometry(window):
    out = xdotool("getwindowgeometry", "--shell", window, check=False)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")) if values else None


def wine_windows(program):
    """The X windows of a Wine program on screen, each with its geometry."""
    found = []
    for window in xdotool("search", "--onlyvisible", "--classname", f"^{program}$",
                          check=False).split():
        box = geometry(window)
        if box:
            found.append((window, box))
    return found


class Wine:
    def __init__(self):
        self.env = dict(os.environ, LANG="ja_JP.UTF-8", WINEDEBUG="-all")
        # Wine's background processes keep inherited pipes open: output goes to a file.
        self.log = tempfile.TemporaryFile()
        self.processes = []

    def start(self, *args, cwd=None):
        proc = subprocess.Popen(["wine", *args], cwd=cwd, env=self.env, stdout=self.log,
                                stderr=self.log, stdin=subprocess.DEVNULL)
        self.processes.append(proc)
        return proc

    def run(self, *args, cwd=None, timeout=60):
        """Runs a Windows program to its end; its exit status and standard output (bytes)."""
        with tempfile.TemporaryFile() as out:
            code = subprocess.run(["wine", *args], cwd=cwd, env=self.env, stdout=out,
                                  stderr=self.log, stdin=subprocess.DEVNULL,
                                  timeout=timeout).returncode
            out.seek(0)
            return code, out.read()

    def register_type(self, extension, program):
        """Makes program (a Windows program of the test bed) open files named *extension, as an
        installed application registers itself (under HKCR: Wine ignores the per-user place)."""
        kind = "ZorvekTest" + extension
        command = f'"{windows_path(program)}" "%1"'
        for key, value in ((f"HKCR\\{extension}", kind),
                           (f"HKCR\\{kind}\\shell\\open\\command", command)):
            code, _ = self.run("reg", "add", key, "/ve", "/d", value, "/f")
            if code != 0:
                raise RuntimeError(f"reg add {key} failed")

    def probe(self, probe, *args):
        with tempfile.TemporaryFile() as out:
            code = subprocess.run(["wine", probe, *args], env=self.env, stdout=out,
                                  stderr=subprocess.DEVNULL, timeout=60).returncode
            out.seek(0)
            return code, out.read().decode("utf-8").replace("\r\n", "\n")

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30, check=False)
        for proc in self.processes:
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        self.log.close()


def windows_path(path):
    """The name Wine's programs know a file of the test bed by (Wine's Z: drive is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def tray_icon():
    """The centre of Zorvek's tray icon (Wine's explorer docks it in the test bed's tray)."""
    def icon():
        for _, (x, y, w, h) in wine_windows("explorer.exe"):
            if 8 <= w <= 48 and 8 <= h <= 48 and x > 0:
                return x + w // 2, y + h // 2
        return None
    return wait_for(icon, 60, "the tray icon")


def open_tray_menu():
    """Opens the tray icon's menu with a right click; returns its box (x, y, width, height).
    Under Wine a menu whose owner is hidden gets no keys: its items are clicked."""
    x, y = tray_icon()
    xdotool("mousemove", x, y, "click", 3)
    # The menu is a window of Zorvek's own, the only one that tall and wide near the tray.
    menu = wait_for(lambda: [box for _, box in wine_windows("zorvek.exe")
                             if box[2] > 40 and box[3] > 60 and box[1] < 200], 20, "the menu")
    time.sleep(0.5)  # mapped a moment before it takes clicks
    return menu[0]


def click_menu_item(menu, from_top=None, from_bottom=None):
    """Clicks the item so many places from the menu's top or bottom (0: the first or the last),
    items being some 18 pixels high at 100 %; the last item is hit whatever their height."""
    mx, my, mw, mh = menu
    y = my + 12 + 18 * from_top if from_top is not None else my + mh - 12 - 18 * from_bottom
    xdotool("mousemove", mx + mw // 2, y, "click", 1)


def open_editor_from_tray():
    """Opens the editor with 設定, the tray menu's first item; returns the editor's X window."""
    if xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN, check=False):
        raise AssertionError("the editor is shown already: the program did not start in the tray")
    click_menu_item(open_tray_menu(), from_top=0)
    return wait_for(lambda: xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN,
                                    check=False).split(), 20, "the editor")[0]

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


def open_editor_from_tray():
    """Opens the editor with 設定 in the tray menu, clicked with the mouse (under Wine a menu
    whose owner is hidden gets no keys); returns the editor's X window."""
    def icon():
        for _, (x, y, w, h) in wine_windows("explorer.exe"):
            if 8 <= w <= 48 and 8 <= h <= 48 and x > 0:
                return x + w // 2, y + h // 2
        return None
    x, y = wait_for(icon, 60, "the tray icon")
    if xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN, check=False):
        raise AssertionError("the editor is shown already: the program did not start in the tray")
    xdotool("mousemove", x, y, "click", 3)
    # The menu is a window of Zorvek's own; its first item is 設定.
    menu = wait_for(lambda: [box for _, box in wine_windows("zorvek.exe")
                             if box[2] > 40 and box[3] > 60 and box[1] < 200], 20, "the menu")
    mx, my, mw, _ = menu[0]
    time.sleep(0.5)  # mapped a moment before it takes clicks
    xdotool("mousemove", mx + mw // 2, my + 12, "click", 1)
    return wait_for(lambda: xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN,
                                    check=False).split(), 20, "the editor")[0]

"""The Windows program's editor under Wine on the X test bed: opened from the tray menu, a window's
title dragged from the open-window list to the kill list, saved with Ctrl+S, and joutai.INI read
back byte for byte.

    editor_test.py ZORVEK_EXE CONTROL_PROBE_EXE

WINEPREFIX names a prepared Wine prefix (code page 932); the test runs on its own display."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ZORVEK, PROBE = sys.argv[1], sys.argv[2]
del sys.argv[1:3]

MAIN_TITLE = "Zorvek ( 環境設定 )"
MAIN_TITLE_PATTERN = f"^{re.escape(MAIN_TITLE)}$"
OPEN_WINDOWS = "開いているウィンドウの一覧"
KILL_LIST = "終了プロセス一覧（切り替えで閉じるもの）"
TITLE = "予定表 - メモ帳"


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

    def probe(self, *args):
        with tempfile.TemporaryFile() as out:
            code = subprocess.run(["wine", PROBE, *args], env=self.env, stdout=out,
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


class EditorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zorvek-wine.")
        shutil.copy2(ZORVEK, os.path.join(self.dir, "zorvek.exe"))
        self.ini = os.path.join(self.dir, "joutai.INI")
        self.original = ("[仕事]\r\nkill0=メール\r\nexe0=C:\\docs\\予定.txt\r\n"
                         "[遊び]\r\nkill0=ゲーム\r\n").encode("cp932")
        with open(self.ini, "wb") as f:
            f.write(self.original)
        self.wine = Wine()

    def tearDown(self):
        self.wine.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def read_ini(self):
        with open(self.ini, "rb") as f:
            return f.read()

    def open_editor_from_tray(self):
        def icon():
            for _, (x, y, w, h) in wine_windows("explorer.exe"):
                if 8 <= w <= 48 and 8 <= h <= 48 and x > 0:
                    return x + w // 2, y + h // 2
            return None
        x, y = wait_for(icon, 60, "the tray icon")
        self.assertFalse(xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN, check=False),
                         "starts in the tray")
        xdotool("mousemove", x, y, "click", 3)
        # The menu is a window of Zorvek's own; its first item is 設定.
        menu = wait_for(lambda: [box for _, box in wine_windows("zorvek.exe")
                                 if box[2] > 40 and box[3] > 60 and box[1] < 200], 20, "the menu")
        mx, my, mw, _ = menu[0]
        time.sleep(0.5)  # mapped a moment before it takes clicks
        xdotool("mousemove", mx + mw // 2, my + 12, "click", 1)
        return wait_for(lambda: xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN,
                                        check=False).split(), 20, "the editor")[0]

    def test_a_title_dragged_to_the_kill_list_is_saved_with_the_other_bytes_kept(self):
        self.wine.start(PROBE, "window", TITLE)
        self.wine.start(os.path.join(self.dir, "zorvek.exe"), cwd=self.dir)
        self.open_editor_from_tray()

        def line():
            code, out = self.wine.probe("line", OPEN_WINDOWS, TITLE)
            return code == 0 and tuple(map(int, out.split()))
        # The list is read when the editor opens; the probe's window was there before.
        x, y = wait_for(line, 20, "the title in the open-window list")
        code, out = self.wine.probe("centre", KILL_LIST)
        self.assertEqual(code, 0)
        kx, ky = map(int, out.split())
        xdotool("mousemove", x, y, "mousedown", 1)
        for step in range(1, 6):
            xdotool("mousemove", x + (kx - x) * step // 5, y + (ky - y) * step // 5)
            time.sleep(0.1)
        xdotool("mouseup", 1)
        wait_for(lambda: self.wine.probe("lines", KILL_LIST)[1].split("\n")[:2] == ["メール", TITLE],
                 20, "the title in the kill list")

        editor = xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN).split()[0]
        xdotool("windowactivate", "--sync", editor, check=False)
        xdotool("key", "--clearmodifiers", "ctrl+s")
        # A key added to a section goes to its end, as the Windows profile functions put it.
        expected = ("[仕事]\r\nkill0=メール\r\nexe0=C:\\docs\\予定.txt\r\nkill1=" + TITLE +
                    "\r\n[遊び]\r\nkill0=ゲーム\r\n").encode("cp932")
        wait_for(lambda: self.read_ini() != self.original, 20, "the save")
        self.assertEqual(self.read_ini(), expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)

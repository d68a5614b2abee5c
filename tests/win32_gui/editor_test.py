"""The Windows program's editor under Wine on the X test bed: opened from the tray menu, a window's
title dragged from the open-window list to the kill list, saved with Ctrl+S, and joutai.INI read
back byte for byte; a file dropped on it from the test bed's drop tool joins the launch list.

    editor_test.py ZORVEK_EXE CONTROL_PROBE_EXE XDND_DROP

WINEPREFIX names a prepared Wine prefix (code page 932); the test runs on its own display."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from wine_desktop import (KILL_LIST, MAIN_TITLE_PATTERN, OPEN_WINDOWS, Wine,
                          open_editor_from_tray, wait_for, windows_path, wine_windows, xdotool)

ZORVEK, PROBE, XDND_DROP = sys.argv[1:4]
del sys.argv[1:4]

LAUNCH_LIST = "起動プロセス一覧（切り替えで開くもの）"

TITLE = "予定表 - メモ帳"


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

    def start_editor(self):
        """Starts zorvek.exe in the test's folder and opens its editor from the tray menu."""
        self.wine.start(os.path.join(self.dir, "zorvek.exe"), cwd=self.dir)
        return open_editor_from_tray()

    def point(self, *what):
        """The screen point the probe finds for what (centre NAME, or line NAME TEXT)."""
        code, out = self.wine.probe(PROBE, *what)
        self.assertEqual(code, 0, what)
        return tuple(map(int, out.split()))

    def new_file(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_a_title_dragged_to_the_kill_list_is_saved_with_the_other_bytes_kept(self):
        self.wine.start(PROBE, "window", TITLE)
        self.start_editor()

        def line():
            code, out = self.wine.probe(PROBE, "line", OPEN_WINDOWS, TITLE)
            return code == 0 and tuple(map(int, out.split()))
        # The list is read when the editor opens; the probe's window was there before.
        x, y = wait_for(line, 20, "the title in the open-window list")
        kx, ky = self.point("centre", KILL_LIST)
        xdotool("mousemove", x, y, "mousedown", 1)
        for step in range(1, 6):
            xdotool("mousemove", x + (kx - x) * step // 5, y + (ky - y) * step // 5)
            time.sleep(0.1)
        xdotool("mouseup", 1)
        wait_for(lambda: self.wine.probe(PROBE, "lines", KILL_LIST)[1].split("\n")[:2] == ["メール", TITLE],
                 20, "the title in the kill list")

        editor = xdotool("search", "--onlyvisible", "--name", MAIN_TITLE_PATTERN).split()[0]
        xdotool("windowactivate", "--sync", editor, check=False)
        xdotool("key", "--clearmodifiers", "ctrl+s")
        # A key added to a section goes to its end, as the Windows profile functions put it.
        expected = ("[仕事]\r\nkill0=メール\r\nexe0=C:\\docs\\予定.txt\r\nkill1=" + TITLE +
                    "\r\n[遊び]\r\nkill0=ゲーム\r\n").encode("cp932")
        wait_for(lambda: self.read_ini() != self.original, 20, "the save")
        self.assertEqual(self.read_ini(), expected)

    def test_joutai_ini_changed_on_disk_is_followed_by_the_running_editor(self):
        self.start_editor()
        # Replaced by another program as a save does: written beside it, then renamed over it.
        changed = self.original.replace("[遊び]".encode("cp932"), "[旅行]".encode("cp932"))
        with open(self.ini + ".new", "wb") as f:
            f.write(changed)
        os.replace(self.ini + ".new", self.ini)
        # The selector, named by the environment it shows.
        wait_for(lambda: self.wine.probe(PROBE, "lines", "仕事")[1].split("\n")[:2] ==
                 ["仕事", "旅行"], 20, "the renamed environment in the selector")
        self.assertEqual(self.read_ini(), changed)

    def test_a_window_maximized_at_the_last_end_comes_back_so_and_keeps_its_sizes(self):
        # Sizes no screen here would fit as they are: the window is fitted, but what the user
        # never gave it is written back as it was read.
        settings = ("[Zorveksystem]\r\nmake_log_flg=0\r\nform_width=3000\r\n"
                    "form_height=2000\r\nactive_height=1500\r\nkill_height=400\r\n"
                    "split_top=1510\r\nform_maximized=1\r\n").encode("cp932")
        self.original += settings
        with open(self.ini, "wb") as f:
            f.write(self.original)
        editor = self.start_editor()
        wait_for(lambda: "MAXIMIZED_VERT" in subprocess.run(
            ["xprop", "-id", editor, "_NET_WM_STATE"], capture_output=True, text=True).stdout,
            20, "the editor maximized")
        xdotool("windowactivate", "--sync", editor, check=False)
        # ファイル(F) → 終了(E): the program ends and stores its settings.
        shown = {window for window, _ in wine_windows("zorvek.exe")}
        xdotool("key", "--clearmodifiers", "alt+f")
        wait_for(lambda: {window for window, _ in wine_windows("zorvek.exe")} - shown, 20,
                 "the ファイル menu")
        time.sleep(0.3)  # mapped a moment before it takes keys
        xdotool("key", "e")
        wait_for(lambda: all(p.poll() is not None for p in self.wine.processes), 30,
                 "the program to end")
        self.assertEqual(self.read_ini(), self.original)

    def test_a_file_chosen_in_the_file_dialog_joins_the_launch_list(self):
        chosen = self.new_file("日報.txt", b"report")
        self.start_editor()
        x, y = self.point("line", LAUNCH_LIST, "C:\\docs\\予定.txt")
        # 追加…, the launch list's fourth popup item.
        xdotool("mousemove", x, y, "click", 3)
        time.sleep(1)
        for _ in range(4):
            xdotool("key", "Down")
        xdotool("key", "Return")
        dialog = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "起動プロセスの追加",
                                          check=False).split(), 20, "the file dialog")[0]
        time.sleep(1)

        def joined():
            return self.wine.probe(PROBE, "lines", LAUNCH_LIST)[1].split("\n")[:2] == [
                "C:\\docs\\予定.txt", windows_path(chosen)]

        for attempt in range(3):
            xdotool("windowactivate", "--sync", dialog, check=False)
            # Whatever the name field holds is replaced.
            xdotool("key", "End", "shift+Home")
            xdotool("type", "--delay", "50", windows_path(chosen))
            xdotool("key", "Return")
            try:
                wait_for(joined, 8 if attempt < 2 else 20, "the file in the launch list")
                break
            except TimeoutError:
                if attempt == 2:
                    raise
                # Under load xdotool can lose a character it has to map to a key of its own (the
                # Japanese ones): the dialog then says the file is not found. Its message is
                # closed and the name typed again.
                xdotool("key", "Return")
                time.sleep(1)

    def test_a_file_dropped_on_the_editor_joins_the_launch_list(self):
        dropped = self.new_file("議事録 2.txt", b"minutes")
        self.start_editor()
        x, y = self.point("centre", LAUNCH_LIST)
        drop = subprocess.run([XDND_DROP, "--x", str(x), "--y", str(y), dropped],
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(drop.returncode, 0, drop.stdout + drop.stderr)
        wait_for(lambda: self.wine.probe(PROBE, "lines", LAUNCH_LIST)[1].split("\n")[:2] ==
                 ["C:\\docs\\予定.txt", windows_path(dropped)], 20, "the file in the launch list")


if __name__ == "__main__":
    unittest.main(verbosity=2)

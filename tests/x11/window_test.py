"""The editor as a window among others on a desktop with a tray host: sent to the tray by the
minimize button and brought back whole, the focus kept through its dialogs, its dialogs on top of
it and off the taskbar, one save question on closing, and a tray menu that stays on screen with
many environments."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import (TestWindows, Zorvek, click_at, find_windows, root_geometry, tray_icon,
                     wait_for, xdotool)

BINARY, TEST_WINDOWS, XDND_DROP = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]

SCREEN = (1280, 800)


def xprop(window, *names):
    return subprocess.run(["xprop", "-id", str(window), *names], capture_output=True, text=True,
                          timeout=10).stdout


def viewable(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                         timeout=10).stdout
    return "IsViewable" in out


def brightness(window):
    """The mean brightness (0 black .. 1 white) of what the window shows."""
    with tempfile.NamedTemporaryFile(suffix=".png") as picture:
        subprocess.run(["import", "-window", str(window), picture.name], check=True, timeout=20)
        out = subprocess.run(["convert", picture.name, "-colorspace", "gray", "-format",
                              "%[fx:mean]", "info:"], capture_output=True, text=True,
                             check=True, timeout=20).stdout
    return float(out)


def active_window():
    return xdotool("getactivewindow", check=False)


class EditorWindow(unittest.TestCase):
    """The editor shown from the tray, with another program's window open behind it."""

    def setUp(self):
        self.other = TestWindows(TEST_WINDOWS, ("-", "zv Other Program"))
        self.app = Zorvek(BINARY, "[仕事]\r\nexe0=/etc/hosts\r\n[遊び]\r\n".encode("cp932"))
        self.app.start()
        self.icon = tray_icon()
        self.icon_windows = set(self.app.visible_windows())
        self.window = self.restore()

    def tearDown(self):
        self.app.stop()
        self.other.stop()

    def restore(self):
        click_at(*self.icon, repeat=2)
        window = self.app.main_window()
        wait_for(lambda: active_window() == window, 10, "the editor to be active")
        return window

    def assert_shown_whole(self, window):
        wait_for(lambda: "SKIP_TASKBAR" in xprop(window, "_NET_WM_STATE"), 5,
                 "the editor to stay off the taskbar")
        # Unpainted, it would show black.
        wait_for(lambda: brightness(window) > 0.3, 5, "the editor to be drawn")

    def assert_in_tray(self):
        wait_for(lambda: not viewable(self.window), 5, "the editor to leave the screen")
        time.sleep(0.8)
        self.assertFalse(viewable(self.window), "the editor came back as a ghost")
        self.assertEqual(set(self.app.visible_windows()) - self.icon_windows, set())

    def make_a_change(self):
        """A file dropped on the editor: an unsaved change to the environment."""
        x, y, _, height = root_geometry(self.window)
        drop = subprocess.run([XDND_DROP, "--timeout", "20", "--x", str(x + 40),
                               "--y", str(y + height - 40), "/etc/hostname"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(drop.returncode, 0, drop.stderr)

    def question_box(self):
        return wait_for(lambda: find_windows("Zorvek"), 10, "the save question")[0]

    def test_minimize_sends_the_editor_to_the_tray_and_it_comes_back_drawn(self):
        for _ in range(2):  # and once more: the state left by the first round
            xdotool("windowminimize", self.window)
            self.assert_in_tray()
            self.assertEqual(self.restore(), self.window)
            self.assert_shown_whole(self.window)

    def test_minimize_with_unsaved_changes_asks_from_the_tray(self):
        self.make_a_change()
        xdotool("windowminimize", self.window)
        box = self.question_box()
        wait_for(lambda: not viewable(self.window), 5, "the editor to leave the screen")
        wait_for(lambda: active_window() == box, 5, "the question to take the focus")
        xdotool("key", "n")
        wait_for(lambda: not find_windows("Zorvek"), 5, "the question to close")
        self.assert_in_tray()
        self.restore()
        self.assert_shown_whole(self.window)

    def test_closing_with_unsaved_changes_asks_once_while_the_editor_is_shown(self):
        self.make_a_change()
        subprocess.run(["wmctrl", "-i", "-c", self.window], check=True, timeout=10)
        box = self.question_box()
        self.assertTrue(viewable(self.window), "asked after the editor disappeared")
        self.assertIn(f"window id # {int(self.window):#x}", xprop(box, "WM_TRANSIENT_FOR"))
        wait_for(lambda: active_window() == box, 5, "the question to take the focus")
        xdotool("key", "n")
        self.assert_in_tray()
        time.sleep(0.5)
        self.assertEqual(find_windows("Zorvek"), [], "asked a second time")

    def test_the_focus_returns_to_the_editor_after_each_dialog(self):
        # The menu bar: ファイル(&F), 編集, 設定, ヘルプ(&H); 設定 is reached from ヘルプ.
        dialogs = [
            ("the version dialog", "バージョン情報", ["alt+h", "v"], "Escape"),
            ("the name dialog", "名前を付けて保存", ["alt+h", "Left", "Down", "Return"], "Escape"),
            # 環境削除 asks first; ログを保存する and ログイン時に起動 come after it.
            ("a message box", "Zorvek", ["alt+h", "Left", "Up", "Up", "Up", "Return"], "n"),
        ]
        for what, title, keys, close in dialogs:
            with self.subTest(what):
                xdotool("windowactivate", "--sync", self.window)
                for key in keys:
                    xdotool("key", key)
                    time.sleep(0.2)
                dialog = wait_for(lambda: find_windows(title), 10, what)[0]
                wait_for(lambda: active_window() == dialog, 5, f"{what} to take the focus")
                self.assertIn(f"window id # {int(self.window):#x}", xprop(dialog, "WM_TRANSIENT_FOR"))
                self.assertIn("SKIP_TASKBAR", xprop(dialog, "_NET_WM_STATE"))
                # Each is as large as it needs to be.
                self.assertNotIn("MAXIMIZE", xprop(dialog, "_NET_WM_ALLOWED_ACTIONS"))
                xdotool("key", close)
                wait_for(lambda: not find_windows(title), 5, f"{what} to close")
                wait_for(lambda: active_window() == self.window, 5,
                         f"the focus to return to the editor after {what}")
                time.sleep(0.3)
                self.assertEqual(active_window(), self.window)


class ManyEnvironments(unittest.TestCase):
    """100 environments, one of them with a very long name, in the tray menu."""

    LONG = "とても長い名前の環境" * 12

    def setUp(self):
        self.windows = TestWindows(TEST_WINDOWS, ("-", "zv Last One"))
        names = [self.LONG] + [f"環境 {i:03}" for i in range(2, 100)]
        ini = "".join(f"[{name}]\r\n" for name in names) + "[最後]\r\nkill0=zv Last\r\n"
        self.app = Zorvek(BINARY, ini.encode("cp932")).start()
        self.icon = tray_icon()
        self.icon_windows = set(self.app.visible_windows())

    def tearDown(self):
        self.app.stop()
        self.windows.stop()

    def open_menu(self):
        click_at(*self.icon, button=3)
        menu = wait_for(lambda: list(set(self.app.visible_windows()) - self.icon_windows), 5,
                        "the tray menu")[0]
        time.sleep(0.3)
        return menu

    def test_the_menu_stays_on_screen_and_reaches_every_environment(self):
        menu = self.open_menu()
        x, y, width, height = root_geometry(menu)
        self.assertGreaterEqual(x, 0)
        self.assertGreaterEqual(y, 0)
        self.assertLessEqual(x + width, SCREEN[0])
        self.assertLessEqual(y + height, SCREEN[1])
        # One column, the long name cut short.
        self.assertLess(width, SCREEN[0] // 2)
        if os.environ.get("ZORVEK_SHOTS"):
            subprocess.run(["import", "-window", "root",
                            os.path.join(os.environ["ZORVEK_SHOTS"], "tray-menu-100.png")])

        # Up from the top goes round to the last environment.
        xdotool("key", "Up")
        xdotool("key", "Return")
        self.assertEqual(self.windows.wait_closes(1), [0])

        # 設定, the first item, is on screen at the top of the menu.
        menu = self.open_menu()
        x, y, width, _ = root_geometry(menu)
        click_at(x + width // 2, y + 12)
        self.app.main_window()


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The program's main job on a real desktop: from the tray menu, one click switches environments,
closing real windows, opening files through the desktop's default application and logging."""
import datetime
import os
import subprocess
import sys
import time
import unittest

from desktop import (DefaultApplication, TestWindows, Zorvek, click_at, find_windows, tray_icon,
                     wait_for, xdotool)

BINARY, TEST_WINDOWS, PING_PROBE = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]


class TraySwitchTest(unittest.TestCase):
    def setUp(self):
        self.apps = DefaultApplication()
        self.windows = TestWindows(TEST_WINDOWS, ("-", "zv Alpha Editor"), ("-", "zv Beta Mail"),
                                   ("hidden", "zv Gamma Term"), ("-", "zv Alpha Viewer"))
        self.docs = os.path.join(self.apps.root, "docs")
        os.makedirs(self.docs)
        for name in ("one.zvtest", "two.zvtest"):
            with open(os.path.join(self.docs, name), "wb") as f:
                f.write(b"zv\0")  # an empty file would be taken for plain text
        ini = ("[first]\r\nexe0=/nowhere\r\n"
               "[second]\r\nkill0=zv Alpha\r\nkill1=zv Gamma\r\nkill2=zv Nothing\r\n"
               f"exe0={self.docs}/one.zvtest\r\nexe1={self.docs}/two.zvtest\r\n"
               "[third]\r\n[Zorveksystem]\r\nmake_log_flg=1\r\n")
        self.app = Zorvek(BINARY, ini.encode("cp932"))
        self.app.start(env=self.apps.env)

    def tearDown(self):
        self.app.stop()
        self.windows.stop()
        self.apps.remove()

    def test_a_click_in_the_tray_menu_switches_and_the_icon_brings_the_window_back(self):
        x, y = tray_icon()
        self.assertEqual(find_windows("Zorvek ( 環境設定 )"), [], "starts in the tray")

        self.app.open_tray_menu()
        # 設定, バージョン情報, ヘルプ, バイバイ, then the environments after the separator.
        for _ in range(6):
            xdotool("key", "Down")
        xdotool("key", "Return")

        # The top-most Alpha (the one opened last), then the hidden Gamma.
        self.assertEqual(self.windows.wait_closes(2), [3, 2])
        opened = wait_for(lambda: len(self.apps.opened()) == 2 and self.apps.opened(), 10,
                          "both documents opened")
        # Each document opens in a process of its own, so they may record in either order; the
        # order of the launches themselves is in the log below.
        self.assertEqual(sorted(opened), [[self.docs, f"{self.docs}/one.zvtest"],
                                          [self.docs, f"{self.docs}/two.zvtest"]])
        self.assertEqual(self.windows.wait_closes(3, timeout=0.3), [3, 2],
                         "nothing else was asked to close")

        log = os.path.join(self.app.dir, "zorvek" + datetime.date.today().strftime("%y%m%d") + ".log")
        with open(log, "rb") as f:
            lines = f.read().decode("cp932").split("\r\n")
        words = [(line[:3], line[25:]) for line in lines if line]
        self.assertEqual(words, [("終了[", "zv Alpha"), ("終了[", "zv Gamma"),
                                 ("終了[", "zv Nothing"), ("起動[", f"{self.docs}/one.zvtest"),
                                 ("起動[", f"{self.docs}/two.zvtest")])

        click_at(x, y, repeat=2)
        window = self.app.main_window()
        state = xdotool("getwindowname", window)
        self.assertEqual(state, "Zorvek ( 環境設定 )")

        wait_for(lambda: "SKIP_TASKBAR" in subprocess.run(
            ["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout,
            5, "the window to leave the taskbar")


class StubbornWindowsTest(unittest.TestCase):
    """Windows that ignore the close request, or cannot be asked, neither hold the program nor
    cost more than one wait together; nothing is killed."""

    def setUp(self):
        self.apps = DefaultApplication()
        self.windows = TestWindows(TEST_WINDOWS, ("ignore", "zv Mule 0"), ("ignore", "zv Mule 1"),
                                   ("ignore", "zv Mule 2"), ("nodelete", "zv Deaf"),
                                   ("-", "zv Plain"))
        self.doc = os.path.join(self.apps.root, "one.zvtest")
        with open(self.doc, "wb") as f:
            f.write(b"zv\0")
        ini = ("[first]\r\nexe0=/nowhere\r\n"
               "[stubborn]\r\nkill0=zv Mule\r\nkill1=zv Deaf\r\nkill2=zv Mule\r\n"
               f"kill3=zv Plain\r\nkill4=zv Mule\r\nexe0={self.doc}\r\n"
               "[Zorveksystem]\r\nmake_log_flg=1\r\n")
        self.app = Zorvek(BINARY, ini.encode("cp932"))
        self.app.start(env=self.apps.env)

    def tearDown(self):
        self.app.stop()
        self.windows.stop()
        self.apps.remove()

    def test_the_program_answers_while_the_switch_waits_for_the_windows(self):
        tray_icon()
        main_window = self.app.main_window(only_visible=False)
        self.app.open_tray_menu()
        for _ in range(6):
            xdotool("key", "Down")
        # The program is pinged every few milliseconds from before the click to after the switch.
        probe = subprocess.Popen([PING_PROBE, main_window, "2500"], stdout=subprocess.PIPE,
                                 text=True)
        time.sleep(0.2)
        xdotool("key", "Return")
        started = time.monotonic()
        opened = wait_for(self.apps.opened, 5, "the document opened")
        launched = time.monotonic()
        lines = probe.communicate(timeout=10)[0].split("\n")
        answers = [int(line.split()[1]) / 1000 for line in lines if line.startswith("answer ")]
        summary = dict(zip(*[iter(lines[-2].split())] * 2))

        self.assertEqual(summary["pings"], summary["answered"], "a ping went unanswered")
        # A program held while the switch waits answers nothing then, and all at once after.
        during = [t for t in answers if started + 0.1 < t < launched - 0.1]
        self.assertGreater(len(during), 3, "the event loop was held")
        self.assertEqual(opened, [[self.apps.root, self.doc]])
        # Three windows that ignore the request cost one wait of half a second, not three.
        self.assertGreater(launched - started, 0.5, "the launch waited for the windows")
        self.assertLess(launched - started, 1.2)
        self.assertEqual(sorted(self.windows.wait_closes(4)), [0, 1, 2, 4])
        self.assertEqual(self.windows.wait_closes(5, timeout=0.3), self.windows.closed[:4],
                         "the window that takes no request was not asked")
        self.assertIsNone(self.windows.proc.poll(), "the program of the windows was killed")
        self.assertEqual(len(find_windows("zv Deaf")), 1)
        self.assertEqual(len(find_windows("zv Mule 0")), 1)

        # Its log line is written all the same, in its place.
        log = os.path.join(self.app.dir, "zorvek" + datetime.date.today().strftime("%y%m%d") + ".log")
        with open(log, "rb") as f:
            lines = f.read().decode("cp932").split("\r\n")
        self.assertEqual([line[25:] for line in lines if line],
                         ["zv Mule", "zv Deaf", "zv Mule", "zv Plain", "zv Mule", self.doc])


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""`zorvek --switch` and `--list` on a Wayland desktop with no X server at all (a headless sway,
KWin or GNOME Shell: scripts/*-testbed): the switch closes the first matching native Wayland window of each kill
entry, leaves the others, and reports a window that ignores the request as still open."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from processes import PrintingProcess

BINARY, TEST_TOPLEVELS = sys.argv[1], sys.argv[2]
del sys.argv[1:3]


class Windows(PrintingProcess):
    """test_toplevels: native Wayland windows, and the close requests they received."""

    def __init__(self, *titles):
        super().__init__([TEST_TOPLEVELS, *titles], stdin=True)
        assert self.read_until(lambda: "ready" in self.lines), "the windows did not open"

    def closes(self, count):
        def found():
            return [line[6:] for line in self.lines if line.startswith("close ")]
        self.read_until(lambda: len(found()) >= count, 5.0)
        self.read_until(lambda: False, 0.3)  # and nothing more
        return found()


class WaylandCommandLineTest(unittest.TestCase):
    def setUp(self):
        self.assertNotIn("DISPLAY", os.environ)
        self.dir = tempfile.mkdtemp(prefix="zorvek-wayland.")
        self.exe = os.path.join(self.dir, "zorvek")
        shutil.copy2(BINARY, self.exe)
        ini = ("[work]\r\nkill0=wl Alpha\r\nkill1=wl Alpha\r\nkill2=wl Stubborn\r\n"
               "kill3=wl Nowhere\r\n"
               "[play]\r\nkill0=wl Beta\r\n"
               "[Zorveksystem]\r\nmake_log_flg=0\r\n")
        with open(os.path.join(self.dir, "joutai.INI"), "wb") as f:
            f.write(ini.encode("cp932"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def zorvek(self, *args):
        return subprocess.run([self.exe, *args], cwd=self.dir, capture_output=True, timeout=30)

    def test_switch_closes_the_first_match_of_each_entry(self):
        # Opened in this order; the newest is on top, so the second Alpha is the first match.
        windows = Windows("wl Alpha Editor", "wl Beta Mail", "--keep", "wl Stubborn Term",
                          "wl Alpha Notes")
        try:
            started = time.monotonic()
            done = self.zorvek("--switch", "work")
            took = time.monotonic() - started
            self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
            self.assertEqual(windows.closes(3),
                             ["wl Alpha Notes", "wl Alpha Editor", "wl Stubborn Term"])
            report = done.stdout.decode("utf-8", errors="replace").splitlines()
            self.assertEqual(len(report), 4, report)
            for line, title in zip(report, ["wl Alpha Notes", "wl Alpha Editor",
                                            "wl Stubborn Term", "wl Nowhere"]):
                self.assertIn(title, line)
            # Closed, closed, still open, no match.
            self.assertEqual(["閉じました" in line for line in report],
                             [True, True, False, False], report)
            self.assertNotEqual(report[2].split(":")[1], report[3].split(":")[1])
            # One wait for all, bounded: the window that stays open costs 500 ms, not more.
            self.assertLess(took, 5.0)
        finally:
            windows.stop()

    def test_list_needs_no_display(self):
        done = self.zorvek("--list")
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        self.assertEqual(done.stdout.decode().split(), ["work", "play"])


if __name__ == "__main__":
    unittest.main()

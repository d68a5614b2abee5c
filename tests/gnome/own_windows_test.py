"""The real program in a GNOME Shell session whose window list comes from the stand-in of the
shell (standin_shell.js, running the extension's own service code) while its windows are on the
private X desktop of scripts/testbed, as a Qt program on XWayland: a switch whose kill list names
its editor, listed with the program's process, closes the editor in-process and sends the shell no
close request. An extension from an older Zorvek tells no process: the close then goes through
the shell."""
import os
import subprocess
import sys
import unittest

from desktop import MAIN_TITLE, Zorvek, find_windows, tray_icon, wait_for
from processes import PrintingProcess

BINARY, STANDIN, SERVICE = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]


class StandinShell(PrintingProcess):
    """The stand-in on the session bus as org.gnome.Shell, and what it printed."""

    def __init__(self, *args):
        super().__init__(["gjs", STANDIN, SERVICE, *args], stdin=True)
        assert self.read_until(lambda: self.lines.count("ready") == 1), "the stand-in did not start"

    def tell(self, line):
        readies = self.lines.count("ready")
        super().tell(line)
        assert self.read_until(lambda: self.lines.count("ready") > readies), line

    def close_requests(self):
        self.read_until(lambda: False, timeout=0.3)  # late ones
        return [l[len("close "):] for l in self.lines if l.startswith("close ")]


class OwnWindowsOnGnomeTest(unittest.TestCase):
    def switch_with_editor_listed(self, *standin_args):
        """Shows the editor, lists it in the stand-in with the program's process, switches to an
        environment whose kill list names it; the switch's report and the stand-in."""
        shell = StandinShell(*standin_args)
        self.addCleanup(shell.stop)
        ini = "[work]\r\nkill0=環境設定\r\n[Zorveksystem]\r\nmake_log_flg=0\r\n"
        app = Zorvek(BINARY, ini.encode("cp932"))
        self.addCleanup(app.stop)
        env = dict(os.environ, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME",
                   WAYLAND_DISPLAY="zorvek-no-such-display", QT_QPA_PLATFORM="xcb")
        app.start(env=env)
        # With a tray the program starts in it; --show brings the editor up.
        tray_icon()
        subprocess.run([app.exe, "--show"], cwd=app.dir, env=env, check=True, timeout=30,
                       capture_output=True)
        app.main_window()
        shell.tell(f"pid {app.proc.pid} {MAIN_TITLE}")
        done = subprocess.run([app.exe, "--switch", "work"], cwd=app.dir, env=env,
                              capture_output=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        self.assertIsNone(app.proc.poll(), "still running")
        return done.stdout.decode("utf-8", errors="replace"), shell

    def test_own_editor_is_closed_in_process(self):
        report, shell = self.switch_with_editor_listed()
        self.assertIn("閉じました", report)
        self.assertEqual(shell.close_requests(), [])
        # Closed in-process, the editor went to the tray.
        wait_for(lambda: not find_windows(MAIN_TITLE), 10, "the editor to go")

    def test_with_an_older_extension_the_shell_closes_it(self):
        _, shell = self.switch_with_editor_listed("--older")
        self.assertEqual(shell.close_requests(), [MAIN_TITLE])
        self.assertTrue(find_windows(MAIN_TITLE), "the stand-in's close leaves the editor open")


if __name__ == "__main__":
    unittest.main()

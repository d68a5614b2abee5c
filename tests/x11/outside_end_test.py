"""The real program ended from outside: by SIGTERM, SIGINT or SIGHUP, and by the loss of its X
display. It stores its window settings, keeps unsaved edits aside in joutai_unsaved.INI (never in
joutai.INI's environments) and offers them at the next start."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import Zorvek, find_windows, root_geometry, wait_for, xdotool

BINARY, XDND_DROP = sys.argv[1], sys.argv[2]
del sys.argv[1:3]

INI = "[仕事]\r\nexe0=/etc/hosts\r\n[遊び]\r\nkill0=Game\r\n".encode("cp932")
SETTING_KEYS = ["make_log_flg", "form_width", "form_height", "active_height", "kill_height",
                "split_top"]


class OutsideEndTest(unittest.TestCase):
    def setUp(self):
        self.files = tempfile.mkdtemp(prefix="zorvek-end.")
        self.report = os.path.join(self.files, "報告 書.txt")
        with open(self.report, "w") as f:
            f.write("report\n")
        self.app = Zorvek(BINARY, INI)
        self.kept = os.path.join(self.app.dir, "joutai_unsaved.INI")

    def tearDown(self):
        self.app.stop()
        shutil.rmtree(self.files, ignore_errors=True)

    def drop_report(self, env=None):
        """Drops the report file on the main window: an unsaved change of 仕事."""
        window = self.app.main_window(timeout=30)
        x, y, _, height = root_geometry(window)
        drop = subprocess.run([XDND_DROP, "--timeout", "20", "--x", str(x + 40),
                               "--y", str(y + height - 40), self.report],
                              capture_output=True, text=True, timeout=60, env=env)
        self.assertEqual(drop.returncode, 0, drop.stderr)
        # The file is added once the drop is through; give the program a moment for it.
        time.sleep(1)

    def kept_bytes(self):
        with open(self.kept, "rb") as f:
            return f.read()

    def assert_settings_stored_and_environments_intact(self):
        ini = self.app.read_ini()
        self.assertTrue(ini.startswith(INI + b"[Zorveksystem]\r\n"), ini)
        keys = [line.split(b"=")[0].decode() for line in ini[len(INI):].split(b"\r\n")[1:] if line]
        self.assertEqual(keys, SETTING_KEYS)

    def expected_kept(self):
        return ("[kept1]\r\nkankyou_name=仕事\r\nstored_flg=1\r\nexe0=/etc/hosts\r\n"
                f"exe1={self.report}\r\n").encode("cp932")

    def end_by_signal_with_a_change(self, sig=signal.SIGTERM):
        self.app.start()
        self.drop_report()
        self.app.proc.send_signal(sig)
        self.assertEqual(self.app.wait_exit(timeout=30), 0)

    def answer_question(self, keys):
        """Answers the message box titled Zorvek by keys, once it is on screen and has the focus."""
        def answered():
            boxes = find_windows("Zorvek")
            if not boxes:
                return False
            try:
                xdotool("windowactivate", "--sync", boxes[0])
                xdotool("key", keys)
            except RuntimeError:  # mapped again meanwhile: look for it anew
                return False
            return True
        wait_for(answered, 30, "the question")
        wait_for(lambda: not find_windows("Zorvek"), 10, "the question to go")

    def test_a_signal_stores_the_settings_and_keeps_the_edits_aside(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                with open(self.app.ini, "wb") as f:
                    f.write(INI)
                if os.path.exists(self.kept):
                    os.remove(self.kept)
                self.end_by_signal_with_a_change(sig)
                self.assert_settings_stored_and_environments_intact()
                self.assertEqual(self.kept_bytes(), self.expected_kept())

    def test_a_signal_while_the_save_question_is_open_ends_without_an_answer(self):
        self.app.start()
        self.drop_report()
        self.app.open_menu("alt+f")
        xdotool("key", "e")
        wait_for(lambda: find_windows("Zorvek"), 30, "the save question")
        self.app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(timeout=30), 0)
        self.assert_settings_stored_and_environments_intact()
        self.assertEqual(self.kept_bytes(), self.expected_kept())

    def test_a_second_signal_right_after_the_first_never_loses_the_edits(self):
        # The second comes while the first is being acted on: a few milliseconds later, with the
        # save question open or not. It may end the program early, never before the edits are
        # kept aside whole.
        tries = int(os.environ.get("ZORVEK_SECOND_SIGNAL_TRIES", "20"))
        lost = []
        for attempt in range(tries):
            with open(self.app.ini, "wb") as f:
                f.write(INI)
            if os.path.exists(self.kept):
                os.remove(self.kept)
            self.app.start()
            self.drop_report()
            if attempt % 2:
                self.app.open_menu("alt+f")
                xdotool("key", "e")
                wait_for(lambda: find_windows("Zorvek"), 30, "the save question")
            self.app.proc.send_signal(signal.SIGTERM)
            time.sleep((attempt % 5) / 1000)
            self.app.proc.send_signal(signal.SIGTERM)
            self.app.wait_exit(timeout=30)
            if not os.path.exists(self.kept) or self.kept_bytes() != self.expected_kept():
                lost.append(attempt)
            self.assertEqual([n for n in os.listdir(self.app.dir) if ".tmp" in n], [], attempt)
        print(f"second signal: {len(lost)} of {tries} tries lost the edits", file=sys.stderr)
        self.assertEqual(lost, [])

    def test_the_next_start_restores_the_kept_edits(self):
        self.end_by_signal_with_a_change()
        self.app.start()
        self.answer_question("Return")  # Yes: restore
        # They are unsaved changes again: ending asks, and Yes saves them into 仕事.
        self.app.open_menu("alt+f")
        xdotool("key", "e")
        self.answer_question("Return")
        self.assertEqual(self.app.wait_exit(timeout=30), 0)
        ini = self.app.read_ini()
        self.assertTrue(ini.startswith(f"[仕事]\r\nexe0=/etc/hosts\r\nexe1={self.report}\r\n"
                                       "[遊び]\r\nkill0=Game\r\n".encode("cp932")), ini)
        # Nothing kept aside: no file left beside joutai.INI.
        self.assertFalse(os.path.exists(self.kept))

    def test_the_next_start_can_discard_the_kept_edits(self):
        self.end_by_signal_with_a_change()
        self.app.start()
        self.answer_question("alt+n")  # No: discard
        # Nothing is left to ask about.
        self.assertEqual(self.app.quit_by_menu(), 0)
        self.assert_settings_stored_and_environments_intact()
        # Nothing kept aside: no file left beside joutai.INI.
        self.assertFalse(os.path.exists(self.kept))
        # And nothing is offered again.
        self.app.start()
        self.app.main_window(timeout=30)
        self.assertFalse(find_windows("Zorvek"))
        self.assertEqual(self.app.quit_by_menu(), 0)

    def test_losing_the_display_keeps_the_edits_aside(self):
        # A display of its own, so that killing it leaves the test bed's alone.
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_fd,),
                                stderr=subprocess.DEVNULL)
        os.close(write_fd)
        try:
            with os.fdopen(read_fd) as f:
                display = ":" + f.readline().strip()
            env = dict(os.environ, DISPLAY=display)
            outer = os.environ["DISPLAY"]
            os.environ["DISPLAY"] = display  # for the helpers' xdotool
            log = os.path.join(self.files, "zorvek.log")
            try:
                with open(log, "wb") as err:
                    self.app.proc = subprocess.Popen([self.app.exe], cwd=self.app.dir, env=env,
                                                     stdout=subprocess.DEVNULL, stderr=err)
                try:
                    self.drop_report(env)
                    # A change that no command notes, only the loop's idle moments.
                    xdotool("windowsize", self.app.main_window(), "700", "500")
                    wait_for(lambda: root_geometry(self.app.main_window())[2:] == (700, 500), 10,
                             "the new size")
                    time.sleep(0.5)
                except Exception:
                    with open(log) as f:
                        print(f"exit {self.app.proc.poll()}, stderr:\n{f.read()}", file=sys.stderr)
                    raise
            finally:
                os.environ["DISPLAY"] = outer
            xvfb.kill()
            xvfb.wait()
            self.assertNotEqual(self.app.wait_exit(timeout=30), None)
        finally:
            if xvfb.poll() is None:
                xvfb.kill()
                xvfb.wait()
        self.assert_settings_stored_and_environments_intact()
        self.assertIn(b"form_width=700\r\nform_height=500\r\n", self.app.read_ini())
        self.assertEqual(self.kept_bytes(), self.expected_kept())


if __name__ == "__main__":
    unittest.main(verbosity=2)

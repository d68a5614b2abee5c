"""The command line on a real desktop: `zorvek --switch` handed over to the copy running with the
same joutai.INI (over the session bus, and over a local socket where there is none), done by the
command itself when none runs, refused for an unknown name, cancelled at the running copy's save
question; a second plain start shows the running copy's editor; a copy in another folder, with
its own joutai.INI, is left alone."""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import (DefaultApplication, TestWindows, Zorvek, click_at, find_windows, tray_icon,
                     wait_for, xdotool)

BINARY, TEST_WINDOWS, XDND_DROP = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]

MAIN_TITLE = "Zorvek ( 環境設定 )"
# A bus address that leads nowhere: the session bus is configured but cannot be reached, so both
# processes fall back to the socket (and no D-Bus library starts a bus of its own).
NO_BUS = "unix:path=/nonexistent/zorvek-no-bus"


def log_name():
    return "zorvek" + datetime.date.today().strftime("%y%m%d") + ".log"


def log_words(folder):
    with open(os.path.join(folder, log_name()), "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    return [(line[:2], line[25:]) for line in lines if line]


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.apps = DefaultApplication()
        self.windows = TestWindows(TEST_WINDOWS, ("-", "zv Alpha Editor"), ("-", "zv Beta Mail"),
                                   ("hidden", "zv Gamma Term"))
        self.docs = os.path.join(self.apps.root, "docs")
        os.makedirs(self.docs)
        with open(os.path.join(self.docs, "one.zvtest"), "wb") as f:
            f.write(b"zv\0")
        ini = ("[遊び]\r\nkill0=zv Beta\r\n"
               "[仕事]\r\nkill0=zv Alpha\r\nkill1=zv Gamma\r\n"
               f"exe0={self.docs}/one.zvtest\r\n"
               "[Zorveksystem]\r\nmake_log_flg=1\r\n")
        self.app = Zorvek(BINARY, ini.encode("cp932"))
        # The command runs from a folder of its own: the log shows which process did the switch.
        self.elsewhere = tempfile.mkdtemp(prefix="zorvek-cwd.")
        self.env = dict(self.apps.env)

    def tearDown(self):
        self.app.stop()
        self.windows.stop()
        self.apps.remove()
        shutil.rmtree(self.elsewhere, ignore_errors=True)

    def command(self, *args, env=None, timeout=30):
        return subprocess.run([self.app.exe, *args], cwd=self.elsewhere, env=env or self.env,
                              capture_output=True, timeout=timeout)

    def start_running_copy(self):
        self.app.start(env=self.env)
        tray_icon()
        self.assertEqual(find_windows(MAIN_TITLE), [], "starts in the tray")

    def assert_switched_by(self, folder):
        self.assertEqual(self.windows.wait_closes(2), [0, 2])
        opened = wait_for(lambda: self.apps.opened(), 10, "the document opened")
        self.assertEqual(opened, [[self.docs, f"{self.docs}/one.zvtest"]])
        self.assertEqual(log_words(folder), [("終了", "zv Alpha"), ("終了", "zv Gamma"),
                                             ("起動", f"{self.docs}/one.zvtest")])

    def assert_report(self, done):
        lines = done.stdout.decode().splitlines()
        self.assertEqual(len(lines), 3, lines)
        self.assertIn("zv Alpha", lines[0])
        self.assertIn("zv Gamma", lines[1])
        self.assertIn("one.zvtest", lines[2])

    def check_handed_over(self):
        self.start_running_copy()
        done = self.command("--switch", "仕事")
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assert_report(done)
        self.assert_switched_by(self.app.dir)
        self.assertFalse(os.path.exists(os.path.join(self.elsewhere, log_name())),
                         "the command switched by itself")
        self.assertIsNone(self.app.proc.poll(), "the running copy goes on")
        self.assertEqual(self.windows.wait_closes(3, timeout=0.3), [0, 2])

    def test_switch_is_handed_to_the_running_copy_over_the_session_bus(self):
        self.check_handed_over()

    def test_switch_is_handed_to_the_running_copy_over_a_socket_without_a_bus(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = NO_BUS
        self.check_handed_over()
        sockets = os.listdir(os.path.join(os.environ["XDG_RUNTIME_DIR"], "zorvek"))
        self.assertTrue(any(name.endswith(".sock") for name in sockets), sockets)

    def test_switch_with_none_running_is_done_by_the_command_without_a_window(self):
        done = self.command("--switch", "仕事")
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assert_report(done)
        self.assert_switched_by(self.elsewhere)
        self.assertEqual(find_windows(MAIN_TITLE, only_visible=False), [])
        self.assertEqual(find_windows("Zorvek", only_visible=False), [])

    def test_a_copy_in_another_folder_is_not_handed_over_to(self):
        self.start_running_copy()
        other = Zorvek(BINARY, self.app.read_ini())
        try:
            done = subprocess.run([other.exe, "--switch", "仕事"], cwd=self.elsewhere,
                                  env=self.env, capture_output=True, timeout=30)
            self.assertEqual(done.returncode, 0, done.stderr.decode())
            # Switched by the command itself: its own log, none in the running copy's folder.
            self.assert_switched_by(self.elsewhere)
            self.assertFalse(os.path.exists(os.path.join(self.app.dir, log_name())))
        finally:
            other.stop()

    def test_an_unknown_name_is_refused_and_nothing_is_closed_or_opened(self):
        for running in (False, True):
            if running:
                self.start_running_copy()
            done = self.command("--switch", "休み")
            self.assertEqual(done.returncode, 1, running)
            self.assertEqual(done.stdout, b"")
            self.assertIn("「休み」はありません", done.stderr.decode())
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])
        self.assertEqual(self.apps.opened(), [])
        self.assertIsNone(self.app.proc.poll())

    def test_the_file_replaced_or_edited_while_running_is_followed_by_the_tray_and_the_command(self):
        self.start_running_copy()
        # Replaced by rename, as a copy from elsewhere or an editor's save does: a third
        # environment, 休み, closes the hidden zv Gamma.
        ini = ("[遊び]\r\nkill0=zv Beta\r\n[仕事]\r\nkill0=zv Alpha\r\n"
               "[休み]\r\nkill0=zv Gamma\r\n[Zorveksystem]\r\nmake_log_flg=1\r\n")
        with open(self.app.ini + ".new", "wb") as f:
            f.write(ini.encode("cp932"))
        os.replace(self.app.ini + ".new", self.app.ini)
        time.sleep(1)
        x, y = tray_icon()
        click_at(x, y, button=3)
        time.sleep(0.5)
        # 設定, バージョン情報, ヘルプ, バイバイ, then the third environment after the separator.
        for _ in range(7):
            xdotool("key", "Down")
        xdotool("key", "Return")
        self.assertEqual(self.windows.wait_closes(1), [2])

        # Then written in place: 週末 closes zv Beta, switched by the running copy.
        with open(self.app.ini, "ab") as f:
            f.write("[週末]\r\nkill0=zv Beta\r\n".encode("cp932"))
        done = self.command("--switch", "週末")
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(self.windows.wait_closes(2), [2, 1])
        self.assertEqual(log_words(self.app.dir), [("終了", "zv Gamma"), ("終了", "zv Beta")])

    def test_switch_with_none_running_needs_no_display(self):
        env = dict(self.env)
        env.pop("DISPLAY")
        done = self.command("--switch", "仕事", env=env)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        # No window can be reached: nothing closed, the launch list opened all the same.
        self.assertEqual(len(done.stdout.decode().splitlines()), 3)
        wait_for(lambda: self.apps.opened(), 10, "the document opened")
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])

    def test_list_needs_no_display_and_keeps_the_files_order(self):
        env = dict(self.env)
        env.pop("DISPLAY")
        done = self.command("--list", env=env)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(done.stdout.decode().splitlines(), ["遊び", "仕事"])

    def test_a_second_start_shows_the_running_editor_instead_of_a_second_icon(self):
        self.start_running_copy()
        started = time.monotonic()
        second = self.command(timeout=20)
        self.assertEqual(second.returncode, 0, second.stderr.decode())
        self.assertLess(time.monotonic() - started, 10)
        window = self.app.main_window()
        self.assertIn(window, xdotool("search", "--onlyvisible", "--pid", str(self.app.proc.pid)))
        # --show does the same once the editor is back in the tray.
        self.app.open_menu("alt+f")
        xdotool("key", "c")  # 閉じる
        wait_for(lambda: not find_windows(MAIN_TITLE), 10, "the editor to go to the tray")
        self.assertEqual(self.command("--show").returncode, 0)
        self.app.main_window()

    def switch_at_the_save_question(self):
        """Makes an unsaved change in the running copy's editor and starts a switch, which waits
        at the save question: the command and the question's window."""
        self.start_running_copy()
        self.assertEqual(self.command("--show").returncode, 0)
        window = self.app.main_window()
        # An unsaved change: a file dropped on the editor.
        x, y = (int(v) for v in xdotool("getwindowgeometry", "--shell", window)
                .replace("=", " ").split()[3:6:2])
        drop = subprocess.run([XDND_DROP, "--timeout", "20", "--x", str(x + 40), "--y",
                               str(y + 300), f"{self.docs}/one.zvtest"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(drop.returncode, 0, drop.stderr)

        started = time.monotonic()
        command = subprocess.Popen([self.app.exe, "--switch", "仕事"], cwd=self.elsewhere,
                                   env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        question = wait_for(lambda: [w for w in find_windows("Zorvek") if w != window], 20,
                            "the save question")[0]
        # Left unanswered for a while: the command says what it waits for.
        time.sleep(max(0.3, started + 3.5 - time.monotonic()))
        self.assertIsNone(command.poll(), "the command waits for the answer")
        xdotool("windowactivate", "--sync", question)
        return command, window

    def test_cancel_at_the_running_copys_save_question_fails_the_command(self):
        command, _ = self.switch_at_the_save_question()
        xdotool("key", "Escape")
        _, err = command.communicate(timeout=20)
        self.assertEqual(command.returncode, 3, err.decode())
        self.assertIn("キャンセル", err.decode())
        self.assertEqual(err.decode().count("画面を閉じると続きます"), 1, err.decode())
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])
        self.assertEqual(self.apps.opened(), [])

    def test_a_save_that_fails_at_the_save_question_is_an_error_not_a_cancel(self):
        command, window = self.switch_at_the_save_question()
        os.chmod(self.app.ini, 0o444)
        xdotool("key", "Return")  # はい: the save is refused
        error = wait_for(lambda: [w for w in find_windows("Zorvek") if w != window], 20,
                         "the error box")[0]
        xdotool("windowactivate", "--sync", error)
        xdotool("key", "Return")
        _, err = command.communicate(timeout=20)
        self.assertEqual(command.returncode, 4, err.decode())
        self.assertIn("エラー", err.decode())
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])

    def test_a_switch_waits_until_the_running_copys_dialog_is_closed(self):
        # An entry being typed for the kill list: a switch then would put it into another list.
        self.start_running_copy()
        self.assertEqual(self.command("--show").returncode, 0)
        self.app.open_menu("alt+e")
        xdotool("key", "Up", "Return")  # 終了プロセスを入力して追加…
        dialog = wait_for(lambda: find_windows("終了プロセスの追加"), 10, "the entry dialog")[0]

        command = subprocess.Popen([self.app.exe, "--switch", "仕事"], cwd=self.elsewhere,
                                   env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(self.windows.wait_closes(1, timeout=1.5), [])
        self.assertIsNone(command.poll(), "the command waits for the dialog")
        xdotool("windowactivate", "--sync", dialog)
        xdotool("key", "Escape")
        _, err = command.communicate(timeout=30)
        self.assertEqual(command.returncode, 0, err.decode())
        self.assert_switched_by(self.app.dir)


if __name__ == "__main__":
    unittest.main(verbosity=2)

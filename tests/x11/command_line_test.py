"""The command line on a real desktop: `zorvek --switch` handed over to the copy running with the
same joutai.INI (over the session bus, and over a local socket where there is none), done by the
command itself when none runs, refused for an unknown name, cancelled at the running copy's save
question; a second plain start shows the running copy's editor; a copy in another folder, with
its own joutai.INI, is left alone."""
import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from desktop import (DefaultApplication, TestWindows, Zorvek, find_windows, geometry, tray_icon,
                     wait_for, xdotool)
from processes import read_until_seen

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


def marked_processes(mark):
    """The processes whose environment holds ZORVEK_TEST_MARK=mark."""
    found = []
    for name in os.listdir("/proc"):
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                if f"ZORVEK_TEST_MARK={mark}".encode() in f.read().split(b"\0"):
                    found.append(int(name))
        except (OSError, ValueError):
            continue
    return found


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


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

    def test_without_a_session_bus_no_bus_is_started(self):
        # No bus address and none in XDG_RUNTIME_DIR: the D-Bus libraries would start one for the
        # display, whose daemon outlives Zorvek. A mark in the environment finds what it started.
        mark = "zorvek-bus-test-%d" % os.getpid()
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.env["ZORVEK_TEST_MARK"] = mark
        self.check_handed_over()
        started = [pid for pid in marked_processes(mark) if pid != self.app.proc.pid]
        strays = [(pid, command_of(pid)) for pid in started if "dbus" in command_of(pid)]
        for pid, _ in strays:
            os.kill(pid, signal.SIGKILL)
        self.assertEqual(strays, [])
        sockets = os.listdir(os.path.join(os.environ["XDG_RUNTIME_DIR"], "zorvek"))
        self.assertTrue(any(name.endswith(".sock") for name in sockets), sockets)
        # The programs it starts get the environment it was given.
        self.assertEqual(self.apps.bus_addresses(), ["unset"])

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

        def menu_height():
            menu = self.app.open_tray_menu()
            height = geometry(menu)[3]
            self.app.close_menu(menu)
            return height

        two_environments = menu_height()
        # Replaced by rename, as a copy from elsewhere or an editor's save does: a third
        # environment, 休み, closes the hidden zv Gamma.
        ini = ("[遊び]\r\nkill0=zv Beta\r\n[仕事]\r\nkill0=zv Alpha\r\n"
               "[休み]\r\nkill0=zv Gamma\r\n[Zorveksystem]\r\nmake_log_flg=1\r\n")
        with open(self.app.ini + ".new", "wb") as f:
            f.write(ini.encode("cp932"))
        os.replace(self.app.ini + ".new", self.app.ini)
        self.assertTrue(wait_for(lambda: menu_height() > two_environments, 10, "a longer menu"))
        self.app.open_tray_menu()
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

    def test_mistakes_are_usage_errors_told_plainly_and_nothing_reaches_the_terminal_raw(self):
        cases = [
            # (arguments, exit status, what standard error says)
            (["-x"], 2, "知らないオプションです: -x"),
            # Not text in the locale's encoding (UTF-8 here): said so, not shown as "?".
            (["--switch", b"caf\xe9"], 2, "文字コード (UTF-8) の文字列として正しくありません"),
            # An escape sequence in a name is shown, not obeyed.
            (["--switch", "a\x1b[31mRED\rX"], 1, "「a\\x1B[31mRED\\x0DX」はありません"),
        ]
        env = dict(self.env, LC_ALL="C.UTF-8")
        for args, status, said in cases:
            done = self.command(*args, env=env, timeout=20)
            err = done.stderr.decode(errors="replace")
            self.assertEqual(done.returncode, status, (args, err))
            self.assertIn(said, err, args)
            self.assertNotIn(b"\x1b", done.stdout + done.stderr, args)
            self.assertNotIn(b"\r", done.stdout + done.stderr, args)
        self.assertEqual(find_windows(MAIN_TITLE, only_visible=False), [])

    def test_windows_out_of_reach_are_told_and_the_launch_list_still_runs(self):
        # No display, a display that cannot be opened, GNOME on Wayland without the extension:
        # nothing is closed, nothing is taken for closed, and the launch list opens as usual.
        cases = [("no display", {}, "DISPLAY も WAYLAND_DISPLAY も"),
                 ("dead display", {"DISPLAY": ":987"}, "「:987」を開けません"),
                 ("GNOME without the extension",
                  {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "GNOME"},
                  "gnome-extensions enable")]
        for what, extra, reason in cases:
            with self.subTest(what):
                env = {k: v for k, v in self.env.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE")}
                env.update(extra)
                done = self.command("--switch", "仕事", env=env)
                out = done.stdout.decode()
                self.assertEqual(done.returncode, 4, out + done.stderr.decode())
                self.assertNotIn("一致するウィンドウがありません", out)
                self.assertIn("確かめられませんでした", out)
                self.assertIn(reason, out)
                self.assertIn("one.zvtest: 開きました", out)
                opened = wait_for(lambda: self.apps.opened(), 10, "the document opened")
                self.assertEqual(len(opened), 1)
                os.remove(self.apps.record)
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])

    def test_a_settings_folder_that_cannot_be_used_is_named_with_the_reason(self):
        # An installed copy keeps joutai.INI under XDG_CONFIG_HOME, here a file.
        prefix = os.path.join(self.elsewhere, "usr")
        os.makedirs(os.path.join(prefix, "bin"))
        os.makedirs(os.path.join(prefix, "share", "zorvek"))
        exe = os.path.join(prefix, "bin", "zorvek")
        shutil.copy2(self.app.exe, exe)
        config = os.path.join(self.elsewhere, "config")
        with open(config, "w") as f:
            f.write("not a folder\n")
        env = dict(self.env, XDG_CONFIG_HOME=config)
        for args in (["--list"], ["--switch", "例"], []):
            with self.subTest(args=args):
                command = subprocess.Popen([exe, *args], cwd=self.elsewhere, env=env,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if not args:
                    # The editor says so in a box as well.
                    box = wait_for(lambda: find_windows("Zorvek"), 20, "the error box")[0]
                    xdotool("windowactivate", "--sync", box)
                    xdotool("key", "Return")
                out, err = command.communicate(timeout=30)
                self.assertEqual(command.returncode, 4, err.decode())
                self.assertEqual(out, b"")
                self.assertIn(f"{config}: Not a directory", err.decode())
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

    def test_a_start_while_the_running_copy_is_stopped_says_what_it_waits_for(self):
        self.start_running_copy()
        os.kill(self.app.proc.pid, signal.SIGSTOP)
        try:
            second = subprocess.Popen([self.app.exe], cwd=self.elsewhere, env=self.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            said = read_until_seen(second.stderr, "待っています", 20)
            self.assertIsNone(second.poll(), "waits for the running copy")
        finally:
            os.kill(self.app.proc.pid, signal.SIGCONT)
        _, err = second.communicate(timeout=20)
        err = said + err
        self.assertEqual(second.returncode, 0, err.decode())
        self.assertIn("すでに動いている Zorvek が設定画面を開くのを待っています", err.decode())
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
        said = read_until_seen(command.stderr, "画面を閉じると続きます", 20)
        self.assertGreaterEqual(time.monotonic() - started, 3, "not before a while")
        self.assertIsNone(command.poll(), "the command waits for the answer")
        xdotool("windowactivate", "--sync", question)
        return command, window, said

    def test_cancel_at_the_running_copys_save_question_fails_the_command(self):
        command, _, said = self.switch_at_the_save_question()
        xdotool("key", "Escape")
        _, err = command.communicate(timeout=20)
        err = said + err
        self.assertEqual(command.returncode, 3, err.decode())
        self.assertIn("キャンセル", err.decode())
        self.assertEqual(err.decode().count("画面を閉じると続きます"), 1, err.decode())
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])
        self.assertEqual(self.apps.opened(), [])

    def test_an_end_from_outside_at_the_save_question_is_no_cancel(self):
        command, _, said = self.switch_at_the_save_question()
        self.app.proc.send_signal(signal.SIGTERM)
        _, err = command.communicate(timeout=30)
        err = said + err
        self.assertEqual(command.returncode, 4, err.decode())
        self.assertIn("外から終了させられました", err.decode())
        self.assertNotIn("キャンセル", err.decode())
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])
        self.assertEqual(self.apps.opened(), [])

    def test_an_end_from_outside_while_a_switch_waits_names_what_was_not_opened(self):
        stays = TestWindows(TEST_WINDOWS, ("ignore", "zv Delta Stays"))
        try:
            with open(self.app.ini, "ab") as f:
                f.write(f"[止まる]\r\nkill0=zv Delta\r\nexe0={self.docs}/one.zvtest\r\n"
                        .encode("cp932"))
            self.start_running_copy()
            command = subprocess.Popen([self.app.exe, "--switch", "止まる"], cwd=self.elsewhere,
                                       env=self.env, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            # Asked to close, the window stays: the running copy waits for it a while.
            self.assertEqual(stays.wait_closes(1, timeout=20), [0])
            self.app.proc.send_signal(signal.SIGTERM)
            out, err = command.communicate(timeout=30)
            self.assertEqual(command.returncode, 4, out.decode() + err.decode())
            lines = out.decode().splitlines()
            self.assertEqual(len(lines), 2, lines)
            self.assertIn("zv Delta", lines[0])
            self.assertIn("one.zvtest: 開きませんでした（Zorvek が外から終了させられたため）",
                          lines[1])
            self.assertIn("途中で終わりました", err.decode())
            self.assertEqual(self.apps.opened(), [])
        finally:
            stays.stop()

    def test_a_save_that_fails_at_the_save_question_is_an_error_not_a_cancel(self):
        command, window, said = self.switch_at_the_save_question()
        os.chmod(self.app.ini, 0o444)
        xdotool("key", "Return")  # はい: the save is refused
        error = wait_for(lambda: [w for w in find_windows("Zorvek") if w != window], 20,
                         "the error box")[0]
        xdotool("windowactivate", "--sync", error)
        xdotool("key", "Return")
        _, err = command.communicate(timeout=20)
        err = said + err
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

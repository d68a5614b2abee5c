"""The hand-over to the running copy when other programs lean on it or the user gives up: a flood
of connections held open and a client that never reads its reply wear nothing down; a --switch
given up (Ctrl+C) before it begins is not carried out; commands given while the start-up question
about kept edits is open wait for it, in the one running copy. Over the session bus and over the
local socket where there is none."""
import os
import resource
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import shutil
import time
import unittest

from desktop import (DefaultApplication, TestWindows, Zorvek, find_windows, tray_icon, wait_for,
                     xdotool)

BINARY, TEST_WINDOWS, XDND_DROP = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]

MAIN_TITLE = "Zorvek ( 環境設定 )"
NO_BUS = "unix:path=/nonexistent/zorvek-no-bus"
# Kill entries that match no window and make a report far larger than a socket's buffer.
LONG_ENTRIES = 120


def request_bytes(name):
    """A switch request as the command line sends it over the socket."""
    data = name.encode("cp932")
    return struct.pack(">II", 1, len(data)) + data


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class HandoverTest(unittest.TestCase):
    def setUp(self):
        self.apps = DefaultApplication()
        self.windows = TestWindows(TEST_WINDOWS, ("-", "zv Alpha Editor"), ("-", "zv Beta Mail"))
        self.docs = os.path.join(self.apps.root, "docs")
        os.makedirs(self.docs)
        self.doc = os.path.join(self.docs, "one.zvtest")
        with open(self.doc, "wb") as f:
            f.write(b"zv\0")
        long_kills = "".join(f"kill{i}=zz{'x' * 3990}{i}\r\n" for i in range(LONG_ENTRIES))
        ini = (f"[仕事]\r\nkill0=zv Alpha\r\nexe0={self.doc}\r\n[大]\r\n{long_kills}")
        self.app = Zorvek(BINARY, ini.encode("cp932"))
        self.elsewhere = tempfile.mkdtemp(prefix="zorvek-cwd.")
        self.env = dict(self.apps.env)
        self.held = []

    def tearDown(self):
        for s in self.held:
            s.close()
        self.app.stop()
        self.windows.stop()
        self.apps.remove()
        shutil.rmtree(self.elsewhere, ignore_errors=True)

    def command(self, *args, timeout=30):
        return subprocess.run([self.app.exe, *args], cwd=self.elsewhere, env=self.env,
                              capture_output=True, timeout=timeout)

    def start_command(self, *args):
        return subprocess.Popen([self.app.exe, *args], cwd=self.elsewhere, env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def sockets(self):
        folder = os.path.join(os.environ["XDG_RUNTIME_DIR"], "zorvek")
        names = os.listdir(folder) if os.path.isdir(folder) else []
        return {os.path.join(folder, n) for n in names if n.endswith(".sock")}

    def start_running_copy(self, preexec_fn=None):
        # Copies of earlier tests, killed, may have left theirs.
        self.sockets_before = self.sockets()
        self.app.proc = subprocess.Popen([self.app.exe], cwd=self.app.dir, env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=preexec_fn)
        tray_icon()

    def socket_path(self):
        return wait_for(lambda: sorted(self.sockets() - self.sockets_before), 10,
                        "the running copy's socket")[0]

    def assert_switched(self):
        self.assertEqual(self.windows.wait_closes(1), [0])
        wait_for(lambda: self.apps.opened(), 10, "the document opened")

    def answer_question(self, keys):
        box = wait_for(lambda: find_windows("Zorvek"), 30, "the question")[0]
        xdotool("windowactivate", "--sync", box)
        xdotool("key", keys)
        wait_for(lambda: not find_windows("Zorvek"), 10, "the question to go")

    # Commands during the start-up question.

    def check_commands_wait_for_the_start_up_question(self):
        with open(os.path.join(self.app.dir, "joutai_unsaved.INI"), "wb") as f:
            f.write(("[kept1]\r\nkankyou_name=仕事\r\nstored_flg=1\r\nkill0=zv Alpha\r\n"
                     f"exe0={self.doc}\r\nexe1=/etc/hosts\r\n").encode("cp932"))
        self.app.start(env=self.env)
        wait_for(lambda: find_windows("Zorvek"), 30, "the question about the kept edits")
        switch = self.start_command("--switch", "仕事")
        time.sleep(2)
        self.assertIsNone(switch.poll(), "the switch waits for the question")
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])
        # A second plain start shows the running copy and ends: no second copy, no second question.
        second = self.command(timeout=20)
        self.assertEqual(second.returncode, 0, second.stderr.decode())
        self.assertEqual(len(find_windows("Zorvek")), 1)

        self.answer_question("alt+n")  # discard the kept edits
        out, err = switch.communicate(timeout=30)
        self.assertEqual(switch.returncode, 0, err.decode())
        self.assertIn("zv Alpha", out.decode())
        self.assert_switched()
        self.assertIsNone(self.app.proc.poll())

    def test_commands_wait_for_the_start_up_question_over_the_session_bus(self):
        self.check_commands_wait_for_the_start_up_question()

    def test_commands_wait_for_the_start_up_question_over_a_socket(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = NO_BUS
        self.check_commands_wait_for_the_start_up_question()

    # A switch given up before it begins.

    def check_a_switch_given_up_before_it_begins_is_dropped(self):
        self.start_running_copy()
        self.assertEqual(self.command("--show").returncode, 0)
        self.app.open_menu("alt+e")
        xdotool("key", "Up", "Return")  # 終了プロセスを入力して追加…: the switch waits for it
        dialog = wait_for(lambda: find_windows("終了プロセスの追加"), 10, "the entry dialog")[0]
        switch = self.start_command("--switch", "仕事")
        time.sleep(1.5)
        self.assertIsNone(switch.poll(), "the switch waits for the dialog")
        switch.send_signal(signal.SIGINT)  # Ctrl+C
        switch.wait(timeout=10)
        xdotool("windowactivate", "--sync", dialog)
        xdotool("key", "Escape")
        self.assertEqual(self.windows.wait_closes(1, timeout=2), [])
        self.assertEqual(self.apps.opened(), [])
        # The next one is carried out as usual.
        done = self.command("--switch", "仕事")
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assert_switched()

    def test_a_switch_given_up_before_it_begins_is_dropped_over_the_session_bus(self):
        self.check_a_switch_given_up_before_it_begins_is_dropped()

    def test_a_switch_given_up_before_it_begins_is_dropped_over_a_socket(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = NO_BUS
        self.check_a_switch_given_up_before_it_begins_is_dropped()

    # Floods on the socket.

    def test_held_connections_at_the_open_file_limit_wear_nothing_down(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = NO_BUS
        # The common soft limit, and no more to raise it to.
        self.start_running_copy(
            lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (1024, 1024)))
        path = self.socket_path()
        _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        for _ in range(1100):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.held.append(s)
            # A connect waits while the backlog is full; not for ever.
            s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDTIMEO, struct.pack("ll", 10, 0))
            s.connect(path)

        before = cpu_seconds(self.app.proc.pid)
        time.sleep(3)
        cpu = (cpu_seconds(self.app.proc.pid) - before) / 3
        self.assertLess(cpu, 0.5, "share of a core while the connections are held")
        started = time.monotonic()
        done = self.command("--switch", "仕事", timeout=20)
        took = time.monotonic() - started
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertLess(took, 3)
        self.assert_switched()
        print(f"\nheld 1100: cpu {cpu:.0%} of a core, --switch answered in {took:.2f} s",
              file=sys.stderr)

        # An edit, then SIGTERM: kept aside, with the connections still held.
        self.assertEqual(self.command("--show").returncode, 0)
        window = self.app.main_window()
        x, y = (int(v) for v in xdotool("getwindowgeometry", "--shell", window)
                .replace("=", " ").split()[3:6:2])
        drop = subprocess.run([XDND_DROP, "--timeout", "20", "--x", str(x + 40), "--y",
                               str(y + 300), "/etc/hosts"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(drop.returncode, 0, drop.stderr)
        time.sleep(1)
        self.app.proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.app.wait_exit(timeout=30), 0)
        with open(os.path.join(self.app.dir, "joutai_unsaved.INI"), "rb") as f:
            self.assertIn(b"/etc/hosts", f.read())

    def test_a_client_that_never_reads_its_reply_holds_nothing_up(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = NO_BUS
        self.start_running_copy()
        silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        silent.connect(self.socket_path())
        self.held.append(silent)
        silent.sendall(request_bytes("大"))  # a report of some 480 KB, never read
        time.sleep(1)
        started = time.monotonic()
        done = self.command("--switch", "仕事", timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assert_switched()
        print(f"\nbeside a client that never reads: --switch answered in "
              f"{time.monotonic() - started:.2f} s", file=sys.stderr)
        self.assertIsNone(self.app.proc.poll())

    def test_a_request_too_slow_or_too_long_is_cut_off(self):
        self.env["DBUS_SESSION_BUS_ADDRESS"] = NO_BUS
        self.start_running_copy()
        path = self.socket_path()
        too_long = struct.pack(">II", 1, 1 << 20) + b"x" * (100 << 10)
        for what, sent in (("a request half sent", request_bytes("仕事")[:3]),
                           ("a name longer than any", too_long)):
            with self.subTest(what):
                client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.held.append(client)
                client.connect(path)
                client.settimeout(10)
                try:
                    client.sendall(sent)
                except BrokenPipeError:
                    pass  # cut off while still sending
                started = time.monotonic()
                try:
                    ended = client.recv(100)
                except ConnectionResetError:  # closed with the rest unread
                    ended = b""
                self.assertEqual(ended, b"", "the running copy closes its end")
                self.assertLess(time.monotonic() - started, 5)
        self.assertEqual(self.windows.wait_closes(1, timeout=0.5), [])

    def test_a_name_longer_than_any_is_refused_on_the_session_bus(self):
        self.start_running_copy()
        names = subprocess.run(["gdbus", "call", "--session", "-d", "org.freedesktop.DBus",
                                "-o", "/org/freedesktop/DBus", "-m",
                                "org.freedesktop.DBus.ListNames"],
                               capture_output=True, text=True, timeout=10).stdout
        name = next(n for n in names.replace("'", " ").split() if n.startswith("org.zorvek.Zorvek.i"))
        call = subprocess.run(["gdbus", "call", "--session", "-d", name, "-o", "/org/zorvek/Zorvek",
                               "-m", "org.zorvek.Zorvek.Switch", "b'" + "x" * (70 << 10) + "'"],
                              capture_output=True, text=True, timeout=30)
        self.assertIn("LimitsExceeded", call.stderr)
        self.assertIsNone(self.app.proc.poll())

    def test_the_soft_open_file_limit_is_raised_to_the_hard_one(self):
        self.start_running_copy(
            lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (1024, 4096)))
        with open(f"/proc/{self.app.proc.pid}/limits") as f:
            line = next(l for l in f if l.startswith("Max open files"))
        self.assertEqual(line.split()[3:5], ["4096", "4096"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

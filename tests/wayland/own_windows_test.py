"""The real program as a native Wayland client on a headless sway, KWin or GNOME Shell
(scripts/sway-testbed, kwin-testbed, gnome-testbed): its tray icon registers as a StatusNotifierItem with the session's watcher,
and its own editor, switched away from the command line, is closed in-process rather than through
the compositor. Without a watcher the editor is shown at start."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from processes import PrintingProcess, wait_for
from sway import sway_windows

BINARY, WATCHER, WAYLAND_DRAG = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]

EDITOR = "Zorvek ( 環境設定 )"
# sway tells its windows to any client; on KWin and GNOME Shell the program's own protocol log
# tells when the editor is on screen.
SWAY = "SWAYSOCK" in os.environ


def toplevels():
    """(title, app_id, pid) of every window sway shows."""
    return [(w.get("name"), w["app_id"], w.get("pid")) for w in sway_windows()]


class Watcher(PrintingProcess):
    """The stand-in tray host: the services that registered with it."""

    def __init__(self):
        super().__init__(["gjs", WATCHER])
        assert self.read_until(lambda: "ready" in self.lines), "the watcher did not start"

    def registered(self):
        self.read_until(lambda: any(l.startswith("registered ") for l in self.lines))
        return [l.split(" ", 1)[1] for l in self.lines if l.startswith("registered ")]


class OwnWindowsOnWaylandTest(unittest.TestCase):
    def setUp(self):
        self.assertNotIn("DISPLAY", os.environ)
        self.dir = tempfile.mkdtemp(prefix="zorvek-own.")
        self.exe = os.path.join(self.dir, "zorvek")
        shutil.copy2(BINARY, self.exe)
        ini = "[work]\r\nkill0=環境設定\r\n[Zorveksystem]\r\nmake_log_flg=0\r\n"
        with open(os.path.join(self.dir, "joutai.INI"), "wb") as f:
            f.write(ini.encode("cp932"))
        self.watcher = None
        self.gui = None
        self.log = None

    def tearDown(self):
        if self.gui:
            self.gui.kill()
            self.gui.wait()
        if self.watcher:
            self.watcher.stop()
        if self.log:
            self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self):
        # The protocol log tells whether the compositor asked a window to close.
        self.log = open(os.path.join(self.dir, "wayland.log"), "wb")
        env = dict(os.environ, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client")
        self.gui = subprocess.Popen([self.exe], cwd=self.dir, env=env, stdout=subprocess.DEVNULL,
                                    stderr=self.log)

    def editor(self):
        if SWAY:
            return [w for w in toplevels() if w[0] == EDITOR]
        with open(os.path.join(self.dir, "wayland.log"), "rb") as f:
            shown = ('set_title("%s")' % EDITOR) in f.read().decode(errors="replace")
        return [(EDITOR, None, None)] if shown else []

    def switch(self):
        done = subprocess.run([self.exe, "--switch", "work"], cwd=self.dir, capture_output=True,
                              timeout=30)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        return done.stdout.decode("utf-8", errors="replace")

    def compositor_close_requests(self):
        with open(os.path.join(self.dir, "wayland.log"), "rb") as f:
            # Events arrive unmarked; requests the client sends are marked "->".
            return [l for l in f.read().decode(errors="replace").splitlines()
                    if "xdg_toplevel@" in l and ".close()" in l and "->" not in l]

    def test_tray_item_registers_and_own_editor_closes_in_process(self):
        self.watcher = Watcher()
        self.start()
        services = self.watcher.registered()
        self.assertEqual(len(services), 1, self.watcher.lines)
        # With a tray the program starts in it; the tray item's activation shows the editor.
        self.assertFalse(self.editor())
        subprocess.run(["gdbus", "call", "--session", "--dest", services[0], "--object-path",
                        "/StatusNotifierItem", "--method", "org.kde.StatusNotifierItem.Activate",
                        "0", "0"], check=True, capture_output=True, timeout=10)
        shown = wait_for(self.editor, 15.0)
        self.assertTrue(shown)
        if SWAY:
            # Its own application id, which no other copy shares.
            self.assertEqual(shown[0][1], "zorvek-%d" % self.gui.pid)
        else:
            time.sleep(1)  # mapped, not only titled

        report = self.switch()
        self.assertIn("閉じました", report)
        if SWAY:
            self.assertTrue(wait_for(lambda: not self.editor(), 15.0), toplevels())
        self.assertEqual(self.compositor_close_requests(), [])
        self.assertIsNone(self.gui.poll(), "went to the tray, still running")

    def test_a_tray_that_asks_for_the_menu_gets_the_environments_in_the_editor(self):
        # swaybar shows no menus of its own: a right click calls the item's ContextMenu.
        if not SWAY:
            self.skipTest("Plasma and GNOME show the item's menu themselves")
        # A pointer plugged in before the program starts, as on a desktop with a mouse.
        mouse = subprocess.Popen([WAYLAND_DRAG, "--plug"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE)
        try:
            self.assertEqual(mouse.stdout.readline(), b"plugged\n")
            self.watcher = Watcher()
            self.start()
            services = self.watcher.registered()
            self.assertEqual(len(services), 1, self.watcher.lines)
            subprocess.run(["gdbus", "call", "--session", "--dest", services[0],
                            "--object-path", "/StatusNotifierItem",
                            "--method", "org.kde.StatusNotifierItem.ContextMenu", "100", "5"],
                           check=True, capture_output=True, timeout=10)
            self.assertTrue(wait_for(self.editor, 15.0), toplevels())
            # The tray's menu opens over the editor (a window of its own on sway, as a menu
            # nobody clicked into yet cannot grab); its last item is the environment.
            menu = wait_for(lambda: [w for w in sway_windows()
                                     if w["app_id"] == "zorvek-%d" % self.gui.pid
                                     and w.get("name") != EDITOR], 15.0)
            self.assertTrue(menu, toplevels())
            time.sleep(0.5)
            menu = [w for w in sway_windows() if w["id"] == menu[0]["id"]][0]
            x = menu["rect"]["x"] + menu["window_rect"]["x"] + menu["window_rect"]["width"] // 2
            y = (menu["rect"]["y"] + menu["window_rect"]["y"] + menu["window_rect"]["height"]
                 - 8)
            click = subprocess.run([WAYLAND_DRAG, "--drag", str(x), str(y), str(x), str(y)],
                                   capture_output=True, timeout=30)
            self.assertEqual(click.returncode, 0, click.stdout + click.stderr)
            # "work" closes the editor, which leaves for the tray.
            self.assertTrue(wait_for(lambda: not self.editor(), 15.0), toplevels())
            self.assertIsNone(self.gui.poll())
        finally:
            mouse.stdin.close()
            mouse.wait(timeout=30)
            mouse.stdout.close()

    def test_without_a_tray_the_editor_is_shown(self):
        self.start()
        self.assertTrue(wait_for(self.editor, 15.0))
        if not SWAY:
            time.sleep(1)
        report = self.switch()
        # Asked in-process, it minimises instead of going to a tray; a minimised window is still
        # open.
        self.assertIn(EDITOR, report)
        self.assertNotIn("閉じました", report)
        if SWAY:
            self.assertTrue(self.editor(), "sway has no minimising")
        self.assertEqual(self.compositor_close_requests(), [])
        self.assertIsNone(self.gui.poll())


if __name__ == "__main__":
    unittest.main()

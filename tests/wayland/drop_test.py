"""Drag and drop with the real program as a native Wayland window on a headless sway
(scripts/sway-testbed), the pointer driven through sway's virtual pointer by wayland_drag: files
dragged from another Wayland client as a file manager does join the launch list, a title dragged
from the open-window list joins the kill list. The result is read from what the program keeps
aside when it is ended by SIGTERM with unsaved changes."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from processes import PrintingProcess, wait_for
from sway import sway, sway_windows as windows

BINARY, TEST_TOPLEVELS, WAYLAND_DRAG = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]

EDITOR = "Zorvek ( 環境設定 )"
# Enough windows to fill the open-window list's upper half whatever the font's line height, so
# that a point there is on one of them; it lists each title once.
TITLES = [f"下書き メモ・帳 {n}" for n in range(1, 9)]
# Pointer events in a protocol log: entering a surface, moving in it (surface coordinates).
POINTER = re.compile(rb"wl_pointer@\d+\.(?:enter\(\d+, wl_surface@\d+, |motion\(\d+, )"
                     rb"([-\d.]+), ([-\d.]+)\)")
INI = "[仕事]\r\nexe0=/etc/hosts\r\n[Zorveksystem]\r\nmake_log_flg=0\r\n".encode("cp932")


class WaylandDropTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The editor floats in the middle at its own size from the start, the file manager
        # stand-in's window in a corner the editor leaves free.
        sway('for_window [app_id="^zorvek-[0-9]+$" title="環境設定"] '
             "'floating enable, move position center'")
        sway('for_window [app_id="zorvek-drag-source"] '
             "'floating enable, move position 0 0'")
        # A pointer plugged in before the program starts, as a mouse is on a desktop: the
        # program then has its own from the start, ready for the press that begins a drag.
        cls.mouse = subprocess.Popen([WAYLAND_DRAG, "--plug"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
        assert cls.mouse.stdout.readline() == b"plugged\n", "no pointer"

    @classmethod
    def tearDownClass(cls):
        cls.mouse.stdin.close()
        cls.mouse.wait(timeout=30)
        cls.mouse.stdout.close()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zorvek-wl-drop.")
        self.exe = os.path.join(self.dir, "zorvek")
        shutil.copy2(BINARY, self.exe)
        with open(os.path.join(self.dir, "joutai.INI"), "wb") as f:
            f.write(INI)
        self.report = os.path.join(self.dir, "報告 書.txt")
        with open(self.report, "w") as f:
            f.write("report\n")
        self.folder = os.path.join(self.dir, "資料 フォルダ")
        os.mkdir(self.folder)
        self.windows = PrintingProcess([TEST_TOPLEVELS, *TITLES], stdin=True)
        self.assertTrue(self.windows.read_until(lambda: "ready" in self.windows.lines))
        # Listed when the editor opens, which it does at once without a tray. The protocol log
        # tells when the program takes a drag.
        self.log = os.path.join(self.dir, "wayland.log")
        with open(self.log, "wb") as log:
            self.gui = subprocess.Popen([self.exe], cwd=self.dir, stdout=subprocess.DEVNULL,
                                        stderr=log, env=dict(os.environ, QT_QPA_PLATFORM="wayland",
                                                             WAYLAND_DEBUG="client"))

    def tearDown(self):
        if self.gui.poll() is None:
            self.gui.kill()
        self.gui.wait()
        self.windows.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def editor(self):
        """The editor's content rectangle in layout coordinates, once it floats there.

        sway tells where a window is to be before it is there: input still goes by the old
        place until the program has drawn itself anew. The pointer, moved over the editor, is
        what shows that the program sees it where sway says."""
        def floating():
            for w in windows():
                if w.get("pid") == self.gui.pid and w["name"] == EDITOR and \
                        w["type"] == "floating_con" and w["visible"]:
                    rect, inner = w["rect"], w["window_rect"]
                    return (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"],
                            inner["height"])
            return None

        tries = 0

        def placed():
            nonlocal tries
            box = floating()
            if not box:
                return None
            # Another point each time, so that each is a move; sway may place a window at half
            # a pixel.
            tries += 1
            x, y = self.at(box, 0.5, 0.5)
            x += tries % 2 * 7
            sway(f"seat seat0 cursor set {x} {y}")

            def seen_there():
                seen = self.pointer_position()
                return seen and abs(seen[0] - (x - box[0])) <= 1 and \
                    abs(seen[1] - (y - box[1])) <= 1
            return box if wait_for(seen_there, 1.0) else None
        box = wait_for(placed, 20.0)
        self.assertIsNotNone(box, [(w["name"], w["type"], w["rect"]) for w in windows()])
        return box

    def pointer_position(self):
        """Where the program last saw the pointer in its window, from its protocol log."""
        last = None
        with open(self.log, "rb") as f:
            for line in f:
                found = POINTER.search(line)
                if found:
                    last = (float(found[1]), float(found[2]))
        return last

    def at(self, box, fx, fy):
        x, y, width, height = box
        return int(x + width * fx), int(y + height * fy)

    def drop(self, point, *files, actions="copy,move", timeout=20):
        """The action the program chose for files dragged to point from another client, or the
        drag tool's complaint when the program did not take them."""
        done = subprocess.run([WAYLAND_DRAG, "--timeout", str(timeout), "--actions", actions,
                               "--from", "32", "40", "--x", str(point[0]), "--y", str(point[1]),
                               *files], capture_output=True, text=True, timeout=90)
        if done.returncode != 0:
            return done.stderr.strip()
        return done.stdout.split(": ")[-1].strip()

    def takes_titles(self):
        """Whether the program has accepted a drag of titles (requests it sends are marked)."""
        with open(self.log, "rb") as f:
            return any(b"->" in line and b".accept(" in line and b"x-zorvek-titles" in line
                       for line in f)

    def kept_after_sigterm(self):
        self.gui.send_signal(signal.SIGTERM)
        self.assertEqual(self.gui.wait(timeout=30), 0)
        with open(os.path.join(self.dir, "joutai_unsaved.INI"), "rb") as f:
            return f.read()

    def test_titles_and_files_dragged_onto_the_editor_join_its_lists(self):
        box = self.editor()
        # Points well inside each list, by their share of the editor (lists on the right take
        # three fifths of the width; the kill group the lower two fifths of the height).
        launch_list, open_windows, kill_list = (self.at(box, 0.75, 0.25), self.at(box, 0.15, 0.70),
                                                self.at(box, 0.75, 0.82))

        # A title from the open-window list onto the kill list: a drag inside the program, let go
        # once the program has told the compositor that it takes it there.
        drag = subprocess.Popen([WAYLAND_DRAG, "--timeout", "30", "--hold", "--drag",
                                 *map(str, open_windows), *map(str, kill_list)],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            if drag.stdout.readline() != "over\n":
                self.fail(drag.stderr.read())
            self.assertTrue(wait_for(self.takes_titles, 20.0), "the kill list did not take the drag")
        finally:
            drag.stdin.close()
            returncode = drag.wait(timeout=60)
            errors = drag.stderr.read()
            drag.stdout.close()
            drag.stderr.close()
        self.assertEqual(returncode, 0, errors)

        # Files from outside. A drop is finished only once the program has handled what came
        # before it on its connection: the title drop above, and each drop's files (added right
        # after their drop) before it answers the next drag. Dropped on the kill list, files
        # belong to the launch list all the same; dropped again, they are not added twice.
        for point, files in [(launch_list, [self.report]), (kill_list, [self.folder]),
                             (open_windows, [self.folder, self.report])]:
            self.assertEqual(self.drop(point, *files), "copy", (point, files))
        # Offered for a move only, files are refused: the file manager would delete them after.
        moved = os.path.join(self.dir, "移動 予定.txt")
        with open(moved, "w") as f:
            f.write("moved\n")
        self.assertIn("refused", self.drop(launch_list, moved, actions="move", timeout=3))

        kept = self.kept_after_sigterm()
        lines = kept.decode("cp932").split("\r\n")
        titles = [line[6:] for line in lines if line.startswith("kill")]
        self.assertEqual(len(titles), 1, kept)
        self.assertIn(titles[0], TITLES)
        self.assertEqual(kept, (
            f"[kept1]\r\nkankyou_name=仕事\r\nstored_flg=1\r\nkill0={titles[0]}\r\n"
            f"exe0=/etc/hosts\r\nexe1={self.report}\r\nexe2={self.folder}\r\n").encode("cp932"))
        # Only the settings in joutai.INI; the environment there as it was.
        with open(os.path.join(self.dir, "joutai.INI"), "rb") as f:
            self.assertTrue(f.read().startswith(INI.split(b"[Zorveksystem]")[0]))

    def test_a_name_it_cannot_hold_is_told_once_the_drop_is_through(self):
        box = self.editor()
        hangul = os.path.join(self.dir, "한글 메모.txt")  # no code page 932 for these
        with open(hangul, "w") as f:
            f.write("memo\n")
        # The drop finishes, letting the file manager go, before the message comes up.
        self.assertEqual(self.drop(self.at(box, 0.75, 0.25), hangul, self.report), "copy")
        self.assertTrue(wait_for(lambda: [w for w in windows() if w.get("pid") == self.gui.pid
                                          and w["name"] == "Zorvek"], 20.0), "no message")
        # Ended with the message open, the other file is kept.
        self.assertEqual(self.kept_after_sigterm(), (
            f"[kept1]\r\nkankyou_name=仕事\r\nstored_flg=1\r\nexe0=/etc/hosts\r\n"
            f"exe1={self.report}\r\n").encode("cp932"))


if __name__ == "__main__":
    unittest.main(verbosity=2)

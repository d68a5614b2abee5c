"""The Windows program's main job under Wine on the X test bed: a switch chosen in the tray menu
closes exactly the windows its kill list names (hidden ones too, and one that stays open is asked
all the same), opens its files with their registered application in the entry's own folder, tells
of a file that is not there, writes the log and leaves joutai.INI as it was; a second start with
--list or --switch hands the command to the running copy.

    switch_test.py ZORVEK_EXE CONTROL_PROBE_EXE TEST_WINDOWS_EXE RECORD_OPEN_EXE

WINEPREFIX names a prepared Wine prefix (code page 932); the test runs on its own display."""
import datetime
import os
import shutil
import sys
import tempfile
import time
import unittest

from wine_desktop import (Wine, click_menu_item, open_tray_menu, tray_icon, wait_for,
                          windows_path)

ZORVEK, PROBE, TEST_WINDOWS, RECORD_OPEN = sys.argv[1:5]
del sys.argv[1:5]

MISSING_FILE = "ファイルが見あたらないんだけど．．．"


class SwitchTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zorvek-wine.")
        shutil.copy2(ZORVEK, os.path.join(self.dir, "zorvek.exe"))
        self.docs = os.path.join(self.dir, "資料")
        os.makedirs(self.docs)
        with open(os.path.join(self.docs, "予定.zvtest"), "wb") as f:
            f.write(b"zv")
        self.opened = os.path.join(self.dir, "opened.txt")
        self.closed = os.path.join(self.dir, "closed.txt")
        self.doc = windows_path(os.path.join(self.docs, "予定.zvtest"))
        self.missing = windows_path(os.path.join(self.docs, "無い.zvtest"))
        # 作業 is the menu's last item; joutai.INI's bytes hold a comment and blank lines, kept
        # by a switch as they are.
        self.original = ("; 手で書いた行\r\n[休憩]\r\nkill0=電卓\r\n\r\n"
                         "[作業]\r\nkill0=受信トレイ\r\nkill1=常駐\r\nkill2=頑固\r\n"
                         f"kill3=無いもの\r\nexe0={self.doc}\r\nexe1={self.missing}\r\n"
                         "[Zorveksystem]\r\nmake_log_flg=1\r\n").encode("cp932")
        self.ini = os.path.join(self.dir, "joutai.INI")
        with open(self.ini, "wb") as f:
            f.write(self.original)
        self.wine = Wine()
        self.wine.env["ZORVEK_RECORD_OPEN"] = windows_path(self.opened)
        self.wine.register_type(".zvtest", RECORD_OPEN)
        self.wine.start(TEST_WINDOWS, windows_path(self.closed), "--shown", "メール - 受信トレイ",
                        "--hidden", "常駐メール", "--ignore", "頑固なエディタ", "--shown", "電卓")
        self.wine.start(os.path.join(self.dir, "zorvek.exe"), cwd=self.dir)
        tray_icon()

    def tearDown(self):
        self.wine.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def lines(self, path):
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return f.read().decode("utf-8").splitlines()

    def log(self, folder):
        name = "zorvek" + datetime.date.today().strftime("%y%m%d") + ".log"
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            return []
        with open(path, "rb") as f:
            return [(line[:3], line[25:]) for line in f.read().decode("cp932").split("\r\n")
                    if line]

    def message(self):
        code, out = self.wine.probe(PROBE, "message")
        return code == 0 and out.strip()

    def test_a_switch_from_the_tray_menu(self):
        click_menu_item(open_tray_menu(), from_bottom=0)

        # The missing file is told of once the one before it has been opened.
        text = wait_for(self.message, 30, "the missing-file message")
        self.assertEqual(text, MISSING_FILE + "\n" + self.missing)
        self.assertEqual(self.lines(self.opened), [windows_path(self.docs), self.doc])
        self.assertEqual(sorted(self.lines(self.closed)),
                         sorted(["メール - 受信トレイ", "常駐メール", "頑固なエディタ"]))
        self.assertEqual(self.wine.probe(PROBE, "answer", "1")[0], 0)

        wait_for(lambda: len(self.log(self.dir)) == 6, 20, "the log")
        self.assertEqual(self.log(self.dir),
                         [("終了[", "受信トレイ"), ("終了[", "常駐"), ("終了[", "頑固"),
                          ("終了[", "無いもの"), ("起動[", self.doc), ("起動[", self.missing)])
        time.sleep(1)
        self.assertEqual(sorted(self.lines(self.closed)),
                         sorted(["メール - 受信トレイ", "常駐メール", "頑固なエディタ"]),
                         "nothing else was asked to close")
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), self.original)

    def test_list_and_switch_from_a_second_start_go_to_the_running_copy(self):
        # Started elsewhere: a switch done by the second start would log in its own folder.
        elsewhere = self.docs
        code, out = self.wine.run(os.path.join(self.dir, "zorvek.exe"), "--list", cwd=elsewhere)
        self.assertEqual(code, 0)
        self.assertEqual(out.decode("cp932").split("\r\n"), ["休憩", "作業", ""])

        code, _ = self.wine.run(os.path.join(self.dir, "zorvek.exe"), "--switch", "休憩",
                                cwd=elsewhere)
        self.assertEqual(code, 0)
        self.assertEqual(self.lines(self.closed), ["電卓"])
        self.assertEqual(self.log(self.dir), [("終了[", "電卓")])
        self.assertEqual(self.log(elsewhere), [])

    def test_a_switch_handed_over_while_a_dialog_is_open_waits_for_it(self):
        # バージョン情報, the tray menu's second item.
        click_menu_item(open_tray_menu(), from_top=1)
        wait_for(lambda: self.wine.probe(PROBE, "message", "バージョン情報")[0] == 0, 20,
                 "the version dialog")
        second = self.wine.start(os.path.join(self.dir, "zorvek.exe"), "--switch", "休憩",
                                 cwd=self.docs)
        time.sleep(3)
        self.assertEqual(self.lines(self.closed), [], "switched under the open dialog")
        self.assertIsNone(second.poll())
        self.assertEqual(self.wine.probe(PROBE, "answer", "1", "バージョン情報")[0], 0)
        self.assertEqual(second.wait(timeout=30), 0)
        self.assertEqual(self.lines(self.closed), ["電卓"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

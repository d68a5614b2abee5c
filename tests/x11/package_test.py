"""The Debian package: made by CPack from this build, unpacked into a folder as dpkg would lay it
out under /usr, it holds the program, its help, its icon and a valid menu entry; the installed
program starts into the tray and keeps joutai.INI in the user's configuration folder."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from desktop import MAIN_TITLE, find_windows, tray_icon, wait_for

CPACK, CPACK_CONFIG = sys.argv[1], sys.argv[2]
del sys.argv[1:3]


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="zorvek-package.")
        subprocess.run([CPACK, "--config", CPACK_CONFIG, "-G", "DEB", "-B", cls.work],
                       check=True, capture_output=True, timeout=300)
        debs = [name for name in os.listdir(cls.work) if name.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls.work, debs[0])
        cls.root = os.path.join(cls.work, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="zorvek-home.")
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "cfg"))
        self.proc = None

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def test_the_package_puts_each_file_where_the_desktop_looks(self):
        info = subprocess.run(["dpkg-deb", "-f", self.deb, "Package", "Version", "Depends"],
                              capture_output=True, text=True, check=True).stdout
        self.assertIn("Package: zorvek", info)
        self.assertIn("Version: 1.5.1.4", info)
        self.assertIn("libqt6widgets6", info)
        for path in ("usr/bin/zorvek", "usr/share/zorvek/doc/index.html",
                     "usr/share/zorvek/Readme.txt",
                     "usr/share/icons/hicolor/scalable/apps/zorvek.svg",
                     "usr/share/applications/zorvek.desktop"):
            self.assertTrue(os.path.isfile(os.path.join(self.root, path)), path)
        entry = os.path.join(self.root, "usr/share/applications/zorvek.desktop")
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("\nExec=zorvek\n", text)
        self.assertIn("\nCategories=Utility;\n", text)
        if shutil.which("desktop-file-validate"):
            check = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_the_installed_program_starts_into_the_tray_with_its_file_in_the_config_folder(self):
        program = os.path.join(self.root, "usr/bin/zorvek")
        ini = os.path.join(self.home, "cfg", "zorvek", "joutai.INI")
        # The first start writes the sample and shows the editor.
        self.proc = subprocess.Popen([program], cwd=self.home, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        tray_icon()
        wait_for(lambda: os.path.exists(ini), 10, "joutai.INI in the config folder")
        self.assertFalse(os.path.exists(os.path.join(self.root, "usr/bin/joutai.INI")))
        self.assertEqual(os.stat(os.path.dirname(ini)).st_mode & 0o777, 0o700)
        # The sample opens the shipped read-me, though the program runs in the home folder.
        readme = os.path.join(self.root, "usr/share/zorvek/Readme.txt")
        with open(ini, "rb") as f:
            self.assertEqual(f.read().decode("cp932"), f"[例]\r\nexe0={readme}\r\n")
        listed = subprocess.run([program, "--list"], env=self.env, capture_output=True,
                                timeout=20)
        self.assertEqual(listed.stdout.decode().splitlines(), ["例"])
        self.proc.kill()
        self.proc.wait()

        # From then on it starts into the tray alone.
        self.proc = subprocess.Popen([program], cwd=self.home, env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        tray_icon()
        self.assertEqual(find_windows(MAIN_TITLE), [])
        self.assertIsNone(self.proc.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)

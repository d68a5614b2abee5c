"""Screenshots of the Windows program's editor under Wine at 100 % and 200 % scaling, for a person
to look at: run on the X test bed,

    scripts/wine-testbed -- python3 tests/win32_gui/screenshots.py build-windows/zorvek.exe DIR

writes DIR/editor-100.png, DIR/menu-100.png, DIR/editor-200.png and DIR/menu-200.png."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from wine_desktop import Wine, open_editor_from_tray, wine_windows, xdotool

ZORVEK, OUT = sys.argv[1], sys.argv[2]


def set_scaling(wine, dots_per_inch):
    subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                    "/t", "REG_DWORD", "/d", str(dots_per_inch), "/f"], env=wine.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def shoot(percent):
    folder = tempfile.mkdtemp(prefix="zorvek-shots.")
    shutil.copy2(ZORVEK, os.path.join(folder, "zorvek.exe"))
    with open(os.path.join(folder, "joutai.INI"), "wb") as f:
        f.write(("[仕事]\r\nkill0=メール\r\nkill1=予定表\r\nexe0=C:\\docs\\予定.txt\r\n"
                 "exe1=C:\\docs\\日報.xlsx\r\n[遊び]\r\nkill0=ゲーム\r\n").encode("cp932"))
    wine = Wine()
    try:
        set_scaling(wine, percent * 96 // 100)
        wine.start(os.path.join(folder, "zorvek.exe"), cwd=folder)
        open_editor_from_tray()
        time.sleep(2)
        subprocess.run(["import", "-window", "root", os.path.join(OUT, f"editor-{percent}.png")],
                       check=True)
        # The tray menu, over the editor.
        for _, (x, y, w, h) in wine_windows("explorer.exe"):
            if 8 <= w <= 48 and 8 <= h <= 48 and x > 0:
                xdotool("mousemove", x + w // 2, y + h // 2, "click", 3)
                time.sleep(1.5)
                subprocess.run(["import", "-window", "root",
                                os.path.join(OUT, f"menu-{percent}.png")], check=True)
                break
    finally:
        wine.stop()
        set_scaling(wine, 96)
        shutil.rmtree(folder, ignore_errors=True)


os.makedirs(OUT, exist_ok=True)
for scaling in (100, 200):
    shoot(scaling)

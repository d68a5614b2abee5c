"""Screenshots of the tray menu with a hundred environments, one of them with a very long name,
and of the save question with its Japanese buttons. Run by scripts/screenshots on a private
desktop; the pictures go to the folder given."""
import os
import subprocess
import sys
import time

from desktop import Zorvek, click_at, find_windows, root_geometry, screenshot, tray_icon, wait_for

binary, xdnd_drop, out = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(out, exist_ok=True)


def shot(name):
    time.sleep(0.6)
    screenshot(os.path.join(out, name + ".png"))
    print("wrote", os.path.join(out, name + ".png"))


names = ["とても長い名前の環境" * 12] + [f"環境 {i:03}" for i in range(2, 101)]
app = Zorvek(binary, "".join(f"[{n}]\r\nexe0=/etc/hosts\r\n" for n in names).encode("cp932"))
app.start()
try:
    x, y = tray_icon()
    click_at(x, y, button=3)
    shot("tray-menu-100")
    subprocess.run(["xdotool", "key", "Escape"], check=True)

    click_at(x, y, repeat=2)
    window = app.main_window()
    wx, wy, _, wh = root_geometry(window)
    # A file dropped on the window is an unsaved change: closing asks whether to save it.
    subprocess.run([xdnd_drop, "--timeout", "20", "--x", str(wx + 40), "--y", str(wy + wh - 40),
                    "/etc/hostname"], check=True, capture_output=True, timeout=60)
    subprocess.run(["wmctrl", "-i", "-c", window], check=True)
    wait_for(lambda: find_windows("Zorvek"), 10, "the save question")
    shot("save-question")
finally:
    app.stop()

"""`zorvek --switch NAME`, a new process handing the switch over to the running copy, against the
same switch chosen from the running copy's tray menu. The switch is the one the other switch
benchmarks time: each round opens 500 windows, 20 of which the switch closes, and the switch then
starts a program that leaves a mark. Times run from just before
the command is started (or the menu item is chosen with a key) until the switch is over: the
command has ended, or the mark is there.
  BENCH switch-command-vs-tray <command median / tray median> <=1.5"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

# The desktop tests' helpers, from the tests folder given.
sys.path[:0] = [os.path.join(sys.argv[3], "x11"), os.path.join(sys.argv[3], "support")]
from desktop import TestWindows, Zorvek, click_at, tray_icon, wait_for, xdotool  # noqa: E402

BINARY, TEST_WINDOWS = sys.argv[1], sys.argv[2]
ROUNDS = 12

# 480 other windows, then the 20 the switch closes; none mapped, so that none covers the tray.
WINDOWS = ([("hidden", f"zv bench other {i:03}") for i in range(480)] +
           [("hidden", f"zv bench target {i:02}") for i in range(20)])



def main():
    work = tempfile.mkdtemp(prefix="zorvek-bench.")
    mark = os.path.join(work, "mark")
    script = os.path.join(work, "leave-mark")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\n: > {mark}\n")
    os.chmod(script, 0o755)
    ini = ("[switch]\r\n" + "".join(f"kill{i}=zv bench target {i:02}\r\n" for i in range(20)) +
           f"exe0={script}\r\n")
    app = Zorvek(BINARY, ini.encode("cp932"))
    app.start()
    x, y = tray_icon()
    times = {"command": [], "tray": []}
    try:
        for n in range(ROUNDS * 2):
            way = "command" if n % 2 == 0 else "tray"
            windows = TestWindows(TEST_WINDOWS, *WINDOWS)
            if os.path.exists(mark):
                os.remove(mark)
            if way == "tray":
                click_at(x, y, button=3)
                time.sleep(0.4)
                for _ in range(5):  # 設定, version, help, バイバイ, then the environment
                    xdotool("key", "Down")
                started = time.monotonic()
                xdotool("key", "Return")
                wait_for(lambda: os.path.exists(mark), 20, "the mark")
                ended = time.monotonic()
            else:
                started = time.monotonic()
                done = subprocess.run([app.exe, "--switch", "switch"], capture_output=True,
                                      timeout=30)
                wait_for(lambda: os.path.exists(mark), 20, "the mark")
                ended = time.monotonic()
                assert done.returncode == 0, done.stderr
            closed = windows.wait_closes(20, timeout=5)
            assert len(closed) == 20, closed
            times[way].append(ended - started)
            windows.stop()
            time.sleep(0.2)
    finally:
        app.stop()
    command, tray = statistics.median(times["command"]), statistics.median(times["tray"])
    print(f"command median {command * 1000:.1f} ms, tray median {tray * 1000:.1f} ms "
          f"({ROUNDS} rounds each)", file=sys.stderr)
    print(f"BENCH switch-command-vs-tray {command / tray:.2f} <=1.5")


if __name__ == "__main__":
    main()

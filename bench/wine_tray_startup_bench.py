"""Under Wine on the X test bed (scripts/wine-testbed): start-up to the icon in the tray, and idle
memory, of zorvek.exe against win32_bare_tray.exe, a Win32 program that only shows a tray icon: the
floor for any Windows tray program under Wine.

    wine_tray_startup_bench.py ZORVEK_EXE BARE_TRAY_EXE [runs]
    BENCH wine-tray-startup-vs-bare-win32 <our median / bare median> <=1.5
    BENCH wine-idle-rss-vs-bare-win32 <our median / bare median> <=1.5

Under Wine the icon is a window of Wine's explorer docked in the tray host; the time runs from
just before `wine program.exe` is spawned to the moment a new such window is mapped (looked for
every few milliseconds). The programs start in turn, each from a folder of its own (Zorvek's holds
a joutai.INI with a few environments, so that it goes straight to the tray), which one goes first
alternating; one start of each is made first and not counted. Each then sits idle for 1.5 s, the
VmRSS of its process is read from /proc, and it is ended."""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 7
IDLE = 1.5
INI = ("[作業]\r\nkill0=zv Editor\r\nexe0=C:\\zv-none.txt\r\n[b]\r\nexe0=C:\\zv-none\r\n"
       "[Zorveksystem]\r\n").encode("cp932")


def tray_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^explorer.exe$"],
                         capture_output=True, text=True).stdout
    return set(out.split())


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


def start_once(exe, folder, env, log):
    before = tray_windows()
    started = time.monotonic()
    proc = subprocess.Popen(["wine", exe], cwd=folder, env=env, stdout=log, stderr=log,
                            stdin=subprocess.DEVNULL)
    try:
        while True:
            if tray_windows() - before:
                shown = time.monotonic() - started
                break
            if time.monotonic() - started > 30:
                raise RuntimeError(f"{exe}: no tray icon within 30 s")
            time.sleep(0.005)
        time.sleep(IDLE)
        # `wine program.exe` becomes the program's own process.
        with open(f"/proc/{proc.pid}/cmdline", "rb") as f:
            if os.path.basename(exe).encode() not in f.read():
                raise RuntimeError(f"{exe}: process {proc.pid} is not the program")
        memory = rss_kib(proc.pid)
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait(timeout=10)
    # Wine's explorer drops the icon of a program gone once it notices.
    end = time.monotonic() + 5
    while tray_windows() - before and time.monotonic() < end:
        time.sleep(0.05)
    return shown * 1000, memory


def main():
    zorvek, bare = sys.argv[1], sys.argv[2]
    env = dict(os.environ, LANG="ja_JP.UTF-8", WINEDEBUG="-all")
    root = tempfile.mkdtemp(prefix="zorvek-bench.")
    programs = {}
    for name, source in (("zorvek", zorvek), ("bare", bare)):
        folder = os.path.join(root, name)
        os.makedirs(folder)
        shutil.copy2(source, folder)
        if name == "zorvek":
            with open(os.path.join(folder, "joutai.INI"), "wb") as f:
                f.write(INI)
        programs[name] = (os.path.join(folder, os.path.basename(source)), folder)
    times = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    with tempfile.TemporaryFile() as log:
        try:
            for name in programs:
                start_once(*programs[name], env, log)
            for run in range(RUNS):
                order = ["zorvek", "bare"] if run % 2 == 0 else ["bare", "zorvek"]
                for name in order:
                    shown, kib = start_once(*programs[name], env, log)
                    times[name].append(shown)
                    memory[name].append(kib)
        finally:
            shutil.rmtree(root, ignore_errors=True)
    for name in programs:
        print(f"{name}: start to icon ms {sorted(round(t) for t in times[name])}, "
              f"idle VmRSS KiB {sorted(memory[name])}", file=sys.stderr)
    ratio_time = statistics.median(times["zorvek"]) / statistics.median(times["bare"])
    ratio_memory = statistics.median(memory["zorvek"]) / statistics.median(memory["bare"])
    print(f"BENCH wine-tray-startup-vs-bare-win32 {ratio_time:.2f} <=1.5")
    print(f"BENCH wine-idle-rss-vs-bare-win32 {ratio_memory:.2f} <=1.5")


if __name__ == "__main__":
    main()

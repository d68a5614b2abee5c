"""Under Wine on the X test bed (scripts/wine-testbed): start-up to the icon in the tray, and idle
memory, of zorvek.exe against win32_bare_tray.exe, a Win32 program that only shows a tray icon: the
floor for any Windows tray program under Wine.

    wine_tray_startup_bench.py ZORVEK_EXE BARE_TRAY_EXE [runs]
    BENCH wine-tray-startup-vs-bare-win32 <our median / bare median> <=1.5
    BENCH wine-idle-rss-vs-bare-win32 <our median / bare median> <=1.5

Under Wine the icon is a window of Wine's explorer that the tray host takes in (reparents); the
time runs from just before `wine program.exe` is spawned to that moment, seen through X events on
the root (not by polling, which would take the CPU from the program starting). The programs start
in turn, each from a folder of its own (Zorvek's holds a joutai.INI with a few environments, so
that it goes straight to the tray), which one goes first alternating; one start of each is made
first and not counted. Each then sits idle for 1.5 s, the VmRSS of its process is read from /proc,
and it is ended."""
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 9
IDLE = 1.5
INI = ("[作業]\r\nkill0=zv Editor\r\nexe0=C:\\zv-none.txt\r\n[b]\r\nexe0=C:\\zv-none\r\n"
       "[Zorveksystem]\r\n").encode("cp932")


class Display:
    """The X display, told of every window taken in by another (ReparentNotify on the root)."""

    MAP_NOTIFY = 19
    REPARENT_NOTIFY = 21
    SUBSTRUCTURE_NOTIFY = 1 << 19

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display), self.SUBSTRUCTURE_NOTIFY)
        x.XFlush(self.display)
        self.fd = x.XConnectionNumber(self.display)
        self.event = (ctypes.c_long * 24)()

    def events(self):
        """(kind, window) of the windows mapped or reparented since last asked, with no wait."""
        found = []
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, self.event)
            # XMapEvent and XReparentEvent: type, serial, send_event, display, event, window, ...
            kind = self.event[0] & 0xFFFFFFFF
            if kind in (self.MAP_NOTIFY, self.REPARENT_NOTIFY):
                found.append((kind, self.event[5]))
        return found

    def wait(self, seconds):
        select.select([self.fd], [], [], max(seconds, 0))


def is_tray_icon(window):
    """A window of Wine's explorer: under Wine, tray icons are its windows."""
    out = subprocess.run(["xprop", "-id", str(window), "WM_CLASS"], capture_output=True,
                         text=True).stdout
    return "explorer.exe" in out


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


def start_once(display, exe, folder, env, log):
    display.events()
    started = time.monotonic()
    proc = subprocess.Popen(["wine", exe], cwd=folder, env=env, stdout=log, stderr=log,
                            stdin=subprocess.DEVNULL)
    try:
        mapped = None
        while True:
            now = time.monotonic() - started
            icons = [kind for kind, window in display.events() if is_tray_icon(window)]
            if mapped is None and Display.MAP_NOTIFY in icons:
                mapped = now
            if Display.REPARENT_NOTIFY in icons:
                shown = now
                break
            left = 30 - (time.monotonic() - started)
            if left <= 0:
                raise RuntimeError(f"{exe}: no tray icon within 30 s")
            display.wait(left)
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
    time.sleep(1)
    return shown * 1000, (mapped or shown) * 1000, memory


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
    mapped = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    display = Display()
    with tempfile.TemporaryFile() as log:
        try:
            for name in programs:
                start_once(display, *programs[name], env, log)
            for run in range(RUNS):
                order = ["zorvek", "bare"] if run % 2 == 0 else ["bare", "zorvek"]
                for name in order:
                    shown, first_map, kib = start_once(display, *programs[name], env, log)
                    times[name].append(shown)
                    mapped[name].append(first_map)
                    memory[name].append(kib)
        finally:
            shutil.rmtree(root, ignore_errors=True)
    for name in programs:
        print(f"{name}: start to icon ms {sorted(round(t) for t in times[name])} "
              f"(its window first mapped {sorted(round(t) for t in mapped[name])}), "
              f"idle VmRSS KiB {sorted(memory[name])}", file=sys.stderr)
    ratio_time = statistics.median(times["zorvek"]) / statistics.median(times["bare"])
    ratio_memory = statistics.median(memory["zorvek"]) / statistics.median(memory["bare"])
    print(f"BENCH wine-tray-startup-vs-bare-win32 {ratio_time:.2f} <=1.5")
    print(f"BENCH wine-idle-rss-vs-bare-win32 {ratio_memory:.2f} <=1.5")


if __name__ == "__main__":
    main()

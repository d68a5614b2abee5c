"""Waiting in the desktop tests: for a condition, and for what a helper process prints."""
import os
import select
import subprocess
import time


def wait_for(found, timeout=10.0):
    """found()'s first true value, asked every 50 ms for at most timeout seconds; else None."""
    deadline = time.monotonic() + timeout
    while True:
        value = found()
        if value or time.monotonic() >= deadline:
            return value or None
        time.sleep(0.05)


def read_until_seen(pipe, text, timeout=10.0):
    """Reads a pipe as it comes until text has appeared in it, the pipe has ended or timeout
    seconds have passed; returns what was read. The rest stays in the pipe for communicate()."""
    deadline = time.monotonic() + timeout
    seen = b""
    while text not in seen.decode(errors="replace"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([pipe], [], [], left)[0]:
            break
        # Unbuffered, so that nothing read here is left in a buffer communicate() does not see.
        chunk = os.read(pipe.fileno(), 65536)
        if not chunk:
            break
        seen += chunk
    return seen


class PrintingProcess:
    """A helper process whose standard output is read a line at a time, as it comes. Its standard
    input is a pipe when `stdin` is true."""

    def __init__(self, args, stdin=False):
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE if stdin else None,
                                     stdout=subprocess.PIPE)
        self.lines = []
        self._partial = b""

    def read_until(self, done, timeout=10.0):
        """Reads lines until done() is true (True) or timeout seconds have passed or the output
        has ended (False)."""
        deadline = time.monotonic() + timeout
        out = self.proc.stdout.fileno()
        while not done():
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([out], [], [], left)[0]:
                return False
            # Unbuffered: select() sees only what no buffer has taken yet.
            chunk = os.read(out, 65536)
            if not chunk:
                return False
            *complete, self._partial = (self._partial + chunk).split(b"\n")
            self.lines += [line.decode(errors="replace") for line in complete]
        return True

    def tell(self, line):
        """Writes a line to the process's standard input."""
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        for pipe in (self.proc.stdin, self.proc.stdout):
            if pipe:
                pipe.close()

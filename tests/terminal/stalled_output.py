#!/usr/bin/env python3
"""A terminal, or a pipe, that takes no more output: SIGTERM still ends the
program, with exit code 255; the terminal, once it takes output again, gets
its normal screen and cursor back instead of the stale pages, and its modes."""
import fcntl, os, platform, signal, struct, subprocess, sys, termios, time

from ptyterm import Velkor, Checks, binary_from_argv, ALT_BACK

PUSH, POP = b"\x1b[>31u", b"\x1b[<u"

BIN = binary_from_argv()
check = Checks()
WRITE = {"x86_64": 1, "aarch64": 64}.get(platform.machine())


def in_write(pid):
    """True when the process is blocked in write(); None where unknown."""
    if WRITE is None:
        return None
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return f.read().split()[0] == str(WRITE)
    except (OSError, IndexError):
        return None


def ended(pid, limit):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        done, st = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(st)
        time.sleep(0.05)
    return None


# The terminal: nothing read from it while the program redraws the whole
# screen for one change of size after the other; with and without the
# kitty protocol, which the way out switches off first.
def stalled_terminal(kitty):
    name = "terminal, kitty protocol" if kitty else "terminal"
    v = Velkor(BIN, kitty=kitty)
    check(f"{name}: menu", v.wait_text("Konfiguration"))
    if kitty:
        check(f"{name}: protocol on", v.wait(lambda: PUSH in v.protocol, 2.0), v.protocol)
    tty = os.open(f"/proc/{v.pid}/fd/0", os.O_RDWR | os.O_NOCTTY)
    fresh = os.openpty()
    before = termios.tcgetattr(fresh[1])  # what the program found: a new terminal's modes
    for fd in fresh:
        os.close(fd)
    for i in range(400):
        fcntl.ioctl(v.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25 + i % 2, 80, 0, 0))
        os.kill(v.pid, signal.SIGWINCH)
        time.sleep(0.005)
        if in_write(v.pid):
            break
    time.sleep(0.3)
    stalled = in_write(v.pid)
    check(f"{name}: output stalled", stalled is not False, stalled)
    mark = len(v.raw)
    os.kill(v.pid, signal.SIGTERM)
    code = ended(v.pid, 10.0)
    check(f"{name}: SIGTERM ends it while stalled, exit code 255", code == 255, code)
    if code is None:
        v.pump(1.0)  # let it go
        code = ended(v.pid, 3.0)
    v.status = code
    v.pump(0.5)
    tail = v.raw[-200:]
    check(f"{name}: alternate screen left, cursor shown", tail.rfind(b"\x1b[?1049l") > tail.rfind(b"\x1b[?1049h")
          and b"\x1b[?25h" in tail, tail)
    # The way out's bytes, after the stale screen the terminal still held.
    out = v.raw[mark:]
    back = out.rfind(b"\x1b[?1049l")
    check(f"{name}: Alt modes given back", ALT_BACK in out[:back], out[-200:])
    if kitty:
        check(f"{name}: protocol switched off first", 0 <= out.rfind(POP) < out.rfind(ALT_BACK) < back, out[-200:])
    check(f"{name}: its modes back", termios.tcgetattr(tty)[3] == before[3] and termios.tcgetattr(tty)[0] == before[0])
    os.close(tty)
    v.close()


stalled_terminal(False)
stalled_terminal(True)

# The report into a pipe that nobody reads.
r, w = os.pipe()
fcntl.fcntl(w, fcntl.F_SETPIPE_SZ, 4096)  # far less than the report
p = subprocess.Popen([BIN, "--report"], stdout=w, stdin=subprocess.DEVNULL)
os.close(w)
for _ in range(100):
    if in_write(p.pid):
        break
    time.sleep(0.02)
check("pipe: output stalled", in_write(p.pid) is not False)
p.send_signal(signal.SIGTERM)
try:
    code = p.wait(10.0)
except subprocess.TimeoutExpired:
    code = None
check("pipe: SIGTERM ends it while stalled, exit code 255", code == 255, code)
os.close(r)
p.kill()
p.wait()

check.exit()

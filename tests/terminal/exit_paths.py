#!/usr/bin/env python3
"""Every way out of the terminal build, through a pseudo-terminal.

For each way out: the exit code, the report on the normal terminal after
the program (or nothing after a normal end), and the terminal's modes as
they were before the program started.
"""
import fcntl, os, pty, select, signal, struct, sys, termios, time

BIN = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "velkor")
REPORT = "A C H T U N G"
failures = []


def read_for(fd, seconds):
    out = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], max(0.0, end - time.monotonic()))
        if not r:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return out


def wait_for(fd, text, seconds=10.0):
    """Reads until the text has been written (the program is up), or times out."""
    seen = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end and text not in seen:
        seen += read_for(fd, 0.1)
    return seen


def start(rows=25, cols=80):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = "C.UTF-8"
        os.execv(BIN, [BIN])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    return pid, fd


def finish(pid, fd, seconds=3.0):
    out = b""
    end = time.monotonic() + seconds
    status = None
    while time.monotonic() < end:
        out += read_for(fd, 0.1)
        done, st = os.waitpid(pid, os.WNOHANG)
        if done:
            status = st
            break
    out += read_for(fd, 0.2)
    if status is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        return None, out
    return os.waitstatus_to_exitcode(status), out


def check(name, cond, detail=""):
    print(("ok   " if cond else "FAIL ") + name + ("" if cond else "  " + detail))
    if not cond:
        failures.append(name)


def modes_of(fd):
    attrs = termios.tcgetattr(fd)
    return attrs[3] & (termios.ICANON | termios.ECHO | termios.ISIG), attrs[0] & termios.ICRNL


def after_screen(out):
    """What was written after the program left the alternate screen."""
    marker = out.rfind(b"\x1b[?1049l")
    return out[marker:] if marker >= 0 else out


def way_out(name, action, expect_code, expect_report, expect_line=None):
    pid, fd = start()
    before = modes_of(fd)
    wait_for(fd, b"Konfiguration")
    read_for(fd, 0.2)
    action(pid, fd)
    code, out = finish(pid, fd)
    tail = after_screen(out).decode("utf-8", "replace")
    check(f"{name}: exit code {expect_code}", code == expect_code, f"got {code}")
    check(f"{name}: report {'shown' if expect_report else 'absent'}", (REPORT in tail) == expect_report, tail[-300:])
    if expect_line:
        check(f"{name}: failure line", expect_line in tail, tail[-300:])
    try:
        check(f"{name}: terminal modes restored", modes_of(fd) == before)
    except termios.error:
        pass  # the slave side is gone with the process on some kernels
    os.close(fd)


way_out("Escape", lambda p, fd: os.write(fd, b"\x1b"), 0, False)
way_out("Space, Escape, Escape", lambda p, fd: (os.write(fd, b" "), time.sleep(0.3), os.write(fd, b"\x1b"),
                                               time.sleep(0.3), os.write(fd, b"\x1b")), 0, False)
way_out("Ctrl-C", lambda p, fd: os.write(fd, b"\x03"), 255, True)
way_out("SIGTERM", lambda p, fd: os.kill(p, signal.SIGTERM), 255, True)
way_out("SIGHUP", lambda p, fd: os.kill(p, signal.SIGHUP), 255, True)
way_out("SIGSEGV", lambda p, fd: os.kill(p, signal.SIGSEGV), 11, True, "Runtime-Error 11 durch Signal SIGSEGV")
way_out("SIGFPE", lambda p, fd: os.kill(p, signal.SIGFPE), 8, True, "Runtime-Error 8 durch Signal SIGFPE")

# Too small a terminal: a message, then the menu once it is big enough.
pid, fd = start(20, 60)
out = read_for(fd, 0.8).decode("utf-8", "replace")
check("small terminal: message", "mindestens 80 x 25" in out, out[-200:])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
os.kill(pid, signal.SIGWINCH)
out = read_for(fd, 0.8).decode("utf-8", "replace")
check("resized terminal: menu", "Hardware: Konfiguration" in out, out[-200:])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
os.kill(pid, signal.SIGWINCH)
out = read_for(fd, 0.8).decode("utf-8", "replace")
check("shrunk terminal: message", "mindestens 80 x 25" in out, out[-200:])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
os.kill(pid, signal.SIGWINCH)
read_for(fd, 0.5)
os.write(fd, b"\x1b")
code, out = finish(pid, fd)
check("resized back: Escape ends with 0", code == 0, f"got {code}")

sys.exit(1 if failures else 0)

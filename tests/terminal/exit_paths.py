#!/usr/bin/env python3
"""Every way out of the terminal build, through a pseudo-terminal.

For each way out: the exit code, the report on the normal terminal after
the program (or nothing after a normal end), and the terminal's modes as
they were before the program started.
"""
import fcntl, os, signal, struct, termios, time

from ptyterm import Velkor, Checks, binary_from_argv, ALT_SAVE, ALT_SET, ALT_BACK

BIN = binary_from_argv()
REPORT = "A C H T U N G"
check = Checks()


def modes_of(fd):
    attrs = termios.tcgetattr(fd)
    return attrs[3] & (termios.ICANON | termios.ECHO | termios.ISIG), attrs[0] & termios.ICRNL


def after_screen(out):
    """What was written after the program left the alternate screen."""
    marker = out.rfind(b"\x1b[?1049l")
    return out[marker:] if marker >= 0 else out


def way_out(name, action, expect_code, expect_report, expect_line=None):
    v = Velkor(BIN)
    pid, fd = v.pid, v.fd
    before = modes_of(fd)
    v.wait(lambda: b"Konfiguration" in v.raw, 10.0)
    v.pump(0.2)
    check(f"{name}: Escape-prefixed Alt saved and asked for", v.alt_modes == [ALT_SAVE, ALT_SET], v.alt_modes)
    action(pid, fd)
    code = v.finish()
    out = v.raw
    tail = after_screen(out).decode("utf-8", "replace")
    check(f"{name}: exit code {expect_code}", code == expect_code, f"got {code}")
    check(f"{name}: Alt modes given back", v.alt_modes[-1:] == [ALT_BACK], v.alt_modes)
    check(f"{name}: report {'shown' if expect_report else 'absent'}", (REPORT in tail) == expect_report, tail[-300:])
    if expect_line:
        check(f"{name}: failure line", expect_line in tail, tail[-300:])
    try:
        check(f"{name}: terminal modes restored", modes_of(fd) == before)
    except termios.error:
        pass  # the slave side is gone with the process on some kernels
    v.close()


way_out("Escape", lambda p, fd: os.write(fd, b"\x1b"), 0, False)
way_out("Space, Escape, Escape", lambda p, fd: (os.write(fd, b" "), time.sleep(0.3), os.write(fd, b"\x1b"),
                                               time.sleep(0.3), os.write(fd, b"\x1b")), 0, False)
way_out("Ctrl-C", lambda p, fd: os.write(fd, b"\x03"), 255, True)
way_out("SIGTERM", lambda p, fd: os.kill(p, signal.SIGTERM), 255, True)
way_out("SIGHUP", lambda p, fd: os.kill(p, signal.SIGHUP), 255, True)
way_out("SIGSEGV", lambda p, fd: os.kill(p, signal.SIGSEGV), 11, True, "Runtime-Error 11 durch Signal SIGSEGV")
way_out("SIGFPE", lambda p, fd: os.kill(p, signal.SIGFPE), 8, True, "Runtime-Error 8 durch Signal SIGFPE")

def written_after(v, seconds):
    """What the program writes in the next seconds."""
    mark = len(v.raw)
    v.pump(seconds)
    return v.raw[mark:].decode("utf-8", "replace")


def resize(v, rows, cols):
    fcntl.ioctl(v.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    os.kill(v.pid, signal.SIGWINCH)


# Too small a terminal: a message, then the menu once it is big enough.
v = Velkor(BIN, rows=20, cols=60)
out = written_after(v, 0.8)
check("small terminal: message", "mindestens 80 x 25" in out, out[-200:])
resize(v, 25, 80)
out = written_after(v, 0.8)
check("resized terminal: menu", "Hardware: Konfiguration" in out, out[-200:])
resize(v, 24, 80)
out = written_after(v, 0.8)
check("shrunk terminal: message", "mindestens 80 x 25" in out, out[-200:])
resize(v, 25, 80)
v.pump(0.5)
v.send(b"\x1b")
code = v.finish()
check("resized back: Escape ends with 0", code == 0, f"got {code}")
v.close()

check.exit()

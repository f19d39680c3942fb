#!/usr/bin/env python3
"""The terminal goes away without a SIGHUP reaching the program: it was
started with SIGHUP blocked, or in a session of its own (setsid), so that
the terminal is not its controlling one. It ends as after a hangup, with
exit code 255, instead of polling a terminal that is gone for ever.
"""
import os, select, signal, struct, sys, termios, fcntl, time

from ptyterm import Checks, binary_from_argv

BIN = os.path.abspath(binary_from_argv())
check = Checks()


def run(name, prepare, kitty):
    """Starts the program on a new terminal as prepare() sets it up (one that
    knows the kitty protocol if asked), closes the terminal once the menu is
    drawn; the exit code, None if it runs on."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.close(master)
        prepare(slave)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8")
        os.execv(BIN, [BIN])
    os.close(slave)
    seen, end = b"", time.monotonic() + 5
    while b"Konfiguration" not in seen and time.monotonic() < end:
        if select.select([master], [], [], 0.1)[0]:
            try:
                data = os.read(master, 65536)
            except OSError:
                break
            seen += data
            if kitty and b"\x1b[?u" in data:
                os.write(master, b"\x1b[?0u")
            if b"\x1b[c" in data:
                os.write(master, b"\x1b[?62;22c")
    if kitty:  # the protocol switched on before the terminal goes
        end = time.monotonic() + 2
        while b"\x1b[>31u" not in seen and time.monotonic() < end:
            if select.select([master], [], [], 0.1)[0]:
                seen += os.read(master, 65536)
        check(f"{name}: kitty protocol on", b"\x1b[>31u" in seen)
    check(f"{name}: menu", b"Konfiguration" in seen)
    os.close(master)
    end = time.monotonic() + 4
    while time.monotonic() < end:
        done, st = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(st)
        time.sleep(0.05)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def sighup_blocked(slave):
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP})


def own_session(slave):
    os.setsid()  # no controlling terminal: the terminal's hangup signals nobody here


for kitty in (False, True):
    for name, prepare in [("SIGHUP blocked", sighup_blocked), ("not the controlling terminal", own_session)]:
        name += ", kitty protocol" if kitty else ""
        code = run(name, prepare, kitty)
        check(f"{name}: terminal closed: ends with 255", code == 255, code)

check.exit()

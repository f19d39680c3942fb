#!/usr/bin/env python3
"""Stopped and continued: by SIGTSTP, as a shell's job, and by SIGSTOP,
which the program cannot see coming. While it is stopped the terminal is
the shell's (its modes, the kitty protocol off); once continued the
program's modes are back, the screen is drawn whole again over whatever
the shell wrote, and keys work at once.
"""
import fcntl, os, signal, struct, sys, termios, time

from ptyterm import Velkor, Checks, binary_from_argv, flag_bytes, ALT_SAVE, ALT_SET, ALT_BACK

BIN = binary_from_argv()
check = Checks()
PUSH, POP = b"\x1b[>31u", b"\x1b[<u"
COOKED = termios.ICANON | termios.ECHO


class Job(Velkor):
    """VELKOR started as a shell starts a job: in a process group of its own
    in the foreground, so that SIGTSTP stops it (in the orphaned group of a
    session leader the kernel would drop the stop)."""

    def __init__(self, binary, kitty=False, rows=25, cols=80):
        self.kitty, self.answer = kitty, True
        self.new_screen(rows, cols)
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        r, w = os.pipe()
        self.pid = os.fork()
        if self.pid == 0:  # the shell
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            job = os.fork()
            if job == 0:
                os.setpgid(0, 0)
                os.tcsetpgrp(0, os.getpid())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                os.environ.update(TERM="xterm-256color", LANG="C.UTF-8")
                os.execv(binary, [binary])
            os.setpgid(job, job)
            os.write(w, f"{job}\n".encode())
            while True:  # waits, and stays while the job is stopped
                done, st = os.waitpid(job, os.WUNTRACED)
                if os.WIFEXITED(st) or os.WIFSIGNALED(st):
                    os._exit(os.waitstatus_to_exitcode(st) & 0xFF)
        os.close(slave)
        os.close(w)
        self.job = int(os.read(r, 64).decode())
        os.close(r)


def state(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def slave_of(pid):
    return os.open(f"/proc/{pid}/fd/0", os.O_RDWR | os.O_NOCTTY)


def modes(fd):
    return termios.tcgetattr(fd)[3] & COOKED


def shell_writes(tty):
    """What a shell does while the job is stopped: its own modes, a prompt."""
    attrs = termios.tcgetattr(tty)
    attrs[3] |= COOKED
    termios.tcsetattr(tty, termios.TCSANOW, attrs)
    os.write(tty, b"\x1b[2J\x1b[H[1]+  Stopped   velkor\r\n$ fg\r\n")


def page_j_whole(v):
    rows = v.rows()
    return (any("S P E I C H E R  -  D U M P" in r for r in rows) and sum("00F0 ║" in r for r in rows) == 1
            and not any("Stopped" in r or "$ fg" in r for r in rows))


# SIGTSTP to a job: the kitty protocol switched off before it stops and on
# again after, the shell's modes meanwhile, the program's after.
v = Job(BIN, kitty=True)
check("job: menu", v.wait_text("Konfiguration"))
check("job: kitty protocol on", v.wait(lambda: PUSH in v.protocol, 2.0), v.protocol)
tty = slave_of(v.job)
program_modes = modes(tty)
v.send(b"\x1b[110;129u")  # n as a kitty key event
check("job: page N", v.wait_text("Tastatur-Statusbyte"))
v.send(b"\x1b[57358;193u\x1b[57358;193:3u")  # Caps Lock pressed: on
check("job: Caps Lock on", v.wait(lambda: flag_bytes(v)[0] == 0x60, 2.0), flag_bytes(v))
v.send(b"\x1b[27u")
v.wait_text("Hardware: Konfiguration")
v.send(b"\x1b[106;193u")  # j as a kitty key event
check("job: page J", v.wait_text("S P E I C H E R"))
v.protocol.clear()
v.alt_modes.clear()
os.kill(v.job, signal.SIGTSTP)
check("SIGTSTP: the job stops", v.wait(lambda: state(v.job) == "T", 3.0), state(v.job))
v.pump(0.2)
check("SIGTSTP: kitty protocol off while stopped", v.protocol == [POP], v.protocol)
check("SIGTSTP: Alt modes given back while stopped", v.alt_modes == [ALT_BACK], v.alt_modes)
check("SIGTSTP: alternate screen left", v.raw.rfind(b"\x1b[?1049l") > v.raw.rfind(b"\x1b[?1049h"))
check("SIGTSTP: the shell's modes while stopped", modes(tty) == COOKED, modes(tty))
shell_writes(tty)
v.pump(0.1)
v.protocol.clear()
v.alt_modes.clear()
os.kill(v.job, signal.SIGCONT)
check("SIGCONT: page J drawn whole again", v.wait(lambda: page_j_whole(v), 3.0), v.rows()[:6])
check("SIGCONT: kitty protocol on again", v.protocol == [PUSH], v.protocol)
check("SIGCONT: Alt modes saved and set again", v.alt_modes == [ALT_SAVE, ALT_SET], v.alt_modes)
check("SIGCONT: the program's modes again", modes(tty) == program_modes, modes(tty))
v.send(b"\x1b[27u")
check("SIGCONT: Escape works: menu", v.wait_text("Hardware: Konfiguration"))
# Caps Lock switched off in the shell meanwhile: the events say so, and
# the locks start from them again.
v.send(b"\x1b[110;129u")
check("SIGCONT: Caps Lock as the terminal has it now", v.wait(lambda: flag_bytes(v)[0] == 0x20, 2.0), flag_bytes(v))
v.send(b"\x1b[27u")
v.wait_text("Hardware: Konfiguration")
v.send(b"\x1b[27u")
check("job: Escape, Escape ends with 0", v.finish() == 0, v.status)
check("job: every switch on switched off", v.protocol == [PUSH, POP], v.protocol)
os.close(tty)
v.close()

# SIGSTOP: no warning; after SIGCONT the program takes back its modes and
# its screen from the shell.
v = Velkor(BIN)
check("SIGSTOP: menu", v.wait_text("Konfiguration"))
tty = slave_of(v.pid)
program_modes = modes(tty)
v.send(b"j")
check("SIGSTOP: page J", v.wait_text("S P E I C H E R"))
v.pump(0.2)
os.kill(v.pid, signal.SIGSTOP)
check("SIGSTOP: stopped", v.wait(lambda: state(v.pid) == "T", 3.0), state(v.pid))
shell_writes(tty)
v.pump(0.2)
os.kill(v.pid, signal.SIGCONT)
check("SIGSTOP, SIGCONT: page J drawn whole again", v.wait(lambda: page_j_whole(v), 3.0), v.rows()[:6])
check("SIGSTOP, SIGCONT: the program's modes again", v.wait(lambda: modes(tty) == program_modes, 2.0), modes(tty))
v.send(b"\x1b")
check("SIGSTOP, SIGCONT: Escape works: menu", v.wait_text("Hardware: Konfiguration"))
v.send(b"\x1b")
check("SIGSTOP, SIGCONT: Escape, Escape ends with 0", v.finish() == 0, v.status)
os.close(tty)
v.close()

check.exit()

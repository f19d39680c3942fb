"""VELKOR's terminal build in a pseudo-terminal, with the screen as a
terminal would show it (pyte), for the terminal tests.

The test plays the terminal: it answers the device attributes query, and,
when asked to, the kitty keyboard protocol's query, and keeps what the
program switched in that protocol.
"""
import fcntl, os, pty, re, select, signal, struct, subprocess, sys, termios, time

try:
    import pyte
except ImportError:  # Debian's python3-pyte, for another Python 3
    sys.path.append("/usr/lib/python3/dist-packages")
    import pyte

KITTY_QUERY = b"\x1b[?u"
DA_QUERY = b"\x1b[c"
# The kitty protocol's own sequences, and xterm's saving and restoring of
# modes (CSI ? Pm s, CSI ? Pm r), which the screen model does not know.
KITTY_SEQ = re.compile(rb"\x1b\[[?<>=]\d*(;\d*)?u")
MODE_SAVE_SEQ = re.compile(rb"\x1b\[\?[\d;]*[sr]")
# xterm's Escape-prefixed Alt (modes 1036 and 1039): saved and set at the
# start, restored on the way out.
ALT_SEQ = re.compile(rb"\x1b\[\?1036;1039[shr]")
ALT_SAVE, ALT_SET, ALT_BACK = b"\x1b[?1036;1039s", b"\x1b[?1036;1039h", b"\x1b[?1036;1039r"


class Screen(pyte.Screen):
    """pyte's screen with REP (CSI n b), which ncurses uses where terminfo has it."""

    last = " "

    def draw(self, data):
        if data:
            self.last = data[-1]
        super().draw(data)

    def repeat(self, count=1, *args, **kwargs):
        super().draw(self.last * max(1, count))


class ByteStream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat")


class Velkor:
    def __init__(self, binary, term="xterm-256color", lang="C.UTF-8", kitty=False, args=(), answer=True,
                 rows=25, cols=80):
        self.kitty = kitty
        self.answer = answer
        self.new_screen(rows, cols, lang)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ["TERM"] = term
            os.environ["LANG"] = lang
            os.environ.pop("LC_ALL", None)
            os.execv(binary, [binary] + list(args))
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.status = None

    def new_screen(self, rows=25, cols=80, lang="C.UTF-8"):
        self.protocol = []  # the kitty sequences the program wrote, in order
        self.alt_modes = []  # the same for the Alt modes
        self.raw = b""
        self.status = None
        self.screen = Screen(cols, rows)
        self.stream = ByteStream(self.screen)
        # pyte follows charset designations (the line-drawing set) only then.
        self.stream.use_utf8 = "UTF-8" in lang

    def _take(self, data):
        self.raw += data
        if self.answer:
            if KITTY_QUERY in data and self.kitty:
                os.write(self.fd, b"\x1b[?0u")
            if DA_QUERY in data:
                os.write(self.fd, b"\x1b[?62;22c")
        self.protocol += [m.group(0) for m in KITTY_SEQ.finditer(data)]
        self.alt_modes += [m.group(0) for m in ALT_SEQ.finditer(data)]
        self.stream.feed(MODE_SAVE_SEQ.sub(b"", KITTY_SEQ.sub(b"", data)))

    def pump(self, seconds=0.05):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            r, _, _ = select.select([self.fd], [], [], left)
            if not r:
                return
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            self._take(data)

    def send(self, data):
        os.write(self.fd, data)

    def rows(self):
        return self.screen.display

    def row_with(self, label):
        for r in self.screen.display:
            if label in r:
                return r
        return None

    def wait(self, cond, limit=5.0):
        """Pumps until cond() holds; False after limit seconds."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if cond():
                return True
            self.pump(0.02)
        return cond()

    def wait_text(self, text, limit=5.0):
        return self.wait(lambda: any(text in r for r in self.screen.display), limit)

    def finish(self, limit=3.0):
        """The exit code once the program ends, None if it does not."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            self.pump(0.05)
            done, st = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.status = os.waitstatus_to_exitcode(st)
                self.pump(0.1)
                return self.status
        self.kill()
        return None

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass

    def close(self):
        if self.status is None:
            self.kill()
        try:
            os.close(self.fd)
        except OSError:
            pass


class Tmux:
    """A tmux server of the test's own, with one session "t"."""

    def __init__(self, name):
        self.base = f"velkor-{name}-{os.getpid()}"
        self.socket, self.servers = self.base, 0

    def __call__(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), capture_output=True, text=True).stdout

    def new_server(self):
        """Ends the server and takes a fresh socket for the next one."""
        self("kill-server")
        self.servers += 1
        self.socket = f"{self.base}-{self.servers}"

    def pane(self, *flags):
        return self("capture-pane", "-p", *flags, "-t", "t").split("\n")

    def wait_pane(self, cond, limit=5.0):
        """Until cond(the pane's rows) holds; False after limit seconds."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if cond(self.pane()):
                return True
            time.sleep(0.05)
        return cond(self.pane())


def has(text):
    return lambda rows: any(text in r for r in rows)


# Page O and page N, read from the screen.
def buffer_state(v):
    """(head offset, [16 key words]) as page O shows them."""
    head = v.row_with("Start-Offset")
    lsb, msb = v.row_with("LSB  :"), v.row_with("MSB  :")
    if not (head and lsb and msb):
        return None, []
    try:
        h = int(head.split(":")[1].split()[0])
        lo = [int(t) for t in lsb.split(":", 1)[1].replace("║", " ").split()]
        hi = [int(t) for t in msb.split(":", 1)[1].replace("║", " ").split()]
    except (ValueError, IndexError):
        return None, []
    return h, [(a << 8) | b for a, b in zip(hi, lo)]


def keys_taken(before, after):
    return ((after - before) // 2) % 16


def type_and_read(v, data, count):
    """Sends data (a list: its parts a little apart, as separate reads); the
    words of the next `count` keys page O takes (None on a timeout, or when
    page O is not on the screen)."""
    h0, _ = buffer_state(v)
    if h0 is None:
        return None
    for i, part in enumerate(data if isinstance(data, list) else [data]):
        if i:
            v.pump(0.05)
        v.send(part)
    if not v.wait(lambda: keys_taken(h0, buffer_state(v)[0] or h0) >= count, 3.0):
        return None
    v.pump(0.15)  # any further key would show now
    h1, words = buffer_state(v)
    if h1 is None or len(words) != 16:
        return None
    n = keys_taken(h0, h1)
    first = (h0 - 30) // 2
    return [words[(first + i) % 16] for i in range(n)]


def flag_bytes(v):
    out = []
    for label in ("1. Tastatur-Statusbyte:", "2. Tastatur-Statusbyte:", "3. Tastatur-Statusbyte:"):
        r = v.row_with(label)
        try:
            out.append(int(r.split(":")[1].split()[0], 2))
        except (AttributeError, ValueError, IndexError):
            out.append(None)
    return out


class Checks:
    def __init__(self):
        self.failures = []
        self.count = 0

    def __call__(self, name, cond, detail=""):
        self.count += 1
        print(("ok   " if cond else "FAIL ") + name + ("" if cond else "  " + str(detail)))
        if not cond:
            self.failures.append(name)

    def exit(self):
        print(f"{self.count - len(self.failures)} passed, {len(self.failures)} failed")
        sys.exit(1 if self.failures else 0)


def binary_from_argv():
    return sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "build", "velkor")

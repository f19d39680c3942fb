#!/usr/bin/env python3
"""VELKOR in a real terminal window (xterm, kitty or alacritty) on a virtual
X server (Xvfb), keys typed as X key events (xdotool): the key words page O
shows and the shift keys and locks page N shows.

Each terminal's screen is read its own way:
  kitty      its remote control (get-text, as `kitty @ get-text` asks
             for it), the text it shows;
  xterm      its print-immediate action, bound to a key the PC does not
             have (Henkan), which writes the text it shows to a file;
  alacritty  its own recording of every byte it took from the program
             (--ref-test), played into a screen model: alacritty has no way
             to give out its screen while it runs.

Usage: real_terminals.py TERMINAL [velkor]. Exit code 77 (skipped) only when
no X server can be started.
"""
import glob, json, os, re, shutil, socket, subprocess, sys, tempfile, time

from ptyterm import Checks, Screen, ByteStream, KITTY_SEQ, MODE_SAVE_SEQ, buffer_state, flag_bytes, type_and_read

KIND = sys.argv[1] if len(sys.argv) > 1 else "xterm"
BIN = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "velkor"))
SKIP = 77
check = Checks()


def start_x():
    """Xvfb on a free display: (process, display) or None."""
    if not shutil.which("Xvfb"):
        return None
    r, w = os.pipe()
    try:
        x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        return None
    os.close(w)
    number = b""
    end = time.monotonic() + 10
    while time.monotonic() < end and not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip().isdigit():
        x.kill()
        x.wait()
        return None
    return x, ":" + number.decode().strip()


class Terminal:
    """The program in a terminal window: keys in, the screen's rows out."""

    def __init__(self, kind, display, work):
        self.kind, self.work = kind, work
        self.env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LIBGL_ALWAYS_SOFTWARE="1")
        self.env.pop("LC_ALL", None)
        self.env.pop("TERM", None)
        self.screen_rows = []
        if kind == "kitty":
            self.socket = os.path.join(work, "kitty.socket")
            cmd = ["kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on", "unix:" + self.socket,
                   "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
                   "-o", "remember_window_size=no", BIN]
        elif kind == "xterm":
            self.prints = os.path.join(work, "print")
            cmd = ["xterm", "-geometry", "80x25", "-xrm", "XTerm*printFileImmediate: " + self.prints,
                   "-xrm", "XTerm*printOptsImmediate: 1",
                   "-xrm", "XTerm*VT100.translations: #override <Key>Henkan_Mode: print-immediate()", "-e", BIN]
        elif kind == "alacritty":
            cmd = ["alacritty", "--config-file", "/dev/null", "--ref-test", "-o", "window.dimensions.columns=80",
                   "-o", "window.dimensions.lines=25", "-e", BIN]
            self.recording = os.path.join(work, "alacritty.recording")
        else:
            raise SystemExit(f"unknown terminal {kind}")
        self.keycodes = {}
        self.read_keymap()
        self.log = open(os.path.join(work, "terminal.log"), "wb")
        self.proc = subprocess.Popen(cmd, cwd=work, env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=10).stdout

    def find_window(self, limit=60.0):
        end = time.monotonic() + limit
        while time.monotonic() < end and self.proc.poll() is None:
            ids = self.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid)).split()
            if not ids:  # alacritty and kitty may not set the window's process id
                ids = self.xdotool("search", "--onlyvisible", "--class", self.kind).split()
            if ids:
                self.window = ids[-1]
                self.xdotool("windowfocus", "--sync", self.window)
                return True
            time.sleep(0.2)
        return False

    def read_keymap(self):
        """The server's key codes by key name: xdotool types a shift key's
        name with the left Shift besides, a key code alone. Every key typed
        here is on the server's keymap: one that is not, xdotool maps only
        while it types it, and a terminal that looks it up later finds
        nothing."""
        out = subprocess.run(["xkbcomp", "-xkb", self.env["DISPLAY"], "-"], capture_output=True, text=True,
                             env=self.env).stdout
        codes = dict(re.findall(r"<(\w+)>\s*=\s*(\d+);", out))
        for name, sym in re.findall(r"key <(\w+)>\s*\{\s*\[\s*(\w+)", out):
            if name in codes:
                self.keycodes.setdefault(sym, codes[name])

    def code(self, sym):
        return self.keycodes.get(sym, sym)

    # What type_and_read needs: send, pump, wait, row_with.
    def send(self, keys):
        """keys: xdotool key names ("ctrl+Up"); "down:Shift_R" and "up:Shift_R"
        hold and let go of a key."""
        for k in keys.split() if isinstance(keys, str) else keys:
            if k.startswith("down:"):
                self.xdotool("keydown", self.code(k[5:]))
            elif k.startswith("up:"):
                self.xdotool("keyup", self.code(k[3:]))
            else:
                self.xdotool("key", self.code(k))

    def refresh(self):
        if self.kind == "kitty":
            text = self.kitty_command("get-text", {"extent": "screen"}) or ""
        elif self.kind == "xterm":
            for f in glob.glob(self.prints + "*"):
                os.unlink(f)
            self.xdotool("key", "Henkan_Mode")
            text, end = "", time.monotonic() + 3
            while time.monotonic() < end:
                files = glob.glob(self.prints + "*")
                if files:
                    time.sleep(0.05)  # written whole by now
                    with open(files[0], "rb") as f:
                        text = f.read().decode("utf-8", "replace")
                    break
                time.sleep(0.02)
        else:
            screen = Screen(80, 25)
            stream = ByteStream(screen)
            stream.use_utf8 = True
            try:
                with open(self.recording, "rb") as f:
                    data = f.read()
            except OSError:
                data = b""
            stream.feed(MODE_SAVE_SEQ.sub(b"", KITTY_SEQ.sub(b"", data)))
            text = "\n".join(screen.display)
        self.screen_rows = text.split("\n")

    def kitty_command(self, cmd, payload):
        """A command of kitty's remote control, as `kitty @` sends it to the
        socket (the client itself takes a third of a second to start)."""
        msg = {"cmd": cmd, "version": [0, 26, 0], "no_response": False, "payload": payload}
        try:
            with socket.socket(socket.AF_UNIX) as s:
                s.settimeout(5)
                s.connect(self.socket)
                s.sendall(b"\x1bP@kitty-cmd" + json.dumps(msg).encode() + b"\x1b\\")
                answer = b""
                while not answer.endswith(b"\x1b\\"):
                    chunk = s.recv(65536)
                    if not chunk:
                        return None
                    answer += chunk
            reply = json.loads(answer[len(b"\x1bP@kitty-cmd"):-2])
        except (OSError, ValueError):
            return None
        return reply.get("data") if reply.get("ok") else None

    def rows(self):
        return self.screen_rows

    def row_with(self, label):
        for r in self.screen_rows:
            if label in r:
                return r
        return None

    def pump(self, seconds=0.05):
        time.sleep(seconds)
        self.refresh()

    def wait(self, cond, limit=5.0):
        end = time.monotonic() + limit
        while True:
            self.refresh()
            if cond():
                return True
            if time.monotonic() > end:
                return False
            time.sleep(0.1)

    def wait_text(self, text, limit=5.0):
        return self.wait(lambda: self.row_with(text) is not None, limit)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


# The keys, typed as a user types them, and the words the BIOS buffer gets.
KEYS = [
    ("a", 0x1E61), ("shift+a", 0x1E41), ("alt+a", 0x1E00), ("alt+x", 0x2D00), ("ctrl+a", 0x1E01),
    ("alt+1", 0x7800), ("plusminus", 0x00F1),
    ("Up", 0x4800), ("ctrl+Up", 0x8D00), ("alt+Down", 0xA000), ("ctrl+Left", 0x7300), ("Home", 0x4700),
    ("End", 0x4F00), ("Prior", 0x4900), ("Next", 0x5100), ("Delete", 0x5300), ("ctrl+Delete", 0x9300),
    ("F1", 0x3B00), ("F4", 0x3E00), ("F5", 0x3F00), ("F12", 0x8600), ("ctrl+F1", 0x5E00), ("alt+F2", 0x6900),
    ("ctrl+F12", 0x8A00), ("Return", 0x1C0D), ("Tab", 0x0F09), ("shift+Tab", 0x0F00), ("BackSpace", 0x0E08),
]
# alacritty sends the keypad's Enter as a line feed, the byte of Ctrl+J.
if KIND != "alacritty":
    KEYS += [("KP_Enter", 0x1C0D)]
if KIND == "kitty":  # the real shift keys: with the protocol F1 with Shift is a key of its own
    KEYS += [("shift+F1", 0x5400), ("shift+F12", 0x8800)]

# Page N: bytes 0417h, 0418h and 0496h, and a row that names the key.
RESTING = {"kitty": None, "xterm": [0x20, 0x00, 0x10], "alacritty": [0x20, 0x00, 0x10]}
if KIND == "kitty":
    # The shift keys held and let go of, each side apart; the lock keys
    # pressed as a user presses them (each switches on its press).
    HELD = [
        ("Shift_R", "Shift:", "rechts", 0x01, 0x00, 0x00),
        ("Shift_L", "Shift:", "links", 0x02, 0x00, 0x00),
        ("Control_R", "Controll:", "rechts", 0x04, 0x00, 0x04),
        ("Control_L", "Controll:", "links", 0x04, 0x01, 0x00),
        ("Alt_L", "Alternate:", "links", 0x08, 0x02, 0x00),
    ]
    LOCKS = [("Caps_Lock", 0x40), ("Caps_Lock", 0x00), ("Num_Lock", 0x20), ("Caps_Lock", 0x60), ("Num_Lock", 0x40),
             ("Caps_Lock", 0x00), ("Scroll_Lock", 0x10), ("Scroll_Lock", 0x00)]
else:
    # Without the protocol the terminal reports no shift key alone: Shift
    # with F1 to F10 latch them, and switch the locks.
    HELD = [
        ("shift+F2", "Shift:", "rechts", 0x01, 0x00, 0x00),
        ("shift+F1", "Shift:", "links", 0x02, 0x00, 0x00),
        ("shift+F4", "Controll:", "rechts", 0x04, 0x00, 0x04),
        ("shift+F5", "Alternate:", "links", 0x08, 0x02, 0x00),
    ]
    LOCKS = [("shift+F9", 0x60), ("shift+F9", 0x20), ("shift+F8", 0x00), ("shift+F8", 0x20)]


def main():
    x = start_x()
    if x is None:
        print("skipped: no X server could be started")
        sys.exit(SKIP)
    server, display = x
    work = tempfile.mkdtemp(prefix="velkor-" + KIND + "-")
    # A terminal that does not come up (seen once on a machine under heavy
    # load) gets one more start, with what the first one wrote shown.
    for attempt in (1, 2):
        folder = os.path.join(work, str(attempt))
        os.makedirs(folder)
        t = Terminal(KIND, display, folder)
        if t.find_window() and t.wait_text("Hardware: Konfiguration", 30.0):
            break
        if attempt == 1:
            t.close()
            with open(os.path.join(folder, "terminal.log"), "rb") as log:
                print(f"{KIND}: first start did not come up:", log.read()[-400:].decode(errors="replace"))
    try:
        check(f"{KIND}: window", t.window is not None)
        check(f"{KIND}: menu", t.row_with("Hardware: Konfiguration") is not None, t.rows()[:8])
        t.send("o")
        check(f"{KIND}: page O", t.wait_text("Tastencode"), t.rows()[:8])
        for keys, word in KEYS:
            got = type_and_read(t, keys, 1)
            check(f"{KIND}: {keys} gives {word:04X}h", got == [word], got and [hex(w) for w in got])
        t.send("Escape")
        check(f"{KIND}: Escape leaves page O", t.wait_text("Hardware: Konfiguration"))
        t.send("n")
        check(f"{KIND}: page N", t.wait_text("Tastatur-Statusbyte"))
        t.wait(lambda: None not in flag_bytes(t), 3.0)
        rest = flag_bytes(t)
        if RESTING[KIND]:
            check(f"{KIND}: nothing held, Num Lock on", rest == RESTING[KIND], rest)
        else:  # the locks as the X server had them: all off
            check(f"{KIND}: nothing held, no lock on", rest == [0x00, 0x00, 0x10], rest)
        for key, row, side, f1, f2, f3 in HELD:
            want = [rest[0] | f1, rest[1] | f2, rest[2] | f3]
            t.send(("down:" + key) if KIND == "kitty" else key)
            ok = t.wait(lambda: flag_bytes(t) == want, 3.0)
            label = t.row_with(row) or ""
            other = "rechts" if side == "links" else "links"
            check(f"{KIND}: {key} held: flag bytes", ok, flag_bytes(t))
            check(f"{KIND}: {key} held: {row} {side}", side in label and other not in label
                  and "nicht gedrückt" not in label, label)
            t.send(("up:" + key) if KIND == "kitty" else key)
            check(f"{KIND}: {key} let go", t.wait(lambda: flag_bytes(t) == rest, 3.0), flag_bytes(t))
        for i, (key, locks) in enumerate(LOCKS):
            t.send(key)
            ok = t.wait(lambda: flag_bytes(t)[0] == locks, 3.0)
            check(f"{KIND}: {key} ({i + 1}.): 0417h {locks:02X}h", ok, flag_bytes(t))
        t.send("Escape")
        t.wait_text("Hardware: Konfiguration")
        t.send("Escape")
        end = time.monotonic() + 5
        while t.proc.poll() is None and time.monotonic() < end:
            time.sleep(0.1)
        check(f"{KIND}: Escape, Escape ends VELKOR and with it the terminal", t.proc.poll() is not None)
    finally:
        t.close()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    check.exit()


main()

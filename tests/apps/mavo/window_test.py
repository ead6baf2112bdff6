#!/usr/bin/env python3
"""mavo as a player uses it: in a real window on a virtual X display (Xvfb), the mouse moved and clicked
by xdotool. The game is started with its development console, whose speed keys are typed, Practice is clicked, a card of the hand is flicked upwards until one is
played, and a screenshot of the display (xwd) is checked for the table. Every wait is on what the game
writes to its log (its "screen:" lines), with a generous limit; nothing is judged by elapsed time.

usage: window_test.py MAVO_PROGRAM OUTPUT_FOLDER
"""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

LIMIT = 90.0  # seconds for any one thing to show on a loaded machine
WINDOW = (540, 960)  # the window's size; the game's 1080x1920 screen is drawn at half size


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


class Log:
    def __init__(self, path):
        self.path = path
        self.seen = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def last_screen(self):
        screens = [line.split("screen: ", 1)[1] for line in self.lines() if "screen: " in line]
        return screens[-1] if screens else ""

    def last_speed(self):
        speeds = [line.rsplit("game speed ", 1)[1] for line in self.lines() if "game speed " in line]
        return speeds[-1] if speeds else ""

    def wait_for(self, pattern, what, limit=LIMIT):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            found = re.search(pattern, self.last_screen())
            if found:
                return found
            time.sleep(0.05)
        fail("%s did not show within %d s; last screen line: %r" % (what, limit, self.last_screen()))


def start_display():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WINDOW[0] + 60, WINDOW[1] + 60),
                               "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
    return server, ":" + number.decode().strip()


def xdotool(display, *args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=LIMIT)


def read_xwd(data):
    """The pixels of an X window dump in ZPixmap form, 24 or 32 bits a pixel: (width, height, rgb(x, y))."""
    (header_size, _version, pixmap_format, depth, width, height, _xoffset, byte_order, _unit, _bit_order,
     _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask) = struct.unpack(">17I", data[:68])
    ncolors = struct.unpack(">I", data[76:80])[0]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth < 24:
        fail("unexpected screenshot format %d/%d bits" % (pixmap_format, bits_per_pixel))
    pixels = data[header_size + 12 * ncolors:]
    step = bits_per_pixel // 8
    endian = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = (shift(red_mask), shift(green_mask), shift(blue_mask))

    def rgb(x, y):
        offset = y * bytes_per_line + x * step
        raw = pixels[offset:offset + step] + (b"\0" if step == 3 else b"")
        value = struct.unpack(endian + "I", raw)[0]
        return tuple((value >> s) & 0xFF for s in shifts)

    return width, height, rgb


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    program, output = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            fail("%s is missing (scripts/install-deps.sh installs it)" % tool)
    data_dir = tempfile.mkdtemp(prefix="mavo-window-")
    server, display = start_display()
    game = None
    try:
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software",
                   SDL_AUDIODRIVER="dummy", MAVO_REALTIME="")
        game = subprocess.Popen([program, "--data-dir", data_dir, "--debug"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        log = Log(os.path.join(data_dir, "mavo.log"))
        log.wait_for(r"^main menu$", "the main menu")
        found = xdotool(display, "search", "--sync", "--name", "^Mavo$")
        if found.returncode != 0 or not found.stdout.split():
            fail("no window named Mavo")
        window = found.stdout.split()[0]

        def click(x, y):
            xdotool(display, "mousemove", "--window", window, x, y, "click", "1")

        def flick(x, y):
            xdotool(display, "mousemove", "--window", window, x, y, "mousedown", "1")
            for step in range(1, 9):
                xdotool(display, "mousemove", "--window", window, x, y - 30 * step)
            xdotool(display, "mouseup", "1")

        # The development console's speed keys reach it from the window: ten times, then normal again.
        # A key typed before the window has the keyboard is lost, so each is typed until it shows.
        for key, speed in (("shift+e", "10"), ("shift+w", "1")):
            deadline = time.monotonic() + LIMIT
            while log.last_speed() != speed:
                if time.monotonic() > deadline:
                    fail("the key %s did not set the game speed to %s" % (key, speed))
                xdotool(display, "windowfocus", "--sync", window)
                xdotool(display, "key", key)
                wait_until = time.monotonic() + 2
                while time.monotonic() < wait_until and log.last_speed() != speed:
                    time.sleep(0.05)

        # A new player is asked for a name once signed in, which may happen at any moment in the menu.
        for _attempt in range(3):
            if log.last_screen().endswith(", sign-up"):
                click(270, 435)  # the name field
                xdotool(display, "type", "--delay", "20", "Tester")
                xdotool(display, "key", "Return")
                click(270, 580)  # OK
                log.wait_for(r"^main menu$", "the menu after the sign-up popup")
                time.sleep(1.0)  # its backdrop fades out
            click(270, 472)  # Practice
            found = log.wait_for(r"^in game, 2 players|, sign-up$", "the practice table")
            if found.group(0).startswith("in game"):
                break
        else:
            fail("the practice table did not open")

        played = False
        for _turn in range(30):
            screen = log.wait_for(r"my turn, hand (\d+)$", "the player's turn")
            hand = int(screen.group(1))
            # Across the fan from left to right: the table refuses a card that does not fit and keeps it.
            for x in range(80, 480, 40):
                flick(x, 860)
                deadline = time.monotonic() + 3
                while time.monotonic() < deadline and log.last_screen().endswith("my turn, hand %d" % hand):
                    time.sleep(0.05)
                now = log.last_screen()
                if re.search(r"hand %d$" % (hand - 1), now) or ("their turn" in now and not now.endswith("hand %d" % (hand + 1))):
                    played = True
                    break
            if played:
                break
            click(205, 450)  # nothing fits: the stack
            log.wait_for(r"their turn", "the turn passing after taking a card")
        if not played:
            fail("no card was played by mouse")

        shot = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, timeout=LIMIT)
        if shot.returncode != 0:
            fail("xwd failed")
        with open(os.path.join(output, "window-test.xwd"), "wb") as f:
            f.write(shot.stdout)
        width, height, rgb = read_xwd(shot.stdout)
        if width < WINDOW[0] or height < WINDOW[1]:
            fail("screenshot of %dx%d" % (width, height))
        # The table's felt fills most of the window: green above red and blue.
        samples = [rgb(x, y) for x in range(20, WINDOW[0] - 20, 20) for y in range(250, 700, 25)]
        felt = sum(1 for r, g, b in samples if g > r + 20 and g > b + 10)
        if felt < len(samples) // 2:
            fail("the screenshot does not show the table (%d of %d samples felt-green)" % (felt, len(samples)))
        print("ok: a card played by mouse; %d of %d samples show the table" % (felt, len(samples)), flush=True)
    finally:
        if game and game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(timeout=20)
            except subprocess.TimeoutExpired:
                game.kill()
        server.terminate()
        server.wait(timeout=20)
        if os.environ.get("MAVO_TEST_LOG"):
            print(open(os.path.join(data_dir, "mavo.log"), errors="replace").read()[-3000:])
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    main()

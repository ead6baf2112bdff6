#!/usr/bin/env python3
"""Resident memory of mavo in a window (Xvfb, software renderer) during a 4-player game: the guided game
from the main menu's Tutorial button, three computer players. Prints the resident set after the menu and
the largest one seen over the first minute of play.

usage: bench/app/window_memory.py BUILD_FOLDER [RENDER_DRIVER]
With MAVO_MEMORY_WRAP set (for example "heaptrack -o /tmp/mavo"), the program runs under that command,
whose own figures then tell the heap by owner (the resident figures are then the wrapper's).
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "apps", "mavo"))
import window_test as w  # noqa: E402


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    program = os.path.join(sys.argv[1], "apps", "mavo", "mavo")
    data_dir = tempfile.mkdtemp(prefix="mavo-memory-")
    server, display = w.start_display()
    game = None
    try:
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", MAVO_REALTIME="")
        if len(sys.argv) > 2:
            env["SDL_RENDER_DRIVER"] = sys.argv[2]
        wrap = os.environ.get("MAVO_MEMORY_WRAP", "").split()
        game = subprocess.Popen(wrap + [program, "--data-dir", data_dir], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        log = w.Log(os.path.join(data_dir, "mavo.log"))
        log.wait_for(r"^main menu$", "the main menu")
        menu = resident_kb(game.pid)
        window = w.xdotool(display, "search", "--sync", "--name", "^Mavo$").stdout.split()[0]
        w.xdotool(display, "mousemove", "--window", window, 270, 872, "click", "1")  # Tutorial
        time.sleep(0.5)
        w.xdotool(display, "mousemove", "--window", window, 270, 657, "click", "1")  # its start button
        log.wait_for(r"^in game, 4 players", "the 4-player table")
        peak = 0
        end = time.monotonic() + 60
        while time.monotonic() < end:
            peak = max(peak, resident_kb(game.pid))
            time.sleep(0.25)
        print("resident memory: main menu %.1f MB, 4-player game peak %.1f MB" % (menu / 1024, peak / 1024))
    finally:
        if game and game.poll() is None:
            game.send_signal(signal.SIGTERM)
            game.wait(timeout=20)
        server.terminate()
        server.wait(timeout=20)
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Watches a golden game with the real host (brinzel --replay), headless and
fast, as the end-to-end tests run the game:

  1. the whole recording plays back by itself: the host's log of the replay
     verifies, and its points per level are the recording's;
  2. a click during a level ends the replay, the host exits 0 and says so;
     the shot taken just before shows the recorded pointer's arrow;
  3. under an X server of its own (the end-to-end tests' Xvfb harness; left
     out where Xvfb, xdotool or ImageMagick's import are missing): the screen
     as a player sees it shows the arrow while the real mouse stays where it
     was, and a real click of the mouse on the window ends the replay.

  watch_replay.py --host bin/brinzel --tool bin/brinzel-replay --site site \\
      --recording tests/replays/early_death.jsonl --work DIR [--time-scale 8]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

# The end-to-end tests' helpers: picture readers and the Xvfb harness (no
# byte code left behind in the source tree).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "end_to_end"))
import run_end_to_end as e2e  # noqa: E402

# The harness's own check, so its failures and ours are one list.
check = e2e.check
failures = e2e.failures


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def run_host(args, name, extra, wall_limit=150):
    work = fresh(os.path.join(args.work, name))
    log = os.path.join(work, name + ".jsonl")
    env = dict(os.environ)
    env.update({"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": env.get("SDL_AUDIODRIVER", "dummy"),
                "KESTRUNE_NONINTERACTIVE": "1", "XDG_CACHE_HOME": os.path.join(args.work, "cache"),
                "XDG_CONFIG_HOME": os.path.join(work, "config"),
                "XDG_DATA_HOME": os.path.join(work, "data"), "LANG": "en_GB.UTF-8"})
    command = [args.host, "--site", args.site, "--replay", args.recording, "--events", log,
               "--time-scale", str(args.time_scale), "--quit-after", str(wall_limit)] + extra
    print("run:", " ".join(command), flush=True)
    with open(os.path.join(work, "stderr"), "w") as err:
        try:
            status = subprocess.run(command, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err,
                                    timeout=wall_limit + 30).returncode
        except subprocess.TimeoutExpired:
            status = "hung"
    check(status == 0, "%s: host exit status %s" % (name, status))
    records = []
    if os.path.exists(log):
        with open(log) as f:
            records = [json.loads(line) for line in f if line.strip()]
    return work, log, records


def verify(args, log):
    """brinzel-replay verify --json of a log: (exit status, report)."""
    run = subprocess.run([args.tool, "verify", "--json", log], capture_output=True, text=True)
    try:
        report = json.loads(run.stdout)
    except ValueError:
        report = {}
    return run.returncode, report


def host_lines(records):
    return [r["host"] for r in records if "host" in r]


def arrows(picture, box=None):
    """Where the replay's arrow shows in a picture (width, height, rows,
    channels): tips (x, y) of a white wedge with a dark rim, narrow near the
    tip and wide ten rows down; box (left, top, right, bottom) limits the
    search."""
    width, height, rows, channels = picture
    left, top, right, bottom = box or (0, 0, width, height)

    def pixel(x, y):
        return rows[y][x * channels:x * channels + 3]

    white = lambda p: min(p) >= 235
    dark = lambda p: max(p) <= 60
    found = []
    for y in range(max(top, 3), min(bottom, height) - 14):
        for x in range(max(left, 3), min(right, width) - 12):
            if white(pixel(x + 1, y + 3)) and not white(pixel(x + 6, y + 3)) and \
                    all(white(pixel(x + k, y + 10)) for k in range(1, 9)) and \
                    dark(pixel(x - 2, y + 8)) and dark(pixel(x + 1, y - 2)):
                found.append((x, y))
    return found


def wait_for(test, seconds, host=None):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        if host is not None and host.poll() is not None:
            return test()
        time.sleep(0.05)
    return None


def on_a_display(args):
    """Step 3: the replay in a real window under Xvfb, a real click."""
    missing = [tool for tool in ("Xvfb", "xdotool", "import") if shutil.which(tool) is None]
    if missing:
        print("SKIP (the X part): %s not installed" % ", ".join(missing))
        return
    work = fresh(os.path.join(args.work, "display"))
    display = e2e.NoWindowManagerDisplay(work)
    log = os.path.join(work, "display.jsonl")
    env = display.env()
    env.update({"SDL_VIDEODRIVER": "x11", "SDL_AUDIODRIVER": env.get("SDL_AUDIODRIVER", "dummy"),
                "KESTRUNE_NONINTERACTIVE": "1", "XDG_CACHE_HOME": os.path.join(args.work, "cache"),
                "XDG_CONFIG_HOME": os.path.join(work, "config"),
                "XDG_DATA_HOME": os.path.join(work, "data"), "LANG": "en_GB.UTF-8"})
    command = [args.host, "--site", args.site, "--replay", args.recording, "--events", log, "--time-scale", "2",
               "--quit-after", "150", "--window"]
    print("run:", " ".join(command), flush=True)
    err = open(os.path.join(work, "stderr"), "w")
    host = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err)
    try:
        lines = lambda: host_lines(e2e.read_log(log))
        # The real mouse waits in a corner, off the window.
        display.run("xdotool", "mousemove", "--sync", "1200", "1000")
        if not check(wait_for(lambda: "scene level1" in lines(), 90, host), "the replay reached level 1 on the display"):
            return
        time.sleep(1.5)  # into the level: the pointer has moved
        window = display.run("xdotool", "search", "--name", "^Brinzel$").split()[0]
        geometry = dict(line.split("=", 1) for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", window).split())
        x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        grab = os.path.join(work, "screen.ppm")
        display.run("import", "-window", "root", "-depth", "8", "ppm:" + grab)
        tips = arrows(e2e.ppm_pixels(grab), (x, y, x + w, y + h))
        print("arrow tips on the screen (window at %d,%d %dx%d): %s" % (x, y, w, h, tips[:5]))
        check(tips != [], "the screen shows the arrow")
        mouse = display.run("xdotool", "getmouselocation", "--shell")
        check("X=1200" in mouse.split() and "Y=1000" in mouse.split(), "the real mouse was not moved: %r" % mouse)
        # A real click of the player, on the window.
        display.run("xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 3))
        display.run("xdotool", "click", "1")
        check(wait_for(lambda: "replay ended by a click" in lines(), 30, host), "the real click ended the replay")
        try:
            status = host.wait(timeout=60)
        except subprocess.TimeoutExpired:
            status = "hung"
        check(status == 0, "display: host exit status %s" % status)
    finally:
        if host.poll() is None:
            host.kill()
            host.wait()
        err.close()
        display.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--recording", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--time-scale", default="8")
    args = parser.parse_args()
    fresh(args.work)

    status, recorded = verify(args, args.recording)
    check(status == 0, "the recording verifies (status %s)" % status)
    recorded_levels = [level["recorded"] for level in recorded.get("levels", [])]

    # 1. The whole game, by itself.
    _, log, records = run_host(args, "whole", [])
    lines = host_lines(records)
    check(any(l.startswith("replay ") and "level ticks" in l for l in lines), "the host handed the replay over")
    check("replay over" in lines, "the replay ran to the game's end: %r" % lines[-4:])
    status, replayed = verify(args, log)
    check(status == 0, "the replay's own log verifies (status %s)" % status)
    replayed_levels = [level["recorded"] for level in replayed.get("levels", [])]
    print("points per level: recorded %s, replayed %s" % (recorded_levels, replayed_levels))
    check(replayed_levels == recorded_levels and replayed_levels != [], "the replay scores as the recording did")
    check(replayed.get("recorded") == recorded.get("recorded"), "the same total")
    check(replayed.get("gameEnd") == recorded.get("gameEnd"), "the same final score")

    # 2. A click ends it; the shot just before shows the pointer.
    script = os.path.join(args.work, "click.script")
    with open(script, "w") as f:
        f.write("level1+150t screenshot replay.png\n+10t click left\n")
    work, log, records = run_host(args, "click", ["--script", script])
    lines = host_lines(records)
    check("replay ended by a click" in lines, "a click ended the replay: %r" % lines[-4:])
    check("replay over" not in lines, "the replay did not run to its end")
    shot = os.path.join(work, "replay.png")
    if check(os.path.exists(shot), "the replay was shot"):
        tips = arrows(e2e.png_pixels(shot))
        print("arrow tips in %s: %s" % (shot, tips[:5]))
        check(tips != [], "the pointer's arrow shows in the shot")
        if args.work:
            shutil.copy(shot, os.path.join(args.work, "replay.png"))

    # 3. On a real display, a real click.
    on_a_display(args)

    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

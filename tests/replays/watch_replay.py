#!/usr/bin/env python3
"""Watches a golden game with the real host (brinzel --replay), headless and
fast, as the end-to-end tests run the game:

  1. the whole recording plays back by itself: the host's log of the replay
     verifies, and its points per level are the recording's;
  2. a click during a level ends the replay, the host exits 0 and says so;
     the shot taken just before shows the recorded pointer's arrow.

  watch_replay.py --host bin/brinzel --tool bin/brinzel-replay --site site \\
      --recording tests/replays/early_death.jsonl --work DIR [--time-scale 8]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import zlib
import struct

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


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
                "XDG_CONFIG_HOME": os.path.join(work, "config"), "LANG": "en_GB.UTF-8"})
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


def png_rgb(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def arrows(path):
    """Where the replay's arrow shows: tips (x, y) of a white wedge with a
    dark rim, narrow near the tip and wide ten rows down."""
    width, height, pixel = png_rgb(path)
    white = lambda p: min(p) >= 235
    dark = lambda p: max(p) <= 60
    found = []
    for y in range(3, height - 14):
        for x in range(3, width - 12):
            if white(pixel(x + 1, y + 3)) and not white(pixel(x + 6, y + 3)) and \
                    all(white(pixel(x + k, y + 10)) for k in range(1, 9)) and \
                    dark(pixel(x - 2, y + 8)) and dark(pixel(x + 1, y - 2)):
                found.append((x, y))
    return found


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
        tips = arrows(shot)
        print("arrow tips in %s: %s" % (shot, tips[:5]))
        check(tips != [], "the pointer's arrow shows in the shot")
        if args.work:
            shutil.copy(shot, os.path.join(args.work, "replay.png"))

    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

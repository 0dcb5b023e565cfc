#!/usr/bin/env python3
"""Fails on any include in src/ that runs against the order of the layers.

Each area of src/ may include its own headers and those of the areas below
it; an include of an area above it, or of a sibling on the same floor, is
reported as file:line. The separately built binaries (the platform library,
the host, the sound library) see only include/ and their own folder.

    platform <- common <- resources <- render, audio_input <- gameplay
             <- screens <- shell, replay <- scores
"""
import os
import re
import sys

FLOORS = {
    "platform": 0,
    "common": 1,
    "resources": 2,
    "render": 3,
    "audio_input": 3,
    "gameplay": 4,
    "screens": 5,
    "shell": 6,
    "replay": 6,
    # The score server, a program of its own on top of the verifier.
    "scores": 7,
}
# Binaries of their own: only include/ and themselves.
SEALED = {"platform", "host", "soundlib"}
# Besides: the host reads a recording to play it back with the score
# verifier's reader (its own small library, on the floor of common).
OPENINGS = {("host", "replay/PlayLogReader.h"), ("host", "replay/RecordedGame.h"),
            # and keeps its hall of fame with the score server's verifier and schema.
            ("host", "scores/GameVerifier.h"), ("host", "scores/ScoreDatabase.h")}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(area, target):
    if target == area:
        return True
    if area in SEALED:
        return False
    if target not in FLOORS or area not in FLOORS:
        return False
    return FLOORS[target] < FLOORS[area]


def check(src):
    problems = []
    areas = set(os.listdir(src))
    for area in sorted(areas):
        base = os.path.join(src, area)
        if not os.path.isdir(base):
            continue
        for folder, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1).split("/")[0]
                        # A header beside the file, or include/'s contracts.
                        if "/" not in m.group(1) or target == "kestrune":
                            continue
                        if target not in areas:
                            continue
                        if not allowed(area, target) and (area, m.group(1)) not in OPENINGS:
                            rel = os.path.relpath(path, os.path.dirname(src))
                            way = "sideways" if FLOORS.get(target) == FLOORS.get(area) else "upwards"
                            problems.append("%s:%d: %s includes %s (%s)" % (rel, number, area, m.group(1), way))
    return problems


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    problems = check(os.path.abspath(src))
    for p in problems:
        print(p)
    if problems:
        print("%d includes run against the layers" % len(problems))
        return 1
    print("every include follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails on any include in src/ that runs against the order of the layers.

Each area of src/ may include its own headers and those of the areas below
it; an include of an area above it, or of a sibling on the same floor, is
reported as file:line. The separately built binaries (the platform library,
the host, the sound library) see only include/ and their own folder.

    platform, common <- system <- resources <- render, audio_input, text
             <- gameplay/draw <- screens <- shell
    gameplay <- replay <- scores

The floor (common) and the rules (gameplay) stand apart from the platform:
the rules see only the floor, and the score verifier (replay) only the rules
and the floor, so that it runs without a display, sound or network library;
the score server (scores) sees the verifier, the rules and the floor.
A sub-folder named in FLOORS (gameplay/draw) is an area of its own.
"""
import os
import re
import sys

FLOORS = {
    "platform": 0,
    "common": 1,
    "system": 2,
    "resources": 3,
    "render": 4,
    "audio_input": 4,
    "text": 4,
    "gameplay": 5,
    "gameplay/draw": 6,
    "screens": 7,
    "shell": 8,
    "replay": 8,
    "scores": 9,
}
# Areas that see fewer areas than their floor would let them.
NARROW = {
    "common": set(),
    "gameplay": {"common"},
    "replay": {"gameplay", "common"},
    "scores": {"replay", "gameplay", "common"},
}
# Binaries of their own: only include/ and themselves.
SEALED = {"platform", "host", "soundlib"}
# Besides: the host reads a recording to play it back with the score
# verifier's reader (its own small library, on the floor of common), writes
# its event log in the format that reader reads, and keeps its hall of fame
# with the score server's verifier and schema.
OPENINGS = {
    ("host", "replay/PlayLogReader.h"),
    ("host", "replay/RecordedGame.h"),
    ("host", "replay/EventLogFormat.h"),
    ("host", "scores/GameVerifier.h"),
    ("host", "scores/ScoreDatabase.h"),
    ("host", "scores/StoredGameStamp.h"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(area, target):
    if target == area:
        return True
    if area in SEALED:
        return False
    if target not in FLOORS or area not in FLOORS:
        return False
    if area in NARROW:
        return target in NARROW[area]
    return FLOORS[target] < FLOORS[area]


def area_of(path):
    """The area of a path below src/ (or an include written from src/)."""
    parts = path.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in FLOORS:
        return "/".join(parts[:2])
    return parts[0]


def check(src):
    problems = []
    areas = set(os.listdir(src))
    for area in sorted(areas):
        base = os.path.join(src, area)
        if not os.path.isdir(base):
            continue
        for folder, _, files in os.walk(base):
            here = area_of(os.path.relpath(os.path.join(folder, "x"), src))
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = area_of(m.group(1))
                        # A header beside the file, or include/'s contracts.
                        if "/" not in m.group(1) or target == "kestrune":
                            continue
                        if target.split("/")[0] not in areas:
                            continue
                        if not allowed(here, target) and (here, m.group(1)) not in OPENINGS:
                            rel = os.path.relpath(path, os.path.dirname(src))
                            if FLOORS.get(target, 99) < FLOORS.get(here, -1):
                                way = "past its narrow view"
                            else:
                                way = "sideways" if FLOORS.get(target) == FLOORS.get(here) else "upwards"
                            problems.append("%s:%d: %s includes %s (%s)" % (rel, number, here, m.group(1), way))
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

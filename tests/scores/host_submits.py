#!/usr/bin/env python3
"""The real host sends a finished game to a real score server, headless and
fast, as the end-to-end tests run the game:

  1. with the server down, a scripted game ends: it is verified into the
     hall of fame, and waits in the outbox;
  2. the server is up at the next start: the outbox goes, the game is on the
     leaderboard with the score the game reported, and the hall of fame
     prints it.

  host_submits.py --host bin/brinzel --scores bin/brinzel-scores --site site \\
      --script tests/replays/early_death.script --work DIR [--time-scale 8]
"""
import argparse
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run_host(args, name, extra, wall_limit):
    log = os.path.join(args.work, name + ".jsonl")
    env = dict(os.environ)
    env.update({"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": env.get("SDL_AUDIODRIVER", "dummy"),
                "KESTRUNE_NONINTERACTIVE": "1", "XDG_CACHE_HOME": os.path.join(args.work, "cache"),
                "XDG_CONFIG_HOME": os.path.join(args.work, "config"),
                "XDG_DATA_HOME": os.path.join(args.work, "data"), "LANG": "en_GB.UTF-8"})
    command = [args.host, "--site", args.site, "--events", log, "--time-scale", str(args.time_scale),
               "--quit-after", str(wall_limit), "--one-game"] + extra
    print("run:", " ".join(command), flush=True)
    try:
        status = subprocess.run(command, cwd=args.work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, timeout=wall_limit + 30).returncode
    except subprocess.TimeoutExpired:
        status = "hung"
    check(status == 0, "%s: host exit status %s" % (name, status))
    records = []
    if os.path.exists(log):
        with open(log) as f:
            records = [json.loads(line) for line in f if line.strip()]
    return env, records


def main():
    parser = argparse.ArgumentParser()
    for option in ("--host", "--scores", "--site", "--script", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--time-scale", default="8")
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    port = free_port()
    url = "http://127.0.0.1:%d" % port
    seed = re.search(r"^# seed (-?\d+)$", open(args.script).read(), re.M).group(1)

    # 1. Nobody listens on the port: the game waits in the outbox.
    env, records = run_host(args, "played", ["--script", args.script, "--seed", seed, "--scores", url], 120)
    lines = [r["host"] for r in records if "host" in r]
    ends = [r["payload"] for r in records if r.get("event") == "gameEnd"]
    check(len(ends) == 1, "one gameEnd in the played game: %s" % ends)
    check(any(l.startswith("hall of fame: game 1 verified, score %s" % (ends or ["?"])[0]) for l in lines),
          "the game went into the hall of fame: %s" % [l for l in lines if "hall" in l])
    check(any("cannot be reached" in l and "waits in the outbox" in l for l in lines),
          "the host said the game waits: %s" % [l for l in lines if "scores" in l])
    outbox = os.path.join(args.work, "data", "brinzel", "outbox")
    waiting = [n for n in os.listdir(outbox) if n.endswith(".jsonl")] if os.path.isdir(outbox) else []
    check(len(waiting) == 1, "one game in the outbox: %s" % waiting)

    # 2. The server is up at the next start.
    server = subprocess.Popen([args.scores, "--database", "sqlite:" + os.path.join(args.work, "scores.sqlite"),
                               "--listen", "127.0.0.1:%d" % port, "--workers", "2"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        up = server.stdout.readline()
        check("listening on 127.0.0.1:%d" % port in up, "the server started: %s" % up)
        _, records = run_host(args, "next_start", ["--scores", url], 3)
        lines = [r["host"] for r in records if "host" in r]
        check(any("sent: 201" in l for l in lines), "the outbox went: %s" % [l for l in lines if "scores" in l])
        waiting = [n for n in os.listdir(outbox) if n.endswith(".jsonl")]
        check(waiting == [], "the outbox is empty: %s" % waiting)
        with urllib.request.urlopen(url + "/api/leaderboard") as answer:
            board = json.load(answer)
        check(len(board) == 1 and str(board[0]["score"]) == (ends or ["?"])[0] and str(board[0]["seed"]) == seed,
              "the leaderboard holds the game as played: %s" % board)
    finally:
        server.terminate()
        server.wait(timeout=10)
    table = subprocess.run([args.host, "--hall-of-fame"], env=env, capture_output=True, text=True)
    check(table.returncode == 0 and re.search(r"^\s+1\s+%s\s" % re.escape((ends or ["?"])[0]), table.stdout, re.M),
          "brinzel --hall-of-fame lists the game: %s" % table.stdout)
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

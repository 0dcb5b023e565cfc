#!/usr/bin/env python3
"""Records the golden games with the real host: each NAME.script here is
played headless with the seed on its "# seed N" line, and each NAME.plan (a
planned game's input, an event log as tests/replays/planner writes it) is
played back tick for tick with brinzel --replay; the host's event log is
kept as NAME.jsonl. Then run scripts/regenerate-golden-replays.

  tests/replays/record.py --build build [NAME ...]

A recording is input, not a rule: re-record only to change what a game
covers. Each log must pass brinzel-replay verify before it is kept.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    parser.add_argument("--time-scale", default="4")
    parser.add_argument("--quit-after", default="400", help="wall seconds before the host gives up")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    host = os.path.join(build, "bin", "brinzel")
    tool = os.path.join(build, "bin", "brinzel-replay")
    names = args.names or sorted(os.path.splitext(os.path.basename(p))[0]
                                 for p in glob.glob(os.path.join(here, "*.script")) +
                                 glob.glob(os.path.join(here, "*.plan")))
    status = 0
    for name in names:
        script = os.path.join(here, name + ".script")
        plan = os.path.join(here, name + ".plan")
        if os.path.exists(plan):
            # The plan's own game data line gives the seed.
            played = ["--replay", plan]
        else:
            seed = re.search(r"^# seed (-?\d+)$", open(script).read(), re.M)
            if not seed:
                print("%s: no '# seed N' line" % script)
                return 2
            played = ["--script", script, "--seed", seed.group(1)]
        work = tempfile.mkdtemp(prefix="brinzel-record-")
        log = os.path.join(work, name + ".jsonl")
        env = dict(os.environ)
        env.update({"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": env.get("SDL_AUDIODRIVER", "dummy"),
                    "KESTRUNE_NONINTERACTIVE": "1", "XDG_CACHE_HOME": os.path.join(work, "cache"),
                    "XDG_CONFIG_HOME": os.path.join(work, "config"), "XDG_DATA_HOME": os.path.join(work, "data"),
                    "LANG": "en_GB.UTF-8"})
        command = [host, "--site", os.path.join(build, "site")] + played + ["--events", log,
                   "--time-scale", args.time_scale, "--quit-after", args.quit_after, "--one-game"]
        print("record:", " ".join(command), flush=True)
        subprocess.run(command, cwd=work, env=env, stdout=subprocess.DEVNULL, timeout=float(args.quit_after) + 100)
        check = subprocess.run([tool, "verify", log], capture_output=True, text=True)
        print(check.stdout, end="")
        if check.returncode != 0:
            print("%s: not kept, the recording does not verify" % name)
            status = 1
        else:
            shutil.copy(log, os.path.join(here, name + ".jsonl"))
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

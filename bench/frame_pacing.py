#!/usr/bin/env python3
"""How evenly the real host shows its frames while a level is played.

Starts build/bin/brinzel on $DISPLAY (run it under Xvfb: a display whose
swap flushes every frame) or offscreen, plays into level 1 as
bench/host_cpu.py does, and prints the gaps between presented frames
(median, 90th percentile, maximum) over a window of wall time.

  xvfb-run -a -s "-screen 0 1024x768x24" bench/frame_pacing.py build/bin/brinzel
  bench/frame_pacing.py build/bin/brinzel --offscreen --max-fps 30
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LEVEL_SCRIPT = """gameStart+500ms move 504 390
+300ms click left
+1000ms click left
+1000ms move 368 510
+300ms click left
repeat 400
  +60ms move 200 500
  click left
  +60ms move 500 500
  click left
end
"""

# Writes the monotonic time of every return from SDL_GL_SwapWindow (ns, 8
# bytes each) to a file.
SWAP_TIMES = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
static int fd = -1;
void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ns = (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
  if (fd < 0 && getenv("SWAP_TIMES_FILE")) fd = open(getenv("SWAP_TIMES_FILE"), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd >= 0) write(fd, &ns, sizeof ns);
}
"""

def build_shim(work):
    compiler = shutil.which("cc") or shutil.which("gcc")
    source = os.path.join(work, "swaps.c")
    library = os.path.join(work, "libswaptimes.so")
    with open(source, "w") as f:
        f.write(SWAP_TIMES)
    subprocess.check_call([compiler, "-shared", "-fPIC", "-O2", "-o", library, source, "-ldl"])
    return library


def swap_times(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return []
    return [int.from_bytes(data[i:i + 8], "little") / 1e6 for i in range(0, len(data) - 7, 8)]


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("--settle", type=float, default=6.0, help="seconds after gameStart before measuring")
    parser.add_argument("--seconds", type=float, default=5.0, help="length of the measured window")
    parser.add_argument("--offscreen", action="store_true", help="the offscreen driver instead of $DISPLAY")
    parser.add_argument("--max-fps", type=int, default=None, help="passed to the host")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="brinzel_pacing_")
    env = dict(os.environ)
    env.setdefault("XDG_CACHE_HOME", os.path.join(tempfile.gettempdir(), "brinzel_cpu_cache"))
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    if args.offscreen:
        env["SDL_VIDEODRIVER"] = "offscreen"
    elif "DISPLAY" not in env:
        print("no DISPLAY: run under xvfb-run or pass --offscreen", file=sys.stderr)
        return 1
    events = os.path.join(work, "events.jsonl")
    times_file = os.path.join(work, "swaps")
    env["LD_PRELOAD"] = build_shim(work)
    env["SWAP_TIMES_FILE"] = times_file
    script = os.path.join(work, "level.script")
    with open(script, "w") as f:
        f.write(LEVEL_SCRIPT)
    command = [args.host, "--sfx", "0", "--seed", "5", "--events", events, "--script", script,
               "--quit-after", str(args.settle + args.seconds + 60)]
    if args.max_fps is not None:
        command += ["--max-fps", str(args.max_fps)]
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 90
        started = False
        while time.monotonic() < deadline and proc.poll() is None:
            if os.path.exists(events) and "gameStart" in open(events).read():
                started = True
                break
            time.sleep(0.05)
        if not started:
            print("host never reached the title screen", file=sys.stderr)
            return 1
        time.sleep(args.settle)
        t0 = time.monotonic() * 1000.0
        time.sleep(args.seconds)
        t1 = time.monotonic() * 1000.0
        result = {"display": "offscreen" if args.offscreen else env.get("DISPLAY")}
        times = [t for t in swap_times(times_file) if t0 <= t <= t1]
        gaps = [b - a for a, b in zip(times, times[1:])]
        if gaps:
            result.update({
                "frames_per_s": round(len(times) / ((t1 - t0) / 1000.0), 1),
                "gap_median_ms": round(statistics.median(gaps), 1),
                "gap_p90_ms": round(percentile(gaps, 0.9), 1),
                "gap_max_ms": round(max(gaps), 1),
            })
        print(json.dumps(result))
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())

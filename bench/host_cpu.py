#!/usr/bin/env python3
"""Processor use of the real host while it shows a screen.

Starts build/bin/brinzel (offscreen unless DISPLAY is set and --display is
given), waits for the game's "gameStart" event (packs loaded, title shown),
optionally plays a script, then reads the process's user + system time from
/proc over a window of wall time and prints cores used (1.0 = one core busy),
frames drawn and peak RSS.

  bench/host_cpu.py build/bin/brinzel                 # idle on the title
  bench/host_cpu.py build/bin/brinzel --level         # playing level 1
  bench/host_cpu.py build/bin/brinzel --level --xvfb 1920x1080 --full-screen
      # on an Xvfb of its own (no window manager; --wm adds openbox), full
      # screen; the script's clicks are scaled from the 736 x 584 layout into
      # the window as the game letterboxes it (--script-size W H when the
      # game maps them onto another size, e.g. an 800 x 600 back buffer)
  bench/host_cpu.py build/bin/brinzel --level --xvfb 1280x1024 --max-fps 60
      # the frame cost at 60 Hz: cores, frames a second and core-ms a frame
  bench/host_cpu.py build/bin/brinzel --level --rss-trace rss.txt
      # also samples the resident set every 10 ms from the start, to see when
      # the peak happens (pack load or play): "ms rss_kB anon_kB file_kB"
      # lines with the host's events beside them as "# ms event" lines
"""
import argparse
import re
import shutil
import struct
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

# In the 736 x 584 layout: "Play in window" (or "Play full screen"), both
# instruction pages and "Dive!", then steering and firing.
LEVEL_SCRIPT = """gameStart+500ms move {play} 390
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


def letterbox(source_width, source_height, width, height):
    scale = min(width / source_width, height / source_height)
    w, h = int(source_width * scale + 0.5), int(source_height * scale + 0.5)
    return (width - w) // 2, (height - h) // 2, w, h


def level_script(full_screen, size):
    """The level script with its positions scaled from the layout to size."""
    x0, y0, w, h = letterbox(736, 584, size[0], size[1])

    def scale(match):
        x, y = int(match.group(1)), int(match.group(2))
        return "move %d %d" % (x0 + (x + 0.5) * w // 736, y0 + (y + 0.5) * h // 584)

    text = LEVEL_SCRIPT.replace("{play}", "222" if full_screen else "504")
    return re.sub(r"move (\d+) (\d+)", scale, text)


class OwnDisplay:
    """An Xvfb on the first free display number, optionally with openbox."""

    def __init__(self, size, wm, work):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(work, "xvfb.log"), "w")
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24",
                                        "-nolisten", "tcp", "-noreset"],
                                       pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.name = ":" + pipe.readline().strip()
        self.wm = None
        if wm:
            env = dict(os.environ, DISPLAY=self.name)
            self.wm = subprocess.Popen(["openbox"], env=env, stdout=self.log, stderr=self.log)
            time.sleep(1.0)

    def close(self):
        for p in (self.wm, self.server):
            if p is not None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.log.close()


# Counts the host's presents: SDL_GL_SwapWindow is wrapped by a preloaded
# library that writes its count into a file after every call.
SWAP_COUNTER = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>
static uint64_t swaps;
static int fd = -1;
void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  ++swaps;
  if (fd < 0 && getenv("SWAP_COUNT_FILE")) fd = open(getenv("SWAP_COUNT_FILE"), O_WRONLY | O_CREAT, 0600);
  if (fd >= 0) pwrite(fd, &swaps, sizeof swaps, 0);
}
"""


def build_swap_counter(work):
    compiler = shutil.which("cc") or shutil.which("gcc")
    if compiler is None:
        return None
    source = os.path.join(work, "swaps.c")
    library = os.path.join(work, "libswaps.so")
    with open(source, "w") as f:
        f.write(SWAP_COUNTER)
    if subprocess.call([compiler, "-shared", "-fPIC", "-O2", "-o", library, source, "-ldl"]) != 0:
        return None
    return library


def swaps(path):
    try:
        with open(path, "rb") as f:
            data = f.read(8)
        return struct.unpack("<Q", data)[0] if len(data) == 8 else 0
    except OSError:
        return 0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class RssTrace:
    """Samples VmRSS, RssAnon and RssFile of a process until it ends."""

    def __init__(self, pid):
        self.pid = pid
        self.samples = []
        self.start = time.monotonic()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        keys = ("VmRSS:", "RssAnon:", "RssFile:")
        while True:
            try:
                values = {}
                with open(f"/proc/{self.pid}/status") as f:
                    for line in f:
                        parts = line.split()
                        if parts and parts[0] in keys:
                            values[parts[0]] = int(parts[1])
            except OSError:
                return
            if len(values) < len(keys):
                return
            self.samples.append((int((time.monotonic() - self.start) * 1000), *(values[k] for k in keys)))
            time.sleep(0.01)

    def write(self, path, events):
        with open(path, "w") as f:
            for sample in self.samples:
                f.write("%d %d %d %d\n" % sample)
            try:
                with open(events) as log:
                    for line in log:
                        entry = json.loads(line)
                        f.write("# %s %s\n" % (entry.get("t_ms"), entry.get("event") or entry.get("host")))
            except (OSError, ValueError):
                pass

    def peak(self):
        return max(self.samples, key=lambda s: s[1]) if self.samples else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("--level", action="store_true", help="play into level 1 before measuring")
    parser.add_argument("--settle", type=float, default=None, help="seconds after gameStart before measuring")
    parser.add_argument("--seconds", type=float, default=5.0, help="length of the measured window")
    parser.add_argument("--display", action="store_true", help="use $DISPLAY instead of the offscreen driver")
    parser.add_argument("--xvfb", metavar="WxH", help="start an Xvfb of this size and use it")
    parser.add_argument("--wm", action="store_true", help="with --xvfb: run openbox on it")
    parser.add_argument("--full-screen", action="store_true", help="start the host in full screen")
    parser.add_argument("--width", type=int, help="the host's --width")
    parser.add_argument("--height", type=int, help="the host's --height")
    parser.add_argument("--script-size", type=int, nargs=2, metavar=("W", "H"),
                        help="the pixel size the script's clicks are given in (default: the window's)")
    parser.add_argument("--max-fps", type=int, help="the host's frame cap (--max-fps), where it has one")
    parser.add_argument("--host-arg", action="append", default=[], help="one more argument for the host")
    parser.add_argument("--rss-trace", metavar="FILE", help="write the resident set sampled every 10 ms to FILE")
    args = parser.parse_args()
    settle = args.settle if args.settle is not None else (6.0 if args.level else 1.0)

    work = tempfile.mkdtemp(prefix="brinzel_cpu_")
    env = dict(os.environ)
    env.setdefault("XDG_CACHE_HOME", os.path.join(tempfile.gettempdir(), "brinzel_cpu_cache"))
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    display = OwnDisplay(args.xvfb, args.wm, work) if args.xvfb else None
    if display is not None:
        env["DISPLAY"] = display.name
        env.pop("WAYLAND_DISPLAY", None)
        env["SDL_VIDEODRIVER"] = "x11"
    elif not args.display:
        env["SDL_VIDEODRIVER"] = "offscreen"
    events = os.path.join(work, "events.jsonl")
    counter = build_swap_counter(work)
    count_file = os.path.join(work, "swaps")
    if counter is not None:
        env["LD_PRELOAD"] = counter
        env["SWAP_COUNT_FILE"] = count_file
    command = [args.host, "--sfx", "0", "--seed", "5", "--events", events,
               "--quit-after", str(settle + args.seconds + 60)]
    if args.full_screen:
        command.append("--full-screen")
    if args.width:
        command += ["--width", str(args.width)]
    if args.height:
        command += ["--height", str(args.height)]
    if args.max_fps is not None:
        command += ["--max-fps", str(args.max_fps)]
    command += args.host_arg
    if args.level:
        script = os.path.join(work, "level.script")
        if args.script_size:
            size = tuple(args.script_size)
        elif args.full_screen and args.xvfb:
            size = tuple(int(v) for v in args.xvfb.split("x"))
        else:
            size = (args.width or 736, args.height or 584)
        with open(script, "w") as f:
            f.write(level_script(args.full_screen, size))
        command += ["--script", script]
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    trace = RssTrace(proc.pid) if args.rss_trace else None
    try:
        deadline = time.monotonic() + 60
        started = False
        while time.monotonic() < deadline and proc.poll() is None:
            if os.path.exists(events) and "gameStart" in open(events).read():
                started = True
                break
            time.sleep(0.05)
        if not started:
            print("host never reached the title screen", file=sys.stderr)
            return 1
        time.sleep(settle)
        c0, t0, f0 = cpu_seconds(proc.pid), time.monotonic(), swaps(count_file)
        time.sleep(args.seconds)
        c1, t1, f1 = cpu_seconds(proc.pid), time.monotonic(), swaps(count_file)
        result = {
            "screen": "level" if args.level else "title",
            "load_avg": round(os.getloadavg()[0], 1),
            "cores": round((c1 - c0) / (t1 - t0), 3),
            "frames_per_s": round((f1 - f0) / (t1 - t0), 1) if counter is not None else None,
            "peak_rss_mb": round(peak_rss_mb(proc.pid), 1),
        }
        if result["frames_per_s"]:
            # What one frame costs, whatever the rate: core-milliseconds a frame.
            result["core_ms_per_frame"] = round(result["cores"] * 1000.0 / result["frames_per_s"], 2)
        if trace is not None:
            # The sampled peak and when it was (ms after the start); the
            # kernel's VmHWM above can read a little lower or higher.
            peak = trace.peak()
            if peak is not None:
                result["sampled_peak_rss_mb"] = round(peak[1] / 1024.0, 1)
                result["sampled_peak_at_ms"] = peak[0]
        print(json.dumps(result))
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        if trace is not None:
            trace.thread.join(1)
            trace.write(args.rss_trace, events)
        if display is not None:
            display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

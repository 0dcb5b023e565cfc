#!/usr/bin/env python3
"""The game on a real desktop, one case per invocation:

  display-loss  under Xvfb: the game's window killed by the X server (its
                client connection closed, as xkill does), then the X server
                itself killed, each during a level: one line, status 1 in
                well under 2 s, the choices file and the cache untouched
  fresh-seed    headless: two games without --seed play different seeds,
                each logged and replayable from the log; --seed still fixes it
  focus         under Xvfb with openbox: the first game's window comes to the
                front with the focus; the next game, which starts by itself
                while the player is in another window, leaves it there
  sound         a PulseAudio server of its own with a null sink, recorded from
                its monitor: the level is heard, the sound server killed and
                started again comes back within 2 s with the game playing on,
                and with the sound switched off there is silence
"""
import argparse
import array
import math
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_end_to_end as e2e  # noqa: E402  (shared helpers)

check = e2e.check


class Host:
    """The host started with a script and an event log, not waited for."""

    def __init__(self, args, work, name, script, env, extra=()):
        self.log_path = os.path.join(work, name + ".jsonl")
        if os.path.exists(self.log_path):
            os.remove(self.log_path)
        command = [args.host, "--site", args.site, "--script", os.path.join(args.scripts, script), "--events",
                   self.log_path, "--quit-after", "200"] + list(extra)
        print("run:", " ".join(command), flush=True)
        self.err_path = os.path.join(work, name + ".stderr")
        self.err = open(self.err_path, "w")
        self.process = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=self.err)

    def records(self):
        return e2e.read_log(self.log_path)

    def lines(self):
        return e2e.host_lines(self.records())

    def wait_for(self, what, test, seconds=90):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = test()
            if found:
                return found
            if self.process.poll() is not None:
                break
            time.sleep(0.02)
        check(False, "waited in vain for " + what)
        return None

    def stderr(self):
        self.err.flush()
        with open(self.err_path) as f:
            return f.read()

    def end(self, seconds=60):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return "hung"

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.err.close()


def recorder_batches(records):
    return len([p for p in e2e.events(records, "playData") if p.startswith("10,")])


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def case_display_loss(args, work):
    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        return 77
    cache = e2e.fresh(os.path.join(work, "cache"))
    config = e2e.fresh(os.path.join(work, "config"))
    os.makedirs(os.path.join(config, "brinzel"))
    choices = os.path.join(config, "brinzel", "choices")
    remembered = "# What the player last chose; the command line overrides it.\nsound=on\nscreen=window\n"
    with open(choices, "w") as f:
        f.write(remembered)
    display = e2e.NoWindowManagerDisplay(work)
    env = e2e.host_env(cache, config)
    env.update(display.env())
    env["SDL_VIDEODRIVER"] = "x11"
    try:
        for name in ("window_killed", "server_killed"):
            host = Host(args, work, name, "level_stay.script", env, ["--time-scale", "2", "--seed", "7", "--one-game"])
            try:
                # Well into the level: a batch of its input was recorded after
                # the level began, so the game is drawing and ticking.
                def in_level():
                    records = host.records()
                    begun = [i for i, r in enumerate(records) if r.get("host") == "scene level1"]
                    return begun and recorder_batches(records[begun[0]:]) >= 2
                if not host.wait_for(name + ": the level under way", in_level):
                    continue
                if name == "window_killed":
                    window = display.run("xdotool", "search", "--name", "^Brinzel$").split()[0]
                    display.run("xdotool", "windowkill", window)
                else:
                    display.server.kill()
                lost = time.monotonic()
                status = host.end()
                took = time.monotonic() - lost
                said = [line for line in host.stderr().splitlines() if line.strip()]
                lines = host.lines()
                print("%s: status %s after %.2f s; said %r; last log line %r" % (name, status, took, said,
                                                                                  lines[-1:]), flush=True)
                check(status == 1, "%s: the host exits with status 1 (%s)" % (name, status))
                check(took < 2, "%s: within 2 s (%.2f s)" % (name, took))
                check(len(said) == 1 and re.fullmatch(
                    r"brinzel: the display went away \(X connection to :\d+ broken\); the game stopped", said[0]),
                      "%s: one line says so: %r" % (name, said[:5]))
                check(lines[-1:] and lines[-1].startswith("display lost: X connection to :"),
                      "%s: the event log's last word: %r" % (name, lines[-3:]))
            finally:
                host.close()
            # Nothing torn: the choices as they were, the cache whole (the
            # packs and the sound library byte for byte as the site has them)
            # and no temporary file left in it.
            check(file_bytes(choices).decode() == remembered, "%s: the choices file is untouched" % name)
            files = e2e.cache_files(cache)
            check(len(files) == 3, "%s: the cache holds both packs and the sound library: %r" % (name, sorted(files)))
            for relative in files:
                base = os.path.basename(relative)
                source = (os.path.join(args.site, "games", "kestrune", "bass.dll") if base == "bass.dll" else
                          os.path.join(args.site, "games", "brinzel", base[:-len(".par")] + ".zip"))
                check(file_bytes(os.path.join(cache, relative)) == file_bytes(source),
                      "%s: %s is whole" % (name, relative))
            leftovers = [f for _, _, names in os.walk(cache) for f in names if ".part-" in f]
            leftovers += [f for f in os.listdir(os.path.dirname(choices)) if f != "choices"]
            check(leftovers == [], "%s: no temporary file left: %r" % (name, leftovers))
    finally:
        display.close()
    return None


def replay_matches(args, log_path, seed=None):
    """Whether brinzel-replay, from the log's seed (or the one given), scores
    every recorded tick as the game did."""
    command = [args.replay, "verify"] + (["--seed", str(seed)] if seed is not None else []) + [log_path]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    total = re.search(r"^total: recorded (\d+), replayed (\d+)$", done.stdout, re.M)
    # The script leaves in the middle of a level: only that may differ.
    matched = (total is not None and total.group(1) == total.group(2) and "the points differ" not in done.stdout)
    return matched, done.stdout


def case_fresh_seed(args, work):
    cache = e2e.fresh(os.path.join(work, "cache"))
    seeds = []
    for name in ("first", "second"):
        config = e2e.fresh(os.path.join(work, name + "_config"))
        env = e2e.host_env(cache, config)
        host = Host(args, work, name, "short_play.script", env, ["--time-scale", "8", "--one-game"])
        try:
            check(host.end(seconds=150) == 0, "%s: host exit status 0" % name)
        finally:
            host.close()
        data = [line for line in host.lines() if line.startswith("game data ")]
        found = re.fullmatch(r"game data randomseed=(-?\d+) sfx=1", data[0]) if len(data) == 1 else None
        if not check(found is not None, "%s: the game data is logged once: %r" % (name, data)):
            continue
        seed = int(found.group(1))
        check(0 <= seed < 2 ** 30, "%s: seed %d in range" % (name, seed))
        seeds.append(seed)
        matched, said = replay_matches(args, host.log_path)
        check(matched, "%s: the replay from the logged seed %d matches the game:\n%s" % (name, seed, said))
    if len(seeds) == 2:
        check(seeds[0] != seeds[1], "two games, two seeds: %r" % seeds)
        # And the seed is what made the levels: the other game's seed does not
        # replay this one.
        matched, said = replay_matches(args, os.path.join(work, "first.jsonl"), seeds[1])
        check(not matched, "the first game does not replay from the second's seed:\n%s" % said)
    # A fixed seed stays fixed.
    env = e2e.host_env(cache, e2e.fresh(os.path.join(work, "fixed_config")))
    host = Host(args, work, "fixed", "start_and_quit.script", env, ["--time-scale", "8", "--one-game", "--seed", "7"])
    try:
        check(host.end(seconds=150) == 0, "fixed: host exit status 0")
    finally:
        host.close()
    check([l for l in host.lines() if l.startswith("game data ")] == ["game data randomseed=7 sfx=1"],
          "--seed 7 plays seed 7: %r" % host.lines()[:3])
    return None


class OpenboxDisplay(e2e.NoWindowManagerDisplay):
    """An Xvfb of its own with openbox managing it."""

    def __init__(self, work):
        super().__init__(work)
        home = e2e.fresh(os.path.join(work, "openbox_home"))
        env = self.env()
        env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "XDG_CACHE_HOME": os.path.join(home, "cache")})
        self.wm_log = open(os.path.join(work, "openbox.log"), "w")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=self.wm_log, stderr=self.wm_log)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and "_NET_SUPPORTING_WM_CHECK(WINDOW)" not in self.root("_NET_SUPPORTING_WM_CHECK"):
            time.sleep(0.05)

    def root(self, name):
        done = subprocess.run(["xprop", "-root", name], env=self.env(), stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
        return done.stdout

    def window_ids(self, name):
        """Window ids of a root property holding a list of windows."""
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", self.root(name))]

    def close(self):
        self.wm.terminate()
        try:
            self.wm.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.wm.kill()
        self.wm_log.close()
        super().close()


def case_focus(args, work):
    missing = [tool for tool in ("Xvfb", "openbox", "xprop", "xdotool", "xmessage") if shutil.which(tool) is None]
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        return 77
    display = OpenboxDisplay(work)
    other = None
    env = e2e.host_env(e2e.fresh(os.path.join(work, "cache")), e2e.fresh(os.path.join(work, "config")))
    env.update(display.env())
    env["SDL_VIDEODRIVER"] = "x11"
    host = Host(args, work, "two_games", "next_game_focus.script", env, ["--time-scale", "8", "--seed", "7"])
    try:
        def game_window():
            found = subprocess.run(["xdotool", "search", "--name", "^Brinzel$"], env=display.env(),
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.split()
            return int(found[0]) if len(found) == 1 else None

        def active():
            ids = display.window_ids("_NET_ACTIVE_WINDOW")
            return ids[0] if ids else None

        if not host.wait_for("the first title's buttons", lambda: "scene titleButtons" in host.lines()):
            return None
        first = host.wait_for("the first game's window", game_window)
        check(first is not None and host.wait_for("the first game's window to take the focus",
                                                  lambda: active() == first, seconds=20),
              "the first start comes to the front with the focus")
        # The player goes to another program while the game plays itself out.
        other = subprocess.Popen(["xmessage", "-title", "elsewhere", "busy elsewhere"], env=display.env(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elsewhere = host.wait_for("the other window", lambda: next(iter(
            subprocess.run(["xdotool", "search", "--name", "^elsewhere$"], env=display.env(), stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True).stdout.split()), None))
        if elsewhere is None:
            return None
        elsewhere = int(elsewhere)
        display.run("xdotool", "windowactivate", "--sync", str(elsewhere))
        check(host.wait_for("the other window to have the focus", lambda: active() == elsewhere, seconds=20),
              "the other window has the focus")

        # The next game starts by itself on a window of its own.
        if not host.wait_for("the next title's buttons", lambda: host.lines().count("scene titleButtons") == 2,
                             seconds=150):
            return None
        second = host.wait_for("the next game's window", game_window)
        stacking = display.window_ids("_NET_CLIENT_LIST_STACKING")
        print("first %s, second %s, other %s, active %s, stacking bottom to top %r" %
              (first, second, elsewhere, active(), stacking), flush=True)
        check(active() == elsewhere, "the next game leaves the focus in the other window (active %s)" % active())
        check(second in stacking and elsewhere in stacking and stacking.index(second) < stacking.index(elsewhere),
              "and stays below it: %r" % stacking)
        check(host.end() == 0, "the host ends by the script")
    finally:
        host.close()
        if other is not None:
            other.kill()
            other.wait()
        display.close()
    return None


class SoundServer:
    """PulseAudio of its own: a runtime folder in the work folder, a null sink
    named "game", no system daemon, no autospawn. Works as root too (CI)."""

    def __init__(self, work):
        self.dir = e2e.fresh(os.path.join(work, "pulse"))
        self.socket = os.path.join(self.dir, "native")
        with open(os.path.join(self.dir, "server.pa"), "w") as f:
            f.write("load-module module-native-protocol-unix socket=%s auth-anonymous=1\n"
                    "load-module module-null-sink sink_name=game rate=44100\n"
                    "set-default-sink game\n" % self.socket)
        with open(os.path.join(self.dir, "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        self.log = open(os.path.join(work, "pulseaudio.log"), "a")
        self.server = None

    def env(self):
        """What a client needs to find this server and no other."""
        return {"PULSE_SERVER": "unix:" + self.socket, "PULSE_RUNTIME_PATH": self.dir, "XDG_RUNTIME_DIR": self.dir,
                "PULSE_CLIENTCONFIG": os.path.join(self.dir, "client.conf"), "PULSE_COOKIE": os.path.join(self.dir,
                                                                                                          "cookie")}

    def start(self):
        env = dict(os.environ)
        env.update(self.env())
        env.update({"HOME": self.dir, "PULSE_STATE_PATH": os.path.join(self.dir, "state")})
        env.pop("PULSE_SERVER")
        self.server = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                                        "--disallow-exit", "--use-pid-file=no", "-F",
                                        os.path.join(self.dir, "server.pa")],
                                       env=env, stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and self.server.poll() is None:
            if self.pactl("info").returncode == 0:
                return True
            time.sleep(0.05)
        return False

    def pactl(self, *words):
        env = dict(os.environ)
        env.update(self.env())
        return subprocess.run(["pactl"] + list(words), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=30)

    def kill(self):
        if self.server is not None and self.server.poll() is None:
            self.server.kill()
            self.server.wait()
        if os.path.exists(self.socket):
            os.remove(self.socket)

    def level(self, seconds=1.0):
        """RMS level in dBFS of what the sink plays over the next `seconds` of
        sound (counted in samples, not wall time)."""
        env = dict(os.environ)
        env.update(self.env())
        recorder = subprocess.Popen(["parec", "--device=game.monitor", "--format=s16le", "--rate=44100",
                                     "--channels=2", "--raw", "--latency-msec=20"], env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
        wanted = int(44100 * seconds) * 4
        data = b""
        try:
            while len(data) < wanted:
                chunk = recorder.stdout.read(wanted - len(data))
                if not chunk:
                    break
                data += chunk
        finally:
            recorder.kill()
            recorder.wait()
        samples = array.array("h", data[:len(data) // 2 * 2])
        if len(data) < wanted or not samples:
            return None
        rms = math.sqrt(sum(v * v for v in samples) / len(samples))
        return 20 * math.log10(rms / 32768) if rms > 0 else -200.0

    def close(self):
        self.kill()
        self.log.close()


def case_sound(args, work):
    missing = [tool for tool in ("pulseaudio", "pactl", "parec") if shutil.which(tool) is None]
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        return 77
    sound = SoundServer(work)
    if not check(sound.start(), "PulseAudio starts (see pulseaudio.log)"):
        sound.close()
        return None
    cache = e2e.fresh(os.path.join(work, "cache"))
    try:
        for name, sfx in (("sound_on", "1"), ("sound_off", "0")):
            env = e2e.host_env(cache, e2e.fresh(os.path.join(work, name + "_config")))
            env.update(sound.env())
            env["SDL_AUDIODRIVER"] = "pulseaudio"
            # At the real pace: the sound is what a player hears.
            host = Host(args, work, name, "level_stay.script", env, ["--time-scale", "1", "--seed", "7", "--sfx", sfx,
                                                                     "--one-game"])
            try:
                if not host.wait_for(name + ": the level with sound",
                                     lambda: {"scene level1", "sound ready"} <= set(host.lines())):
                    continue
                level = sound.level()
                print("%s: %s dBFS during the level" % (name, level), flush=True)
                if sfx == "0":
                    check(level is not None and level < -70, "sound off: near silence (%s dBFS)" % level)
                    continue
                check(level is not None and level > -40, "the level is heard (%s dBFS)" % level)

                # The sound server dies and comes back: the game plays on and
                # the sound with it.
                sound.kill()
                check(host.wait_for("the loss noticed", lambda: "sound: the output device went away" in
                                    host.stderr(), seconds=30), "the loss is logged")
                batches = recorder_batches(host.records())
                check("is back" not in host.stderr(), "no sound without a server")
                back_from = time.monotonic()
                if not check(sound.start(), "PulseAudio starts again"):
                    continue
                back = host.wait_for("the sound back", lambda: "sound: the output device is back" in host.stderr(),
                                     seconds=30)
                took = time.monotonic() - back_from
                print("sound back %.2f s after the server was started" % took, flush=True)
                check(back and took < 2, "the sound is back within 2 s (%.2f s)" % took)
                level = sound.level()
                print("%s dBFS after the server came back" % level, flush=True)
                check(level is not None and level > -40, "the level is heard again (%s dBFS)" % level)
                check(host.process.poll() is None and recorder_batches(host.records()) > batches,
                      "the game played on meanwhile")
                said = [line for line in host.stderr().splitlines() if line.startswith("sound: ")]
                check(len(said) == 2, "the log says so once each way: %r" % said)
            finally:
                host.close()
            check(e2e.errors(host.records()) == [], "%s: no error report: %r" % (name, e2e.errors(host.records())))
    finally:
        sound.close()
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["display-loss", "fresh-seed", "focus", "sound"])
    parser.add_argument("--host", required=True)
    parser.add_argument("--replay")
    parser.add_argument("--site", required=True)
    parser.add_argument("--scripts", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    cases = {"display-loss": case_display_loss, "fresh-seed": case_fresh_seed, "focus": case_focus,
             "sound": case_sound}
    skipped = cases[args.case](args, args.work)
    if skipped is not None:
        return skipped
    if e2e.failures:
        print("%d check(s) failed" % len(e2e.failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Plays the real game in the real host, headless and fast, and checks what
the host logged. One case per invocation:

  play          a whole game from play.script on a fresh cache, then a second
                run on the filled cache that must download nothing
  failing-site  a site without the game pack, and a site whose sound library
                has a bad signature
  screenshots   every screen into the screenshot folder (screenshots.script),
  contrast      the texts on those screenshots read at 4.5:1 or better
  install       cmake --install into a fresh prefix; the installed host finds
                its libraries and site, and documents every option
  player        around the games: another game once one ends, closing the
                window, quitting from the menu bar, the remembered sound
                switch and screen mode, a signal, and no display
  letterbox     under Xvfb with no window manager and with openbox: a window resized larger,
                smaller and to other shapes, and full screen, each show the
                whole picture with bars, and clicks land through the same
                transform
"""
import argparse
import json
import os
import re
import shutil
import struct
import signal
import subprocess
import sys
import time
import zlib

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def host_env(cache, config):
    env = dict(os.environ)
    env.update({
        "SDL_VIDEODRIVER": "offscreen",
        "SDL_AUDIODRIVER": env.get("SDL_AUDIODRIVER", "dummy"),
        "KESTRUNE_NONINTERACTIVE": "1",
        "XDG_CACHE_HOME": cache,
        "XDG_CONFIG_HOME": config,
        # The hall of fame and the score outbox stay in the test's folders.
        "XDG_DATA_HOME": os.path.join(os.path.dirname(os.path.normpath(cache)), "data"),
        "LANG": "en_GB.UTF-8",
    })
    return env


def read_log(path):
    records = []
    if os.path.exists(path):
        with open(path) as log:
            for line in log:
                try:
                    records.append(json.loads(line))
                except ValueError:
                    pass  # a line being written
    return records


def run_host(args, work, name, site, script, cache, extra=(), wall_limit=110, config=None, one_game=True,
             more_env=None):
    """Runs the host once; returns (exit status, log records, stderr text).
    The player's remembered choices live in config, by default a fresh
    folder of the run's own; one_game stops the host when the game quits."""
    log_path = os.path.join(work, name + ".jsonl")
    if os.path.exists(log_path):
        os.remove(log_path)
    env = host_env(cache, config or fresh(os.path.join(work, name + "_config")))
    env.update(more_env or {})
    command = [args.host] + (["--site", site] if site else []) + ["--script", script, "--events", log_path,
               "--time-scale", str(args.time_scale), "--seed", "7",
               "--quit-after", str(wall_limit)] + (["--one-game"] if one_game else []) + list(extra)
    print("run:", " ".join(command), flush=True)
    with open(os.path.join(work, name + ".stderr"), "w") as err:
        try:
            status = subprocess.run(command, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err,
                                    timeout=wall_limit + 30).returncode
        except subprocess.TimeoutExpired:
            status = "hung"
    with open(os.path.join(work, name + ".stderr")) as err:
        stderr = err.read()
    records = []
    if os.path.exists(log_path):
        with open(log_path) as log:
            for number, line in enumerate(log, 1):
                try:
                    records.append(json.loads(line))
                except ValueError:
                    check(False, "%s line %d is not JSON: %r" % (log_path, number, line[:80]))
    check(status == 0, "%s: host exit status %s (stderr in %s.stderr)" % (name, status, name))
    return status, records, stderr


def events(records, name):
    return [r["payload"] for r in records if r.get("event") == name]


def errors(records):
    return [(r["error"], r["text"]) for r in records if "error" in r]


def recorder_points(records):
    """Samples and the sum of their points over every recorder batch."""
    samples, points = 0, 0
    for text in events(records, "playData"):
        if not text.startswith("10,"):
            continue
        if not check(text.endswith(",0=0"), "recorder batch without its end: %r" % text[-20:]):
            continue
        values = [int(v) for v in text[3:-4].split("/")]
        check(len(values) % 4 == 0 and 0 < len(values) <= 80, "recorder batch of %d values" % len(values))
        samples += len(values) // 4
        points += sum(values[3::4])
    return samples, points


def cache_files(cache):
    found = {}
    for folder, _, files in os.walk(cache):
        for f in files:
            if f.endswith(".par") or f == "bass.dll":
                st = os.stat(os.path.join(folder, f))
                found[os.path.relpath(os.path.join(folder, f), cache)] = (st.st_ino, st.st_mtime_ns, st.st_size)
    return found


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def png_pixels(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unsupported PNG")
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
    return width, height, rows, channels


def picture_summary(path):
    """Distinct colours on a coarse grid and the mean brightness."""
    width, height, rows, channels = png_pixels(path)
    colours, total, count = set(), 0, 0
    for y in range(0, height, 8):
        row = rows[y]
        for x in range(0, width, 8):
            r, g, b = row[x * channels], row[x * channels + 1], row[x * channels + 2]
            colours.add((r >> 3, g >> 3, b >> 3))
            total += r + g + b
            count += 3
    return len(colours), total / max(count, 1)


def luminance(r, g, b):
    """WCAG relative luminance of an sRGB colour."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def text_contrast(picture, box):
    """The contrast (WCAG, 1 to 21) of the white text inside box (left, top,
    right, bottom) against what lies behind it: the median luminance of the
    letters' pixels (those whose weakest channel is near the brightest in the
    box) against the median of the pixels two units off the letters, past
    the edge pixels a letter shares with its backdrop. An outline or a plate
    is what the eye meets there; a bare light backdrop too. None when the
    box holds no light text."""
    width, height, rows, channels = picture
    left, top, right, bottom = box

    def rgb(x, y):
        at = x * channels
        return rows[y][at], rows[y][at + 1], rows[y][at + 2]

    weakest = {(x, y): min(rgb(x, y)) for y in range(top, bottom) for x in range(left, right)}
    brightest = max(weakest.values())
    if brightest < 120:
        return None
    letters = {p for p, v in weakest.items() if v >= 0.8 * brightest}

    def grown(points, by):
        return {(x + dx, y + dy) for x, y in points for dx in range(-by, by + 1) for dy in range(-by, by + 1)
                if 0 <= x + dx < width and 0 <= y + dy < height}

    ring = grown(letters, 2) - grown(letters, 1)

    def median(values):
        values = sorted(values)
        return values[len(values) // 2]

    glyph = median(luminance(*rgb(x, y)) for x, y in letters)
    backdrop = median(luminance(*rgb(x, y)) for x, y in ring)
    return (max(glyph, backdrop) + 0.05) / (min(glyph, backdrop) + 0.05)


# Where each screenshot writes white text: (shot, what, box).
MENU_BAR = [("sound switch", (520, 512, 699, 538)), ("quit", (520, 542, 699, 568))]
TEXTS = {
    "title": [("play full screen", (109, 376, 333, 401)), ("play", (394, 376, 614, 401)),
              ("status", (150, 266, 590, 308))] + MENU_BAR,
    "instructions_1": [("title", (76, 196, 320, 227)), ("text", (76, 243, 322, 366)),
                       ("countdown", (76, 424, 380, 447))] + MENU_BAR,
    "instructions_2": [("title", (76, 186, 656, 217)), ("text", (76, 232, 658, 286)),
                       ("headings", (176, 294, 680, 316)), ("left labels", (114, 326, 250, 462)),
                       ("middle labels", (298, 326, 440, 412)), ("right labels", (526, 326, 660, 398)),
                       ("button", (241, 496, 495, 524))] + MENU_BAR,
    "intermission_1_late": MENU_BAR,
    "level_001": MENU_BAR,
}
PANEL = [("panel title", (148, 154, 588, 186)), ("panel rows", (196, 232, 540, 324)),
         ("panel countdown", (298, 372, 438, 394))]


def panel_up(picture):
    """The results panel stands at full opacity: the brass rim of its title
    ribbon bright, its glass dark."""
    _, _, rows, channels = picture

    def rgb(x, y):
        return tuple(rows[y][x * channels:x * channels + 3])

    r, g, b = rgb(368, 136)
    return r > 200 and g > 180 and b < 170 and luminance(*rgb(200, 212)) < 0.05


def check_text_contrast(folder):
    """Every white text of the shots at 4.5:1 or better (WCAG AA): the menu
    bar, the title, both instruction pages and the results panel wherever a
    shot caught it standing."""
    shots = {name: list(boxes) for name, boxes in TEXTS.items()}
    for name in sorted(os.listdir(folder)):
        if name.startswith(("intermission_", "end_")) and name.endswith(".png"):
            shots.setdefault(name[:-4], []).extend(PANEL)
    for name in ("title", "instructions_1", "instructions_2", "end_good_panel", "end_quit_on_title"):
        check(os.path.exists(os.path.join(folder, name + ".png")), "contrast: %s.png is there" % name)
    for name, boxes in sorted(shots.items()):
        path = os.path.join(folder, name + ".png")
        if not os.path.exists(path):
            continue
        picture = png_pixels(path)
        for what, box in boxes:
            if what.startswith("panel") and not panel_up(picture):
                continue
            ratio = text_contrast(picture, box)
            if ratio is None:
                print("contrast: %s %s: no text found" % (name, what))
                continue
            print("contrast: %s %s %.1f:1" % (name, what, ratio))
            check(ratio >= 4.5, "%s: the %s reads at %.1f:1, below 4.5:1" % (name, what, ratio))


def case_play(args, work):
    cache = fresh(os.path.join(work, "cache"))
    if os.path.exists(os.path.join(work, "windowed.png")):
        os.remove(os.path.join(work, "windowed.png"))
    script = os.path.join(args.scripts, "play.script")
    status, log, _ = run_host(args, work, "play", args.site, script, cache)
    check(events(log, "gameStart") == [""], "one empty gameStart")
    data = events(log, "playData")
    check(len(data) > 0 and data[0].startswith("1,1.16,") and data[0].endswith(",0=0"),
          "the preparation report comes first: %r" % data[:1])
    batches = [d for d in data if d.startswith("10,")]
    check(len(batches) >= 20, "recorder batches sent (%d)" % len(batches))
    # Sound stays on (the silent device plays it) unless the menu bar was hit.
    check(data[-1:] == ["1984,1,0=0"], "the game-end text, sound on, comes last: %r" % data[-1:])
    ends = events(log, "gameEnd")
    check(len(ends) == 1, "one gameEnd (%r)" % ends)
    check(events(log, "gameQuit") == [""], "one empty gameQuit")
    check(errors(log) == [], "no error report: %r" % errors(log))
    shot = os.path.join(work, "windowed.png")
    if check(os.path.exists(shot), "a screenshot of the first level"):
        width, height, _, _ = png_pixels(shot)
        check((width, height) == (736, 584), "played in the window (%d x %d)" % (width, height))
    samples, points = recorder_points(log)
    if ends:
        check(str(points) == ends[0], "the recorder's points (%d) add up to the final score %s" % (points, ends[0]))
        check(int(ends[0]) > 0, "some points were scored")
    # Past the first level: more ticks were played than one level could hold
    # at this pace (the clock alone is 4500 ticks for the whole game).
    check(samples > 1000, "%d ticks of play recorded" % samples)
    print("played %d ticks, %d points, %d batches" % (samples, points, len(batches)))

    files = cache_files(cache)
    check(len(files) == 3, "both packs and the sound library are cached: %r" % sorted(files))
    again = os.path.join(args.scripts, "start_and_quit.script")
    _, log2, _ = run_host(args, work, "play_cached", args.site, again, cache)
    check(events(log2, "gameStart") == [""], "the second run starts the game")
    check(errors(log2) == [], "no error report on the second run: %r" % errors(log2))
    check(cache_files(cache) == files, "the second run downloaded nothing (cache files unchanged)")

    # And in full screen, on the same cache.
    shot = os.path.join(work, "fullscreen.png")
    if os.path.exists(shot):
        os.remove(shot)
    _, log3, _ = run_host(args, work, "fullscreen", args.site, os.path.join(args.scripts, "fullscreen_play.script"),
                          cache)
    check(errors(log3) == [], "no error report in full screen: %r" % errors(log3))
    if check(os.path.exists(shot), "a screenshot in full screen"):
        # Drawn at the output's own size, the layout letterboxed into it.
        picture = png_pixels(shot)
        lit = picture_bounds(*picture)
        want = letterbox(736, 584, picture[0], picture[1])
        check(all(abs(a - b) <= 2 for a, b in zip(lit, want)),
              "full screen: the picture spans %r in %d x %d, the letterbox is %r" % ((lit,) + picture[:2] + (want,)))
    samples, _ = recorder_points(log3)
    check(samples >= 100, "played in full screen (%d ticks recorded)" % samples)


def case_failing_site(args, work):
    # A site without the game pack: the title stays and the failure reaches
    # the host as -2 when the game ends.
    site = os.path.join(work, "site_without_game")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(args.site, site)
    os.remove(os.path.join(site, "games", "brinzel", "brinzel_game.zip"))
    cache = fresh(os.path.join(work, "cache_without_game"))
    shot = os.path.join(work, "without_game_title.png")
    if os.path.exists(shot):
        os.remove(shot)
    status, log, _ = run_host(args, work, "without_game", site, os.path.join(args.scripts, "title_only.script"), cache)
    reported = errors(log)
    check(len(reported) == 1 and reported[0][0] == -2 and " err code " in reported[0][1],
          "one -2 report with \" err code \": %r" % reported)
    check(events(log, "gameStart") == [], "the game did not start without its pack")
    stopped = [i for i, r in enumerate(log) if r.get("host") == "stopped"]
    error_at = [i for i, r in enumerate(log) if "error" in r]
    check(bool(stopped) and bool(error_at) and error_at[0] < stopped[0], "reported as the game ended")
    if check(os.path.exists(shot), "a screenshot of the title after the failure"):
        colours, brightness = picture_summary(shot)
        check(colours > 50 and brightness > 20, "the title picture stays (%d colours, brightness %.0f)" %
              (colours, brightness))

    # A sound library with a bad signature: reported as 7, the game plays on
    # silently.
    site = os.path.join(work, "site_bad_sound")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(args.site, site)
    library = os.path.join(site, "games", "kestrune", "bass.dll")
    with open(library, "r+b") as f:
        f.seek(os.path.getsize(library) // 2)
        byte = f.read(1)
        f.seek(-1, os.SEEK_CUR)
        f.write(bytes([byte[0] ^ 0x5A]))
    cache = fresh(os.path.join(work, "cache_bad_sound"))
    status, log, stderr = run_host(args, work, "bad_sound", site, os.path.join(args.scripts, "short_play.script"), cache)
    check(errors(log) == [(7, "")], "only the sound failure, as 7: %r" % errors(log))
    # Checked before it may enter the cache, so the download itself fails.
    check("bass.dll: download error: " in stderr and "failed its check" in stderr,
          "the player is told the sound library failed its check")
    check(not any(r.get("host") == "sound ready" for r in log), "no sound-ready message")
    check(events(log, "gameStart") == [""], "the game starts without sound")
    samples, _ = recorder_points(log)
    check(samples >= 100, "and is played silently (%d ticks recorded)" % samples)


def case_screenshots(args, work):
    out = args.screenshots
    os.makedirs(out, exist_ok=True)
    for f in os.listdir(out):
        if f.endswith(".png"):
            os.remove(os.path.join(out, f))
    cache = fresh(os.path.join(work, "cache_screenshots"))
    script = os.path.join(args.scripts, "screenshots.script")
    _, log, _ = run_host(args, out, "screenshots", args.site, script, cache)
    check(errors(log) == [], "no error report: %r" % errors(log))
    for name in ("title", "title_leaving", "page1_arriving", "instructions_1", "instructions_2",
                 "instructions_leaving", "level1_arriving") + tuple("icons_%d" % k for k in range(1, 5)):
        check(os.path.exists(os.path.join(out, name + ".png")), name + ".png written")
    check(any(f.startswith("level_") for f in os.listdir(out)), "level screenshots written")
    # The quiet spells are the maps between levels and, last, the end; each
    # has an early shot and perhaps a late one.
    spells = []
    for f in sorted(f for f in os.listdir(out) if f.startswith("spell_")):
        if f.endswith("_early.png") or not spells:
            spells.append([])
        spells[-1].append(f)
    if len(spells) < 2:
        # The scripted player lost the first level: only the end to show.
        print("WARNING: no intermission was reached, so none was shot")
    if check(len(spells) >= 1, "the end was shot (%r)" % spells):
        won = len(spells) == 5 and len(events(log, "gameEnd")) == 1
        for number, shots in enumerate(spells, 1):
            name = ("end_good" if won else "end_bad") if number == len(spells) else "intermission_%d" % number
            for f in shots:
                suffix = "_late" if f.endswith("_late.png") else ""
                os.replace(os.path.join(out, f), os.path.join(out, name + suffix + ".png"))
    check(len(events(log, "gameEnd")) == 1, "the game reached its end")
    print("screenshots in", out, ":", " ".join(sorted(f for f in os.listdir(out) if f.endswith(".png"))))


def host_lines(records):
    return [r["host"] for r in records if "host" in r]


def case_player(args, work):
    cache = fresh(os.path.join(work, "cache"))
    config = fresh(os.path.join(work, "config"))
    choices = os.path.join(config, "brinzel", "choices")

    def script(name):
        return os.path.join(args.scripts, name)

    def remembered():
        if not os.path.exists(choices):
            return ""
        with open(choices) as f:
            return f.read()

    # Two games in a row: the first plays itself to its end without input,
    # the next one starts on the title screen, and the script leaves there.
    _, log, _ = run_host(args, work, "two_games", args.site, script("two_games.script"), cache, config=config,
                         one_game=False)
    lines = host_lines(log)
    check(events(log, "gameStart") == ["", ""], "two games started: %r" % events(log, "gameStart"))
    check(events(log, "gameQuit") == [""] and len(events(log, "gameEnd")) == 1, "the first one ended")
    check(lines.count("new game") == 1 and lines.count("started") == 2, "and the host began another: %r" % lines)
    quit_at = next((i for i, r in enumerate(log) if r.get("event") == "gameQuit"), len(log))
    second_at = [i for i, r in enumerate(log) if r.get("event") == "gameStart"][-1]
    check(quit_at < second_at, "the second game started after the first quit")
    check(errors(log) == [], "no error report over two games: %r" % errors(log))
    check(lines[-2:] == ["script quit", "stopped"], "stopped by the script, not by the game: %r" % lines[-2:])
    check(len(cache_files(cache)) == 3, "the packs and the sound library are cached once")
    check(remembered() == "", "nothing chosen, nothing remembered: %r" % remembered())

    # The window's close button, on the title and in play: the host stops
    # by itself and cleanly, with nothing left running.
    for name in ("close_on_title", "close_in_play"):
        _, log, stderr = run_host(args, work, name, args.site, script(name + ".script"), cache, config=config,
                                  one_game=False, wall_limit=60)
        lines = host_lines(log)
        check("window closed" in lines and lines[-1:] == ["stopped"], "%s: stopped on the close: %r" %
              (name, lines[-4:]))
        check("script quit" not in lines and not any(line.startswith("quit after") for line in lines),
              "%s: by the close alone: %r" % (name, lines[-4:]))
        check("Assertion" not in stderr and "Aborted" not in stderr, "%s: no abort: %r" % (name, stderr[-300:]))
    check(any(r.get("event") == "playData" and r["payload"].startswith("10,") for r in log),
          "the close came during play")

    # A click made while the title loads is not applied to the menu bar once
    # it shows: the sound stays on, and nothing is remembered.
    _, log, _ = run_host(args, work, "click_during_load", args.site, script("click_during_load.script"), cache,
                         config=config, one_game=False)
    lines = host_lines(log)
    check("script quit" in lines, "click during load: the title's buttons showed: %r" % lines[-4:])
    check("sound switched off" not in lines, "a click during the load switched nothing: %r" % lines)
    check(remembered() == "", "and nothing was remembered: %r" % remembered())

    # The menu bar: sound off, then quit. The host ends when that game has
    # quit, and keeps the sound switch for the next run.
    _, log, _ = run_host(args, work, "menu_quit", args.site, script("menu_quit.script"), cache, config=config,
                         one_game=False)
    lines = host_lines(log)
    check("sound switched off" in lines and "quit from the menu bar" in lines, "both choices logged: %r" % lines)
    check(events(log, "playData")[-1:] == ["1984,0,0=0"], "the game ended with sound off")
    check(events(log, "gameQuit") == [""] and "new game" not in lines and lines[-1:] == ["stopped"],
          "the host stopped when the game quit: %r" % lines)
    check("sound=off" in remembered(), "the sound switch is remembered: %r" % remembered())
    _, log, _ = run_host(args, work, "sound_remembered", args.site, script("quit_only.script"), cache, config=config,
                         one_game=False)
    check(events(log, "playData")[-1:] == ["1984,0,0=0"], "the next run starts with sound off: %r" %
          events(log, "playData")[-1:])
    _, log, _ = run_host(args, work, "sound_option", args.site, script("quit_only.script"), cache, config=config,
                         extra=["--sfx", "1"], one_game=False)
    check(events(log, "playData")[-1:] == ["1984,1,0=0"], "--sfx 1 wins over the remembered switch")
    check("sound=off" in remembered(), "and does not change what is remembered")

    # The screen mode: chosen on the title, opened that way next time, unless
    # the command line says otherwise.
    run_host(args, work, "choose_full_screen", args.site, script("choose_full_screen.script"), cache, config=config)
    check("screen=full" in remembered(), "full screen is remembered: %r" % remembered())
    # Full screen draws at the display's size: the offscreen driver's display is 1024 x 768.
    for name, extra, size in (("full_screen_remembered", [], (1024, 768)), ("window_option", ["--window"], (736, 584))):
        shot = os.path.join(work, "start_mode.png")
        if os.path.exists(shot):
            os.remove(shot)
        run_host(args, work, name, args.site, script("title_shot.script"), cache, config=config, extra=extra)
        if check(os.path.exists(shot), name + ": a screenshot of the title"):
            width, height, _, _ = png_pixels(shot)
            check((width, height) == size, "%s: the title is %d x %d" % (name, width, height))

    # No audio device: ALSA finds no PCM at all (an empty configuration), and
    # the player reads one line about it instead of ALSA's own.
    empty = os.path.join(work, "empty_alsa.conf")
    open(empty, "w").close()
    _, log, stderr = run_host(args, work, "no_audio", args.site, script("title_shot.script"), cache, config=config,
                              more_env={"SDL_AUDIODRIVER": "alsa", "ALSA_CONFIG_PATH": empty})
    said = [line for line in stderr.splitlines() if line.strip()]
    check(said == ["brinzel: sound is off: no audio device was found"], "without audio, one line: %r" % said[:10])
    lines = host_lines(log)
    check("sound off: no audio device" in lines and "sound ready" not in lines,
          "and the log says sound is off, not ready: %r" % [l for l in lines if "sound" in l])

    # A click that begins and ends between two ticks, as a touchpad tap does,
    # still fires: the tick after it counts the button as held, so the
    # recorder has every one. At the real pace a tap is well inside a tick.
    # In the window: the script's positions are its pixels, and full screen
    # is still what the runs before this one left remembered.
    _, log, _ = run_host(args, work, "quick_clicks", args.site, script("quick_clicks.script"), cache, config=config,
                         extra=["--time-scale", "1", "--window"])
    held = "".join("1" if int(buttons) & 1 else "0" for text in events(log, "playData")
                   if text.startswith("10,") and text.endswith(",0=0") for buttons in text[3:-4].split("/")[2::4])
    taps = len(re.findall("1+", held))
    # The pages would turn by themselves after 15 s each.
    at = {r["host"]: r["t_ms"] for r in log if r.get("host", "").startswith("scene ")}
    steps = [at.get("scene " + name) for name in ("page1", "page2", "level1")]
    check(None not in steps and steps[1] - steps[0] < 5000 and steps[2] - steps[1] < 5000,
          "quick clicks turned both instruction pages and took \"Dive!\": %r" % steps)
    check(taps == 20, "20 quick clicks, each fired: %d seen in the recorded ticks" % taps)

    # A signal on the title screen stops the host as cleanly as a script does.
    log_path = os.path.join(work, "signal.jsonl")
    if os.path.exists(log_path):
        os.remove(log_path)
    host = subprocess.Popen([args.host, "--site", args.site, "--events", log_path, "--time-scale",
                             str(args.time_scale), "--quit-after", "100"], env=host_env(cache, config),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(600):
        if events(read_log(log_path), "gameStart") or host.poll() is not None:
            break
        time.sleep(0.1)
    host.send_signal(signal.SIGTERM)
    try:
        status = host.wait(timeout=60)
    except subprocess.TimeoutExpired:
        host.kill()
        status = "hung"
    lines = host_lines(read_log(log_path))
    check(status == 0, "SIGTERM on the title: exit status %s" % status)
    check(lines[-2:] == ["signal", "stopped"], "SIGTERM on the title: %r" % lines[-3:])

    # No display, and one named that nobody serves: said plainly in one line
    # of ours (no library's complaint before it), exit status 1, the game
    # never started. Without a session there is no XDG_RUNTIME_DIR either.
    for name, display, why in (("no_display", None, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
                               ("dead_display", ":987", "x11")):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
        env.update({"XDG_CACHE_HOME": cache, "XDG_CONFIG_HOME": config, "KESTRUNE_NONINTERACTIVE": "1",
                    "XDG_DATA_HOME": os.path.join(os.path.dirname(os.path.normpath(cache)), "data")})
        if display:
            env["DISPLAY"] = display
        log_path = os.path.join(work, name + ".jsonl")
        try:
            done = subprocess.run([args.host, "--site", args.site, "--events", log_path, "--quit-after", "60"],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=90)
            status, stderr = done.returncode, done.stderr
        except subprocess.TimeoutExpired:
            status, stderr = "hung", ""
        check(status == 1, "%s: the host exits with status 1 (%s)" % (name, status))
        said = stderr.splitlines()
        check(len(said) == 1 and said[0].startswith("brinzel: no display could be opened (") and why in said[0],
              "%s: and says so in one line of its own: %r" % (name, said[:5]))
        with open(log_path) as f:
            lines = [json.loads(line).get("host") for line in f]
        check(len(lines) == 1 and lines[0].startswith("no display: ") and why in lines[0],
              "%s: the log says so and nothing started: %r" % (name, lines))


def recorded_ticks(records):
    """Every recorded level tick as (x, y, buttons), in order. The recorder
    keeps the pointer as its change from the tick before (before - now)."""
    ticks = []
    x = y = 0
    for text in events(records, "playData"):
        if text.startswith("10,") and text.endswith(",0=0"):
            values = [int(v) for v in text[3:-4].split("/")]
            for i in range(0, len(values) - 3, 4):
                x -= values[i]
                y -= values[i + 1]
                ticks.append((x, y, values[i + 2]))
    return ticks


def steady_run(xs, step):
    """The longest run of ticks over which x moved by exactly step each tick."""
    best = run = 0
    for a, b in zip(xs, xs[1:]):
        run = run + 1 if b - a == step else 0
        best = max(best, run)
    return best


def presses(ticks, bit):
    held = "".join("1" if buttons & bit else "0" for _, _, buttons in ticks)
    return len(re.findall("1+", held))


def case_without_mouse(args, work):
    # The steering's speeds (pointer pixels a tick) and the level's play area.
    stick_speed, key_speed, left, right = 14, 10, 16, 720
    cache = fresh(os.path.join(work, "cache"))
    config = fresh(os.path.join(work, "config"))
    choices = os.path.join(config, "brinzel", "choices")
    _, log, _ = run_host(args, work, "without_mouse", args.site, os.path.join(args.scripts, "without_mouse.script"),
                         cache, config=config)
    lines = host_lines(log)
    check("virtual pad attached" in lines and "virtual pad detached" in lines,
          "the virtual pad came and went: %r" % [line for line in lines if "pad" in line])
    check(len(events(log, "playData")) > 0, "the pad's Start played through the title and the pages into a level")
    ticks = recorded_ticks(log)
    xs = [x for x, _, _ in ticks]
    check(len(ticks) > 200, "the level's ticks were recorded: %d" % len(ticks))
    # The stick pushed all the way: the pointer went left at its full speed
    # to the edge, then right; the keys after it at theirs.
    check(steady_run(xs, -stick_speed) >= 15, "the stick steered left steadily: %d ticks" % steady_run(xs, -stick_speed))
    check(steady_run(xs, stick_speed) >= 15, "and right: %d ticks" % steady_run(xs, stick_speed))
    check(steady_run(xs, -key_speed) >= 15, "the left arrow steered: %d ticks" % steady_run(xs, -key_speed))
    check(xs and min(xs) == left and max(xs) == right, "within the play area, to both edges: %r" %
          ((min(xs), max(xs)) if xs else (),))
    # A five times, space three times: eight torpedoes; B once: the power-up.
    check(presses(ticks, 1) == 8, "eight presses of the fire button recorded: %d" % presses(ticks, 1))
    check(presses(ticks, 2) == 1, "one of the power-up button: %d" % presses(ticks, 2))
    check("eel patterns on" in lines, "P switched the patterns on: %r" % [l for l in lines if "pattern" in l])
    with open(choices) as f:
        remembered = f.read()
    check("patterns=on" in remembered, "and the host remembers it: %r" % remembered)
    # The next run starts with them: P there switches them off.
    _, log, _ = run_host(args, work, "patterns_again", args.site, os.path.join(args.scripts, "patterns_again.script"),
                         cache, config=config)
    check("eel patterns off" in host_lines(log), "the next run began with the patterns on: %r" %
          [l for l in host_lines(log) if "pattern" in l])


def letterbox(source_width, source_height, width, height):
    """The box the device scales its back buffer into (left, top, right, bottom)."""
    scale = min(width / source_width, height / source_height)
    w = min(width, int(source_width * scale + 0.5))
    h = min(height, int(source_height * scale + 0.5))
    x, y = (width - w) // 2, (height - h) // 2
    return x, y, x + w, y + h


def ppm_pixels(path):
    """(width, height, rows, 3) of a binary 8-bit PPM, as png_pixels gives."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pos += 1
    stride = width * 3
    return width, height, [data[pos + y * stride:pos + (y + 1) * stride] for y in range(height)], 3


def complete_png(path):
    """The picture once the file is whole (the device writes it in place)."""
    try:
        with open(path, "rb") as f:
            if not f.read().endswith(b"IEND\xaeB`\x82"):
                return None
        return png_pixels(path)
    except (OSError, ValueError, zlib.error):
        return None


GRID = (32, 24)


def cell_means(sample, width, height):
    """The picture on a coarse grid: the mean colour of each cell, from
    sample(x, y) -> (r, g, b) at every other pixel."""
    cells = []
    for cy in range(GRID[1]):
        y0, y1 = cy * height // GRID[1], (cy + 1) * height // GRID[1]
        for cx in range(GRID[0]):
            x0, x1 = cx * width // GRID[0], (cx + 1) * width // GRID[0]
            total, count = [0, 0, 0], 0
            for y in range(y0, max(y1, y0 + 1), 2):
                for x in range(x0, max(x1, x0 + 1), 2):
                    r, g, b = sample(x, y)
                    total[0] += r
                    total[1] += g
                    total[2] += b
                    count += 1
            cells.append(tuple(t / max(count, 1) for t in total))
    return cells


def picture_bounds(width, height, rows, channels, threshold=40):
    """The rectangle (left, top, right, bottom) outside which every pixel is
    black: where the bars end."""
    def lit(x, y):
        row = rows[y]
        return row[x * channels] + row[x * channels + 1] + row[x * channels + 2] > threshold

    lit_rows = [y for y in range(height) if any(lit(x, y) for x in range(0, width, 3))]
    lit_columns = [x for x in range(width) if any(lit(x, y) for y in range(0, height, 3))]
    if not lit_rows or not lit_columns:
        return 0, 0, 0, 0
    return lit_columns[0], lit_rows[0], lit_columns[-1] + 1, lit_rows[-1] + 1


def compare_with_screen(name, frame, screen, geometry):
    """What the X server shows of the window against the back buffer of the
    same tick scaled into it as the letterbox puts it: the bars where they
    belong, and on a coarse grid (blind to the scaling filter) the same
    picture."""
    fw, fh, frows, fch = frame
    sw, sh, srows, sch = screen
    wx, wy, ww, wh = geometry
    if not check(wx >= 0 and wy >= 0 and wx + ww <= sw and wy + wh <= sh,
                 "%s: the window %r lies on the screen" % (name, geometry)):
        return None
    box = letterbox(fw, fh, ww, wh)
    bw, bh = box[2] - box[0], box[3] - box[1]
    # The back buffer may have bars of its own (full screen keeps the layout's
    # shape): its lit part, where the letterbox puts it.
    lit = picture_bounds(fw, fh, frows, fch)
    placed = (box[0] + lit[0] * bw // fw, box[1] + lit[1] * bh // fh,
              box[0] + lit[2] * bw // fw, box[1] + lit[3] * bh // fh)
    seen = picture_bounds(ww, wh, [srows[wy + y][wx * sch:(wx + ww) * sch] for y in range(wh)], sch)
    check(all(abs(a - b) <= 2 for a, b in zip(seen, placed)),
          "%s: in a %d x %d window the picture spans %r, the letterbox puts it at %r" % (name, ww, wh, seen, placed))

    def expected(x, y):
        if not (box[0] <= x < box[2] and box[1] <= y < box[3]):
            return 0, 0, 0
        row = frows[min(fh - 1, (y - box[1]) * fh // bh)]
        at = min(fw - 1, (x - box[0]) * fw // bw) * fch
        return row[at], row[at + 1], row[at + 2]

    def shown(x, y):
        at = (wx + x) * sch
        row = srows[wy + y]
        return row[at], row[at + 1], row[at + 2]

    want, got = cell_means(expected, ww, wh), cell_means(shown, ww, wh)
    differences = [sum(abs(a - b) for a, b in zip(e, s)) / 3 for e, s in zip(want, got)]
    mean = sum(differences) / len(differences)
    worst = sorted(differences)[int(len(differences) * 0.95)]
    print("%s: %d x %d window, box %r, mean difference %.1f, 95th percentile %.1f" %
          (name, ww, wh, box, mean, worst), flush=True)
    check(mean < 6 and worst < 20, "%s: the screen shows the back buffer whole in the box (mean difference %.1f, "
          "95th percentile %.1f)" % (name, mean, worst))


class XDisplay:
    """An Xvfb of its own (the first free display number), with no window
    manager or with openbox."""

    def __init__(self, work, size=(1280, 1024), window_manager=False):
        read_end, write_end = os.pipe()
        self.size = size
        self.log = open(os.path.join(work, "xvfb.log"), "a")
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                        "%dx%dx24" % size, "-nolisten", "tcp", "-noreset"],
                                       pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.server.kill()
            raise RuntimeError("Xvfb did not start (see xvfb.log)")
        self.name = ":" + number
        self.manager = None
        if window_manager:
            self.manager = subprocess.Popen(["openbox"], env=self.env(), stdout=self.log, stderr=self.log)
            # Running once it names its check window on the root.
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                if "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
                    break
                time.sleep(0.1)

    def env(self):
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env["DISPLAY"] = self.name
        return env

    def run(self, *command):
        done = subprocess.run(list(command), env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=30)
        if done.returncode != 0:
            raise RuntimeError("%s: %s" % (" ".join(command), done.stderr.strip()))
        return done.stdout

    def close(self):
        for process in (self.manager, self.server):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        self.log.close()


# Other drivers take the display without a window manager by this name.
NoWindowManagerDisplay = XDisplay

LAYOUT = (736, 584)


def case_letterbox(args, work):
    missing = [tool for tool in ("Xvfb", "xdotool", "import", "openbox", "xprop", "xwininfo")
               if shutil.which(tool) is None]
    if missing:
        # Debian's xvfb, xdotool, imagemagick, openbox and x11-utils.
        print("SKIP: %s not installed" % ", ".join(missing))
        return 77
    for f in os.listdir(work):
        path = os.path.join(work, f)
        if f.startswith(("letterbox_", "screen_", "start_mode", "button_", "double_", "wm_")) and os.path.isfile(path):
            os.remove(path)
    fresh(os.path.join(work, "cache"))  # the packs are fetched once, by the first run
    for window_manager in (False, True):
        display = XDisplay(work, window_manager=window_manager)
        try:
            letterbox_checks(args, work, display, window_manager)
        finally:
            display.close()
    # The window at twice the launch size: drawn at that size, filled.
    display = XDisplay(work, size=(1600, 1280))
    try:
        double_size_checks(args, work, display)
    finally:
        display.close()
    return None


class HostOnDisplay:
    """The host on an X display, with its script and log. Slow time: a tick
    stays on the screen for a third of a second while the driver takes its
    picture of the screen."""

    def __init__(self, args, work, display, name, script, extra=()):
        self.work, self.display = work, display
        for f in os.listdir(work):
            if f.endswith(".png"):
                os.remove(os.path.join(work, f))  # a shot of an earlier run is no shot of this one
        env = host_env(os.path.join(work, "cache"), fresh(os.path.join(work, name + "_config")))
        env.update(display.env())
        env["SDL_VIDEODRIVER"] = "x11"
        self.log_path = os.path.join(work, name + ".jsonl")
        if os.path.exists(self.log_path):
            os.remove(self.log_path)
        command = [args.host, "--site", args.site, "--script", os.path.join(args.scripts, script),
                   "--events", self.log_path, "--time-scale", "0.1", "--seed", "7", "--quit-after", "200",
                   "--one-game"] + list(extra)
        print("run:", " ".join(command), flush=True)
        self.err = open(os.path.join(work, name + ".stderr"), "w")
        self.host = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=self.err)

    def wait_for(self, what, test, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = test()
            if found:
                return found
            if self.host.poll() is not None:
                break
            time.sleep(0.01)
        check(False, "waited in vain for " + what)
        return None

    def lines(self):
        return host_lines(read_log(self.log_path))

    def logged(self, line):
        return self.wait_for(repr(line), lambda: line in self.lines(), seconds=20)

    def window(self):
        if not self.wait_for("the title's buttons", lambda: "scene titleButtons" in self.lines()):
            return None
        return self.display.run("xdotool", "search", "--name", "^Brinzel$").split()[0]

    def geometry(self, window):
        """Where the window's client area lies on the screen: xwininfo's
        absolute corner (xdotool's is off by the frame under a window
        manager)."""
        info = self.display.run("xwininfo", "-id", window)
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    def screen(self, name):
        path = os.path.join(self.work, "screen_%s.ppm" % name)
        self.display.run("import", "-window", "root", "-depth", "8", "ppm:" + path)
        return ppm_pixels(path)

    def shot(self, name):
        """The back buffer of the shot and the screen while it is shown."""
        path = os.path.join(self.work, name + ".png")
        frame = self.wait_for(name, lambda: complete_png(path))
        if frame is None:
            return None, None
        time.sleep(0.05)  # past the swap that shows it
        return frame, self.screen(name)

    def wait_geometry(self, window, what, test, seconds=20):
        return self.wait_for(what, lambda: test(self.geometry(window)), seconds)

    def resize(self, window, width, height):
        self.display.run("xdotool", "windowmove", "--sync", window, "0", "0")
        self.display.run("xdotool", "windowsize", "--sync", window, str(width), str(height))
        self.wait_geometry(window, "the window at %d x %d" % (width, height), lambda g: g[2:] == (width, height))

    def click(self, window, x, y):
        """A tap (press and release at once) at layout position (x, y),
        through the letterbox of the window as it is now."""
        wx, wy, ww, wh = self.geometry(window)
        box = letterbox(LAYOUT[0], LAYOUT[1], ww, wh)
        px = wx + box[0] + int((x + 0.5) * (box[2] - box[0]) / LAYOUT[0])
        py = wy + box[1] + int((y + 0.5) * (box[3] - box[1]) / LAYOUT[1])
        self.display.run("xdotool", "mousemove", "--sync", str(px), str(py))
        self.display.run("xdotool", "click", "1")

    def end(self):
        try:
            status = self.host.wait(timeout=60)
        except subprocess.TimeoutExpired:
            status = "hung"
        check(status == 0, "host exit status %s" % status)

    def close(self):
        if self.host.poll() is None:
            self.host.kill()
            self.host.wait()
        self.err.close()


def check_drawn_at_window_size(name, frame, shown, geometry):
    """The frame is drawn at the window's own size, the layout letterboxed
    into it (within 2 pixels), and the screen shows it as it is."""
    if frame is None:
        return
    check(frame[:2] == geometry[2:], "%s: drawn at the window's size %r (%d x %d)" % ((name, geometry[2:]) + frame[:2]))
    lit = picture_bounds(*frame)
    want = letterbox(LAYOUT[0], LAYOUT[1], geometry[2], geometry[3])
    check(all(abs(a - b) <= 2 for a, b in zip(lit, want)),
          "%s: the picture spans %r, the layout's letterbox is %r" % (name, lit, want))
    compare_with_screen(name, frame, shown, geometry)


def letterbox_checks(args, work, display, window_manager):
    prefix = "wm_" if window_manager else ""
    screen_box = (0, 0) + display.size

    # Started in full screen: the window covers the display and the layout is
    # letterboxed into the whole of it.
    run = HostOnDisplay(args, work, display, prefix + "start_full", "title_shot.script", ["--full-screen"])
    try:
        window = run.window()
        if window:
            run.wait_geometry(window, "the window over the display", lambda g: g == screen_box)
            frame, shown = run.shot("start_mode")
            check_drawn_at_window_size(prefix + "start_full", frame, shown, run.geometry(window))
        run.end()
    finally:
        run.close()

    # The title's "Play full screen", then Escape back to the window.
    run = HostOnDisplay(args, work, display, prefix + "button", "fullscreen_button.script")
    try:
        window = run.window()
        if window:
            frame, shown = run.shot("button_window")
            windowed = run.geometry(window)
            check(windowed[2:] == LAYOUT, "%s: the window opens at the launch size (%r)" % (prefix, windowed))
            check_drawn_at_window_size(prefix + "button_window", frame, shown, windowed)
            run.click(window, 222, 390)
            run.logged("full screen")
            run.wait_geometry(window, "the window over the display", lambda g: g == screen_box)
            frame, shown = run.shot("button_full")
            check_drawn_at_window_size(prefix + "button_full", frame, shown, run.geometry(window))
            run.display.run("xdotool", "key", "Escape")
            run.wait_geometry(window, "the window back at the launch size", lambda g: g[2:] == LAYOUT)
            frame, shown = run.shot("button_back")
            check_drawn_at_window_size(prefix + "button_back", frame, shown, run.geometry(window))
        run.end()
    finally:
        run.close()
    if window_manager:
        return

    run = HostOnDisplay(args, work, display, "letterbox", "letterbox.script")
    try:
        window = run.window()
        if window is None:
            return
        # Larger and squarer (bars above and below), larger and wider (bars
        # beside), smaller and wider, smaller and taller.
        sizes = [(1000, 1000), (1280, 500), (500, 300), (368, 450)]
        for number, (width, height) in enumerate(sizes, 1):
            run.resize(window, width, height)
            frame, shown = run.shot("letterbox_%d" % number)
            if frame is None:
                return
            check_drawn_at_window_size("letterbox_%d" % number, frame, shown, run.geometry(window))
        # In the last window, taps: the menu bar's sound switch, then below
        # "Play full screen", then on it.
        run.click(window, 725, 530)
        run.logged("sound switched off")
        run.click(window, 222, 430)
        time.sleep(1)  # three ticks
        check("full screen" not in run.lines(), "a click below the button does nothing")
        run.click(window, 222, 390)
        run.logged("full screen")
        run.wait_geometry(window, "the window over the display", lambda g: g == screen_box)
        frame, shown = run.shot("letterbox_full")
        check_drawn_at_window_size("letterbox_full", frame, shown, run.geometry(window))
        run.end()
    finally:
        run.close()


def double_size_checks(args, work, display):
    run = HostOnDisplay(args, work, display, "double", "title_shot.script", ["--width", "1472", "--height", "1168"])
    try:
        window = run.window()
        if window:
            frame, shown = run.shot("start_mode")
            geometry = run.geometry(window)
            check(geometry[2:] == (1472, 1168), "the window has the size asked for (%r)" % (geometry,))
            check_drawn_at_window_size("double", frame, shown, geometry)
        run.end()
    finally:
        run.close()


def case_contrast(args, work):
    check_text_contrast(args.screenshots)


def case_install(args, work):
    prefix = os.path.join(work, "prefix")
    shutil.rmtree(prefix, ignore_errors=True)
    done = subprocess.run([args.cmake, "--install", args.build_dir, "--prefix", prefix],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if not check(done.returncode == 0, "cmake --install: %s" % done.stderr.strip()[-300:]):
        return
    for path in ("bin/brinzel", "lib/brinzel/libbrinzel.so", "lib/brinzel/libkestrune_platform.so",
                 "share/brinzel/site/games/brinzel/brinzel_title.zip",
                 "share/brinzel/site/games/brinzel/brinzel_game.zip",
                 "share/brinzel/site/games/kestrune/bass.dll", "share/brinzel/site/xml/brinzel_en.xml",
                 "share/applications/brinzel.desktop", "share/icons/hicolor/256x256/apps/brinzel.png"):
        check(os.path.exists(os.path.join(prefix, path)), "installed " + path)
    with open(os.path.join(prefix, "share/applications/brinzel.desktop")) as f:
        entry = f.read()
    check("Exec=brinzel" in entry and "Icon=brinzel" in entry, "the desktop entry starts brinzel with its icon")

    # Every option the host parses is in its --help.
    host = os.path.join(prefix, "bin", "brinzel")
    usage = subprocess.run([host, "--help"], stdout=subprocess.PIPE, text=True).stdout
    with open(os.path.join(args.source, "src", "host", "HostOptions.cpp")) as f:
        parsed = set(re.findall(r'option == "(--[a-z-]+)"', f.read()))
    check(len(parsed) > 10, "found the host's options (%d)" % len(parsed))
    for option in sorted(parsed):
        check(option in usage, "--help documents " + option)

    # The installed host finds its libraries and its site by itself.
    cache = fresh(os.path.join(work, "cache"))
    saved = args.host
    args.host = host
    try:
        _, log, _ = run_host(args, work, "installed", os.path.join(prefix, "share/brinzel/site"),
                             os.path.join(args.scripts, "start_and_quit.script"), cache)
        _, log2, _ = run_host(args, work, "installed_default_site", None,
                              os.path.join(args.scripts, "start_and_quit.script"), cache)
    finally:
        args.host = saved
    for records in (log, log2):
        check(events(records, "gameStart") == [""] and errors(records) == [], "the installed game starts")
    check(any(r.get("host", "").startswith("serving " + os.path.join(prefix, "bin/../share/brinzel/site"))
              for r in log2), "and serves the installed site by default")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["play", "failing-site", "screenshots", "install", "player", "letterbox",
                                         "without-mouse", "contrast"])
    parser.add_argument("--host", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--scripts", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("--time-scale", type=float, default=8)
    parser.add_argument("--cmake")
    parser.add_argument("--build-dir")
    parser.add_argument("--source")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    cases = {"play": case_play, "failing-site": case_failing_site, "screenshots": case_screenshots,
             "install": case_install, "player": case_player, "letterbox": case_letterbox,
             "without-mouse": case_without_mouse, "contrast": case_contrast}
    skipped = cases[args.case](args, args.work)
    if skipped is not None:
        return skipped
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

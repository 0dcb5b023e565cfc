#!/usr/bin/env python3
"""The game against nginx from Debian, as a player's own server would run it.

nginx gets a configuration of its own in a temp dir, on a free loopback
port, with gzip on for every type. The host starts the game against it:
- at / and under a base path, a fresh start and a second one; nginx's log
  says what the second start cost, and that must be at most 1 % of the site;
- through a 307 for every file;
- with nginx stopped, on the filled cache: the game plays from the cache
  and the host's log says so; a fresh cache with no server still fails.

Exit status 77 (skipped) where nginx is missing. As root nginx's workers run
as nobody, so everything they read is copied where nobody may read it.

    nginx_site.py --host build/bin/brinzel --site build/site --scripts tests/end_to_end --work DIR
"""
import argparse
import gzip
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_end_to_end as e2e  # noqa: E402

SITE_FILES = ("games/brinzel/brinzel_title.zip", "games/brinzel/brinzel_game.zip", "games/kestrune/bass.dll")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Nginx:
    """nginx in the foreground on 127.0.0.1 with its files under root."""

    def __init__(self, binary, root, site):
        self.binary, self.root, self.site = binary, root, site
        self.process = None
        self.port = None
        self.access = os.path.join(root, "access.log")

    def config(self):
        r = self.root
        as_root = os.geteuid() == 0
        return "\n".join([
            # The user directive only means something to a master run as root.
            "user nobody nogroup;" if as_root else "",
            "worker_processes 1;",
            "daemon off;",
            "pid %s/nginx.pid;" % r,
            "error_log %s/error.log;" % r,
            "events { worker_connections 64; }",
            "http {",
            "  default_type application/octet-stream;",
            "  log_format sent '$status $bytes_sent $request_uri';",
            "  access_log %s sent;" % self.access,
            "  client_body_temp_path %s/tmp_body;" % r,
            "  proxy_temp_path %s/tmp_proxy;" % r,
            "  fastcgi_temp_path %s/tmp_fastcgi;" % r,
            "  uwsgi_temp_path %s/tmp_uwsgi;" % r,
            "  scgi_temp_path %s/tmp_scgi;" % r,
            "  gzip on;",
            "  gzip_types *;",
            "  gzip_min_length 1;",
            "  gzip_proxied any;",
            "  server {",
            "    listen 127.0.0.1:%d;" % self.port,
            "    root %s;" % self.site,
            "    location /brinzel/ { alias %s/; }" % self.site,
            "    location ~ ^/moved/(.*)$ { return 307 /$1; }",
            "  }",
            "}",
            ""])

    def start(self):
        for attempt in range(5):
            self.port = free_port()
            path = os.path.join(self.root, "nginx.conf")
            with open(path, "w") as f:
                f.write(self.config())
            self.process = subprocess.Popen([self.binary, "-p", self.root, "-c", path, "-e",
                                             os.path.join(self.root, "error.log")],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 10
            while time.time() < deadline and self.process.poll() is None:
                try:
                    socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
                    return
                except OSError:
                    time.sleep(0.05)
            # Someone took the port in between: another one.
            self.stop()
        with open(os.path.join(self.root, "error.log")) as f:
            raise RuntimeError("nginx did not start: " + f.read()[-2000:])

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGQUIT)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def url(self, base="/"):
        return "http://127.0.0.1:%d%s" % (self.port, base)

    def log_size(self):
        return os.path.getsize(self.access) if os.path.exists(self.access) else 0

    def entries_since(self, offset):
        """(status, bytes sent, uri) of every request logged after offset."""
        # nginx writes a line when the request ends; give the last one a moment.
        time.sleep(0.2)
        with open(self.access) as f:
            f.seek(offset)
            lines = f.read().splitlines()
        entries = []
        for line in lines:
            status, sent, uri = line.split(" ", 2)
            entries.append((int(status), int(sent), uri))
        return entries


def readable_copy(site, root):
    """The site's files where nginx's workers can read them, as nobody too."""
    copy = os.path.join(root, "site")
    shutil.copytree(site, copy)
    for folder, dirs, files in os.walk(root):
        os.chmod(folder, 0o755)
        for f in files:
            os.chmod(os.path.join(folder, f), 0o644)
    return copy


def site_bytes(site):
    return sum(os.path.getsize(os.path.join(site, f)) for f in SITE_FILES)


def same_as_site(cache, site):
    """The cached packs and sound library are the site's, byte for byte."""
    pairs = [("Ombrel/kestrune/brinzel_title.par", SITE_FILES[0]), ("Ombrel/kestrune/brinzel_game.par", SITE_FILES[1]),
             ("Ombrel/kestrune/dll/bass.dll", SITE_FILES[2])]
    for cached, served in pairs:
        path = os.path.join(cache, cached)
        if not os.path.exists(path):
            return False
        with open(path, "rb") as a, open(os.path.join(site, served), "rb") as b:
            if a.read() != b.read():
                return False
    return True


def host_lines(records):
    return [r["host"] for r in records if "host" in r]


def start(args, work, name, url, cache, script="start_and_quit.script"):
    _, log, stderr = e2e.run_host(args, work, name, args.site, os.path.join(args.scripts, script), cache,
                                  extra=["--server", url])
    return log, stderr


def case_fresh_and_second(args, work, nginx, served, base, figures):
    label = "base " + base
    cache = e2e.fresh(os.path.join(work, "cache" + base.replace("/", "_")))
    offset = nginx.log_size()
    log, _ = start(args, work, "fresh" + base.replace("/", "_"), nginx.url(base), cache)
    e2e.check(e2e.events(log, "gameStart") == [""], "%s: the fresh start starts the game" % label)
    e2e.check(e2e.errors(log) == [], "%s: no error on the fresh start: %r" % (label, e2e.errors(log)))
    e2e.check(same_as_site(cache, served), "%s: the cache holds the site's files byte for byte" % label)
    fresh = nginx.entries_since(offset)
    e2e.check(sorted(uri for status, _, uri in fresh if status == 200) ==
              sorted(base + f for f in SITE_FILES), "%s: each file fetched once: %r" % (label, fresh))

    offset = nginx.log_size()
    log, _ = start(args, work, "second" + base.replace("/", "_"), nginx.url(base), cache)
    e2e.check(e2e.events(log, "gameStart") == [""], "%s: the second start starts the game" % label)
    e2e.check(e2e.errors(log) == [], "%s: no error on the second start: %r" % (label, e2e.errors(log)))
    second = nginx.entries_since(offset)
    sent = sum(b for _, b, _ in second)
    total = site_bytes(served)
    figures.append("second start at %s: %d bytes sent of %d (%.2f %%), answers %s" %
                   (base, sent, total, 100.0 * sent / total, sorted(s for s, _, _ in second)))
    e2e.check(len(second) == 3, "%s: one request a file on the second start: %r" % (label, second))
    e2e.check(sent <= total // 100, "%s: the second start cost %d bytes, over 1 %% of %d" % (label, sent, total))
    return cache


def case_moved(args, work, nginx, served):
    cache = e2e.fresh(os.path.join(work, "cache_moved"))
    offset = nginx.log_size()
    log, _ = start(args, work, "moved", nginx.url("/moved/"), cache)
    e2e.check(e2e.events(log, "gameStart") == [""], "307: the game starts through the redirects")
    e2e.check(e2e.errors(log) == [], "307: no error: %r" % e2e.errors(log))
    e2e.check(same_as_site(cache, served), "307: the cache holds the site's files")
    seen = nginx.entries_since(offset)
    e2e.check(sorted(s for s, _, _ in seen) == [200, 200, 200, 307, 307, 307], "307: each file redirected: %r" % seen)


def case_gzip(nginx):
    # gzip really is on for every type: a client that asks gets it. The game
    # does not ask, and the checks above show it gets the files as they are.
    request = urllib.request.Request(nginx.url("/") + SITE_FILES[0], headers={"Accept-Encoding": "gzip"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        body = answer.read()
        encoding = answer.headers.get("Content-Encoding")
    e2e.check(encoding == "gzip", "nginx compresses for a client that asks (Content-Encoding %r)" % encoding)
    if encoding == "gzip":
        gzip.decompress(body)


def case_offline(args, work, nginx, cache, figures):
    nginx.stop()
    began = time.time()
    log, stderr = start(args, work, "offline", nginx.url("/"), cache)
    took = time.time() - began
    notices = [h for h in host_lines(log) if h.startswith("playing from the cache: ")]
    figures.append("offline start on the filled cache: %.1f s wall at time scale %g, %d notices" %
                   (took, args.time_scale, len(notices)))
    e2e.check(e2e.events(log, "gameStart") == [""], "offline: the game starts from the cache")
    e2e.check(e2e.errors(log) == [], "offline: no error: %r" % e2e.errors(log))
    e2e.check(len(notices) == 3, "offline: the host's log names each of the three files: %r" % host_lines(log))
    e2e.check(all("Couldn't connect to server" in n for n in notices), "offline: the reason is given: %r" % notices)
    e2e.check("brinzel: playing from the cache: " in stderr, "offline: the host prints it")
    e2e.check(any(h == "sound ready" for h in host_lines(log)), "offline: the sound library plays from the cache")

    empty = e2e.fresh(os.path.join(work, "cache_empty"))
    log, _ = start(args, work, "offline_fresh", nginx.url("/"), empty, script="offline_fresh.script")
    # The title pack's failure as the game ends, and the sound library's (7).
    reported = e2e.errors(log)
    packs = [text for code, text in reported if code == -2]
    e2e.check(len(packs) == 1 and "Couldn't connect to server" in packs[0] and
              all(code in (-2, 7) for code, _ in reported),
              "offline, fresh cache: the downloads fail as before: %r" % reported)
    e2e.check(not any(h.startswith("playing from the cache") for h in host_lines(log)),
              "offline, fresh cache: nothing to play from")
    e2e.check(e2e.events(log, "gameStart") == [], "offline, fresh cache: no game")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--scripts", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--time-scale", type=float, default=8)
    parser.add_argument("--nginx", default=shutil.which("nginx") or "/usr/sbin/nginx")
    # Only the second starts, for measuring a host that cannot play offline.
    parser.add_argument("--measure-only", action="store_true")
    args = parser.parse_args()
    if not os.access(args.nginx, os.X_OK):
        print("SKIP: no nginx at", args.nginx)
        return 77

    work = e2e.fresh(args.work)
    root = e2e.fresh(os.path.join(work, "nginx"))
    served = readable_copy(args.site, root)
    nginx = Nginx(args.nginx, root, served)
    figures = []
    try:
        nginx.start()
        case_gzip(nginx)
        cache = case_fresh_and_second(args, work, nginx, served, "/", figures)
        case_fresh_and_second(args, work, nginx, served, "/brinzel/", figures)
        if not args.measure_only:
            case_moved(args, work, nginx, served)
            case_offline(args, work, nginx, cache, figures)
    finally:
        nginx.stop()
    for line in figures:
        print("figure:", line)
    if e2e.failures:
        print("%d checks failed" % len(e2e.failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

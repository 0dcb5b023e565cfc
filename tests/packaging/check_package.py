#!/usr/bin/env python3
"""Builds the Debian package with cpack, checks what it declares and holds,
unpacks it with dpkg -x into a temporary root and starts the installed host
there, headless, for two seconds."""
import argparse
import glob
import json
import os
import shutil
import subprocess
import sys

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def run(*command, **kwargs):
    return subprocess.run(list(command), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)


def needed_libraries(path):
    """The NEEDED entries of an ELF file; none for anything else."""
    done = run("objdump", "-p", path)
    if done.returncode != 0:
        return []
    return [line.split()[1] for line in done.stdout.splitlines() if line.strip().startswith("NEEDED")]


def owning_package(library):
    """The installed Debian package that ships a library of that name."""
    done = run("dpkg", "-S", "*/" + library)
    for line in done.stdout.splitlines():
        package = line.split(":")[0]
        if not package.endswith("-dev") and "i386" not in package:
            return package
    return None


def depends_names(field):
    """Package names in a Depends field, alternatives included."""
    names = set()
    for clause in field.split(","):
        for alternative in clause.split("|"):
            if alternative.strip():
                names.add(alternative.split()[0].split(":")[0])
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    missing = [tool for tool in ("dpkg-deb", "dpkg-shlibdeps", "objdump", "appstreamcli") if not shutil.which(tool)]
    if missing:
        print("SKIP: %s not installed" % ", ".join(missing))
        return 77
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    made = run(args.cpack, "--config", os.path.join(args.build_dir, "CPackConfig.cmake"), "-G", "DEB", "-B", work)
    debs = glob.glob(os.path.join(work, "*.deb"))
    if not check(made.returncode == 0 and len(debs) == 1, "cpack made one .deb: %s" % made.stderr[-500:]):
        return 1
    deb = debs[0]
    fields = {}
    for line in run("dpkg-deb", "-f", deb).stdout.splitlines():
        if ":" in line and not line.startswith(" "):
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    print("Depends:", fields.get("Depends"))
    check(fields.get("Package") == "brinzel" and fields.get("Section") == "games", "package and section: %r" % fields)
    depends = depends_names(fields.get("Depends", ""))
    for name in ("libsdl2-2.0-0", "libepoxy0", "libcurl4", "libegl1", "libgl1"):
        check(name in depends, "Depends names %s" % name)

    root = os.path.join(work, "root")
    check(run("dpkg-deb", "-x", deb, root).returncode == 0, "dpkg -x unpacks the package")
    usr = os.path.join(root, "usr")
    for path in ("bin/brinzel", "bin/brinzel-replay", "lib/brinzel/libbrinzel.so", "lib/brinzel/libkestrune_platform.so",
                 "share/brinzel/site/games/brinzel/brinzel_game.zip", "share/brinzel/site/games/kestrune/bass.dll",
                 "share/applications/brinzel.desktop", "share/icons/hicolor/256x256/apps/brinzel.png",
                 "share/metainfo/net.ombrel.brinzel.metainfo.xml"):
        check(os.path.isfile(os.path.join(usr, path)), "the package holds /usr/" + path)

    # Every library a shipped program or library links (the sound library
    # in the site included) comes from a package the .deb depends on, by
    # Debian's name; our own come with it.
    ours = {"libkestrune_platform.so", "libbrinzel.so"}
    for folder, _, files in os.walk(usr):
        for f in files:
            path = os.path.join(folder, f)
            for library in needed_libraries(path):
                if library in ours or library.startswith("ld-linux"):
                    continue
                package = owning_package(library)
                check(package is not None and package in depends,
                      "%s needs %s, from %s, which Depends names" % (os.path.relpath(path, root), library, package))

    validated = run("appstreamcli", "validate", "--no-net",
                    os.path.join(usr, "share/metainfo/net.ombrel.brinzel.metainfo.xml"))
    check(validated.returncode == 0, "the installed metainfo validates: %s" % validated.stdout.strip())
    with open(os.path.join(usr, "share/applications/brinzel.desktop")) as f:
        entry = f.read()
    check("Exec=brinzel\n" in entry and "Icon=brinzel\n" in entry, "the desktop entry starts brinzel with its icon")

    # The installed host, headless for two seconds: it finds its libraries
    # and its site under the temporary root, serves the site and starts the
    # game, and stops when told.
    log_path = os.path.join(work, "events.jsonl")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update({"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy", "KESTRUNE_NONINTERACTIVE": "1",
                "XDG_CACHE_HOME": os.path.join(work, "cache"), "XDG_CONFIG_HOME": os.path.join(work, "config")})
    try:
        done = subprocess.run([os.path.join(usr, "bin", "brinzel"), "--quit-after", "2", "--events", log_path],
                              env=env, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              timeout=120)
        status, stderr = done.returncode, done.stderr
    except subprocess.TimeoutExpired:
        status, stderr = "hung", ""
    lines, errors = [], []
    if os.path.exists(log_path):
        with open(log_path) as f:
            for line in f:
                record = json.loads(line)
                if "host" in record:
                    lines.append(record["host"])
                if "error" in record:
                    errors.append(record)
    print("host lines:", lines)
    check(status == 0, "the installed host exits with status 0 (%s): %s" % (status, stderr[-300:]))
    site = os.path.join(usr, "bin", "..", "share", "brinzel", "site")
    check(any(line.startswith("serving " + site) for line in lines), "it serves the installed site")
    check("started" in lines and "quit after 2 s" in lines and lines[-1:] == ["stopped"],
          "the game started and ran until the host stopped it after 2 s")
    check(errors == [], "no error report: %r" % errors)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

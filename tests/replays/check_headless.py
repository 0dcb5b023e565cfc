#!/usr/bin/env python3
"""Fails when the score verifier needs more than the C and C++ runtimes.

The verifier runs on servers without a display or a sound card: it must load
no display, sound, network or platform library. Reads the program's direct
needs with `readelf -d`, and, where ldd is at hand, counts what the loader
maps in all.

    check_headless.py PROGRAM
"""
import re
import shutil
import subprocess
import sys

# The C and C++ runtimes of g++ and clang builds.
RUNTIME = re.compile(r"^(libc|libm|libdl|librt|libpthread|libstdc\+\+|libgcc_s|libc\+\+|libc\+\+abi|libunwind|ld-linux[-\w]*)\.so(\.[\d.]+)?$")
MOST_OBJECTS = 15


def needed(program):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def main():
    program = sys.argv[1]
    problems = []
    libraries = needed(program)
    if not libraries:
        problems.append("readelf names no needed library: not a dynamic program?")
    for name in libraries:
        if not RUNTIME.match(name):
            problems.append("needs %s" % name)
    if shutil.which("ldd"):
        lines = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout.splitlines()
        if len(lines) > MOST_OBJECTS:
            problems.append("ldd lists %d objects (at most %d)" % (len(lines), MOST_OBJECTS))
    for p in problems:
        print("%s: %s" % (program, p))
    if problems:
        return 1
    print("%s needs only %s" % (program, ", ".join(libraries)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

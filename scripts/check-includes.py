#!/usr/bin/env python3
"""Compiles every source of a build on its own, for syntax only, to show a source that does not
include what it uses.

A unity build compiles a target's sources in batches: a source that forgets a header still compiles
there when another source of its batch includes it first. This check takes each source's own
command from the compile_commands.json of a build configured without batches and runs the compiler
with -fsyntax-only (no code is generated, so it costs a fraction of a build). A source that several
targets compile is checked once; the sources that the unity builds compile on their own already
(cmake/UnityBuild.cmake) are left out. A precompiled header in the command is dropped. Files that
only that build generates (the raster font table) must exist.

usage: check-includes.py <build dir> [jobs]
"""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def syntax_only(command):
    """The compile command without its output, dependency file and precompiled header."""
    args = shlex.split(command)
    result = []
    skip = False
    for i, arg in enumerate(args):
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD", "-Winvalid-pch"):
            continue
        if arg == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = True
            continue
        if arg.startswith("-include") and "cmake_pch" in arg:
            continue
        result.append(arg)
    return result + ["-fsyntax-only"]


def compiled_alone(root):
    """The sources that cmake/UnityBuild.cmake keeps out of the batches, as absolute paths."""
    alone = set()
    inside = False
    with open(os.path.join(root, "cmake", "UnityBuild.cmake"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("set(veltra_unity_alone"):
                inside = True
            elif inside and line.startswith(")"):
                break
            elif inside and line and not line.startswith("#"):
                alone.add(os.path.realpath(os.path.join(root, line)))
    return alone


def check(entry):
    args = syntax_only(entry["command"])
    done = subprocess.run(args, cwd=entry["directory"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    return entry["file"], done.returncode, done.stdout


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    build_root = os.path.realpath(build)
    # Only our own sources: what CMake writes into the build (moc output, precompiled headers,
    # unity batches) is not checked.
    alone = compiled_alone(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
    seen = set()
    mine = []
    for e in entries:
        file = os.path.realpath(e["file"])
        if file.startswith(build_root + os.sep) or file in alone or file in seen:
            continue
        seen.add(file)
        mine.append(e)
    entries = mine
    if not entries:
        print(f"check-includes: no sources in {build}/compile_commands.json", file=sys.stderr)
        return 2
    if any("unity_" in os.path.basename(e["file"]) for e in entries):
        print(f"check-includes: {build} is a unity build; configure it with -DCMAKE_UNITY_BUILD=OFF",
              file=sys.stderr)
        return 2
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, output in pool.map(check, entries):
            if code != 0 or output.strip():
                failed.append(file)
                print(f"--- {file}\n{output}", end="" if output.endswith("\n") else "\n")
    if failed:
        print(f"check-includes: {len(failed)} of {len(entries)} sources do not compile on their own "
              "or warn:", file=sys.stderr)
        for file in failed:
            print(f"  {file}", file=sys.stderr)
        return 1
    print(f"check-includes: all {len(entries)} sources compile on their own")
    return 0


if __name__ == "__main__":
    sys.exit(main())

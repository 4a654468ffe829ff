#!/usr/bin/env python3
"""Compiles every batched source of a unity build on its own, for syntax only, to show a source that
does not include what it uses.

A unity build compiles a target's sources in batches: a source that forgets a header still compiles
there when another source of its batch includes it first. This check reads the batches CMake wrote
for the build (each target's Unity/unity_N_*.c* files) and runs the compiler on each source of a
batch with the batch's own command (the target's flags, as a plain configure compiles the source)
and -fsyntax-only: no code is generated, so it costs a fraction of a build.

The build's precompiled headers serve the check as they serve the build (the same headers a plain
configure precompiles; the compiler warns and the check fails if one cannot be used), so only the
sources' own headers are parsed again. The first source of a batch whose object the build made has
been compiled on its own already: nothing comes before it in its batch. A source that several
targets compile is checked once. Run it after building: for a target that was not built, every
source is checked and its common headers are parsed from text.

usage: check-includes.py <unity build dir> [jobs]
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
UNITY_FILE = re.compile(r"^unity_\d+_(c|cxx)\.(c|cxx)$")


def batch_sources(unity_file):
    """The sources a batch includes, in its order."""
    with open(unity_file, encoding="utf-8") as f:
        return [m.group(1) for m in map(INCLUDE.match, f) if m]


def syntax_only(command, unity_file, source):
    """The batch's command for one of its sources, without output, dependency file or object."""
    args = shlex.split(command)
    result = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD"):
            continue
        result.append(source if arg == unity_file else arg)
    return result + ["-fsyntax-only"]


def object_made(entry):
    """Whether the build compiled the batch (its object exists)."""
    args = shlex.split(entry["command"])
    if "-o" not in args:
        return False
    output = args[args.index("-o") + 1]
    return os.path.exists(os.path.join(entry["directory"], output))


def check(job):
    source, directory, args = job
    done = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return source, done.returncode, done.stdout


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    batches = [e for e in entries if UNITY_FILE.match(os.path.basename(e["file"]))]
    if not batches:
        print(f"check-includes: {build} compiles no batches; configure it with -DCMAKE_UNITY_BUILD=ON",
              file=sys.stderr)
        return 2
    checks = {}
    alone = set()
    for e in batches:
        unity_file = e["file"]
        sources = [os.path.realpath(s) for s in batch_sources(unity_file)]
        if sources and object_made(e):
            alone.add(sources[0])
            sources = sources[1:]
        for source in sources:
            checks.setdefault(source, (source, e["directory"], syntax_only(e["command"], unity_file, source)))
    jobs_to_run = [job for source, job in sorted(checks.items()) if source not in alone]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, output in pool.map(check, jobs_to_run):
            if code != 0 or output.strip():
                failed.append(source)
                print(f"--- {source}\n{output}", end="" if output.endswith("\n") else "\n")
    checked = f"{len(jobs_to_run)} sources checked, {len(alone)} compiled first in their batch"
    if failed:
        print(f"check-includes: {len(failed)} sources do not compile on their own or warn ({checked}):",
              file=sys.stderr)
        for source in failed:
            print(f"  {source}", file=sys.stderr)
        return 1
    print(f"check-includes: every batched source compiles on its own ({checked})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

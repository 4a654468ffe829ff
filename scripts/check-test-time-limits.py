#!/usr/bin/env python3
"""Fails naming every test of a build that CTest would run without a time limit: such a test holds
the whole run when it hangs.

usage: check-test-time-limits.py <ctest> <build dir>
"""

import json
import subprocess
import sys


def unlimited_tests(listing):
    """The names of the listed tests without a positive TIMEOUT, leaving out the stand-in test of a
    test program that is not built yet (it fails at once)."""
    names = []
    for test in listing.get("tests", []):
        name = test.get("name", "")
        if name.endswith("_NOT_BUILT"):
            continue
        limits = [p.get("value", 0) for p in test.get("properties", []) if p.get("name") == "TIMEOUT"]
        if not any(isinstance(v, (int, float)) and v > 0 for v in limits):
            names.append(name)
    return names


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    ctest, build = sys.argv[1:]
    done = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        print(f"ctest could not list the tests: {done.stderr}", file=sys.stderr)
        return 1
    listing = json.loads(done.stdout)
    count = len(listing.get("tests", []))
    if count == 0:
        print("ctest lists no test", file=sys.stderr)
        return 1
    unlimited = unlimited_tests(listing)
    if unlimited:
        print(f"{len(unlimited)} of {count} tests run without a time limit:", file=sys.stderr)
        for name in unlimited:
            print(f"  {name}", file=sys.stderr)
        return 1
    print(f"All {count} tests run under a time limit.")
    return 0


if __name__ == "__main__":
    sys.exit(main())

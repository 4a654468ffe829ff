#!/usr/bin/env python3
"""Fails naming every test of a build that CTest would run without a time limit (such a test holds
the whole run when it hangs), and every test whose name holds a blank or a character that is not
printable: a name is a test's key in the costs recorded for dealing the test runs' shards
(scripts/run-tests-in-shards.py), one name and two numbers a line, and must be the same in every build.
(A parameterised test's CTest name once held its parameter's printed bytes, pointers among them.)

usage: check-test-listing.py <ctest> <build dir>
"""

import json
import re
import subprocess
import sys

STEADY_NAME = re.compile(r"[!-~]+")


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


def unsteady_names(listing):
    """The names of the listed tests that hold a blank or a character that is not printable ASCII."""
    return [test.get("name", "") for test in listing.get("tests", [])
            if not STEADY_NAME.fullmatch(test.get("name", ""))]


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
    failed = False
    for faults, what in ((unlimited_tests(listing), "run without a time limit"),
                         (unsteady_names(listing), "have a name with a blank or a character that is not printable")):
        if faults:
            failed = True
            print(f"{len(faults)} of {count} tests {what}:", file=sys.stderr)
            for name in faults:
                print(f"  {ascii(name)}", file=sys.stderr)
    if failed:
        return 1
    print(f"All {count} tests run under a time limit and have a printable name without blanks.")
    return 0


if __name__ == "__main__":
    sys.exit(main())

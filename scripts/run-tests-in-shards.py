#!/usr/bin/env python3
"""Runs the tests CTest lists for a build, several tests of a test program to a process.

CTest starts a process for every test, and a small test spends most of its time in it starting and
ending: the program's start, its first window and OpenGL context, under the sanitizers their start-up
and the leak check at the end. Run one at a time, the tests took five times the processor time they
take run together. A GoogleTest program's tests are run here instead in shards of a few dozen tests
each, side by side, each shard one process under the time limit CTest would give one test. Tests that
are no GoogleTest case run as CTest runs them, and so do the tests CTest runs alone (RUN_SERIAL), each
alone after all others. A shard's tests run in their program's order without the others, so that the
tests must not lean on the tests run before them. A shard passes only when it ends well and each of its
tests reported that it passed or was skipped: a test that ends its process with status 0 (a stray exit,
an event loop's quit returning from main) would otherwise pass every test dealt after it, which never
ran; the shard fails naming them.

A shard's tests are chosen by what they cost where that has been measured (--costs: a cost file as
CTest keeps it in a build's Testing/Temporary/CTestCostData.txt, or as --record-costs writes it from a
run of this script, the optimised build's tests running first): a few tests take most of a program's
time, and a shard that holds two of them, or that starts last, keeps the run waiting while the other
processors are idle. Each program's tests are dealt, the costliest first, to its cheapest shard so
far, and the costliest shards of all programs start first. Tests of no known cost count as the median.

usage: run-tests-in-shards.py <build dir> <jobs> [--costs <cost file>] [--record-costs <cost file>] [ctest selection options, e.g. -L <labels> -E <names>]
"""


import concurrent.futures
import heapq
import json
import re
import os
import resource
import statistics
import subprocess
import sys
import time

SHARD_TESTS = 25
FILTER = "--gtest_filter="


def listing(build, selection):
    done = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", *selection],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(f"run-tests-in-shards: ctest could not list the tests: {done.stderr}")
    return json.loads(done.stdout).get("tests", [])


def read_costs(path):
    """Seconds a test took when CTest last ran it, by test name: CTest's cost file holds a line
    "<name> <runs> <average seconds>" a test up to a line "---" (the failed tests follow it)."""
    costs = {}
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("---"):
                    break
                parts = line.split()
                if len(parts) == 3:
                    try:
                        costs[parts[0]] = float(parts[2])
                    except ValueError:
                        pass
    except OSError:
        pass
    return costs


def deal(names, costs, shards):
    """The tests of one program in shards of like cost: the costliest first, each to the cheapest
    shard so far. Returns (cost, tests) a shard, each shard's tests in their program's order."""
    known = [costs[n] for n in names if n in costs]
    typical = statistics.median(known) if known else 1.0
    cost_of = {n: costs.get(n, typical) for n in names}
    order = {n: i for i, n in enumerate(names)}
    heap = [(0.0, i, []) for i in range(shards)]
    for name in sorted(names, key=lambda n: (-cost_of[n], order[n])):
        total, i, part = heapq.heappop(heap)
        part.append(name)
        heapq.heappush(heap, (total + cost_of[name], i, part))
    return [(total, sorted(part, key=order.get)) for total, _, part in heap if part]


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def environment(props):
    env = dict(os.environ)
    for setting in props.get("ENVIRONMENT", []):
        name, _, value = setting.partition("=")
        env[name] = value
    return env


def runs(tests, costs):
    """The processes to start side by side: (caption, command, directory, environment, time limit,
    cost), the costliest first, so that the last to end are small."""
    groups = {}
    single = []
    for test in tests:
        command = test.get("command") or []
        props = properties(test)
        limit = float(props.get("TIMEOUT", 0)) or None
        directory = props.get("WORKING_DIRECTORY")
        filters = [a for a in command[1:] if a.startswith(FILTER)]
        if not command:
            raise SystemExit(f"run-tests-in-shards: {test['name']} is not built")
        if filters:
            rest = tuple(a for a in command[1:] if not a.startswith(FILTER))
            key = (command[0], rest, directory, tuple(props.get("ENVIRONMENT", [])), limit)
            groups.setdefault(key, []).append((filters[0][len(FILTER):], test["name"]))
        else:
            single.append((test["name"], command, directory, environment(props), limit,
                           costs.get(test["name"], 0.0)))
    result = []
    for (program, rest, directory, env, limit), cases in groups.items():
        # CTest names a case by its test name; the shard's filter takes the GoogleTest name.
        by_name = dict((name, case) for case, name in cases)
        shards = (len(cases) + SHARD_TESTS - 1) // SHARD_TESTS
        dealt = deal([name for _, name in cases], costs, shards)
        for i, (cost, part) in enumerate(dealt):
            caption = f"{os.path.basename(program)} shard {i + 1}/{len(dealt)} ({len(part)} tests)"
            # Every test's start is printed: a shard that a sanitizer ends names the test it was in.
            command = [program, FILTER + ":".join(by_name[n] for n in part), *rest]
            CASES[caption] = {by_name[n]: n for n in part}
            result.append((caption, command, directory, environment({"ENVIRONMENT": list(env)}), limit, cost))
    return sorted(result + single, key=lambda job: -job[5])


def alone(tests):
    """The processes to start one at a time once the others have ended: the tests CTest runs alone. A
    GoogleTest case among them must report, as a shard's must."""
    result = []
    for test in tests:
        props = properties(test)
        limit = float(props.get("TIMEOUT", 0)) or None
        filters = [a for a in test["command"][1:] if a.startswith(FILTER)]
        if filters:
            CASES[test["name"]] = {filters[0][len(FILTER):]: test["name"]}
        result.append((test["name"], test["command"], props.get("WORKING_DIRECTORY"), environment(props), limit, 1))
    return result


# A shard's cases by caption: the GoogleTest name of each, and the CTest name its cost is kept under.
CASES = {}
# GoogleTest's line for a case that passed or was skipped, and for a case that starts. What a test
# wrote to the error stream without a line's end may come first on the line. (A GoogleTest name holds
# no blank.)
REPORTED_CASE = re.compile(r"\[(?:       OK |  SKIPPED )\] (\S+) \((\d+) ms\)$", re.MULTILINE)
STARTED_CASE = re.compile(r"\[ RUN      \] (\S+)$", re.MULTILINE)
# GoogleTest's line for a case that reported its failure and let the process go on; a parameterised
# case's line tells its parameter before the time.
FAILED_CASE = re.compile(r"\[  FAILED  \] ([^\s,]+)(?:, where .*)? \((\d+) ms\)$", re.MULTILINE)


def measured(caption, output, seconds):
    """What each test of a process took: a shard's from GoogleTest's report of each passed or skipped
    case, any other process's its own time."""
    cases = CASES.get(caption)
    if cases is None:
        return {caption: seconds}
    return {cases[case]: int(ms) / 1000.0 for case, ms in REPORTED_CASE.findall(output) if case in cases}


def unreported(caption, output):
    """A shard's tests that reported neither a pass nor a skip, by CTest name in the shard's order:
    (those that reported their failure, the one the process ended in if it started one and never
    reported it, those that never ran)."""
    cases = CASES.get(caption)
    if cases is None:
        return [], None, []
    reported = {case for case, _ in REPORTED_CASE.findall(output)}
    failed = {case for case, _ in FAILED_CASE.findall(output)} - reported
    started = set(STARTED_CASE.findall(output))
    missing = [case for case in cases if case not in reported and case not in failed]
    ended_in = next((cases[case] for case in missing if case in started), None)
    return ([cases[case] for case in cases if case in failed], ended_in,
            [cases[case] for case in missing if case not in started])


def verdict(caption, code, output):
    """Why a process failed, in a line, or None when it passed: it must end with status 0, and a shard
    must hold a report of each of its tests."""
    failed, ended_in, never_ran = unreported(caption, output)
    reasons = []
    if code is None:
        reasons.append("its time limit ran out")
    elif code != 0:
        reasons.append(f"it ended with status {code}")
    elif ended_in is not None or never_ran:
        reasons.append("it ended with status 0 before each of its tests reported")
    if failed:
        reasons.append(f"failed: {' '.join(failed)}")
    if ended_in is not None:
        reasons.append(f"it ended in {ended_in}")
    if never_ran:
        reasons.append(f"{len(never_ran)} of its tests did not run: {' '.join(never_ran)}")
    return "; ".join(reasons) if reasons else None


def run_all(side_by_side, one_at_a_time, jobs):
    """Runs the processes, side by side as given (the first start first), then the others one at a
    time, and tells of each as it ends. Returns (the failed ones as (caption, why), what each test
    took)."""
    failed = []
    spent = {}

    def tell(caption, code, output, seconds):
        spent.update(measured(caption, output, seconds))
        why = verdict(caption, code, output)
        if why is None:
            print(f"passed: {caption} in {seconds:.1f} s", flush=True)
        else:
            failed.append((caption, why))
            print(f"--- FAILED: {caption} in {seconds:.1f} s: {why}\n{output}", flush=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for result in pool.map(run, side_by_side):
            tell(*result)
    for job in one_at_a_time:
        tell(*run(job))
    return failed, spent


def write_costs(path, costs):
    """The costs in CTest's own form ("<name> <runs> <seconds>" a line), written whole or not at all."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    partial = path + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        for name in sorted(costs):
            f.write(f"{name} 1 {costs[name]:.3f}\n")
    os.replace(partial, path)


# AddressSanitizer puts a guard zone around every local of every frame, and more so where the
# optimiser inlines: the plain program reads the deepest file its readers take (objects nested to
# the stores' limit) in under 2 MB of stack, the sanitized one needs up to 16. Each process gets a
# stack the sanitized frames fit in, so that a deep test overflows only where the plain program
# would. (The limit is raised here, once, and the processes inherit it: a hook run between fork and
# exec is not safe beside the threads that start them.)
SANITIZED_STACK = 64 * 1024 * 1024


def larger_stack():
    soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
    if soft != resource.RLIM_INFINITY and soft < SANITIZED_STACK:
        wanted = SANITIZED_STACK if hard == resource.RLIM_INFINITY else min(SANITIZED_STACK, hard)
        resource.setrlimit(resource.RLIMIT_STACK, (wanted, hard))


def run(job):
    caption, command, directory, env, limit, _ = job
    started = time.monotonic()
    try:
        done = subprocess.run(command, cwd=directory, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, errors="replace", timeout=limit)
        code, output = done.returncode, done.stdout
    except subprocess.TimeoutExpired as e:
        output = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        code, output = None, output + f"\n*** the time limit of {limit:.0f} s ran out\n"
    return caption, code, output, time.monotonic() - started


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build, jobs, selection = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    larger_stack()
    costs = {}
    record = None
    while selection[:1] in (["--costs"], ["--record-costs"]) and len(selection) >= 2:
        if selection[0] == "--costs":
            costs = read_costs(selection[1])
        else:
            record = selection[1]
        selection = selection[2:]
    tests = listing(build, selection)
    if not tests:
        print("run-tests-in-shards: ctest lists no test for " + " ".join(selection), file=sys.stderr)
        return 1
    serial = [t for t in tests if properties(t).get("RUN_SERIAL")]
    side_by_side = runs([t for t in tests if not properties(t).get("RUN_SERIAL")], costs)
    one_at_a_time = alone(serial)
    failed, spent = run_all(side_by_side, one_at_a_time, jobs)
    processes = len(side_by_side) + len(one_at_a_time)
    if record:
        write_costs(record, spent)
    if failed:
        print(f"run-tests-in-shards: {len(failed)} of {processes} processes failed:", file=sys.stderr)
        for caption, why in failed:
            print(f"  {caption}: {why}", file=sys.stderr)
        return 1
    print(f"run-tests-in-shards: all {len(tests)} tests passed in {processes} processes")
    return 0


if __name__ == "__main__":
    sys.exit(main())

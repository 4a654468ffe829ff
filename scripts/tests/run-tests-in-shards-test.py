#!/usr/bin/env python3
"""The test runs' shards: every test dealt once, in its program's order, the costly ones apart, the
costliest processes started first and the lone ones last, CTest's cost file read as CTest writes it, a
run's own costs recorded so that the next run deals by them, and a shard passed only when each of its
tests reported.

usage: run-tests-in-shards-test.py [<sample program>]: a GoogleTest program with the tests
Sample.Passes, Sample.IsSkipped, Sample.EndsTheProcess (ends the process with status 0), Sample.Fails
(reports its failure, the process goes on) and Sample.FailsIfItRuns (scripts/tests/shard-sample-program.cpp); without it the tests that run it are
skipped."""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

here = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("shards", os.path.join(here, "..", "run-tests-in-shards.py"))
shards = importlib.util.module_from_spec(found)
found.loader.exec_module(shards)


class Dealing(unittest.TestCase):
    def test_every_test_is_dealt_once_in_its_programs_order(self):
        names = [f"S.T{i}" for i in range(60)]
        costs = {n: float(i % 7) for i, n in enumerate(names)}
        dealt = shards.deal(names, costs, 3)
        together = [n for _, part in dealt for n in part]
        self.assertCountEqual(together, names)
        for _, part in dealt:
            self.assertEqual(part, sorted(part, key=names.index))

    def test_the_costly_tests_go_to_different_shards_and_the_shards_come_out_alike(self):
        # Round-robin would put both slow tests (0 and 2) into the first of two shards.
        names = ["S.Slow1", "S.a", "S.Slow2", "S.b", "S.c", "S.d"]
        costs = {"S.Slow1": 300.0, "S.Slow2": 280.0, "S.a": 1.0, "S.b": 1.0, "S.c": 2.0, "S.d": 1.0}
        dealt = shards.deal(names, costs, 2)
        homes = {n: i for i, (_, part) in enumerate(dealt) for n in part}
        self.assertNotEqual(homes["S.Slow1"], homes["S.Slow2"])
        totals = sorted(total for total, _ in dealt)
        self.assertLessEqual(totals[1] - totals[0], 300.0 - 280.0 + 2.0)

    def test_a_test_of_no_known_cost_counts_as_the_median(self):
        names = ["S.a", "S.b", "S.c", "S.new"]
        dealt = shards.deal(names, {"S.a": 1.0, "S.b": 5.0, "S.c": 9.0}, 2)
        self.assertAlmostEqual(sum(total for total, _ in dealt), 1.0 + 5.0 + 9.0 + 5.0)

    def test_no_empty_shard_is_made(self):
        self.assertEqual(len(shards.deal(["S.a"], {}, 3)), 1)

    def test_each_test_goes_to_the_cheapest_shard_so_far_the_costliest_first(self):
        # 8 and 5 open the two shards; 4 joins 5 (9), 3 joins 8 (11), 1 joins 9 (10). Dealt the
        # cheapest first, or by count, or without the costs, the shards would hold other tests.
        costs = {"S.c1": 1.0, "S.c3": 3.0, "S.c4": 4.0, "S.c5": 5.0, "S.c8": 8.0}
        dealt = shards.deal(list(costs), costs, 2)
        self.assertCountEqual([(total, set(part)) for total, part in dealt],
                              [(11.0, {"S.c8", "S.c3"}), (10.0, {"S.c5", "S.c4", "S.c1"})])


def listed(name, program="prog", cost_free=False, serial=False):
    """A test as CTest's JSON listing gives it: a GoogleTest case, or a lone process."""
    command = [program, f"--gtest_filter={name}", "--gtest_also_run_disabled_tests"] if not cost_free else [program]
    props = [{"name": "TIMEOUT", "value": 60.0}, {"name": "WORKING_DIRECTORY", "value": tempfile.gettempdir()}]
    if serial:
        props.append({"name": "RUN_SERIAL", "value": True})
    return {"name": name, "command": command, "properties": props}


class StartOrder(unittest.TestCase):
    def test_the_costliest_processes_of_all_programs_start_first(self):
        tests = [listed(f"A.t{i}", "progA") for i in range(30)] + [listed(f"B.t{i}", "progB") for i in range(3)]
        tests.append(listed("Lone.Process", "lone", cost_free=True))
        costs = {f"A.t{i}": 1.0 for i in range(30)}
        costs.update({"B.t0": 40.0, "B.t1": 1.0, "B.t2": 1.0, "Lone.Process": 20.0})
        jobs = shards.runs(tests, costs)
        self.assertEqual([job[5] for job in jobs], sorted((job[5] for job in jobs), reverse=True))
        self.assertEqual(jobs[0][0], "progB shard 1/1 (3 tests)")
        self.assertEqual(jobs[1][0], "Lone.Process")
        self.assertEqual(sorted(job[0] for job in jobs[2:]), ["progA shard 1/2 (15 tests)", "progA shard 2/2 (15 tests)"])
        self.assertEqual(jobs[0][1][1], "--gtest_filter=B.t0:B.t1:B.t2")

    def test_the_tests_that_run_alone_start_after_every_other_has_ended(self):
        folder = tempfile.mkdtemp()
        log = os.path.join(folder, "log")

        def job(caption, seconds):
            command = ["sh", "-c", f"sleep {seconds}; echo {caption} >> {log}"]
            return (caption, command, folder, dict(os.environ), 30.0, 1.0)

        with contextlib.redirect_stdout(io.StringIO()):
            failed, _ = shards.run_all([job("slow", 0.5), job("quick", 0)], [job("alone1", 0), job("alone2", 0)], 2)
        self.assertEqual(failed, [])
        with open(log, encoding="utf-8") as f:
            ended = f.read().split()
        self.assertCountEqual(ended[:2], ["quick", "slow"])
        self.assertEqual(ended[2:], ["alone1", "alone2"])


class CostFile(unittest.TestCase):
    def test_the_failed_tests_after_the_separator_are_not_costs(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("A.One 3 1.5\nP/B.Two/0 1 20.25\nbroken line\n---\nA.One\n")
            path = f.name
        try:
            self.assertEqual(shards.read_costs(path), {"A.One": 1.5, "P/B.Two/0": 20.25})
        finally:
            os.unlink(path)

    def test_a_missing_file_gives_no_costs(self):
        self.assertEqual(shards.read_costs(os.path.join(tempfile.gettempdir(), "no-such-cost-file.txt")), {})


class RecordedCosts(unittest.TestCase):
    SHARD_OUTPUT = (
        "[ RUN      ] Cases/P.Slow/Big\n"
        "[       OK ] Cases/P.Slow/Big (2500 ms)\n"
        "[ RUN      ] P.Quick\n"
        "some output of the test\n"
        "[       OK ] P.Quick (12 ms)\n"
        "[ RUN      ] P.Failing\n"
        "[  FAILED  ] P.Failing (40 ms)\n"
        "[       OK ] Other.NotOfThisShard (7 ms)\n")

    def setUp(self):
        shards.CASES.clear()
        shards.CASES["prog shard 1/1 (3 tests)"] = {"Cases/P.Slow/Big": "Cases/P.Slow/Big", "P.Quick": "P.Quick",
                                                    "P.Failing": "P.Failing"}

    def test_a_shard_gives_each_passed_case_its_own_time_and_a_lone_process_its_wall_time(self):
        self.assertEqual(shards.measured("prog shard 1/1 (3 tests)", self.SHARD_OUTPUT, 9.0),
                         {"Cases/P.Slow/Big": 2.5, "P.Quick": 0.012})
        self.assertEqual(shards.measured("Lone.Test", "anything", 3.25), {"Lone.Test": 3.25})

    def test_the_recorded_costs_deal_the_next_run_as_measured(self):
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "Testing", "costs.txt")
        measured = shards.measured("prog shard 1/1 (3 tests)", self.SHARD_OUTPUT, 9.0)
        measured["Lone.Test"] = 0.5
        shards.write_costs(path, measured)
        self.assertEqual(shards.read_costs(path), {"Cases/P.Slow/Big": 2.5, "P.Quick": 0.012, "Lone.Test": 0.5})
        self.assertEqual(os.listdir(os.path.dirname(path)), ["costs.txt"])
        dealt = shards.deal(["Cases/P.Slow/Big", "P.Quick", "P.Other", "P.Last"], shards.read_costs(path), 2)
        homes = {n: i for i, (_, part) in enumerate(dealt) for n in part}
        self.assertNotEqual(homes["Cases/P.Slow/Big"], homes["P.Other"])
        self.assertNotEqual(homes["Cases/P.Slow/Big"], homes["P.Last"])


SAMPLE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None


@unittest.skipUnless(SAMPLE, "no sample program given")
class EveryDealtTestReports(unittest.TestCase):
    def run_shard(self, names):
        shards.CASES.clear()
        jobs = shards.runs([listed(n, SAMPLE) for n in names], {})
        self.assertEqual(len(jobs), 1)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            failed, spent = shards.run_all(jobs, [], 1)
        return failed, spent, out.getvalue()

    def test_a_shard_whose_second_test_ends_the_process_with_status_0_fails_naming_the_third(self):
        failed, spent, out = self.run_shard(["Sample.Passes", "Sample.EndsTheProcess", "Sample.FailsIfItRuns"])
        self.assertEqual(len(failed), 1, out)
        why = failed[0][1]
        self.assertIn("did not run: Sample.FailsIfItRuns", why)
        self.assertIn("it ended in Sample.EndsTheProcess", why)
        self.assertNotIn("Sample.Passes", why)
        self.assertIn("--- FAILED", out)
        # What the test that passed took is still recorded.
        self.assertEqual(list(spent), ["Sample.Passes"])

    def test_a_shard_whose_tests_each_passed_or_were_skipped_passes(self):
        failed, spent, out = self.run_shard(["Sample.Passes", "Sample.IsSkipped"])
        self.assertEqual(failed, [], out)
        self.assertCountEqual(spent, ["Sample.Passes", "Sample.IsSkipped"])

    def test_a_test_that_ends_the_process_last_is_named_too(self):
        failed, _, out = self.run_shard(["Sample.Passes", "Sample.EndsTheProcess"])
        self.assertEqual([why for _, why in failed],
                         ["it ended with status 0 before each of its tests reported; it ended in Sample.EndsTheProcess"], out)

    def test_a_test_run_alone_that_ends_the_process_with_status_0_fails(self):
        shards.CASES.clear()
        jobs = shards.alone([listed("Sample.EndsTheProcess", SAMPLE, serial=True)])
        with contextlib.redirect_stdout(io.StringIO()) as out:
            failed, _ = shards.run_all([], jobs, 1)
        self.assertEqual(failed, [("Sample.EndsTheProcess", "it ended with status 0 before each of its tests "
                                   "reported; it ended in Sample.EndsTheProcess")], out.getvalue())

    def test_a_test_that_reported_its_failure_is_named_failed_and_the_process_ended_in_none(self):
        failed, spent, out = self.run_shard(["Sample.Passes", "Sample.Fails", "Sample.IsSkipped"])
        self.assertEqual([why for _, why in failed], ["it ended with status 1; failed: Sample.Fails"], out)
        self.assertCountEqual(spent, ["Sample.Passes", "Sample.IsSkipped"])

    def test_of_a_failed_test_and_one_the_process_ended_in_each_is_named_for_what_it_did(self):
        failed, _, out = self.run_shard(["Sample.Fails", "Sample.EndsTheProcess", "Sample.FailsIfItRuns"])
        self.assertEqual([why for _, why in failed],
                         ["it ended with status 0 before each of its tests reported; failed: Sample.Fails; "
                          "it ended in Sample.EndsTheProcess; 1 of its tests did not run: Sample.FailsIfItRuns"], out)

    def test_a_parameterised_case_that_failed_is_named_by_its_name_alone(self):
        shards.CASES.clear()
        shards.CASES["p shard 1/1 (2 tests)"] = {"Cases/S.a/0": "Cases/S.a/0", "S.b": "S.b"}
        output = ("[ RUN      ] Cases/S.a/0\n[  FAILED  ] Cases/S.a/0, where GetParam() = (1, 2) (4 ms)\n"
                  "[ RUN      ] S.b\n[       OK ] S.b (1 ms)\n[  FAILED  ] 1 test, listed below:\n"
                  "[  FAILED  ] Cases/S.a/0, where GetParam() = (1, 2)\n")
        self.assertEqual(shards.verdict("p shard 1/1 (2 tests)", 1, output), "it ended with status 1; failed: Cases/S.a/0")

    def test_a_reported_line_after_text_written_without_a_lines_end_still_counts(self):
        shards.CASES.clear()
        shards.CASES["p shard 1/1 (1 tests)"] = {"S.a": "S.a"}
        output = "[ RUN      ] S.a\nwritten to the error stream[       OK ] S.a (3 ms)\n"
        self.assertIsNone(shards.verdict("p shard 1/1 (1 tests)", 0, output))


if __name__ == "__main__":
    sys.exit(unittest.main())

#!/usr/bin/env python3
"""The test runs' shards: every test dealt once, in its program's order, the costly ones apart, CTest's
cost file read as CTest writes it, and a run's own costs recorded so that the next run deals by them."""

import importlib.util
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


if __name__ == "__main__":
    sys.exit(unittest.main())

// A test program for the shard runner's test (scripts/tests/run-tests-in-shards-test.py), not a test
// of the product: CTest does not list its tests. One of them ends the whole process with status 0,
// as a stray exit or an event loop's quit returning from main would: every test after it in the
// same process never runs, and the one after it would fail if it did. Another reports its failure and
// lets the process go on.

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Sample, Passes) { SUCCEED(); }

TEST(Sample, IsSkipped) { GTEST_SKIP() << "skipped on purpose"; }

TEST(Sample, Fails) { ADD_FAILURE() << "fails on purpose"; }

TEST(Sample, EndsTheProcess) { std::exit(0); }

TEST(Sample, FailsIfItRuns) { FAIL() << "a test after the one that ended the process ran"; }

}  // namespace

// What the closure check of a large mesh stands on: the table that numbers positions by their
// exact coordinates (each position gets the number a plain search of those met before gives, +0 and
// -0 are one, positions an ulp apart are two, and the table grows past the room it was made with),
// and the sort of the elements' sides.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "Boundary.PositionTable.h"
#include "Boundary.Watertight.h"

namespace veltra::testing {
namespace {

// The number a search of the positions met so far gives p, appending it when it is new.
int PositionTableBruteNumber(const TVector& p, std::vector<TVector>& met) {
  for (std::size_t i = 0; i < met.size(); ++i)
    if (PositionKey(met[i]) == PositionKey(p)) return int(i);
  met.push_back(p);
  return int(met.size() - 1);
}

TEST(PositionTable, EveryPositionGetsTheNumberOfItsFirstMeeting) {
  // Positions drawn from a few values each, so that many repeat, with the neighbours of some an ulp
  // away, signed zeros and positions far from the origin.
  std::mt19937 random(2026);
  const std::vector<TFloat> values{0.0, -0.0, 1.0, std::nextafter(1.0, 2.0), -1.0, 1e6, std::nextafter(1e6, 0.0),
                                   3.25, -7e-300, 1e300};
  std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
  std::vector<TVector> points;
  for (int i = 0; i < 3000; ++i) points.push_back({values[pick(random)], values[pick(random)], values[pick(random)]});
  for (const std::size_t room : {std::size_t(0), std::size_t(5), points.size()}) {
    SCOPED_TRACE(room);
    TPositionTable table(room);
    std::vector<TVector> positions, met;
    for (const TVector& p : points) {
      const int expected = PositionTableBruteNumber(p, met);
      ASSERT_EQ(table.Number(p, positions), expected);
    }
    ASSERT_EQ(positions.size(), met.size());
    // Signed zeros are one position, as they are one number.
    std::set<TVector> distinct;
    for (const TVector& p : points) distinct.insert({p[0] + 0.0, p[1] + 0.0, p[2] + 0.0});
    EXPECT_EQ(positions.size(), distinct.size());
  }
}

// A table made with little room or none is filled far past every point where it grows, each
// position met once and then again in another order: every number stays that of its first meeting.
// Against an ordered map of the positions.
TEST(PositionTable, ATableFilledPastEveryGrowthKeepsEveryNumber) {
  std::mt19937 random(20261218);
  std::uniform_real_distribution<TFloat> coordinate(-1e3, 1e3);
  std::vector<TVector> points;
  for (int i = 0; i < 20000; ++i) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
  for (const std::size_t room : {std::size_t(0), std::size_t(7), std::size_t(8), std::size_t(4095)}) {
    SCOPED_TRACE(room);
    TPositionTable table(room);
    std::vector<TVector> positions;
    std::map<TVector, int> first;
    for (const TVector& p : points) {
      const auto [at, added] = first.emplace(p, int(first.size()));
      ASSERT_EQ(table.Number(p, positions), at->second) << first.size();
    }
    std::vector<TVector> again = points;
    std::shuffle(again.begin(), again.end(), random);
    for (const TVector& p : again) ASSERT_EQ(table.Number(p, positions), first.at(p));
    EXPECT_EQ(positions.size(), first.size());
  }
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// The sides of a mesh's elements come in runs of a few per position, and many at the centre of a
// fan (a pole): they are put in the order std::sort gives, whatever order they come in.
TEST(ElementSides, AreSortedAsAFullSortSortsThem) {
  std::mt19937 random(7);
  for (const int positions : {1, 2, 50, 5000}) {
    SCOPED_TRACE(positions);
    std::uniform_int_distribution<int> position(0, positions - 1), set(0, 3);
    std::vector<TElementSide> sides;
    for (int i = 0; i < 4 * positions; ++i) {
      const int a = position(random), b = position(random);
      sides.push_back({std::min(a, b), std::max(a, b), set(random)});
    }
    // A fan: many sides start at one position.
    for (int i = 0; i < 300; ++i) sides.push_back({0, position(random), set(random)});
    std::shuffle(sides.begin(), sides.end(), random);
    std::vector<TElementSide> expected = sides;
    std::sort(expected.begin(), expected.end());
    SortElementSides(sides, std::size_t(positions));
    ASSERT_EQ(sides.size(), expected.size());
    for (std::size_t i = 0; i < sides.size(); ++i)
      ASSERT_TRUE(sides[i].A == expected[i].A && sides[i].B == expected[i].B && sides[i].Set == expected[i].Set) << i;
  }
}

}  // namespace
}  // namespace veltra::testing

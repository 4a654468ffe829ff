// The one rule for object IDs: a counter hands out 0 up to the largest ID a file may hold and then
// refuses, without ever passing the largest Integer, and follows the models that hold its IDs.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ObjectIDs.h"

namespace veltra {
namespace {

constexpr std::int32_t IntegerMax = std::numeric_limits<std::int32_t>::max();

// The counter stands one past the last ID once all are used. With the last ID at 2147483646 that
// position is 2147483647, which still fits the type.
TEST(ObjectIDs, TheLastIDLeavesRoomForOneMoreInteger) { EXPECT_EQ(LastObjectID, IntegerMax - 1); }

TEST(ObjectIDs, ACounterHandsOutTheLastIDOnceThenRefusesAndStays) {
  TObjectIDCounter ids;
  // Set takes the next ID to hand out, so two IDs are left from here.
  ids.Set(LastObjectID - 1);
  EXPECT_EQ(ids.Next(), LastObjectID - 1);
  EXPECT_EQ(ids.Next(), LastObjectID);
  EXPECT_TRUE(ids.Exhausted());
  // Repeated calls show that a refused Next does not move the counter; an increment before the
  // check would overflow here.
  for (int i = 0; i < 3; ++i) {
    try {
      ids.Next();
      ADD_FAILURE() << "an ID past the last one was handed out";
    } catch (const EObjectIDsExhausted& e) {
      EXPECT_EQ(std::string(e.what()),
                "No ID is left for a new object: IDs run from 0 to 2147483646 and the last one is taken.");
    }
    EXPECT_EQ(ids.Current(), IntegerMax) << "the counter stays where it is";
  }
}

TEST(ObjectIDs, SetAndSetAboveKeepTheCounterBetweenZeroAndOnePastTheLastID) {
  struct Case {
    const char* what;
    // The member pointer lets one table drive both setters.
    void (TObjectIDCounter::*set)(std::int32_t);
    std::int32_t value, current;
  };
  // SetAbove takes the largest ID in use and moves one past it, so 41 gives 42 and -1 gives 0. For
  // the largest Integer that step would overflow, so the counter stops there instead, which is
  // also the exhausted position. Anything lower than 0 ends at 0.
  const Case cases[] = {
      {"Set below 0", &TObjectIDCounter::Set, -5, 0},
      {"Set the largest Integer", &TObjectIDCounter::Set, IntegerMax, IntegerMax},
      {"Set the lowest Integer", &TObjectIDCounter::Set, std::numeric_limits<std::int32_t>::min(), 0},
      {"SetAbove nothing held", &TObjectIDCounter::SetAbove, -1, 0},
      {"SetAbove a damaged -7", &TObjectIDCounter::SetAbove, -7, 0},
      {"SetAbove 41", &TObjectIDCounter::SetAbove, 41, 42},
      {"SetAbove the last ID", &TObjectIDCounter::SetAbove, LastObjectID, IntegerMax},
      {"SetAbove the largest Integer", &TObjectIDCounter::SetAbove, IntegerMax, IntegerMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TObjectIDCounter ids;
    (ids.*c.set)(c.value);
    EXPECT_EQ(ids.Current(), c.current);
    EXPECT_EQ(ids.Exhausted(), c.current == IntegerMax);
  }
}

TEST(ObjectIDs, ARecountGoesPastTheLargestIDOfTheHoldersStillThere) {
  TObjectIDCounter ids;
  std::int32_t a = 10, b = LastObjectID;
  // The address is the holder's key, which Release uses later; the function reports the holder's
  // largest ID when a recount asks for it.
  ids.Hold(&a, [&a] { return a; });
  ids.Hold(&b, [&b] { return b; });
  ids.Recount();
  EXPECT_TRUE(ids.Exhausted());
  ids.Release(&b);
  ids.Recount();
  // With b gone the largest held ID is 10, so the recount comes back down from the exhausted
  // position.
  EXPECT_EQ(ids.Next(), 11) << "the IDs of a released holder are free again";
  a = 3;
  ids.Hold(&a, [&a] { return a * 2; });  // holding again replaces the entry
  ids.Recount();
  // The new function reports 3 * 2 = 6, and the counter goes one past it.
  EXPECT_EQ(ids.Current(), 7);
  ids.Release(&a);
  // Releasing a holder that is no longer registered does nothing. With no holders left the recount
  // starts again at 0.
  ids.Release(&a);
  ids.Recount();
  EXPECT_EQ(ids.Current(), 0);
}

TEST(ObjectIDs, SharedIDsAreNamedByTheirTwoObjects) {
  struct TItem {
    std::int32_t id;
    std::string name;
  };
  const TItem a{0, "A"}, b{4, "B"}, c{0, "C"};
  const auto idOf = [](const TItem& i) { return i.id; };
  const auto nameOf = [](const TItem& i) { return i.name; };
  // Null entries are skipped, and an empty text means that no ID is shared.
  EXPECT_EQ(SharedObjectIDError(std::vector<const TItem*>{&a, nullptr, &b}, idOf, nameOf), "");
  EXPECT_EQ(SharedObjectIDError(std::vector<const TItem*>{&a, &b, &c}, idOf, nameOf),
            "Objects \"A\" and \"C\" have the same ID 0.");
}

}  // namespace
}  // namespace veltra

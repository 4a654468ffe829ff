// Every published property of every region kind the viewer program registers, driven through the
// inspector's data path with the same hostile texts and the same judgement as the modelling
// program's classes (HostileTexts.h). A region kind added to the registry is covered without a
// line here.

#include <gtest/gtest.h>

#include <cstdio>

#include "BaseTypes.h"
#include "ClassTypes.h"
#include "FCR.h"
#include "HostileTexts.h"
#include "MultiObjectRefusals.h"
#include "Reflection.h"

namespace veltra {
namespace {

// The classes come from the registry as the viewer program fills it (the test environment
// registers them as the program does).
TEST(EveryRegionProperty, OfEveryRegionKindRefusesAHostileTextLeavingTheRegionOrKeepsItThroughASaveAndARead) {
  TClassArray regions;
  for (TClass c : ClassAssembly().GetDescendants(TObject::StaticClass()))
    if (c->InheritsFrom(TFictitiousRegion::StaticClass())) regions.push_back(c);
  ASSERT_FALSE(regions.empty());
  const testing::THostileTextRun run = testing::DriveHostileTexts(regions);
  std::printf("[ regions  ] %d registered, %d not creatable alone, %d not saved alone; %d texts driven\n",
              run.Classes, run.NotCreatable, run.NotSavedAlone, run.Driven);
  EXPECT_GT(run.Classes - run.NotCreatable, 0);
  EXPECT_EQ(run.NotSavedAlone, 0) << "every region kind is saved and read back on its own";
  EXPECT_TRUE(run.Faults.empty()) << run.Faults.size() << " faults:\n" << run.FaultText();
}

// A count or a choice of functions typed for several regions together, refused by one of them: the
// region that took it is given back every coefficient it held.
TEST(EveryRegionProperty, OfEveryRegionKindRefusedByAnotherObjectEditedWithItLeavesTheRegionByteForByte) {
  TClassArray regions;
  for (TClass c : ClassAssembly().GetDescendants(TObject::StaticClass()))
    if (c->InheritsFrom(TFictitiousRegion::StaticClass())) regions.push_back(c);
  const testing::TMultiRefusalRun run = testing::DriveMultiObjectRefusals(regions);
  std::printf("[ regions  ] %d registered, %d judged; %d values driven\n", run.Classes, run.Judged, run.Driven);
  EXPECT_GT(run.Judged, 0);
  EXPECT_TRUE(run.Faults.empty()) << run.Faults.size() << " faults:\n" << run.FaultText();
}

}  // namespace
}  // namespace veltra

// Every published property the inspector lets the user type into, of every class the modelling
// program registers, driven through the inspector's own data path with one table of hostile texts
// (HostileTexts.h). A class added to the registry is covered without a line here.

#include <gtest/gtest.h>

#include <cstdio>

#include "BaseTypes.h"
#include "ClassTypes.h"
#include "HostileTexts.h"
#include "MultiObjectRefusals.h"
#include "PropertyEditorUI.h"
#include "Reflection.h"
#include "Viziv.Classes.h"

namespace veltra {
namespace {

class EveryProperty : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterGammaProgramClasses();
    RegisterUIEditors();
  }
};

TEST_F(EveryProperty, OfEveryClassRefusesAHostileTextLeavingTheObjectOrKeepsItThroughASaveAndARead) {
  const TClassArray classes = ClassAssembly().GetDescendants(TObject::StaticClass());
  ASSERT_FALSE(classes.empty());
  const testing::THostileTextRun run = testing::DriveHostileTexts(classes);
  std::printf("[ classes  ] %d registered, %d not creatable alone, %d not saved alone; %d texts driven\n",
              run.Classes, run.NotCreatable, run.NotSavedAlone, run.Driven);
  EXPECT_GT(run.Driven, 0);
  EXPECT_TRUE(run.Faults.empty()) << run.Faults.size() << " faults:\n" << run.FaultText();
}

// Edited together with an object that refuses every value, an object of any class is given back
// exactly what it held, derived values included (a geometry object with the objects it generated,
// the same ones, as they were).
TEST_F(EveryProperty, OfEveryClassRefusedByAnotherObjectEditedWithItLeavesTheObjectByteForByte) {
  const testing::TMultiRefusalRun run =
      testing::DriveMultiObjectRefusals(ClassAssembly().GetDescendants(TObject::StaticClass()));
  std::printf("[ classes  ] %d registered, %d judged (%d geometry objects); %d values driven\n", run.Classes,
              run.Judged, run.Geometry, run.Driven);
  EXPECT_GT(run.Driven, 0);
  EXPECT_TRUE(run.Faults.empty()) << run.Faults.size() << " faults:\n" << run.FaultText();
}

}  // namespace
}  // namespace veltra

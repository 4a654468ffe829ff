// A result holding element sets, edited in the inspector's multiple-objects mode with an object that
// refuses every value typed: the result is given back exactly, its sets the same ones and no more.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BaseTypes.h"
#include "CoordinateSystems.h"
#include "MultiObjectRefusals.h"
#include "Results.Base.h"
#include "Viziv.Classes.h"

namespace veltra {
namespace {

class ResultGiveBack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGammaProgramClasses(); }
};

// A temperature result over two unit squares of two quadrilaterals each.
std::unique_ptr<TResult> TemperatureResult(const std::string& name) {
  auto r = std::make_unique<TResult>();
  r->Create(name, NewObject<TCartesianSystem>());
  const TVectorArray nodes{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  const TVectorMatrix all{nodes, nodes};
  const TVectorMatrix normals(2, TVectorArray(nodes.size(), TVector{0, 0, 1}));
  const TVectorMatrix tangents1(2, TVectorArray(nodes.size(), TVector{1, 0, 0}));
  const TVectorMatrix tangents2(2, TVectorArray(nodes.size(), TVector{0, 1, 0}));
  const TIntMatrixArray elements(2, TIntMatrix{{0, 1, 2, 3}, {1, 4, 5, 2}});
  const TMatrix values{{0, 0.25, 1, 0.5, 2, 3}, {1, 2, 3, 4, 5, 6}};
  EXPECT_TRUE(r->AddScalarResults(all, normals, tangents1, tangents2, elements, &values, nullptr, pqTemperature, ""));
  return r;
}

TEST_F(ResultGiveBack, AResultRefusedByAnotherObjectEditedWithItKeepsItsSetsByteForByte) {
  const auto result = TemperatureResult("Heat");
  const auto shown = TemperatureResult("Shown");
  const TBaseResultElemsArray sets = result->ElemsArray();
  ASSERT_EQ(sets.size(), 2u);
  const testing::TMultiRefusalRun run = testing::DriveMultiObjectRefusalsOf(*result, *shown);
  EXPECT_GT(run.Driven, 10);
  EXPECT_TRUE(run.Faults.empty()) << run.Faults.size() << " faults:\n" << run.FaultText();
  EXPECT_EQ(result->ElemsArray(), sets) << "the very sets it held";
}

}  // namespace
}  // namespace veltra

/*
 * Checks a layer's defaults, the states and materials it accepts, the patches it lays around a
 * target, and its stored form. Given a target, the layer measures the target's box in its own
 * local system, enlarges it by a margin and covers the faces with 24 patches; moving the layer
 * changes the measured extents. ExpectedPatch works out the same patches from the box corners
 * alone, so two calculations are compared. Refused values have to leave the earlier state in
 * place.
 */
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CoordinateSystems.Registry.h"
#include "FCR.Cartesian.h"
#include "IO.Memory.h"
#include "RunTimeErrors.h"
#include "Geometry.Assembly.h"
#include "Geometry.PlotElements.h"
#include "IO.Untyped.h"
#include "Physics.Materials.h"
#include "RegionTestSupport.h"
#include "TargetSolids.h"

namespace veltra {
namespace {

class Layer : public ::testing::Test {
 protected:
  // Registration runs once, before the first layer is made; SetUp then gives each test a fresh
  // layer, so no layer state passes between tests.
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
  }
  void SetUp() override { layer.reset(NewObject<TLayer>()); }
  std::unique_ptr<TLayer> layer;
};

void ExpectNear(const TVector& a, const TVector& b, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << what << " component " << i;
}

TEST_F(Layer, ANewLayerHasNoBasisAndDrawsFilled) {
  EXPECT_EQ(layer->Alpha(), 0.5f);
  EXPECT_TRUE(layer->Filled());
  EXPECT_FALSE(layer->Lined());
  EXPECT_FALSE(layer->Pointed());
  EXPECT_FALSE(layer->Vectored());
  EXPECT_EQ(layer->BasisSpaceState(), bss3D);
  EXPECT_EQ(layer->BasisTimeState(), btsSteady);
  EXPECT_EQ(layer->TN(), -1);
  EXPECT_EQ(layer->EN(), -1);
  EXPECT_EQ(layer->UN(), -1);
  EXPECT_TRUE(layer->TCoefficients().empty());
  EXPECT_EQ(layer->AllowedSpaceStates(), 63);
  ASSERT_NE(layer->LocalSystem(), nullptr);
  EXPECT_TRUE(layer->LocalSystem()->Is<TCartesianSystem>());
  // Six faces with four quadrants each give 24 patches, and they exist before a target is set.
  EXPECT_EQ(layer->AdvancedPlotElements().size(), 24u);
  EXPECT_EQ(layer->PlotElems(), nullptr);
  EXPECT_EQ(layer->TypeName(), "Layer");
  // A count asked for stays at none.
  layer->SetTN(5);
  EXPECT_EQ(layer->TN(), -1);
  EXPECT_TRUE(layer->TScales().empty());
  // The operations a layer has no basis for answer empty.
  EXPECT_TRUE(layer->TFunctions().empty());
  EXPECT_EQ(layer->Temperature({1, 2, 3}), 0);
}

// A refused state throws and keeps the last accepted value: once bssPlane is set, the next refusal
// leaves bssPlane, not the initial bss3D.
TEST_F(Layer, StatesOutsideTheAllowedOnesAreRefused) {
  EXPECT_THROW(layer->SetBasisSpaceState(bssAxisymmetric), ERangeError);
  EXPECT_EQ(layer->BasisSpaceState(), bss3D);
  layer->SetBasisSpaceState(bssPlane);
  EXPECT_EQ(layer->BasisSpaceState(), bssPlane);
  // A number past the list (7 still lies within the values the type can hold: a number beyond them
  // would be undefined before any check could see it).
  EXPECT_THROW(layer->SetBasisSpaceState(static_cast<TBasisSpaceState>(7)), ERangeError);
  EXPECT_EQ(layer->BasisSpaceState(), bssPlane);
  for (TBasisTimeState s : {btsTransient, btsQuasisteady}) {
    EXPECT_THROW(layer->SetBasisTimeState(s), ERangeError);
    EXPECT_EQ(layer->BasisTimeState(), btsSteady);
  }
  layer->SetBasisTimeState(btsSteady);
  EXPECT_EQ(layer->BasisTimeState(), btsSteady);
}

struct ExtentCase {
  TVector lo, hi;
};

TEST_F(Layer, ExtentsAreTheTargetsLocalBox) {
  const ExtentCase cases[] = {{{1, 1, 1}, {2, 3, 4}}, {{-1, -1, -1}, {1, 1, 1}}, {{-5, 0.5, -2}, {-4, 0.75, 3}}};
  for (const auto& c : cases) {
    test::TBoxSolid box(c.lo, c.hi);
    layer->SetTarget(box.solid);
    ExpectNear(layer->LMin(), c.lo, "LMin");
    ExpectNear(layer->LMax(), c.hi, "LMax");
    // The box is destroyed at the end of this pass, so the layer lets go of its target first.
    layer->SetTarget(nullptr);
  }
  // A target without surfaces gives the zero box.
  std::unique_ptr<TSolidBody> empty(new TSolidBody());
  empty->Create(TSurfaceArray{});
  layer->SetTarget(empty.get());
  ExpectNear(layer->LMin(), ZeroVector, "LMin");
  ExpectNear(layer->LMax(), ZeroVector, "LMax");
}

// Patch p of face (axis i, side) and quadrant q, as the four local nodes the face layout gives.
struct PatchExpectation {
  // In order: the point C shared by the face's four quadrants, the edge point along the first
  // in-plane axis, the outer corner, and the edge point along the second axis.
  TVector nodes[4];
  TVector normal;
};

PatchExpectation ExpectedPatch(const TVector& lo, const TVector& hi, int p) {
  // The margin is 1% of the box diagonal. The box from {1, 1, 1} to {2, 3, 4} has sides 1, 2 and
  // 3, so a = 0.01 * sqrt(14), about 0.0374.
  const TFloat a = 0.01 * std::sqrt(std::pow(hi[0] - lo[0], 2) + std::pow(hi[1] - lo[1], 2) +
                                    std::pow(hi[2] - lo[2], 2));
  TVector c{0, 0, 0};
  // C is the origin where the box spans it; otherwise the coordinate moves to the nearer enlarged
  // face, so C stays within the enlarged box. With lo = 1 it becomes 1 - a, equal to uMin or vMin,
  // and the quadrants towards that side shrink to zero width but still count among the 24.
  for (int i = 0; i < 3; ++i) {
    if (lo[i] >= 0) c[i] = lo[i] - a;
    if (hi[i] <= 0) c[i] = hi[i] + a;
  }
  // For example, p = 13 gives i = 1, side = 1 and q = 1, a quadrant of the upper y face. The
  // in-plane axes follow cyclically, here z and then x.
  const int i = p / 8, side = (p / 4) % 2, q = p % 4;
  const int j1 = (i + 1) % 3, j2 = (i + 2) % 3;
  const TFloat face = side == 0 ? lo[i] - a : hi[i] + a;
  const TFloat uMax = hi[j1] + a, uMin = lo[j1] - a, vMax = hi[j2] + a, vMin = lo[j2] - a;
  const TFloat ue[4] = {uMax, uMin, uMin, uMax}, ve[4] = {vMax, vMax, vMin, vMin};
  auto node = [&](TFloat u, TFloat v) {
    TVector n{};
    n[i] = face;
    n[j1] = u;
    n[j2] = v;
    return n;
  };
  // The nodes turn in opposite directions in neighbouring quadrants and their order ignores the
  // side, so the outward normal is set from the side and not derived from the winding.
  PatchExpectation e{{node(c[j1], c[j2]), node(ue[q], c[j2]), node(ue[q], ve[q]), node(c[j1], ve[q])}, {0, 0, 0}};
  e.normal[i] = side == 0 ? -1 : 1;
  return e;
}

TEST_F(Layer, PatchesCoverTheEnlargedBoxFaces) {
  const ExtentCase cases[] = {{{1, 1, 1}, {2, 3, 4}}, {{-1, -1, -1}, {1, 1, 1}}};
  for (const auto& c : cases) {
    test::TBoxSolid box(c.lo, c.hi);
    layer->SetTarget(box.solid);
    const auto& patches = layer->AdvancedPlotElements();
    ASSERT_EQ(patches.size(), 24u);
    for (int p = 0; p < 24; ++p) {
      const PatchExpectation e = ExpectedPatch(c.lo, c.hi, p);
      ASSERT_EQ(patches[p]->LocalNodes().size(), 4u) << p;
      ASSERT_EQ(patches[p]->Elements(), (TIntMatrix{{0, 1, 2, 3}})) << p;
      for (int k = 0; k < 4; ++k) ExpectNear(patches[p]->LocalNodes()[k], e.nodes[k], "node");
      for (const TVector& n : patches[p]->LocalNormals()) ExpectNear(n, e.normal, "normal");
      EXPECT_EQ(patches[p]->StoredFColor(), (TRGB{1.0f, 0.4f, 0.4f}));
      EXPECT_EQ(patches[p]->FocusedColor(), (TRGB{1.0f, 0.0f, 0.0f}));
    }
    layer->SetTarget(nullptr);
  }
  // The closed forms of the two boxes.
  test::TBoxSolid box({1, 1, 1}, {2, 3, 4});
  layer->SetTarget(box.solid);
  const TFloat a = 0.01 * std::sqrt(14.0);
  ExpectNear(layer->AdvancedPlotElements()[0]->LocalNodes()[0], {1 - a, 1 - a, 1 - a}, "C on the x = min face");
  test::TBoxSolid cube({-1, -1, -1}, {1, 1, 1});
  layer->SetTarget(cube.solid);
  for (int q = 0; q < 4; ++q) {
    const TVectorArray& n = layer->AdvancedPlotElements()[q]->LocalNodes();
    // Nodes 0 and 2 are opposite corners. The cube's diagonal is 2 * sqrt(3), so each quadrant
    // reaches from 0 to 1 + 0.02 * sqrt(3), about 1.0346, and its area is about 1.0705.
    EXPECT_NEAR(std::abs((n[2][1] - n[0][1]) * (n[2][2] - n[0][2])), std::pow(1 + 0.02 * std::sqrt(3.0), 2), 1e-12);
  }
}

TEST_F(Layer, MovingTheLayerMovesEveryPatch) {
  test::TBoxSolid box({1, 1, 1}, {2, 3, 4});
  layer->SetTarget(box.solid);
  layer->SetTranslation({10, 0, 0});
  for (TSurfaceElements* p : layer->AdvancedPlotElements())
    EXPECT_EQ(p->LocalSystem()->Translation(), (TVector{10, 0, 0}));
  // Extents are local: the target now lies 10 below in x.
  ExpectNear(layer->LMin(), {-9, 1, 1}, "LMin");
  // With nodes laid out again after the move, the patches start at -9 - a locally, about 0.96
  // globally. Old nodes merely carried along would start near 10.96 and fail the x check.
  const TBoundingBox bb = layer->CalculateBoundingBox();
  EXPECT_FALSE(bb.HasNaN());
  EXPECT_LT(bb.Min[0], 1.0);
  EXPECT_GT(bb.Max[2], 4.0);
}

TEST_F(Layer, MaterialMustBeAnIsotropicSolid) {
  std::unique_ptr<TBaseMaterial> gas(NewObject<TIdealGas>());
  EXPECT_FALSE(layer->AssignMaterial(gas.get()));
  EXPECT_EQ(layer->GetMaterialAssigned(), nullptr);
  std::unique_ptr<TIsotropicSolid> solid(NewObject<TIsotropicSolid>());
  EXPECT_TRUE(layer->AssignMaterial(solid.get()));
  EXPECT_EQ(layer->GetMaterialAssigned(), solid.get());
  // Null is refused like a wrong kind of material, so it cannot be used to clear the assignment.
  EXPECT_FALSE(layer->AssignMaterial(nullptr));
  EXPECT_EQ(layer->GetMaterialAssigned(), solid.get());
}

TEST_F(Layer, InformationNamesTheStates) {
  const std::string info = layer->Information();
  EXPECT_EQ(info.rfind("Target = ", 0), 0u);
  EXPECT_NE(info.find("\r\rLCS = "), std::string::npos);
  const std::string tail = "\r\rBasis space state = 3D\rBasis time  state = Steady\r";
  // The subtraction below is unsigned and would wrap on a text shorter than the tail.
  ASSERT_GE(info.size(), tail.size());
  EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
}

// Finds a key by its stored form: a four-byte little-endian length in characters, then two bytes
// per character, so "LMin" takes 12 bytes and starts with 4, 0, 0, 0. The length keeps a short key
// from matching inside a longer one. The pattern fits ASCII keys only, and from must not lie past
// the end of the bytes.
std::size_t KeyPosition(const std::vector<std::uint8_t>& bytes, const std::string& key, std::size_t from) {
  std::vector<std::uint8_t> pattern;
  const std::int32_t n = static_cast<std::int32_t>(key.size());
  for (int k = 0; k < 4; ++k) pattern.push_back(std::uint8_t(n >> (8 * k)));
  for (char c : key) {
    pattern.push_back(std::uint8_t(c));
    pattern.push_back(0);
  }
  auto it = std::search(bytes.begin() + from, bytes.end(), pattern.begin(), pattern.end());
  return it == bytes.end() ? std::string::npos : std::size_t(it - bytes.begin());
}

TEST_F(Layer, StoredKeysAndRoundTrip) {
  test::TBoxSolid box({1, 1, 1}, {2, 3, 4});
  layer->SetTarget(box.solid);
  layer->SetBasisSpaceState(bssZSymmetric);
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, layer.get()));
  io.Open(2);
  // Each key is a string item: its UTF-16 text follows the length. The keys after the base's last
  // one stand in this order.
  std::size_t from = KeyPosition(io.Bytes(), "UCoeffs", 0);
  ASSERT_NE(from, std::string::npos);
  for (const char* key : {"LMin", "LMax", "PlotElems", "AdvancedPlotElements", "BasisSpaceState", "BasisTimeState",
                          "TFuncData", "EFuncData", "UFuncData"}) {
    const std::size_t at = KeyPosition(io.Bytes(), key, from);
    ASSERT_NE(at, std::string::npos) << key;
    // Searching on from the last hit is what tests the order: a key that stands only before it is
    // not found.
    from = at;
  }
  io.Open(2);
  TObject* read = nullptr;
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(
      io, [](const std::string& n) { return n == "TLayer" ? TLayer::StaticClass() : nullptr; }, read))
      << io.Errors();
  // The finder returns no class but TLayer's, and the static_cast relies on that.
  std::unique_ptr<TLayer> back(static_cast<TLayer*>(read));
  // The target still has to be restored at this point, so the extents come from the record.
  ExpectNear(back->LMin(), {1, 1, 1}, "LMin");
  ExpectNear(back->LMax(), {2, 3, 4}, "LMax");
  EXPECT_EQ(back->BasisSpaceState(), bssZSymmetric);
  EXPECT_EQ(back->BasisTimeState(), btsSteady);
  EXPECT_EQ(back->PlotElems(), nullptr);
  ASSERT_EQ(back->AdvancedPlotElements().size(), 24u);
  for (int p = 0; p < 24; ++p)
    EXPECT_EQ(back->AdvancedPlotElements()[p]->LocalNodes(), layer->AdvancedPlotElements()[p]->LocalNodes());
  ASSERT_NE(back->FunctionData(fpT), nullptr);
  EXPECT_EQ(back->FunctionData(fpU)->NonPeriodic(), -1);
  EXPECT_TRUE(back->NeedRestoreTarget());
  EXPECT_EQ(back->YMax(), 3);
}

TEST_F(Layer, FunctionDataUnderAnotherClassNameIsRefused) {
  TMemoryDataIO io;
  io.Open(1);
  io.WriteData(std::string("TPersistent"));
  io.FinishObjectData();
  io.Open(2);
  // Keeping the pointer shows that a refused read leaves the same object in place and does not
  // swap in a new one.
  TFCRFunctionData* before = layer->FunctionData(fpE);
  EXPECT_FALSE(layer->ReadByName("EFuncData", io));
  EXPECT_EQ(layer->FunctionData(fpE), before);
}

// The whole stored number counts: one whose low byte names a state names none.
TEST_F(Layer, StoredStatesOutsideTheirListAreRefused) {
  // Cut to one byte, 0x305 would become 5, so the range check has to come before any narrowing.
  // The negative numbers test the lower bound.
  const std::int32_t refused[] = {0x305, 9, -1, std::numeric_limits<std::int32_t>::min()};
  TMemoryDataIO io;
  io.Open(1);
  // One valid read first moves the state away from the initial bss3D, so a refusal that reset it
  // would show.
  io.WriteData(std::int32_t(bssPlane));
  for (std::int32_t stored : refused) io.WriteData(stored);
  io.Open(2);
  EXPECT_TRUE(layer->ReadByName("BasisSpaceState", io));
  EXPECT_EQ(layer->BasisSpaceState(), bssPlane);
  for (std::int32_t stored : refused) {
    SCOPED_TRACE(stored);
    EXPECT_FALSE(layer->ReadByName("BasisSpaceState", io));
    EXPECT_EQ(layer->BasisSpaceState(), bssPlane);
  }
}

}  // namespace
}  // namespace veltra

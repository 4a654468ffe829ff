// One rule for every value a region takes: what the inspector's setters and the creation command take,
// the model writes and its reader opens; what a region file of an older release holds outside a range
// only the drawing needs opens at the nearest bound, and the repair is named.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BaseWrappers.h"
#include "CoordinateSystems.Registry.h"
#include "DamagedModelFiles.h"
#include "FCR.Assembly.h"
#include "FCR.Cartesian.h"
#include "FCR.Changes.h"
#include "FCR.Cylindrical.h"
#include "FCR.Spherical.h"
#include "FCR.Toroidal.h"
#include "FCR.Wrappers.h"
#include "Geometry.Assembly.h"
#include "Geometry.PlotElements.h"
#include "Geometry.Tessellation.h"
#include "IO.Memory.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Physics.Materials.h"
#include "Reflection.h"
#include "RegionTestSupport.h"
#include "TargetSolids.h"
#include "VectorMath.h"

namespace veltra {
namespace {

using test::Origin;
// A centre from which the fixture's box lies clear of the axis and the focal ring of a torus.
const TStringVector Clear{"0", "0", "0.75"};
const double inf = std::numeric_limits<double>::infinity();

using TModelPtr = std::unique_ptr<TBaseModel, void (*)(TObject*)>;

class RegionRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterFictitiousModelClasses();
  }

  void SetUp() override {
    box.solid->SetName("Box1");
    geometry = NewObject<TGeometryModel>();
    geometry->AddObject(box.solid);
    model = NewObject<TFictitiousModel>();
    model->SetGeometry(geometry);
  }
  void TearDown() override {
    for (TFictitiousRegion* r : model->Regions()) r->SetTarget(nullptr);
    Free(model);
    geometry->JustDeleteObjects();
    Free(geometry);
  }

  TFictitiousRegion* Add(TRegionClass cls, const std::string& name, const TStringVector& centre = {"2", "0", "0.75"},
                         TBaseSolid* target = nullptr) {
    std::string error;
    TFictitiousRegion* r = model->CreateFCR(target ? target : box.solid, cls, name, centre, Origin, error);
    EXPECT_NE(r, nullptr) << cls->ClassName << ": " << error;
    return r;
  }

  // The model as its file holds it.
  test::TBytes Stored() const {
    TMemoryDataIO io;
    io.Open(1);
    EXPECT_TRUE(TBaseModel::LoadModelToUntyped(model, io)) << io.Errors();
    return io.Bytes();
  }

  // The model of bytes, nil with the reader's messages in errors.
  static TModelPtr Read(const test::TBytes& bytes, std::string& errors) {
    TMemoryDataIO io;
    io.Open(1);
    io.Bytes() = bytes;
    io.Open(2);
    TBaseModel* read = nullptr;
    const bool ok = TBaseModel::TryReadModelByClass(io, read);
    errors = io.Errors();
    EXPECT_EQ(ok, read != nullptr);
    return {read, Free};
  }

  // The model as saved now reads back and saves as it was.
  void ExpectSavedFileReadsBack(const std::string& what) {
    SCOPED_TRACE(what);
    const test::TBytes saved = Stored();
    std::string errors;
    TModelPtr read = Read(saved, errors);
    ASSERT_NE(read, nullptr) << errors;
    TMemoryDataIO again;
    again.Open(1);
    ASSERT_TRUE(TBaseModel::LoadModelToUntyped(read.get(), again)) << again.Errors();
    EXPECT_TRUE(again.Bytes() == saved);
  }

  test::TBoxSolid box{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};
  TGeometryModel* geometry = nullptr;
  TFictitiousModel* model = nullptr;
};

// Sets a published property of a region as the inspector does; a vector goes through its wrapper.
void SetVector(TFictitiousRegion& r, const char* property, const TVector& value) {
  auto* w = NewObject<TVectorWrapper>();
  w->SetValue(value);
  try {
    SetObjectProp(&r, GetPropInfo(&r, property), w);
  } catch (...) {
    Free(w);
    throw;
  }
  Free(w);
}

// The refusal of set as the inspector's box shows it; "" when the value was taken.
std::string Refusal(const std::function<void()>& set) {
  try {
    set();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

bool Names(const std::string& message, const std::string& property, const std::string& object) {
  return message.rfind("\"" + property + "\" of \"" + object + "\"", 0) == 0;
}

// An opacity or a colour component outside 0..1 that an older release took (no number or an infinity
// among them) opens within 0..1, and the open names the repair.
TEST_F(RegionRules, AnOlderFilesOpacityOrColourOutsideZeroToOneOpensAtTheNearestBoundNamingTheRepair) {
  ASSERT_NE(Add(TGeneralSphere::StaticClass(), "Inner sphere"), nullptr);
  const test::TBytes good = Stored();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* key;
    test::TBytes payload;
    float alpha;
    TRGB colour;
    std::string repair;  // empty: the file is refused
  } cases[] = {
      {"Alpha", test::TByteBuilder().Raw(1.5f).Bytes(), 1, {1, 0.4f, 0.4f}, "\"Alpha\" of \"Inner sphere\": 1.5 read, 1 used."},
      {"Alpha", test::TByteBuilder().Raw(-5.0f).Bytes(), 0, {1, 0.4f, 0.4f}, "\"Alpha\" of \"Inner sphere\": -5 read, 0 used."},
      {"Color", test::TByteBuilder().Raw(3.0f).Raw(1.0f).Raw(0.0f).Bytes(), 0.5f, {1, 1, 0},
       "\"Color\" of \"Inner sphere\": (3, 1, 0) read, (1, 1, 0) used."},
      {"Color", test::TByteBuilder().Raw(-0.5f).Raw(0.25f).Raw(2.0f).Bytes(), 0.5f, {0, 0.25f, 1},
       "\"Color\" of \"Inner sphere\": (-0.5, 0.25, 2) read, (0, 0.25, 1) used."},
      {"Alpha", test::TByteBuilder().Raw(nan).Bytes(), 1, {1, 0.4f, 0.4f}, "\"Alpha\" of \"Inner sphere\": NAN read, 1 used."},
      {"Alpha", test::TByteBuilder().Raw(-float(inf)).Bytes(), 0, {1, 0.4f, 0.4f},
       "\"Alpha\" of \"Inner sphere\": -INF read, 0 used."},
      {"Color", test::TByteBuilder().Raw(0.0f).Raw(float(inf)).Raw(nan).Bytes(), 0.5f, {0, 1, 1},
       "\"Color\" of \"Inner sphere\": (0, INF, NAN) read, (0, 1, 1) used."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repair.empty() ? std::string(c.key) + " not finite" : c.repair);
    test::TBytes bytes = good;
    test::PutStoredValue(bytes, c.key, c.payload);
    std::string errors;
    TModelPtr read = Read(bytes, errors);
    if (c.repair.empty()) {
      EXPECT_EQ(read, nullptr);
      EXPECT_NE(errors.find("\"" + std::string(c.key) + "\" of \"Inner sphere\" is not a finite number."),
                std::string::npos)
          << errors;
      continue;
    }
    ASSERT_NE(read, nullptr) << errors;
    EXPECT_EQ(errors, "") << "a repair is no read error";
    EXPECT_EQ(read->ReadRepairs(), TStringArray{c.repair});
    auto* region = static_cast<TFictitiousModel*>(read.get())->Regions().at(0);
    EXPECT_EQ(region->Alpha(), c.alpha);
    EXPECT_EQ(region->Color(), c.colour);
    // What the open used is what a save writes, and that file opens with nothing to repair.
    TMemoryDataIO saved;
    saved.Open(1);
    ASSERT_TRUE(TBaseModel::LoadModelToUntyped(read.get(), saved)) << saved.Errors();
    std::string again;
    TModelPtr reread = Read(saved.Bytes(), again);
    ASSERT_NE(reread, nullptr) << again;
    EXPECT_TRUE(reread->ReadRepairs().empty());
  }
}

// A region's opacity an older release took is kept by the region and by each of its plot meshes: the
// file opens with every region, the repair told once, naming the region.
TEST_F(RegionRules, AnOpacityEveryPlotMeshKeepsACopyOfIsRepairedOnceNamingTheRegion) {
  ASSERT_NE(Add(TGeneralSphere::StaticClass(), "Inner sphere"), nullptr);
  const test::TBytes good = Stored();
  const test::TBytes key = test::StringItem("Alpha");
  for (const float stored : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.5f}) {
    SCOPED_TRACE(stored);
    test::TBytes bytes = good;
    int copies = 0;
    for (auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end()); at != bytes.end();
         at = std::search(at + 1, bytes.end(), key.begin(), key.end())) {
      test::PutStoredValue(bytes, "Alpha", test::TByteBuilder().Raw(stored).Bytes(), std::size_t(at - bytes.begin()));
      ++copies;
    }
    ASSERT_GT(copies, 1) << "the plot meshes keep the opacity too";
    std::string errors;
    TModelPtr read = Read(bytes, errors);
    ASSERT_NE(read, nullptr) << errors;
    ASSERT_EQ(read->ReadRepairs().size(), 1u);
    EXPECT_TRUE(Names(read->ReadRepairs()[0], "Alpha", "Inner sphere")) << read->ReadRepairs()[0];
    EXPECT_EQ(static_cast<TFictitiousModel*>(read.get())->Regions().size(), 1u);
  }
}

// The opacity and the colour setters take every value of 0..1, the standard colours of the colour
// editor among them, and refuse a value beyond, naming the property and the region.
TEST_F(RegionRules, OpacityAndColourSettersTakeZeroToOneAndRefuseBeyond) {
  auto* sphere = Add(TGeneralSphere::StaticClass(), "Inner sphere");
  ASSERT_NE(sphere, nullptr);
  for (float a : {0.0f, 0.25f, 1.0f}) {
    EXPECT_EQ(Refusal([&] { SetFloatProp(sphere, GetPropInfo(sphere, "Alpha"), a); }), "");
    EXPECT_EQ(sphere->Alpha(), a);
  }
  for (const TRGB& c : {TRGB{0, 0, 0}, TRGB{1, 1, 1}, TRGB{1, 0.5f, 0}, TRGB{0, 0, 0.5f}}) {
    EXPECT_EQ(Refusal([&] { sphere->SetColor(c); }), "");
    EXPECT_EQ(sphere->Color(), c);
  }
  const test::TBytes before = Stored();
  for (double a : {std::nextafter(1.0, 2.0), 1.5, -0.25, 1e308}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(Refusal([&] { SetFloatProp(sphere, GetPropInfo(sphere, "Alpha"), a); }),
              "\"Alpha\" of \"Inner sphere\" is out of range (0..1).");
  }
  for (const TRGB& c : {TRGB{3, 1, 0}, TRGB{0, 1.5f, 0}, TRGB{0, 0, -1}}) {
    EXPECT_EQ(Refusal([&] { sphere->SetColor(c); }), "\"Color\" of \"Inner sphere\" is out of range (0..1).");
  }
  EXPECT_TRUE(Stored() == before) << "the region keeps what it held";
}

// A region's placement makes its drawing and its extents: a translation or rotation is taken only when
// the region it makes can be written and read back (its drawing within the drawable limit, its
// extents and its local system finite); otherwise the setter refuses naming the property, and nothing
// changes. Every kind of region, every placement of the table.
TEST_F(RegionRules, APlacementIsTakenOnlyWhenTheRegionItMakesReadsBack) {
  int kinds = 0;
  for (TClass cls : RegionClassesInOrder()) {
    const std::string name = "R" + std::to_string(++kinds);
    TFictitiousRegion* r = Add(cls, name, Clear);
    if (!r) continue;
    const struct {
      const char* property;
      TVector value;
      bool refused;  // a value no region can take
    } cases[] = {
        {"LCSTranslation", {3, 0, 0.5}, false},
        {"LCSTranslation", {1e30, 0, 0}, false},
        {"LCSTranslation", {1e308, 1e308, 1e308}, true},
        {"LCSTranslation", {0, -2e31, 0}, true},
        {"LCSTranslation", {1e29, 0, 0}, false},
        // An angle near the largest double is a finite turn: taken, it reads back.
        {"LCSRotation", {1e308, 0, 0}, false},
        {"LCSRotation", {0, 1e308, 1e308}, false},
        {"LCSRotation", {30, 45, 60}, false},
        {"LCSTranslation", {2, 0, 0.75}, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(cls->ClassName + " " + c.property + " " + std::to_string(c.value[0]) + " " +
                   std::to_string(c.value[1]));
      const test::TBytes before = Stored();
      const std::string refusal = Refusal([&] { SetVector(*r, c.property, c.value); });
      if (!refusal.empty()) {
        EXPECT_TRUE(Names(refusal, c.property, name)) << refusal;
        EXPECT_TRUE(Stored() == before) << "the region keeps what it held";
        continue;
      }
      EXPECT_FALSE(c.refused) << "taken";
      ExpectSavedFileReadsBack("after the value was taken");
    }
    // The size of a parametric system (a spheroid's focal distance, a torus's ring) places the region too.
    if (PPropInfo alpha = GetPropInfo(r, "LCSAlpha"))
      for (double value : {1e300, 1e-300, 1e29, 0.75}) {
        SCOPED_TRACE(cls->ClassName + " LCSAlpha " + std::to_string(value));
        const test::TBytes before = Stored();
        const std::string refusal = Refusal([&] { SetFloatProp(r, alpha, value); });
        if (!refusal.empty()) {
          EXPECT_TRUE(Names(refusal, "LCSAlpha", name)) << refusal;
          EXPECT_TRUE(Stored() == before) << "the region keeps what it held";
          continue;
        }
        ExpectSavedFileReadsBack("after the value was taken");
      }
    // One region at a time, so that the file stays small.
    r->SetSelected(true);
    std::string error;
    EXPECT_EQ(model->RemoveSelectedRegions(error), 1) << error;
  }
  EXPECT_GT(kinds, 10);
}

// A target so large that the region around it reaches beyond the drawable limit, or one that touches
// the focal ring of a torus (where the torus's coordinate is infinite), makes no region: the creation
// says why and adds nothing. Every region the command makes is saved and read back.
TEST_F(RegionRules, TheCreationCommandMakesNoRegionThatCannotBeReadBack) {
  test::TBoxSolid huge{{-2e31, -1, -1}, {2e31, 1, 1}};
  huge.solid->SetName("Huge");
  // The middle of its face x = 1 lies on the focal ring (radius 1) of a torus centred at (0, 0.5, 0.5);
  // no node lies on the torus axis.
  test::TBoxSolid ring{{0.5, 0, 0}, {1, 1, 1}};
  ring.solid->SetName("Ring");
  const struct {
    TRegionClass cls;
    TBaseSolid* target;
    TStringVector centre;
    bool made;
  } cases[] = {
      {TGeneralSphere::StaticClass(), huge.solid, Origin, false},
      {TSolidCylinder::StaticClass(), huge.solid, Origin, false},
      {TSolidTorus::StaticClass(), ring.solid, {"0", "0.5", "0.5"}, false},
      {TTorus::StaticClass(), ring.solid, {"0", "0.5", "0.5"}, false},
      {TSolidTorus::StaticClass(), ring.solid, {"-1.5", "0.5", "0.5"}, true},
      {TGeneralSphere::StaticClass(), box.solid, {"2", "0", "0.75"}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls->ClassName + " for " + c.target->Name());
    const std::size_t before = model->Regions().size();
    std::string error;
    TFictitiousRegion* r =
        model->CreateFCR(c.target, c.cls, "C" + std::to_string(++n), c.centre, Origin, error);
    if (!c.made) {
      EXPECT_EQ(r, nullptr);
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(model->Regions().size(), before);
      continue;
    }
    ASSERT_NE(r, nullptr) << error;
    ExpectSavedFileReadsBack("made");
  }
  for (TFictitiousRegion* r : model->Regions()) r->SetTarget(nullptr);
}

// The inspector's Target takes a solid only when the region made around it can be written and read
// back: a solid so large that the region would reach beyond the drawable limit is refused naming
// "Target", and the region keeps what it held, attached or detached.
TEST_F(RegionRules, ATargetThatWouldMakeARegionNoFileCanHoldIsRefused) {
  test::TBoxSolid huge{{-2e31, -1, -1}, {2e31, 1, 1}};
  huge.solid->SetName("Huge");
  test::TBoxSolid other{{1, -1, 0}, {3, 1, 2}};
  other.solid->SetName("Other");
  // Both are solids of the model's geometry: a target must be one to be found again.
  geometry->AddObject(huge.solid);
  geometry->AddObject(other.solid);
  TFictitiousRegion* attached = Add(TGeneralSphere::StaticClass(), "Attached");
  TFictitiousRegion* detached = Add(TSolidCylinder::StaticClass(), "Detached");
  ASSERT_TRUE(attached && detached);
  detached->SetTarget(nullptr);
  PPropInfo target = GetPropInfo(attached, "Target");
  for (TFictitiousRegion* r : {attached, detached}) {
    SCOPED_TRACE(r->Name());
    TBaseSolid* const before = r->Target();
    const test::TBytes stored = Stored();
    const std::string refusal = Refusal([&] { SetObjectProp(r, target, huge.solid); });
    EXPECT_TRUE(Names(refusal, "Target", r->Name())) << refusal;
    EXPECT_EQ(r->Target(), before);
    EXPECT_TRUE(Stored() == stored) << "the region keeps what it held";
    EXPECT_EQ(Refusal([&] { SetObjectProp(r, target, other.solid); }), "");
    EXPECT_EQ(r->Target(), other.solid);
    ExpectSavedFileReadsBack("another target");
  }
  for (TFictitiousRegion* r : model->Regions()) r->SetTarget(nullptr);
  geometry->JustDeleteObjects();
}

// A region whose target moved after it was placed (a geometry edit, then Refresh) so far that it would
// reach beyond the drawable limit is not written: the save fails naming it, and the file it would
// have replaced stays as it was.
TEST_F(RegionRules, TheSaveWritesNoRegionItsReaderWouldRefuse) {
  TFictitiousRegion* r = Add(TGeneralSphere::StaticClass(), "Moved");
  ASSERT_NE(r, nullptr);
  const auto dir = std::filesystem::temp_directory_path() / ("veltra_region_rules_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "regions.fmdl").string();
  std::string error;
  TBaseModel* m = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, path, m, error)) << error;
  const auto fileBytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return test::TBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const test::TBytes saved = fileBytes();

  r->LocalSystem()->SetTranslation({2e31, 0, 0});
  r->Refresh();
  ASSERT_NE(r->PlacementFault(), "");
  EXPECT_FALSE(TBaseModel::UnLoadModel(true, false, path, m, error));
  EXPECT_NE(error.find("The region \"Moved\" cannot be saved: "), std::string::npos) << error;
  EXPECT_TRUE(fileBytes() == saved) << "the previous file stays";
  std::filesystem::remove_all(dir);
}

// A basis space or time state is taken when the region's kind allows it and refused, naming the
// property, when it does not: never dropped without a word.
TEST_F(RegionRules, ABasisStateTheKindDoesNotAllowIsRefusedNamingTheProperty) {
  int kinds = 0;
  for (TClass cls : RegionClassesInOrder()) {
    const std::string name = "S" + std::to_string(++kinds);
    auto* r = AsClass<TFCR>(Add(cls, name, Clear));
    if (!r) continue;
    for (const char* property : {"BasisSpaceState", "BasisTimeState"}) {
      const bool space = std::string(property) == "BasisSpaceState";
      const TStateSet allowed = space ? r->AllowedSpaceStates() : r->AllowedTimeStates();
      for (int state = 0; state <= (space ? int(bssAxisymmetric) : int(btsSteady)); ++state) {
        SCOPED_TRACE(cls->ClassName + " " + property + " " + std::to_string(state));
        const std::string refusal =
            Refusal([&] { SetPropValue(r, GetPropInfo(r, property), TValue(Int64(state))); });
        const int now = space ? int(r->BasisSpaceState()) : int(r->BasisTimeState());
        if ((allowed >> state) & 1u) {
          EXPECT_EQ(refusal, "");
          EXPECT_EQ(now, state);
        } else {
          EXPECT_TRUE(Names(refusal, property, name)) << refusal;
          EXPECT_NE(now, state);
        }
      }
    }
  }
  EXPECT_GT(kinds, 10);
}

// The azimuthal period of a sphere is a whole number of at least 1; zero or a negative one is refused,
// not made 1 without a word.
TEST_F(RegionRules, ASpherePhiPeriodBelowOneIsRefused) {
  auto* sphere = static_cast<TSphericalRegion*>(Add(TGeneralSphere::StaticClass(), "Ball"));
  ASSERT_NE(sphere, nullptr);
  sphere->SetTN(12);
  for (Int64 g : {Int64(0), Int64(-1), Int64(MaxFCRHarmonic) + 1}) {
    SCOPED_TRACE(g);
    const test::TBytes before = Stored();
    const std::string refusal = Refusal([&] { SetOrdProp(sphere, GetPropInfo(sphere, "TPhiPeriod"), g); });
    EXPECT_TRUE(Names(refusal, "TPhiPeriod", "Ball")) << refusal;
    EXPECT_TRUE(Stored() == before);
  }
  EXPECT_EQ(Refusal([&] { SetOrdProp(sphere, GetPropInfo(sphere, "EPhiPeriod"), 3); }), "");
  EXPECT_EQ(sphere->EPhiPeriod(), 3);
}

// A cylinder's periods are taken only when its basis stays finite over the region: an azimuthal
// period of 1e300 or 2^31 made r^-nu infinite, an axial one of 1e-300 made NaN. Every period taken
// gives finite basis values at a point of the region, and the first periodic function is r^g sin g phi.
TEST_F(RegionRules, ACylinderPeriodIsTakenOnlyWhenItsBasisStaysFiniteOverTheRegion) {
  // The box, seen from this centre, holds the local point (r 0.7, phi 0.9, z 0.35).
  auto* cylinder = static_cast<TCylindricalRegion*>(
      Add(TGeneralCylinder::StaticClass(), "Pipe", {"1.2", "-0.8", "0.15"}));
  ASSERT_NE(cylinder, nullptr);
  const TVector point{0.7, 0.9, 0.35};
  ASSERT_TRUE(cylinder->LMin()[0] < point[0] && point[0] < cylinder->LMax()[0]);
  ASSERT_TRUE(cylinder->LMin()[1] < point[1] && point[1] < cylinder->LMax()[1]);
  ASSERT_TRUE(cylinder->LMin()[2] < point[2] && point[2] < cylinder->LMax()[2]);
  std::unique_ptr<TIsotropicSolid, void (*)(TObject*)> steel(NewObject<TIsotropicSolid>(), Free);
  steel->SetLameLambda(1.3);
  steel->SetLameMu(0.8);
  ASSERT_TRUE(cylinder->AssignMaterial(steel.get()));
  cylinder->SetTN(40);
  cylinder->SetUN(60);
  const std::string first = cylinder->TFunctions().at(4);
  const auto finite = [&] {
    TArray t(std::size_t(cylinder->TN() + 1));
    TVectorArray u(std::size_t(cylinder->UN() + 1));
    const int nt = cylinder->TemperatureFunctions(0, point, t);
    const int nu = cylinder->DisplacementFunctions(0, point, u);
    bool all = nt == cylinder->TN() + 1 && nu == cylinder->UN() + 1;
    for (TFloat v : t) all = all && std::isfinite(v);
    for (const TVector& v : u) all = all && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    return all;
  };
  ASSERT_TRUE(finite());
  const struct {
    const char* property;
    double value;
    bool refused;  // false: taken or refused, as the basis over the region says
  } cases[] = {
      {"TPhiPeriod", 0, true},       {"TPhiPeriod", -1, true},     {"TPhiPeriod", 0.5, true},
      {"TPhiPeriod", 1e300, true},   {"TPhiPeriod", 2147483648.0, true},
      {"UPhiPeriod", 1e300, true},   {"EPhiPeriod", -3, true},     {"TZPeriod", 1e-300, true},
      {"TZPeriod", 0, true},         {"TZPeriod", -2, true},       {"UZPeriod", 1e-300, true},
      {"TPhiPeriod", 1, false},      {"TPhiPeriod", 2, false},     {"TPhiPeriod", 3.5, false},
      {"TPhiPeriod", 50, false},     {"TPhiPeriod", 1e4, false},   {"TZPeriod", 0.5, false},
      {"TZPeriod", 1e-3, false},     {"TZPeriod", 1e300, false},   {"UPhiPeriod", 2, false},
      {"UZPeriod", 0.75, false},     {"UZPeriod", 1e-4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.value));
    const test::TBytes before = Stored();
    const std::string refusal = Refusal([&] { SetFloatProp(cylinder, GetPropInfo(cylinder, c.property), c.value); });
    if (!refusal.empty()) {
      EXPECT_TRUE(Names(refusal, c.property, "Pipe")) << refusal;
      EXPECT_TRUE(Stored() == before) << "the region keeps what it held";
    } else {
      EXPECT_FALSE(c.refused) << "taken";
      EXPECT_EQ(GetFloatProp(cylinder, GetPropInfo(cylinder, c.property)), c.value);
    }
    EXPECT_TRUE(finite());
  }
  // The first periodic function against its closed form.
  for (double g : {1.0, 2.0, 3.5}) {
    SCOPED_TRACE(g);
    ASSERT_EQ(Refusal([&] { SetFloatProp(cylinder, GetPropInfo(cylinder, "TPhiPeriod"), g); }), "");
    ASSERT_EQ(cylinder->TFunctions().at(4), first);
    TArray t(std::size_t(cylinder->TN() + 1));
    cylinder->TemperatureFunctions(0, point, t);
    EXPECT_NEAR(t[4], std::pow(0.7, g) * std::sin(g * 0.9), 1e-13);
  }
  cylinder->RemoveMaterial();
}

// How far the region's drawing reaches: the largest magnitude of a coordinate its stored Cartesian
// nodes hold (the local nodes hold angles, which do not grow with the region).
double Reach(const TFCR& r) {
  double reach = 0;
  const auto visit = [&](const TSurfaceElements* e) {
    if (!e) return;
    for (const TVectorArray* nodes : {&e->RelNodes(), &e->GeometryNodes()})
      for (const TVector& n : *nodes)
        for (double c : n) reach = std::max(reach, std::abs(c));
  };
  visit(r.PlotElems());
  for (const TSurfaceElements* e : r.AdvancedPlotElements()) visit(e);
  return reach;
}

// A finer drawing of a turned region has nodes nearer its true extremes, so it reaches further than a
// coarser one: a region drawn coarse just inside the drawable limit would reach beyond it drawn fine.
// The quality is then refused naming "Quality" and the region, and the region keeps what it held (the
// file it saves reads back). Every kind whose drawing a quality lengthens, scaled so that the limit
// falls between its coarse and its fine reach.
TEST_F(RegionRules, AFinerQualityIsTakenOnlyWhenTheDrawingItMakesReadsBack) {
  const TStringVector turned{"7", "11", "13"};
  int kinds = 0, refused = 0;
  for (TClass cls : RegionClassesInOrder()) {
    const std::string name = "Q" + std::to_string(++kinds);
    SCOPED_TRACE(cls->ClassName);
    const auto remove = [&](TFictitiousRegion* r) {
      r->SetTarget(nullptr);
      r->SetSelected(true);
      std::string error;
      EXPECT_EQ(model->RemoveSelectedRegions(error), 1) << error;
    };
    // The reach of each quality at unit size, the region away from the origin so that its drawing in
    // the model's frame reaches further than its drawing in its own.
    test::TBoxSolid unit{{0, -1, -0.25}, {2, 1, 0.25}};
    std::string error;
    auto* small = AsClass<TFCR>(model->CreateFCR(unit.solid, cls, name, {"1", "0", "0"}, turned, error));
    if (!small) continue;
    PPropInfo alpha = GetPropInfo(small, "LCSAlpha");
    const double unitAlpha = alpha ? GetFloatProp(small, alpha) : 0;
    double reach[rqFine + 1] = {};
    for (TRegionQuality q : {rqCoarse, rqDefault, rqMiddle, rqFine}) {
      small->SetQuality(q);
      reach[q] = Reach(*small);
    }
    remove(small);
    const double coarse = std::max(reach[rqCoarse], reach[rqDefault]), fine = reach[rqFine];
    if (!(fine > coarse * (1 + 1e-9))) continue;  // a drawing the quality does not lengthen
    // The same region scaled so that the limit lies halfway (geometrically) between the two reaches.
    const double k = MaxDrawableCoordinate / std::sqrt(coarse * fine);
    test::TBoxSolid scaled{{0, -k, -0.25 * k}, {2 * k, k, 0.25 * k}};
    char centre[32];
    std::snprintf(centre, sizeof centre, "%.17g", k);
    auto* r = AsClass<TFCR>(model->CreateFCR(scaled.solid, cls, name, {centre, "0", "0"}, turned, error));
    // A torus whose ring, as made, lies inside so large a target is not made: such kinds are left out.
    if (!r) continue;
    // A parametric system (a torus's ring, a spheroid's foci) scales with its target.
    if (alpha) {
      ASSERT_EQ(Refusal([&] { SetFloatProp(r, alpha, k * unitAlpha); }), "");
    }
    PPropInfo quality = GetPropInfo(r, "Quality");
    ASSERT_EQ(Refusal([&] { SetPropValue(r, quality, TValue(Int64(rqCoarse))); }), "");
    const test::TBytes before = Stored();
    const std::string refusal = Refusal([&] { SetPropValue(r, quality, TValue(Int64(rqFine))); });
    EXPECT_TRUE(Names(refusal, "Quality", name)) << refusal;
    EXPECT_EQ(r->Quality(), rqCoarse);
    EXPECT_TRUE(Stored() == before) << "the region keeps what it held";
    ExpectSavedFileReadsBack("after the refusal");
    refused += !refusal.empty();
    remove(r);
  }
  // The spheres and the cylinders at least.
  EXPECT_GE(refused, 12);
}

// A basis function at a point, as the region's own evaluation gives it, is a finite number.
bool BasisFiniteAt(TFCR& r, TFCRPhysics physics, const TVector& local) {
  bool all = true;
  if (physics == fpU) {
    TVectorArray u(std::size_t(r.UN() + 1));
    all = r.DisplacementFunctions(0, local, u) == r.UN() + 1;
    for (const TVector& v : u) all = all && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
    return all;
  }
  const int count = (physics == fpT ? r.TN() : r.EN()) + 1;
  TArray values(std::size_t(count), 0.0);
  all = (physics == fpT ? r.TemperatureFunctions(0, local, values) : r.ElectricPotentialFunctions(0, local, values)) ==
        count;
  for (TFloat v : values) all = all && std::isfinite(v);
  return all;
}

// Raising a count at fixed periods adds functions of higher harmonic numbers, which may overflow over
// the region even though every function it had is finite: r^(-g m) and K(g m, n Pi r / L) with a large
// azimuthal period, I(n Pi r / L) with a small axial one, each with a first harmonic that stays finite
// (a period whose first harmonic overflows is refused itself), r^n far from a sphere's centre and
// r^(-n-1) near it. Such a count is refused, by the C++ setter and by the inspector alike, naming the
// count and the region, and the region keeps what it held. With periods and a placement that keep the
// bases finite the same count is taken, and moving the region where they would not be is refused.
// Every kind of region that has counts.
TEST_F(RegionRules, ACountIsTakenOnlyWhenItsBasisStaysFiniteOverTheRegion) {
  std::unique_ptr<TIsotropicSolid, void (*)(TObject*)> steel(NewObject<TIsotropicSolid>(), Free);
  steel->SetLameLambda(1.3);
  steel->SetLameMu(0.8);
  // Seen from Pipe the box lies at r 0.42 .. 1.84, z 0.1 .. 1.1; seen from Far at r about 3000; seen
  // from Corner, just off one of its corners, it comes within 2e-4 of the centre.
  const TStringVector pipe{"1.2", "-0.8", "0.15"}, far{"-3000", "0", "0.75"},
      corner{"1.4999", "-0.5001", "0.2499"};
  const struct {
    TRegionClass cls;
    TStringVector centre;    // where the count overflows
    double phiPeriod;        // the periods there (0: left as made)
    double zPeriod;
    const char* physics;     // the physics whose counts are raised
    int count;
    TStringVector moveTo;    // a placement where the taken count would overflow; empty: none tried
  } cases[] = {
      {TGeneralCylinder::StaticClass(), pipe, 100, 0.012, "TE", 40, far},
      {TLongCylinder::StaticClass(), pipe, 100, 0.012, "TE", 40, far},
      {TShortCylinder::StaticClass(), pipe, 100, 0.003, "TE", 40, {}},
      {TSolidCylinder::StaticClass(), pipe, 1, 0.012, "TEU", 40, far},
      {TLongSolidCylinder::StaticClass(), pipe, 1, 0.012, "TEU", 40, far},
      {TShortSolidCylinder::StaticClass(), pipe, 150, 0.003, "TEU", 40, {}},
      {THollowCylinder::StaticClass(), pipe, 100, 1, "TEU", 40, {}},
      {TLongHollowCylinder::StaticClass(), pipe, 100, 1, "TEU", 40, {}},
      {TShortHollowCylinder::StaticClass(), pipe, 100, 1, "TEU", 40, {}},
      {TGeneralSphere::StaticClass(), far, 100, 0, "TE", 191, far},
      {TSolidSphere::StaticClass(), far, 100, 0, "TE", 95, far},
      {THollowSphere::StaticClass(), corner, 100, 0, "TE", 95, corner},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "N" + std::to_string(++n);
    auto* r = AsClass<TFCR>(Add(c.cls, name, c.centre));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->AssignMaterial(steel.get()));
    const bool sphere = AsClass<TSphericalRegion>(r) != nullptr;
    const auto setPeriods = [&](const std::string& p, double phiPeriod, double zPeriod) {
      if (sphere) {
        SetOrdProp(r, GetPropInfo(r, p + "PhiPeriod"), Int64(phiPeriod));
        return;
      }
      SetFloatProp(r, GetPropInfo(r, p + "PhiPeriod"), phiPeriod);
      SetFloatProp(r, GetPropInfo(r, p + "ZPeriod"), zPeriod);
    };
    for (const char* letter = c.physics; *letter; ++letter) {
      const std::string p(1, *letter);
      const std::string property = p + "N";
      const TFCRPhysics physics = *letter == 'T' ? fpT : *letter == 'E' ? fpE : fpU;
      SCOPED_TRACE(c.cls->ClassName + " " + property);
      // The periods keep the functions of the first harmonics finite, so they are taken.
      ASSERT_EQ(Refusal([&] { setPeriods(p, c.phiPeriod, c.zPeriod); }), "");
      const int count = GetOrdProp(r, GetPropInfo(r, property.c_str()));
      const test::TBytes before = Stored();
      const std::string bySetter = Refusal([&] {
        if (physics == fpT) r->SetTN(c.count);
        else if (physics == fpE) r->SetEN(c.count);
        else r->SetUN(c.count);
      });
      EXPECT_TRUE(Names(bySetter, property, name)) << bySetter;
      const std::string byInspector = Refusal([&] { SetOrdProp(r, GetPropInfo(r, property.c_str()), c.count); });
      EXPECT_TRUE(Names(byInspector, property, name)) << byInspector;
      EXPECT_EQ(GetOrdProp(r, GetPropInfo(r, property.c_str())), count);
      EXPECT_TRUE(Stored() == before) << "the region keeps what it held";

      // Where the bases stay finite the count is taken, and every function is finite in the region.
      if (sphere)
        SetVector(*r, "LCSTranslation", {0, 0, 0.75});
      else
        setPeriods(p, 1, 1);
      ASSERT_EQ(Refusal([&] { SetOrdProp(r, GetPropInfo(r, property.c_str()), c.count); }), "");
      EXPECT_GE(GetOrdProp(r, GetPropInfo(r, property.c_str())), c.count);
      EXPECT_TRUE(BasisFiniteAt(*r, physics, ScaledVector(VectorSum(r->LMin(), r->LMax()), 0.5)));
      if (!c.moveTo[0].empty()) {
        // A placement that would make them overflow is refused as well.
        const TVector where{std::stod(c.moveTo[0]), std::stod(c.moveTo[1]), std::stod(c.moveTo[2])};
        const TVector at = r->Translation();
        const test::TBytes placed = Stored();
        const std::string moved = Refusal([&] { SetVector(*r, "LCSTranslation", where); });
        EXPECT_TRUE(Names(moved, "LCSTranslation", name)) << moved;
        EXPECT_EQ(r->Translation(), at);
        EXPECT_TRUE(Stored() == placed) << "the region keeps what it held";
      }
      ExpectSavedFileReadsBack("after the count was taken");
      // Back to the smallest count and the hostile placement for the next physics.
      if (physics == fpT) r->SetTN(0);
      else if (physics == fpE) r->SetEN(0);
      else r->SetUN(0);
      if (sphere) {
        const TVector where{std::stod(c.centre[0]), std::stod(c.centre[1]), std::stod(c.centre[2])};
        ASSERT_EQ(Refusal([&] { SetVector(*r, "LCSTranslation", where); }), "");
      }
    }
    r->RemoveMaterial();
    r->SetSelected(true);
    std::string error;
    EXPECT_EQ(model->RemoveSelectedRegions(error), 1) << error;
  }
}

// The other changes of a basis that add functions at the harmonic numbers the count reached: selecting
// more periodic families in the inspector, and going back to the 3D basis state, which selects every
// family again. Where those would overflow they are refused naming their property, and the region
// keeps what it held.
TEST_F(RegionRules, AFamilySelectionOrBasisStateIsTakenOnlyWhenItsBasisStaysFinite) {
  auto* r = AsClass<TFCR>(Add(TGeneralCylinder::StaticClass(), "Pipe", {"1.2", "-0.8", "0.15"}));
  ASSERT_NE(r, nullptr);
  // The plane state keeps r^(g m) and r^(-g m) only, which the axial period does not reach: with
  // them there, the period is judged by them.
  ASSERT_EQ(Refusal([&] { SetPropValue(r, GetPropInfo(r, "BasisSpaceState"), TValue(Int64(bssPlane))); }), "");
  ASSERT_EQ(Refusal([&] { SetOrdProp(r, GetPropInfo(r, "TN"), 40); }), "");
  ASSERT_EQ(Refusal([&] { SetFloatProp(r, GetPropInfo(r, "TZPeriod"), 1e-3); }), "");
  ASSERT_TRUE(BasisFiniteAt(*r, fpT, ScaledVector(VectorSum(r->LMin(), r->LMax()), 0.5)));
  const TFCRFunctionNumbers plane = r->PFunctions(fpT);
  const test::TBytes before = Stored();

  const std::string state =
      Refusal([&] { SetPropValue(r, GetPropInfo(r, "BasisSpaceState"), TValue(Int64(bss3D))); });
  EXPECT_TRUE(Names(state, "BasisSpaceState", "Pipe")) << state;
  EXPECT_EQ(r->BasisSpaceState(), bssPlane);
  EXPECT_TRUE(Stored() == before) << "the region keeps what it held";

  PPropInfo periodic = GetPropInfo(r, "TPeriodicFunctions");
  auto* w = static_cast<TFCRBasisWrapper*>(GetObjectProp(r, periodic));
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < w->BasisCount(); ++i) w->SetSelected(i, true);
  const std::string selection = Refusal([&] { SetObjectProp(r, periodic, w); });
  Free(w);
  EXPECT_TRUE(Names(selection, "TPeriodicFunctions", "Pipe")) << selection;
  EXPECT_EQ(r->PFunctions(fpT), plane);
  EXPECT_TRUE(Stored() == before) << "the region keeps what it held";

  // With an axial period the bases stand, the same state is taken.
  ASSERT_EQ(Refusal([&] { SetFloatProp(r, GetPropInfo(r, "TZPeriod"), 1); }), "");
  EXPECT_EQ(Refusal([&] { SetPropValue(r, GetPropInfo(r, "BasisSpaceState"), TValue(Int64(bss3D))); }), "");
  EXPECT_TRUE(BasisFiniteAt(*r, fpT, ScaledVector(VectorSum(r->LMin(), r->LMax()), 0.5)));
  ExpectSavedFileReadsBack("3D again");
}

// The points a region's bases are judged at: the grid of each coordinate's ends and the peaks strictly
// between them, then the middle of the extent, which lies on no corner.
TEST(RegionBasisJudgement, AreTheGridOfTheEndsAndPeaksWithinThenTheMiddle) {
  const TVector lo{0, -1, 2}, hi{2, 1, 6};
  const auto grid = [](const std::vector<TFloat>& xs, const std::vector<TFloat>& ys, const std::vector<TFloat>& zs) {
    TVectorArray points;
    for (TFloat z : zs)
      for (TFloat y : ys)
        for (TFloat x : xs) points.push_back({x, y, z});
    points.push_back({1, 0, 4});
    return points;
  };
  const struct {
    const char* what;
    TBasisPeaks peaks;
    TVectorArray expected;
  } cases[] = {
      {"no peaks", {}, grid({0, 2}, {-1, 1}, {2, 6})},
      {"a peak within", {{{}, {}, {3}}}, grid({0, 2}, {-1, 1}, {2, 3, 6})},
      {"peaks at an end or outside", {{{0, 5}, {-1, 1, -7}, {6}}}, grid({0, 2}, {-1, 1}, {2, 6})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TVectorArray points = BasisJudgementPoints(lo, hi, c.peaks), expected = c.expected;
    std::sort(points.begin(), points.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(points, expected);
  }
}

// A box whose near edge lies on the axis of a cylinder centred there.
class RegionRulesOnTheAxis : public RegionRules {
 protected:
  void SetUp() override {
    RegionRules::SetUp();
    onAxis.solid->SetName("Box2");
    geometry->AddObject(onAxis.solid);
  }
  test::TBoxSolid onAxis{{3, 0, 0}, {3.6, 0.6, 0.6}};
};

// A region that reaches the axis has its corners there left out of the judgement (r^(-g m) is infinite
// on the axis by its nature), and r^(-g m) falls from the axis outwards: its far corners, at 0.6 sqrt 2,
// do not show a value that overflows halfway out, nor its middle one that overflows nearer the axis.
// The middle and the points on the way to the axis (down to the first ring of the finest drawing, 1/50
// of the radius) do: a period or a count that makes r^(-g m) overflow there is refused, naming it and
// the region, which keeps what it held; a smaller one is taken. The plane state keeps r^(g m) and
// r^(-g m) alone, so that no other family (K of order g m overflows at every radius) decides.
TEST_F(RegionRulesOnTheAxis, ABasisThatOverflowsOnlyHalfwayFromTheAxisIsRefused) {
  std::string error;
  auto* r = AsClass<TCylindricalRegion>(
      model->CreateFCR(onAxis.solid, TGeneralCylinder::StaticClass(), "Rod", {"3", "0", "0.3"}, Origin, error));
  ASSERT_NE(r, nullptr) << error;
  ASSERT_EQ(Refusal([&] { SetPropValue(r, GetPropInfo(r, "BasisSpaceState"), TValue(Int64(bssPlane))); }), "");
  PPropInfo count = GetPropInfo(r, "TN"), period = GetPropInfo(r, "TPhiPeriod");
  // The azimuthal harmonics a count of 40 reaches, at the period 1, where every function is finite.
  ASSERT_EQ(Refusal([&] { SetOrdProp(r, count, 40); }), "");
  const int M = TCylindricalRegion::MOf(*r->FunctionData(fpT));
  const int first = r->FunctionData(fpT)->NonPeriodic() + 1;
  ASSERT_EQ(Refusal([&] { SetOrdProp(r, count, first); }), "");
  ASSERT_EQ(TCylindricalRegion::MOf(*r->FunctionData(fpT)), 1);
  const int held = r->TN();  // the count completes the harmonic

  ASSERT_EQ(r->RMin(), 0) << "the extent reaches the axis";
  ASSERT_NEAR(r->RMax(), 0.6 * std::sqrt(2.0), 1e-12);
  const TVector middle = ScaledVector(VectorSum(r->LMin(), r->LMax()), 0.5);
  // r^(-nu) and its derivative nu r^(-nu-1), the larger of the two below r = 1.
  const auto finiteAt = [](double radius, double nu) { return std::isfinite(nu * std::pow(radius, -nu - 1)); };
  const auto refuses = [&](PPropInfo property, const char* row, double value) {
    const test::TBytes before = Stored();
    const std::string refusal = Refusal([&] {
      if (property == count)
        SetOrdProp(r, property, Int64(value));
      else
        SetFloatProp(r, property, value);
    });
    EXPECT_TRUE(Names(refusal, row, "Rod")) << refusal;
    EXPECT_TRUE(Stored() == before) << "the region keeps what it held";
  };

  // The first harmonic r^(-1000): finite at the far corners, not halfway out.
  ASSERT_TRUE(finiteAt(r->RMax(), 1000));
  ASSERT_FALSE(std::isfinite(std::pow(middle[0], -1000.0)));
  refuses(period, "TPhiPeriod", 1000);
  EXPECT_EQ(r->PhiPeriod(fpT), 1);
  ASSERT_EQ(Refusal([&] { SetFloatProp(r, period, 100); }), "");

  // The first harmonic r^(-300): finite halfway out, not at the finest drawing's first ring.
  const double ring = r->RMax() / 50;
  ASSERT_TRUE(finiteAt(middle[0], 300));
  ASSERT_FALSE(finiteAt(ring, 300));
  refuses(period, "TPhiPeriod", 300);
  EXPECT_EQ(r->PhiPeriod(fpT), 100);

  // At the period 400 / M, r^(-400) of the count 40 the same, its first harmonic finite at the ring.
  ASSERT_GE(M, 3);
  const double shared = 400.0 / M;
  ASSERT_TRUE(finiteAt(ring, shared));
  ASSERT_EQ(Refusal([&] { SetFloatProp(r, period, shared); }), "");
  ASSERT_TRUE(finiteAt(middle[0], shared * M));
  ASSERT_FALSE(finiteAt(ring, shared * M));
  refuses(count, "TN", 40);
  EXPECT_EQ(r->TN(), held);
  ASSERT_TRUE(finiteAt(ring, 2.0 * M));
  ASSERT_EQ(Refusal([&] { SetFloatProp(r, period, 2); }), "");
  EXPECT_EQ(Refusal([&] { SetOrdProp(r, count, 40); }), "");
  EXPECT_TRUE(BasisFiniteAt(*r, fpT, middle));
  EXPECT_TRUE(BasisFiniteAt(*r, fpT, {ring, middle[1], middle[2]}));
}

// K(g m, n Pi r / L) and Y(g m, n r / L) grow without bound towards the axis: at a large azimuthal
// period (the one given, or the first above it at which the standard library's K or Y overflows at 40 %
// of this region's radius) they overflow out to 40 % of the radius of a region that reaches the axis,
// while they stay finite halfway out and at the far corners. Such a basis is judged over the whole region, on the way
// to the axis too: the period that makes it, after a count of 99, and the count of 99, after the
// period, are refused naming their row and the region, which keeps what it held. A sound period with
// the same count is taken, and its basis is finite at every radius down to the first ring of the
// finest drawing (1/50 of the radius).
TEST_F(RegionRulesOnTheAxis, ABasisThatOverflowsBetweenTheAxisAndItsMiddleIsRefused) {
  const struct {
    TRegionClass cls;
    double period;
  } cases[] = {{TGeneralCylinder::StaticClass(), 50},   {TGeneralCylinder::StaticClass(), 62},
               {TShortCylinder::StaticClass(), 30},     {THollowCylinder::StaticClass(), 30},
               {TLongHollowCylinder::StaticClass(), 30}};
  const auto finite = [](const std::function<double()>& value) {
    try {
      return std::isfinite(value());
    } catch (const std::exception&) {
      return false;  // beyond what the library reaches
    }
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "Rod" + std::to_string(++n);
    SCOPED_TRACE(c.cls->ClassName + " at the period " + std::to_string(c.period));
    std::string error;
    auto* r = AsClass<TCylindricalRegion>(
        model->CreateFCR(onAxis.solid, c.cls, name, {"3", "0", "0.3"}, Origin, error));
    ASSERT_NE(r, nullptr) << error;
    ASSERT_EQ(r->RMin(), 0) << "the extent reaches the axis";
    PPropInfo count = GetPropInfo(r, "TN"), period = GetPropInfo(r, "TPhiPeriod");
    ASSERT_EQ(Refusal([&] { SetOrdProp(r, count, 99); }), "") << "sound at the period 1";
    const int M = TCylindricalRegion::MOf(*r->FunctionData(fpT));
    const double L = r->ZPeriod(fpT), radius = r->RMax();
    const bool hasK = r->PFunctions(fpT).Contains(TFCRFunctionNumber(5));
    const bool hasY = r->PFunctions(fpT).Contains(TFCRFunctionNumber(13));
    ASSERT_TRUE(hasK || hasY);
    // Whether K or Y of the highest azimuthal order at the period overflows at a share of the radius;
    // the first axial harmonic has the smallest argument, where they are largest.
    const auto overflows = [&](double phiPeriod, double share) {
      const double nu = phiPeriod * M;
      return (hasK && !finite([&] { return std::cyl_bessel_k(nu, Pi / L * share * radius); })) ||
             (hasY && !finite([&] { return std::cyl_neumann(nu, share * radius / L); }));
    };
    // The period of the case, or the first above it, that overflows at 40 % of this region's radius.
    double phiPeriod = c.period;
    while (!overflows(phiPeriod, 0.4) && phiPeriod < 1000) ++phiPeriod;
    ASSERT_TRUE(overflows(phiPeriod, 0.4)) << "the basis overflows at 40 % of the radius";
    ASSERT_FALSE(overflows(phiPeriod, 0.5) || overflows(phiPeriod, 1)) << "and is finite halfway out and beyond";
    SCOPED_TRACE("overflowing from the period " + std::to_string(phiPeriod) + ", M = " + std::to_string(M));

    const test::TBytes counted = Stored();
    const std::string byPeriod = Refusal([&] { SetFloatProp(r, period, phiPeriod); });
    EXPECT_TRUE(Names(byPeriod, "TPhiPeriod", name)) << byPeriod;
    EXPECT_EQ(r->PhiPeriod(fpT), 1);
    EXPECT_TRUE(Stored() == counted) << "the region keeps what it held";

    // The period first, at the smallest count: the period itself, or the count after it, is refused.
    ASSERT_EQ(Refusal([&] { SetOrdProp(r, count, 0); }), "");
    const test::TBytes small = Stored();
    if (const std::string first = Refusal([&] { SetFloatProp(r, period, phiPeriod); }); !first.empty()) {
      EXPECT_TRUE(Names(first, "TPhiPeriod", name)) << first;
      EXPECT_TRUE(Stored() == small) << "the region keeps what it held";
    } else {
      const test::TBytes periodTaken = Stored();
      const std::string byCount = Refusal([&] { SetOrdProp(r, count, 99); });
      EXPECT_TRUE(Names(byCount, "TN", name)) << byCount;
      EXPECT_TRUE(Stored() == periodTaken) << "the region keeps what it held";
    }

    // A sound period with the same count: finite from the far side to the finest drawing's first ring.
    ASSERT_EQ(Refusal([&] { SetFloatProp(r, period, 3); }), "");
    ASSERT_EQ(Refusal([&] { SetOrdProp(r, count, 99); }), "");
    const TVector middle = ScaledVector(VectorSum(r->LMin(), r->LMax()), 0.5);
    for (double share = 1; share >= 1.0 / 50; share /= 2)
      EXPECT_TRUE(BasisFiniteAt(*r, fpT, {share * radius, middle[1], middle[2]})) << share;
    r->SetSelected(true);
    EXPECT_EQ(model->RemoveSelectedRegions(error), 1) << error;
  }
}

// A target drawn finely comes nearer to the axis than the judgement's last step towards it (1/128 of
// the radius): here its faces' nodes stand 1/100 of the box's side from the corner edge on the axis.
// A period whose r^(-g m) overflows only there, between the axis and that step, is refused naming its
// row and the region, which keeps what it held; one finite there is taken, and its basis is finite at
// the target's node nearest the axis.
TEST_F(RegionRulesOnTheAxis, ABasisThatOverflowsAtTheTargetsNodeNearestTheAxisIsRefused) {
  for (test::TFlatFace* face : onAxis.faces) {
    face->SetTessellating(TTessellating::tesSimple);  // 100 divisions a side
    face->SetQuality(TGraphicsQuality::gqFine);
    face->ReFreshGeometry();
  }
  std::string error;
  auto* r = AsClass<TCylindricalRegion>(
      model->CreateFCR(onAxis.solid, TGeneralCylinder::StaticClass(), "Rod", {"3", "0", "0.3"}, Origin, error));
  ASSERT_NE(r, nullptr) << error;
  ASSERT_EQ(r->RMin(), 0) << "the extent reaches the axis";
  // The target's nodes nearest the axis (x = 3, y = 0) off it: those of the edge on it lie within the
  // rounding of their coordinates.
  double nearest = std::numeric_limits<double>::infinity();
  for (test::TFlatFace* face : onAxis.faces)
    for (const TVector& node : face->GeometryNodes())
      if (const double radius = std::hypot(node[0] - 3, node[1]); radius > 1e-9) nearest = std::min(nearest, radius);
  ASSERT_NEAR(nearest, 0.006, 1e-12);
  const double step = r->RMax() / 128;
  ASSERT_LT(nearest, step) << "the target comes nearer to the axis than the last step";

  ASSERT_EQ(Refusal([&] { SetPropValue(r, GetPropInfo(r, "BasisSpaceState"), TValue(Int64(bssPlane))); }), "");
  PPropInfo count = GetPropInfo(r, "TN"), period = GetPropInfo(r, "TPhiPeriod");
  ASSERT_EQ(Refusal([&] { SetOrdProp(r, count, 40); }), "");
  ASSERT_EQ(Refusal([&] { SetOrdProp(r, count, r->FunctionData(fpT)->NonPeriodic() + 1); }), "");
  ASSERT_EQ(TCylindricalRegion::MOf(*r->FunctionData(fpT)), 1);
  // r^(-nu) and its derivative nu r^(-nu-1), the larger of the two below r = 1: the first period
  // at which the first harmonic overflows at the nearest node.
  const auto finiteAt = [](double radius, double nu) { return std::isfinite(nu * std::pow(radius, -nu - 1)); };
  double overflowing = 1;
  while (finiteAt(nearest, overflowing)) overflowing += 0.5;
  ASSERT_TRUE(finiteAt(step, overflowing)) << "finite at the last step, at the period " << overflowing;

  const test::TBytes before = Stored();
  const std::string refusal = Refusal([&] { SetFloatProp(r, period, overflowing); });
  EXPECT_TRUE(Names(refusal, "TPhiPeriod", "Rod")) << refusal;
  EXPECT_EQ(r->PhiPeriod(fpT), 1);
  EXPECT_TRUE(Stored() == before) << "the region keeps what it held";

  const double sound = overflowing - 1;
  ASSERT_TRUE(finiteAt(nearest, sound));
  ASSERT_EQ(Refusal([&] { SetFloatProp(r, period, sound); }), "");
  const TVector middle = ScaledVector(VectorSum(r->LMin(), r->LMax()), 0.5);
  EXPECT_TRUE(BasisFiniteAt(*r, fpT, {nearest, middle[1], middle[2]}));
}

// A cylinder made anew has no periodic function yet (its harmonic numbers are 0), so its bases stay
// finite whatever the periods; a period is judged by the functions it will make once they are there.
// An axial period of 1e-3 or an azimuthal one of 1e308 was taken, and every count typed afterwards was
// refused naming the count. Every kind of cylinder, every physics: a period is refused naming it (the
// region keeps what it held), or the first count that makes periodic functions is taken after it.
TEST_F(RegionRules, ACylinderPeriodIsJudgedByTheFunctionsItWillMakeBeforeTheyAreThere) {
  const struct {
    const char* physics;
    double phiPeriod;  // 0: left as made
    double zPeriod;
  } periods[] = {{"T", 0, 1e-3}, {"T", 0, 1e-300}, {"T", 0, 1e308}, {"T", 1e308, 0},  {"T", 2147483648.0, 0},
                 {"E", 0, 1e-3}, {"E", 1e308, 0},  {"U", 0, 1e-300}, {"U", 1e308, 0}, {"U", 2147483648.0, 0},
                 {"T", 3, 0.5},  {"U", 2, 0.75}};
  int refusals = 0;
  for (TRegionClass kind : {TGeneralCylinder::StaticClass(), TLongCylinder::StaticClass(),
                            TShortCylinder::StaticClass(), TSolidCylinder::StaticClass(),
                            TLongSolidCylinder::StaticClass(), TShortSolidCylinder::StaticClass(),
                            THollowCylinder::StaticClass(), TLongHollowCylinder::StaticClass(),
                            TShortHollowCylinder::StaticClass()}) {
    const std::string name = "Pipe " + kind->ClassName;
    auto* r = AsClass<TCylindricalRegion>(Add(kind, name, {"1.2", "-0.8", "0.15"}));
    ASSERT_NE(r, nullptr) << kind->ClassName;
    for (const auto& c : periods) {
      const TFCRPhysics physics = *c.physics == 'T' ? fpT : *c.physics == 'E' ? fpE : fpU;
      const std::string count = std::string(c.physics) + "N";
      ASSERT_EQ(r->ZPeriodic(physics), 0) << "no periodic function yet";
      std::ostringstream trace;
      trace << kind->ClassName << " " << c.physics << " periods " << c.phiPeriod << ", " << c.zPeriod;
      SCOPED_TRACE(trace.str());
      for (const auto& [property, value] : {std::pair{"PhiPeriod", c.phiPeriod}, std::pair{"ZPeriod", c.zPeriod}}) {
        if (value == 0) continue;
        const std::string row = c.physics + std::string(property);
        const test::TBytes before = Stored();
        const std::string refusal = Refusal([&, value = value] { SetFloatProp(r, GetPropInfo(r, row), value); });
        if (refusal.empty()) continue;
        ++refusals;
        EXPECT_TRUE(Names(refusal, row, name)) << refusal;
        EXPECT_TRUE(Stored() == before) << "the region keeps what it held";
      }
      // The first harmonic of the periodic families: the count just past the non-periodic functions.
      const int first = r->FunctionData(physics)->NonPeriodic() + 1;
      EXPECT_EQ(Refusal([&] { SetOrdProp(r, GetPropInfo(r, count), first); }), "");
      EXPECT_EQ(r->ZPeriodic(physics), 1);
      // Back to the smallest basis and the periods made, for the next case.
      SetOrdProp(r, GetPropInfo(r, count), 0);
      ASSERT_EQ(Refusal([&] {
                  SetFloatProp(r, GetPropInfo(r, c.physics + std::string("PhiPeriod")), 1);
                  SetFloatProp(r, GetPropInfo(r, c.physics + std::string("ZPeriod")), 1);
                }),
                "");
    }
  }
  EXPECT_GE(refusals, 9 * 8) << "the periods no function can use are refused on every kind";
}

// An older release took any azimuthal period, so a file may hold a cylinder whose bases overflow over
// it. Such a file opens as stored and saves as it was read; a change that would make another value
// overflow is still refused, while the changes that mend it (a smaller count, a sound period) are taken.
TEST_F(RegionRules, AnOlderFilesCylinderWhoseBasesOverflowOpensAsStoredAndTakesTheChangesThatMendIt) {
  auto* made = AsClass<TFCR>(Add(TGeneralCylinder::StaticClass(), "Pipe", {"1.2", "-0.8", "0.15"}));
  ASSERT_NE(made, nullptr);
  made->SetTN(20);
  made->SetTarget(nullptr);
  test::TBytes bytes = Stored();
  // The temperature data come first: their periods (component 2, g) become 1e300.
  test::PutStoredValue(bytes, "XPeriods", test::TByteBuilder().Raw(1.0).Raw(1e300).Raw(1.0).Bytes());
  std::string errors;
  TModelPtr read = Read(bytes, errors);
  ASSERT_NE(read, nullptr) << errors;
  EXPECT_TRUE(read->ReadRepairs().empty());
  TMemoryDataIO saved;
  saved.Open(1);
  ASSERT_TRUE(TBaseModel::LoadModelToUntyped(read.get(), saved)) << saved.Errors();
  EXPECT_TRUE(saved.Bytes() == bytes) << "saved as it was read";

  auto* r = AsClass<TCylindricalRegion>(static_cast<TFictitiousModel*>(read.get())->Regions().at(0));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->PhiPeriod(fpT), 1e300);
  const TVector middle = ScaledVector(VectorSum(r->LMin(), r->LMax()), 0.5);
  ASSERT_FALSE(BasisFiniteAt(*r, fpT, middle));
  PPropInfo tn = GetPropInfo(r, "TN");
  const int count = r->TN();
  EXPECT_TRUE(Names(Refusal([&] { SetOrdProp(r, tn, 80); }), "TN", "Pipe"));
  EXPECT_EQ(r->TN(), count);
  EXPECT_EQ(Refusal([&] { SetOrdProp(r, tn, 3); }), "");
  EXPECT_EQ(Refusal([&] { SetFloatProp(r, GetPropInfo(r, "TPhiPeriod"), 2); }), "");
  EXPECT_EQ(Refusal([&] { SetOrdProp(r, tn, 80); }), "");
  EXPECT_GE(r->TN(), 80);
  EXPECT_TRUE(BasisFiniteAt(*r, fpT, middle));
}

// A region's name is not empty, has no blank at either end, and no other region of its model has it:
// the creation command and the inspector's setter refuse any other; the reader gives a region whose
// stored name breaks the rule the nearest free name and names the repair.
TEST_F(RegionRules, RegionNamesFollowTheOneNameRule) {
  ASSERT_NE(Add(TLayer::StaticClass(), "A"), nullptr);
  ASSERT_NE(Add(TLayer::StaticClass(), "B"), nullptr);
  const struct {
    std::string name;
    std::string error;
  } cases[] = {
      {"A", "Another region is named \"A\" already."},
      {"", "A region needs a name."},
      {" C", "The region name \" C\" begins or ends with a blank."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(model->CreateFCR(box.solid, TLayer::StaticClass(), c.name, {"2", "0", "0.75"}, Origin, error),
              nullptr);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(model->Regions().size(), 2u);
    TFictitiousRegion* b = model->Regions()[1];
    EXPECT_EQ(Refusal([&] { SetStrProp(b, GetPropInfo(b, "Name"), c.name); }), c.error);
    EXPECT_EQ(b->Name(), "B");
  }
  TFictitiousRegion* b = model->Regions()[1];
  EXPECT_EQ(Refusal([&] { SetStrProp(b, GetPropInfo(b, "Name"), "B"); }), "") << "its own name";
  EXPECT_EQ(Refusal([&] { SetStrProp(b, GetPropInfo(b, "Name"), "C"); }), "");
  EXPECT_EQ(b->Name(), "C");

  // A file an older release wrote with two regions of one name.
  test::TBytes bytes = Stored();
  const std::size_t second = test::FindBytes(bytes, test::StringItem("C"));
  ASSERT_LT(second, bytes.size());
  const test::TBytes a = test::StringItem("A");
  std::copy(a.begin(), a.end(), bytes.begin() + std::ptrdiff_t(second));
  std::string errors;
  TModelPtr read = Read(bytes, errors);
  ASSERT_NE(read, nullptr) << errors;
  const auto& regions = static_cast<TFictitiousModel*>(read.get())->Regions();
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0]->Name(), "A");
  EXPECT_EQ(regions[1]->Name(), "A (2)");
  ASSERT_EQ(read->ReadRepairs().size(), 1u);
  EXPECT_NE(read->ReadRepairs()[0].find("\"A (2)\""), std::string::npos) << read->ReadRepairs()[0];
}

}  // namespace
}  // namespace veltra

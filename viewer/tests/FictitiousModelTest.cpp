#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <iterator>
#include <fstream>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Analytics.h"
#include "BaseWrappers.h"
#include "ClassTypes.h"
#include "DamagedModelFiles.h"
#include "CoordinateSystems.Registry.h"
#include "FCR.Assembly.h"
#include "FCR.Cartesian.h"
#include "FCR.Cylindrical.h"
#include "FCR.Spherical.h"
#include "FCR.Toroidal.h"
#include "Geometry.Assembly.h"
#include "Geometry.PlotElements.h"
#include "Geometry.Solids.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "ObjectIDs.h"
#include "RecordKeys.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "RegionTestSupport.h"
#include "ScalarMath.h"
#include "TargetSolids.h"
#include "UnknownKeys.h"
#include "VectorMath.h"

namespace veltra {
namespace {

using test::Origin;

// A geometry model holding one box solid named "Box1" (the box belongs to the fixture, not to the
// geometry), and a fictitious model associated with it.
class FictitiousModel : public ::testing::Test {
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
    Free(model);
    geometry->JustDeleteObjects();
    Free(geometry);
  }

  TFictitiousRegion* Add(TRegionClass cls, const std::string& name, TBaseSolid* target = nullptr) {
    std::string error;
    TFictitiousRegion* r = model->CreateFCR(target ? target : box.solid, cls, name, {"2", "0", "0.75"}, Origin, error);
    EXPECT_NE(r, nullptr) << error;
    return r;
  }
  // The model with the region "Inner sphere", saved as file in the fresh folder dir; the file's bytes.
  test::TBytes SavedWithASphere(const std::filesystem::path& dir, const std::string& file) {
    Add(TGeneralSphere::StaticClass(), "Inner sphere");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / file).string();
    std::string error;
    TBaseModel* m = model;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, path, m, error)) << error;
    std::ifstream in(path, std::ios::binary);
    return test::TBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (TFictitiousRegion* r : model->Regions()) names.push_back(r->Name());
    return names;
  }

  test::TBoxSolid box{{1.5, -0.5, 0.25}, {2.5, 0.5, 1.25}};
  TGeometryModel* geometry = nullptr;
  TFictitiousModel* model = nullptr;
};

// Writes the model through the model-file items and reads it back as a new model.
TFictitiousModel* RoundTrip(TFictitiousModel* model, TMemoryDataIO& io) {
  io.Open(1);
  EXPECT_TRUE(TBaseModel::LoadModelToUntyped(model, io)) << io.Errors();
  io.Open(2);
  TBaseModel* read = nullptr;
  if (!TBaseModel::TryReadModelByClass(io, read)) return nullptr;
  return dynamic_cast<TFictitiousModel*>(read);
}

TEST_F(FictitiousModel, RoundTripKeepsClassesIdentitiesAndCoefficients) {
  auto* sphere = Add(TGeneralSphere::StaticClass(), "Sphere");
  sphere->SetTN(3);
  ASSERT_TRUE(sphere->SetCoefficient(pqTemperature, 2, 0.625));
  Add(TLongCylinder::StaticClass(), "Cylinder");
  Add(TLayer::StaticClass(), "Layer");
  Add(TTorus::StaticClass(), "Torus");
  model->SetDescription("four regions");

  TMemoryDataIO io;
  std::unique_ptr<TFictitiousModel, void (*)(TObject*)> back(RoundTrip(model, io), Free);
  ASSERT_NE(back, nullptr) << io.Errors();
  EXPECT_EQ(back->Description(), "four regions");
  const std::vector<std::string> classes{"TGeneralSphere", "TLongCylinder", "TLayer", "TTorus"};
  ASSERT_EQ(back->Regions().size(), classes.size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    TFictitiousRegion* a = model->Regions()[i];
    TFictitiousRegion* b = back->Regions()[i];
    SCOPED_TRACE(classes[i]);
    EXPECT_EQ(b->ClassName(), classes[i]);
    EXPECT_EQ(b->Name(), a->Name());
    EXPECT_EQ(b->ID(), a->ID());
    EXPECT_EQ(b->TN(), a->TN());
    EXPECT_EQ(b->GetSolution(pqTemperature), a->GetSolution(pqTemperature));
    EXPECT_EQ(static_cast<TFCR*>(b)->AdvancedPlotElements().size(), static_cast<TFCR*>(a)->AdvancedPlotElements().size());
    const TBoundingBox ba = a->CalculateBoundingBox(), bb = b->CalculateBoundingBox();
    EXPECT_EQ(bb.Min, ba.Min);
    EXPECT_EQ(bb.Max, ba.Max);
    // Read regions are detached, remembering their target.
    EXPECT_EQ(b->Target(), nullptr);
    EXPECT_EQ(b->StoredTargetName(), "Box1");
  }
  EXPECT_TRUE(back->NeedRestoreConnections());
  TFloat c = 0;
  ASSERT_TRUE(back->Regions()[0]->GetCoefficient(pqTemperature, 2, c));
  EXPECT_EQ(c, 0.625);
}

TEST_F(FictitiousModel, AnUnregisteredStoredClassFailsTheRead) {
  Add(TTorus::StaticClass(), "Torus");
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TBaseModel::LoadModelToUntyped(model, io));
  // Same length, so only the class lookup can fail.
  auto& bytes = io.Bytes();
  // Class names are stored as UTF-16 text.
  const std::string from{"T\0T\0o\0r\0u\0s\0", 12}, to{"T\0T\0o\0r\0u\0x\0", 12};
  auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(it, bytes.end());
  std::copy(to.begin(), to.end(), it);
  io.Open(2);
  TBaseModel* read = nullptr;
  EXPECT_FALSE(TBaseModel::TryReadModelByClass(io, read));
  EXPECT_EQ(read, nullptr);
  EXPECT_NE(io.Errors().find("Class not found"), std::string::npos) << io.Errors();
}

TEST_F(FictitiousModel, ATruncatedModelIsNotRead) {
  Add(TGeneralSphere::StaticClass(), "Sphere");
  Add(TLayer::StaticClass(), "Layer");
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TBaseModel::LoadModelToUntyped(model, io));
  const std::size_t whole = io.Bytes().size();
  for (std::size_t keep : {whole / 2, whole - 3}) {
    SCOPED_TRACE(keep);
    TMemoryDataIO cut;
    cut.Open(1);
    cut.Bytes().assign(io.Bytes().begin(), io.Bytes().begin() + std::ptrdiff_t(keep));
    cut.Open(2);
    TBaseModel* read = nullptr;
    EXPECT_FALSE(TBaseModel::TryReadModelByClass(cut, read));
    EXPECT_EQ(read, nullptr);
    EXPECT_FALSE(cut.Errors().empty());
  }
}

// A damaged region file is refused like any model file, not opened as an empty model.
TEST_F(FictitiousModel, DamagedModelFilesAreRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("veltra_fmdl_" + std::to_string(::getpid()));
  const test::TBytes bytes = SavedWithASphere(dir, "good.fmdl");
  std::string error;
  for (const auto& damaged : test::DamagedModelFiles(bytes, "Inner sphere", true)) {
    SCOPED_TRACE(damaged.What);
    const std::string bad = (dir / "bad.fmdl").string();
    {
      std::ofstream out(bad, std::ios::binary);
      out.write(reinterpret_cast<const char*>(damaged.Bytes.data()), std::streamsize(damaged.Bytes.size()));
    }
    TBaseModel* read = nullptr;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(bad, read, error));
    EXPECT_EQ(read, nullptr);
    EXPECT_NE(error.find(damaged.Error), std::string::npos) << error;
    Free(read);
  }
  std::filesystem::remove_all(dir);
}

// A region is placed, drawn and solved with its stored numbers as they stand: NaN or an infinity in
// its placement, extents, basis data or periods refuses the file, naming the key and the region.
TEST_F(FictitiousModel, ANonFiniteNumberOfARegionRefusesTheFile) {
  auto* sphere = static_cast<TFCR*>(Add(TGeneralSphere::StaticClass(), "Inner sphere"));
  sphere->SetTN(2);
  ASSERT_TRUE(sphere->SetCoefficient(pqTemperature, 1, 0.5));
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TBaseModel::LoadModelToUntyped(model, io));
  const test::TBytes good = io.Bytes();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The first number of the value under key (an array keeps its count) made bad.
  const auto withBadFirstNumber = [&](const char* key, bool array, double bad) {
    test::TBytes bytes = good;
    const std::size_t at = test::FindBytes(bytes, test::StringItem(key)) + test::StringItem(key).size() + 8 +
                           (array ? 4 : 0);
    EXPECT_LT(at + 8, bytes.size()) << "the file stores " << key;
    if (at + 8 <= bytes.size()) std::memcpy(bytes.data() + at, &bad, sizeof bad);
    return bytes;
  };
  const struct {
    const char* key;
    bool array;
    double bad;
    const char* named;
  } cases[] = {
      {"LMin", false, nan, "LMin"},          {"LMax", false, inf, "LMax"},      {"TScales", true, nan, "TScales"},
      {"TCoeffs", true, inf, "TCoeffs"},     {"XPeriods", false, nan, "XPeriods"},
      {"TimePeriod", false, inf, "TimePeriod"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TMemoryDataIO damaged;
    damaged.Open(1);
    damaged.Bytes() = withBadFirstNumber(c.key, c.array, c.bad);
    damaged.Open(2);
    TBaseModel* read = nullptr;
    EXPECT_FALSE(TBaseModel::TryReadModelByClass(damaged, read));
    EXPECT_EQ(read, nullptr);
    const std::string refusal = "\"" + std::string(c.named) + "\" of \"Inner sphere\" is not a finite number.";
    EXPECT_NE(damaged.Errors().find(refusal), std::string::npos) << damaged.Errors();
  }
  // The place, the turn and the scale of a system are brought within and named, as every system's are
  // (the region stands where its system stands); the region opens, its system finite.
  for (const auto& [key, bad] : {std::pair{"Translation", nan}, {"Rotation", inf}, {"Scale", -inf}}) {
    SCOPED_TRACE(key);
    TMemoryDataIO damaged;
    damaged.Open(1);
    damaged.Bytes() = withBadFirstNumber(key, false, bad);
    damaged.Open(2);
    TBaseModel* read = nullptr;
    ASSERT_TRUE(TBaseModel::TryReadModelByClass(damaged, read)) << damaged.Errors();
    std::string repairs;
    for (const std::string& r : damaged.Repairs()) repairs += r + "\n";
    EXPECT_NE(repairs.find("\"" + std::string(key) + "\""), std::string::npos) << repairs;
    auto* model = AsClass<TFictitiousModel>(read);
    ASSERT_NE(model, nullptr);
    for (TFictitiousRegion* r : model->Regions()) {
      EXPECT_TRUE(AllFinite(r->Translation())) << r->Name();
      EXPECT_TRUE(AllFinite(r->LocalSystem()->Rotation())) << r->Name();
      EXPECT_TRUE(AllFinite(r->LocalSystem()->Scale())) << r->Name();
    }
    Free(read);
  }
  // The control: the file as written reads.
  TMemoryDataIO whole;
  whole.Open(1);
  whole.Bytes() = good;
  whole.Open(2);
  TBaseModel* read = nullptr;
  EXPECT_TRUE(TBaseModel::TryReadModelByClass(whole, read)) << whole.Errors();
  Free(read);
}

// The inspector sets a region's placement, basis data, periods and system parameter through these
// setters: NaN or an infinity is refused naming the property and the region, which keeps what it held.
TEST_F(FictitiousModel, SettersRefuseNonFiniteNumbersNamingThePropertyAndTheRegion) {
  auto* sphere = Add(TGeneralSphere::StaticClass(), "Inner sphere");
  sphere->SetTN(2);
  auto* cylinder = Add(TGeneralCylinder::StaticClass(), "Outer cylinder");
  auto* torus = Add(TTorus::StaticClass(), "Ring");
  ASSERT_TRUE(sphere && cylinder && torus);
  const auto scalar = [](TFictitiousRegion& r, const char* property, double value) {
    SetFloatProp(&r, GetPropInfo(&r, property), value);
  };
  const auto vector = [](TFictitiousRegion& r, const char* property, double value) {
    auto* w = NewObject<TVectorWrapper>();
    w->SetValue({1, value, 0});
    try {
      SetObjectProp(&r, GetPropInfo(&r, property), w);
    } catch (...) {
      Free(w);
      throw;
    }
    Free(w);
  };
  const auto array = [](TFictitiousRegion& r, const char* property, double value) {
    PPropInfo p = GetPropInfo(&r, property);
    TArray a = std::any_cast<TArray>(std::get<std::any>(GetPropValue(&r, p)));
    a.back() = value;
    SetPropValue(&r, p, TValue(std::any(a)));
  };
  using TSetter = std::function<void(TFictitiousRegion&, const char*, double)>;
  const struct {
    TFictitiousRegion* region;
    const char* property;
    TSetter set;
  } cases[] = {
      {sphere, "LCSTranslation", vector}, {sphere, "LCSRotation", vector},  {sphere, "TScales", array},
      {sphere, "TCoefficients", array},   {sphere, "EScales", array},       {sphere, "UCoefficients", array},
      {cylinder, "TZPeriod", scalar},     {cylinder, "UPhiPeriod", scalar}, {torus, "LCSAlpha", scalar},
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const auto stored = [&] {
    TMemoryDataIO io;
    io.Open(1);
    EXPECT_TRUE(TBaseModel::LoadModelToUntyped(model, io));
    return io.Bytes();
  };
  for (const auto& c : cases)
    for (double bad : {nan, inf, -inf}) {
      SCOPED_TRACE(c.region->Name() + ", " + c.property + " = " + std::to_string(bad));
      const auto before = stored();
      try {
        c.set(*c.region, c.property, bad);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"" + std::string(c.property) + "\" of \"" + c.region->Name() + "\" is not a finite number.");
      }
      EXPECT_TRUE(stored() == before) << "the region keeps what it held";
    }
}

// A region's opacity or colour that is not a finite number, which an older release took, opens within
// 0..1 naming the key and the region (as one outside 0..1: RegionRules); the inspector's setters refuse
// what lies outside 0..1, and a system's size that is not positive.
TEST_F(FictitiousModel, AnOpacityOrColourThatIsNotFiniteIsRepaired) {
  auto* sphere = static_cast<TFCR*>(Add(TGeneralSphere::StaticClass(), "Inner sphere"));
  auto* torus = Add(TTorus::StaticClass(), "Ring");
  ASSERT_TRUE(sphere && torus);
  const auto stored = [&] {
    TMemoryDataIO io;
    io.Open(1);
    EXPECT_TRUE(TBaseModel::LoadModelToUntyped(model, io));
    return io.Bytes();
  };
  const test::TBytes good = stored();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* key;
    test::TBytes payload;
    const char* repair;
  } files[] = {
      {"Alpha", test::TByteBuilder().Raw(nan).Bytes(), "\"Alpha\" of \"Inner sphere\": NAN read, 1 used."},
      {"Alpha", test::TByteBuilder().Raw(-inf).Bytes(), "\"Alpha\" of \"Inner sphere\": -INF read, 0 used."},
      {"Color", test::TByteBuilder().Raw(0.0f).Raw(inf).Raw(0.0f).Bytes(),
       "\"Color\" of \"Inner sphere\": (0, INF, 0) read, (0, 1, 0) used."},
      {"Color", test::TByteBuilder().Raw(nan).Raw(0.0f).Raw(0.0f).Bytes(),
       "\"Color\" of \"Inner sphere\": (NAN, 0, 0) read, (1, 0, 0) used."},
  };
  for (const auto& c : files) {
    SCOPED_TRACE(c.repair);
    TMemoryDataIO damaged;
    damaged.Open(1);
    damaged.Bytes() = good;
    test::PutStoredValue(damaged.Bytes(), c.key, c.payload);
    damaged.Open(2);
    TBaseModel* read = nullptr;
    EXPECT_TRUE(TBaseModel::TryReadModelByClass(damaged, read)) << damaged.Errors();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ReadRepairs(), TStringArray{c.repair});
    Free(read);
  }
  // A node of the stored mesh (the sphere's first patch) beyond the drawable limit, or NaN: the first
  // node of each node array.
  for (const char* key : {"LocalNodes", "RelNodes", "GlobalNodes"})
    for (double bad : {1e300, double(nan)}) {
      SCOPED_TRACE(std::string(key) + (std::isnan(bad) ? " NaN" : " 1e300"));
      TMemoryDataIO damaged;
      damaged.Open(1);
      damaged.Bytes() = good;
      const std::size_t at = test::FindBytes(good, test::StringItem(key)) + test::StringItem(key).size() + 8 + 4;
      ASSERT_LT(at + 8, good.size()) << "the file stores " << key;
      std::memcpy(damaged.Bytes().data() + at, &bad, sizeof bad);
      damaged.Open(2);
      TBaseModel* read = nullptr;
      EXPECT_FALSE(TBaseModel::TryReadModelByClass(damaged, read));
      EXPECT_EQ(read, nullptr);
      const std::string refusal = "\"AdvancedPlotElements\" of \"Inner sphere\" is out of range (-1e+30..1e+30).";
      EXPECT_NE(damaged.Errors().find(refusal), std::string::npos) << damaged.Errors();
    }

  const struct {
    const char* what;
    std::function<void()> set;
    std::string message;
  } setters[] = {
      {"Alpha NaN", [&] { sphere->SetAlpha(nan); }, "\"Alpha\" of \"Inner sphere\" is not a finite number."},
      {"Alpha inf", [&] { sphere->SetAlpha(inf); }, "\"Alpha\" of \"Inner sphere\" is not a finite number."},
      {"Alpha -5", [&] { sphere->SetAlpha(-5); }, "\"Alpha\" of \"Inner sphere\" is out of range (0..1)."},
      {"Alpha 2", [&] { sphere->SetAlpha(2); }, "\"Alpha\" of \"Inner sphere\" is out of range (0..1)."},
      {"Color", [&] { sphere->SetColor({0, 1.5f, 0}); }, "\"Color\" of \"Inner sphere\" is out of range (0..1)."},
      {"LCSAlpha 0", [&] { SetFloatProp(torus, GetPropInfo(torus, "LCSAlpha"), 0); },
       "\"LCSAlpha\" of \"Ring\" is not a positive number."},
      {"LCSAlpha -1", [&] { SetFloatProp(torus, GetPropInfo(torus, "LCSAlpha"), -1); },
       "\"LCSAlpha\" of \"Ring\" is not a positive number."},
  };
  for (const auto& c : setters) {
    SCOPED_TRACE(c.what);
    try {
      c.set();
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(stored() == good) << "the region keeps what it held";
  }
}

// A key this program does not know, in the model's record or in a region's, is passed over whole
// whatever the store wrote under it: the file opens as the file without it and saves as that file.
TEST_F(FictitiousModel, AnUnknownKeyOfAnyValueTheStoreWritesLeavesTheFileAsItWas) {
  Add(TGeneralSphere::StaticClass(), "Inner sphere");
  const auto dir = std::filesystem::temp_directory_path() / ("veltra_fmdl_keys_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "regions.fmdl").string();
  std::string error;
  TBaseModel* m = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, path, m, error)) << error;
  const auto readBytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return test::TBytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const test::TBytes good = readBytes();
  const auto records = test::NestedObjectRecords({good}, dir);
  for (const char* cls : {"TFCRFunctionData", "TSurfaceElements", "TGeneralSphere"})
    EXPECT_TRUE(records.count(cls)) << cls;
  // The model's record and the region's: the region's first key is its "Name".
  const std::size_t regionStart =
      test::FindBytes(good, test::TByteBuilder().Str("TGeneralSphere").Str("Name").Bytes()) +
      test::StringItem("TGeneralSphere").size();
  // The region's end item, the end of the model's list, the model's end item and the file's end.
  const std::size_t regionEnd = test::RecordEnd(good) - 16 - test::StringItem("_ENDOFD_").size();
  for (const test::TUnknownValue& value : test::UnknownValues(records)) {
    for (const auto& [at, beforeAKey] : {std::pair{test::ModelRecordStart(good), true}, std::pair{test::RecordEnd(good), false},
                                         std::pair{regionStart, true}, std::pair{regionEnd, false}}) {
      if (beforeAKey && !value.BeforeAKey) continue;
      SCOPED_TRACE(value.What + " at " + std::to_string(at));
      {
        std::ofstream out(path, std::ios::binary);
        const test::TBytes bytes = test::WithUnknownKey(good, at, value.Bytes);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
      TBaseModel* read = nullptr;
      ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, read, error)) << error;
      EXPECT_NE(error.find("Data \"K\" ("), std::string::npos) << error;
      ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, path, read, error)) << error;
      EXPECT_TRUE(readBytes() == good);
    }
  }
  std::filesystem::remove_all(dir);
}

// A record without a key its writer always writes (a key whose name damage changed, passed over as
// unknown) refuses the file: read, the value's default would be saved over the user's.
TEST_F(FictitiousModel, ARecordWithoutAKeyItsWriterAlwaysWritesRefusesTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("veltra_fmdl_required_" + std::to_string(::getpid()));
  const test::TBytes good = SavedWithASphere(dir, "regions.fmdl");
  const auto records = test::FirstRecords({good});
  for (const char* cls : {"TFictitiousModel", "TGeneralSphere", "TFCRFunctionData", "TSurfaceElements"})
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.first->ClassName == cls; }))
        << cls;
  const test::TOpenAndSave openAndSave = [](const std::string& file, std::string& errors) {
    TBaseModel* read = nullptr;
    if (!TBaseModel::LoadModelFromFile(file, read, errors)) return false;
    return TBaseModel::UnLoadModel(true, true, file, read, errors);
  };
  for (const auto& [cls, place] : records)
    test::ExpectRefusedWithoutEachKey(good, place.First, cls->RecordKeys(), "the " + cls->ClassName + " record",
                                      openAndSave, dir);
  std::filesystem::remove_all(dir);
}

TEST_F(FictitiousModel, RestoreConnectionsAttachesEveryMatchingRegion) {
  Add(TGeneralSphere::StaticClass(), "Sphere");
  std::string made;
  ASSERT_NE(model->CreateFCR(static_cast<TBaseSolid*>(nullptr), TLayer::StaticClass(), "Loose", Origin, Origin, made),
            nullptr);
  Add(TTorus::StaticClass(), "Torus");
  TMemoryDataIO io;
  std::unique_ptr<TFictitiousModel, void (*)(TObject*)> back(RoundTrip(model, io), Free);
  ASSERT_NE(back, nullptr) << io.Errors();

  std::string error = "kept";
  EXPECT_FALSE(back->RestoreConnections(false, error));
  EXPECT_EQ(error, "No Geometry associated");

  back->SetGeometry(geometry);
  error.clear();
  EXPECT_FALSE(back->RestoreConnections(false, error));
  EXPECT_EQ(error, "Connection not found for Loose\r");
  EXPECT_EQ(back->Regions()[0]->Target(), box.solid);
  EXPECT_EQ(back->Regions()[1]->Target(), nullptr);
  EXPECT_EQ(back->Regions()[2]->Target(), box.solid);

  // A second try reports the regions already attached too, and leaves them attached.
  error.clear();
  EXPECT_FALSE(back->RestoreConnections(false, error));
  EXPECT_EQ(error, "Connection not found for Sphere\rConnection not found for Loose\rConnection not found for Torus\r");
  EXPECT_EQ(back->Regions()[0]->Target(), box.solid);
}

TEST_F(FictitiousModel, CreateByNames) {
  struct Case {
    std::string solid, cls;
    TStringVector center;
    std::string error;  // empty: a region of class made
    std::string made;
  };
  std::string formulaError;
  {
    std::unique_ptr<TTranslator, void (*)(TObject*)> t(NewObject<TTranslator>(), Free);
    ASSERT_TRUE(t->FindError(TStringVector{"1+", "0", "0"}, formulaError));
  }
  const std::vector<Case> cases{
      {"Box", "SolidSphere", Origin, "Target Box (SOLID) not found.", ""},
      {"Box1", "Ball", Origin, "Region Class not found \"Ball\"", ""},
      {"Box1", "SolidSphere", Origin, "", "TSolidSphere"},
      {"Box1", "Solid Sphere", Origin, "", "TSolidSphere"},
      {"Box1", "SolidSphere", {"1+", "0", "0"}, formulaError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solid + " / " + c.cls + " / " + c.center[0]);
    const std::size_t before = model->Regions().size();
    std::string error = "stale";
    TFictitiousRegion* r =
        model->CreateFCR(c.solid, c.cls, "R" + std::to_string(before), c.center, Origin, error);
    EXPECT_EQ(error, c.error);
    if (c.made.empty()) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(model->Regions().size(), before);
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->ClassName(), c.made);
      EXPECT_EQ(r->Target(), box.solid);
      EXPECT_EQ(model->Regions().back(), r);
    }
  }
  model->SetGeometry(nullptr);
  std::string error;
  EXPECT_EQ(model->CreateFCR("Box1", "SolidSphere", "R", Origin, Origin, error), nullptr);
  EXPECT_EQ(error, "No Geometry associated");
}

// A torus region lies just inside the smallest tau of its target's nodes (the solid torus) or just
// beyond the largest (the space outside a torus). Tori of tau towards 0 grow without bound and close
// on the axis, tori of tau towards infinity shrink onto the focal ring (radius 1): a region for a
// target that reaches the place of all its sides has nothing to draw and is refused; a region that
// can draw one of its sides is made. The unit box centred on the axis has the middles of its two
// faces z = 0 and z = 1 on the axis; moved so that its side x = 1 has its middle at (1, 0, 0), that
// middle lies on the ring as well.
TEST_F(FictitiousModel, ATorusRegionWithNothingToDrawIsRefused) {
  test::TBoxSolid unit{{0, 0, 0}, {1, 1, 1}};
  unit.solid->SetName("Unit");
  const TStringVector onAxis{"0.5", "0.5", "0.5"}, onRing{"0", "0.5", "0.5"}, clear{"-1.5", "0.5", "0.5"};
  const std::string axis = "Unit reaches the axis of the torus, where a torus around it would be infinitely wide";
  const std::string ring = "Unit reaches the focal ring, where a torus outside it shrinks to the ring";
  struct Case {
    TRegionClass cls;
    TStringVector centre;
    std::string error;  // empty: made
    int drawn;          // patches with nodes
  } cases[] = {
      {TSolidTorus::StaticClass(), onAxis, "SolidTorus not created: " + axis + ".", 0},
      {TTorus::StaticClass(), onAxis, "", 16},
      {THollowTorus::StaticClass(), onAxis, "", 16},
      {TSolidTorus::StaticClass(), clear, "", 16},
      {THollowTorus::StaticClass(), onRing, "HollowTorus not created: " + ring + ".", 0},
      {TTorus::StaticClass(), onRing, "Torus not created: " + ring + "; " + axis + ".", 0},
  };
  // The places the cases stand on, from the box's nodes (relative to the centre) in closed form.
  const auto touches = [&](const TStringVector& centre, auto&& distance) {
    const TVector c{std::stod(centre[0]), std::stod(centre[1]), std::stod(centre[2])};
    for (const auto* face : unit.faces)
      for (const TVector& n : face->GeometryNodes())
        if (distance(VectorDifference(n, c)) == 0) return true;
    return false;
  };
  const auto fromAxis = [](const TVector& p) { return std::hypot(p[0], p[1]); };
  const auto fromRing = [](const TVector& p) { return std::hypot(std::hypot(p[0], p[1]) - 1, p[2]); };
  ASSERT_TRUE(touches(onAxis, fromAxis));
  ASSERT_FALSE(touches(onAxis, fromRing));
  ASSERT_TRUE(touches(onRing, fromAxis) && touches(onRing, fromRing));
  ASSERT_FALSE(touches(clear, fromAxis) || touches(clear, fromRing));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->ClassName + " at " + c.centre[0]);
    const std::size_t before = model->Regions().size();
    std::string error = "stale";
    TFictitiousRegion* r =
        model->CreateFCR(unit.solid, c.cls, "T" + std::to_string(before), c.centre, Origin, error);
    EXPECT_EQ(error, c.error);
    if (!c.error.empty()) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(model->Regions().size(), before);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(model->Regions().back(), r);
    int drawn = 0;
    for (const TSurfaceElements* p : static_cast<TFCR*>(r)->AdvancedPlotElements()) drawn += p->NodesNumber() > 0;
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_FALSE(r->CalculateBoundingBox().IsUndefined());
  }
  // The regions made hold a target that goes with the box.
  for (TFictitiousRegion* r : model->Regions()) r->SetTarget(nullptr);
}

TEST_F(FictitiousModel, ReorderRegions) {
  struct Case {
    std::string name;
    int delta;
    int result;
    std::vector<std::string> order;
    std::string error;
  };
  const std::vector<Case> cases{
      {"A", -1, -1, {"A", "B", "C"}, ""},
      {"A", 5, 2, {"B", "C", "A"}, ""},
      {"C", -1, 0, {"C", "B", "A"}, ""},
      {"B", 0, -1, {"C", "B", "A"}, ""},
      {"A", -2147483647, 0, {"A", "C", "B"}, ""},
      {"X", 1, -1, {"A", "C", "B"}, "Region not found \"X\""},
  };
  for (const char* n : {"A", "B", "C"}) Add(TLayer::StaticClass(), n);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " by " + std::to_string(c.delta));
    std::string error = "stale";
    EXPECT_EQ(model->ReoderRegion(c.name, c.delta, error), c.result);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Names(), c.order);
  }
}

TEST_F(FictitiousModel, SelectedRegions) {
  for (const char* n : {"A", "B", "C", "D"}) Add(TLayer::StaticClass(), n);
  std::string error = "stale";
  EXPECT_EQ(model->RemoveSelectedRegions(error), 0);
  EXPECT_EQ(error, "");

  model->Regions()[1]->SetSelected(true);
  model->Regions()[3]->SetSelected(true);
  EXPECT_EQ(model->RemoveSelectedRegions(error), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));

  model->Regions()[0]->SetTarget(nullptr);
  model->SelectAllBasicObjects(true);
  EXPECT_EQ(model->RefreshSelectedRegions(error), 1);
  EXPECT_EQ(error, "Target object is not assigned for Fictitious Region object A\r");
  for (TFictitiousRegion* r : model->Regions()) EXPECT_FALSE(r->Selected());
}

TEST_F(FictitiousModel, SelectedSolidsAreDeselectedAsTheyAreVisited) {
  Add(TLayer::StaticClass(), "A");
  Add(TTorus::StaticClass(), "B");
  std::string error;
  // A torus has no basis to restore: reported by its title, and the solid is deselected.
  box.solid->SetSelected(true);
  model->RestoreBasisForSelectedSolidRegions(pqTemperature, error);
  EXPECT_NE(error.find("No basis functions restored for B : "), std::string::npos) << error;
  EXPECT_EQ(error.back(), '\r');
  EXPECT_FALSE(box.solid->Selected());

  box.solid->SetSelected(true);
  EXPECT_EQ(model->RemoveRegionsForSelectedSolids(error), 2);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(model->Regions().empty());
  EXPECT_FALSE(box.solid->Selected());

  box.solid->SetSelected(true);
  EXPECT_EQ(model->RefreshRegionsForSelectedSolids(error), 0);
  EXPECT_EQ(error, "No Region found for solid Box1\r");
  EXPECT_FALSE(box.solid->Selected());
}

TEST_F(FictitiousModel, StatisticsEndWithCountsAndBasisSums) {
  const std::string head = model->TBaseModel::Statistics();
  EXPECT_EQ(model->Statistics(), head +
                                     "\r\rFCR count: 0 (selected:0)\rTemperature basis:     0\r"
                                     "Electromagnetic basis: 0\rElasticity basis:      0");
  auto* a = Add(TGeneralSphere::StaticClass(), "A");
  a->SetTN(3);
  a->SetEN(1);
  a->SetUN(2);
  auto* b = Add(TGeneralSphere::StaticClass(), "B");
  b->SetTN(0);
  b->SetSelected(true);
  // The shapes round a requested order to their own counts; the sums are over what they hold.
  auto sum = [&](int (TFictitiousRegion::*n)() const) { return std::to_string((a->*n)() + 1 + (b->*n)() + 1); };
  EXPECT_EQ(model->Statistics(), head + "\r\rFCR count: 2 (selected:1)\rTemperature basis:     " +
                                     sum(&TFictitiousRegion::TN) + "\rElectromagnetic basis: " +
                                     sum(&TFictitiousRegion::EN) + "\rElasticity basis:      " +
                                     sum(&TFictitiousRegion::UN));
}

TEST_F(FictitiousModel, EmptyModel) {
  const TBoundingBox box0 = model->CalculateBoundingBox();
  for (const TVector& v : {box0.Min, box0.Max, box0.Delta})
    for (TFloat x : v) EXPECT_TRUE(std::isnan(x));
  int done = 7, undone = 7;
  EXPECT_EQ(model->SelectingObjects(fbFCR, done, undone), -1);
  EXPECT_EQ(model->DefaultExtension(), "fmdl");
  // The object operations of other models are refused, not run.
  std::string added, error;
  EXPECT_FALSE(model->JustDeleteObjects());
  EXPECT_FALSE(model->AddObjectsFromModelFile("x.fmdl", added, error));
  EXPECT_FALSE(model->CompressObjectIDs());
  EXPECT_EQ(model->FindObjectByName("A"), nullptr);
}

// The regions' counter stops at the last ID a file may hold and a region that would need one more
// is not made; two regions of one file with one ID refuse the file, naming both.
TEST_F(FictitiousModel, RegionIDsStopAtTheLastIDAndTwoRegionsWithOneIDAreRefused) {
  Add(TGeneralSphere::StaticClass(), "Inner sphere");
  Add(TLayer::StaticClass(), "Layer");
  const auto dir = std::filesystem::temp_directory_path() / ("veltra_fmdl_ids_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.fmdl").string();
  std::string error;
  TBaseModel* m = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, good, m, error)) << error;
  std::ifstream in(good, std::ios::binary);
  const test::TBytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto write = [&](const std::string& name, const test::TBytes& b) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
  };
  const int before = TFictitiousRegion::CurrentID();

  TBaseModel* read = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(write("top.fmdl", test::WithObjectID(bytes, "Layer", LastObjectID)), read,
                                            error))
      << error;
  auto* loaded = AsClass<TFictitiousModel>(read);
  ASSERT_NE(loaded, nullptr);
  loaded->SetGeometry(geometry);
  EXPECT_EQ(TFictitiousRegion::CurrentID(), LastObjectID + 1);
  error.clear();
  EXPECT_EQ(loaded->CreateFCR(box.solid, TGeneralSphere::StaticClass(), "More", {"2", "0", "0.75"}, Origin, error),
            nullptr);
  EXPECT_NE(error.find("No ID is left for a new object"), std::string::npos) << error;
  EXPECT_EQ(loaded->Regions().size(), 2u);
  Free(read);
  EXPECT_EQ(TFictitiousRegion::CurrentID(), before) << "the IDs of the freed model are free again";

  const int first = model->Regions()[0]->ID();
  read = nullptr;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(write("shared.fmdl", test::WithObjectID(bytes, "Layer", first)), read,
                                             error));
  EXPECT_EQ(read, nullptr);
  EXPECT_NE(error.find("Objects \"Inner sphere\" and \"Layer\" have the same ID " + std::to_string(first) + "."),
            std::string::npos)
      << error;
  Free(read);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace veltra

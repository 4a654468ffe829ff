#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "CoordinateSystems.Registry.h"
#include "DamagedModelFiles.h"
#include "FCR.Cylindrical.h"
#include "FCR.Spherical.h"
#include "Geometry.Assembly.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "Models.Fictitious.h"
#include "RegionTestSupport.h"
#include "RunTimeErrors.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

using test::Numbers;
// Changes the bytes of a region file where they store one value.
using TItems = std::function<void(test::TBytes& bytes)>;

// Region files are refused as a whole when a stored count, degree or order lies outside the bounds
// of the bases; a user's setting beyond them is refused with a message and changes nothing.
class RegionLimits : public test::TempDirTest {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterFictitiousModelClasses();
  }

  // A fictitious model file of one region as the region stores itself, then changed by items.
  std::string WriteRegionFile(TFCR& region, const TItems& items) {
    const std::string path = PathOf("Region.fmdl");
    std::string error;
    const bool written = WriteUntypedDataFile(
        path, ModelFileVersion,
        [&](TUntypedDataIO& io) {
          io.WriteData(std::string(ModelObjectName));
          io.WriteData(std::string("TFictitiousModel"));
          io.WriteNamedData("Name", std::string("Limits"));
          io.WriteNamedData("Description", std::string());
          io.WriteData(std::string("Objects"));
          io.BeginDynamicArrayWriting(1);
          io.WriteData(region.ClassName());
          region.LoadByNames(io);
          io.FinishObjectData();
          io.EndDynamicArrayWriting();
          return io.FinishObjectData();
        },
        error, true);
    EXPECT_TRUE(written) << error;
    if (items) {
      test::TBytes bytes = ReadFile(path);
      items(bytes);
      WriteFile("Region.fmdl", bytes);
    }
    return path;
  }

  // The model of a file, or nil with the reader's message.
  static std::unique_ptr<TFictitiousModel, void (*)(TObject*)> Load(const std::string& path, std::string& error) {
    TBaseModel* model = nullptr;
    TBaseModel::LoadModelFromFile(path, model, error);
    return {dynamic_cast<TFictitiousModel*>(model), Free};
  }
};

template <class T>
test::TBytes Payload(const T& value) {
  test::TBytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// A stored count of the region record.
TItems Count(const char* key, std::int32_t value) {
  return [=](test::TBytes& bytes) { test::PutStoredValue(bytes, key, Payload(value)); };
}

// A value of one of the region's function-data records (its payload is as long as the stored one).
TItems Data(TFCRPhysics physics, const char* key, const test::TBytes& payload) {
  const char* names[] = {"TFuncData", "EFuncData", "UFuncData"};
  return [=](test::TBytes& bytes) {
    test::PutStoredValue(bytes, key, payload, test::FindBytes(bytes, test::StringItem(names[physics])));
  };
}

test::TBytes Harmonics(const TIntVector& v) { return Payload(v); }
test::TBytes Integer(std::int32_t v) { return Payload(v); }

// The region's "TCoeffs" array replaced by one of count values.
TItems Coefficients(std::int32_t count) {
  return [=](test::TBytes& bytes) {
    const test::TBytes key = test::TByteBuilder().Str("TCoeffs").Ascii("_D_ARR__").Bytes();
    const std::size_t at = test::FindBytes(bytes, key) + key.size();
    ASSERT_LT(at, bytes.size());
    std::int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + at, sizeof stored);
    bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 4 + 8 * std::size_t(stored)));
    test::TByteBuilder values;
    values.Int(count);
    for (std::int32_t i = 0; i < count; ++i) values.Raw(0.5);
    bytes.insert(bytes.begin() + std::ptrdiff_t(at), values.Bytes().begin(), values.Bytes().end());
  };
}

TEST_F(RegionLimits, HostileRegionFilesAreRefusedWithTheStoresMessage) {
  std::unique_ptr<TFCR> sphere(NewObject<TGeneralSphere>()), cylinder(NewObject<TGeneralCylinder>());
  sphere->SetTN(7);
  struct Case {
    const char* what;
    TFCR* region;
    TItems items;
    const char* key;  // the key the message names; nil for a file that is read
  } cases[] = {
      {"sphere of degree 10^6", sphere.get(), Data(fpT, "XPeriodic", Harmonics({0, 0, 1000000})), "XPeriodic"},
      {"sphere of degree 2^31-1", sphere.get(), Data(fpE, "XPeriodic", Harmonics({0, 0, INT_MAX})), "XPeriodic"},
      {"cylinder with M = N = 10^5", cylinder.get(), Data(fpT, "XPeriodic", Harmonics({0, 100000, 100000})),
       "XPeriodic"},
      {"negative harmonic number", cylinder.get(), Data(fpU, "XPeriodic", Harmonics({0, -1, 2})), "XPeriodic"},
      {"last index 2^31-1", sphere.get(), Count("TN", INT_MAX), "TN"},
      {"last index 2^31-2", sphere.get(), Count("EN", INT_MAX - 1), "EN"},
      {"last index below -1", sphere.get(), Count("UN", -2), "UN"},
      {"last index one past the limit", cylinder.get(), Count("TN", MaxFCRLastIndex + 1), "TN"},
      {"non-periodic count 2^31-1", sphere.get(), Data(fpE, "NonPeriodic", Integer(INT_MAX)), "NonPeriodic"},
      {"periodic count 65", sphere.get(), Data(fpU, "Periodic", Integer(65)), "Periodic"},
      {"time harmonics 2^31-1", cylinder.get(), Data(fpT, "TimePeriodic", Integer(INT_MAX)), "TimePeriodic"},
      {"coefficients longer than the largest basis", sphere.get(), Coefficients(MaxFCRLastIndex + 2), "TCoeffs"},
      {"degree at the limit", sphere.get(), Data(fpT, "XPeriodic", Harmonics({0, 0, MaxFCRHarmonic})), nullptr},
      {"last index at the limit", cylinder.get(), Count("EN", MaxFCRLastIndex), nullptr},
      {"the region as it is", cylinder.get(), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto model = Load(WriteRegionFile(*c.region, c.items), error);
    if (c.key) {
      EXPECT_EQ(model, nullptr);
      EXPECT_NE(error.find(std::string("\"") + c.key + "\" is out of range"), std::string::npos) << error;
      continue;
    }
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->Regions().size(), 1u);
    // Within the bounds everything that walks the basis comes back.
    TFictitiousRegion* r = model->Regions()[0];
    EXPECT_FALSE(r->Details().empty());
    for (TPhysicalQuantity q : {pqTemperature, pqElectricPotential}) r->BasisFunctions(q);
    r->Temperature({0.3, 0.2, 0.4});
    r->ElectricPotential({0.3, 0.2, 0.4});
    static_cast<TFCR*>(r)->SetBasisSpaceState(bssSymmetric);
  }
}

TEST_F(RegionLimits, ACountBeyondTheLimitIsRefusedAndChangesNothing) {
  std::unique_ptr<TGeneralSphere> s(NewObject<TGeneralSphere>());
  s->SetTN(7);
  const TArray coefficients = s->TCoefficients();
  EXPECT_THROW(s->SetTN(MaxFCRLastIndex + 1), ERangeError);
  EXPECT_THROW(s->SetUN(INT_MAX), ERangeError);
  EXPECT_EQ(s->TN(), 7);
  EXPECT_EQ(s->TThetaPeriodic(), 1);
  EXPECT_EQ(s->TCoefficients(), coefficients);
  EXPECT_EQ(s->UN(), 18);
}

// A request that only harmonic numbers above the limit could meet is refused; one the limit
// meets is taken.
TEST_F(RegionLimits, ACountThatNeedsHigherHarmonicsIsRefused) {
  std::unique_ptr<TGeneralSphere> s(NewObject<TGeneralSphere>());
  s->SetNPFunctions(fpT, {});
  s->SetPFunctions(fpT, Numbers({5}));  // one function per degree
  s->SetTN(MaxFCRHarmonic - 1);
  EXPECT_EQ(s->TThetaPeriodic(), MaxFCRHarmonic);
  try {
    s->SetTN(MaxFCRHarmonic);
    ADD_FAILURE() << "a degree above the limit was taken";
  } catch (const ERangeError& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(MaxFCRHarmonic)), std::string::npos) << e.what();
  }
  EXPECT_EQ(s->TN(), MaxFCRHarmonic - 1);
  EXPECT_EQ(s->TThetaPeriodic(), MaxFCRHarmonic);

  std::unique_ptr<TGeneralCylinder> c(NewObject<TGeneralCylinder>());
  c->SetNPFunctions(fpE, {});
  c->SetPFunctions(fpE, Numbers({17}));  // one function per axial harmonic
  const int before = c->EN();
  const TIntVector harmonics = c->FunctionData(fpE)->XPeriodic();
  EXPECT_THROW(c->SetEN(MaxFCRHarmonic + 5), ERangeError);
  EXPECT_EQ(c->EN(), before);
  EXPECT_EQ(c->FunctionData(fpE)->XPeriodic(), harmonics);
}

// An azimuthal period is an order factor: above the largest degree it is refused, and one that a
// file stored there cannot drive a refit beyond the limit.
TEST_F(RegionLimits, AzimuthalPeriodsStayWithinTheLimit) {
  std::unique_ptr<TGeneralSphere> s(NewObject<TGeneralSphere>());
  EXPECT_THROW(s->SetPhiPeriod(fpT, MaxFCRHarmonic + 1), ERangeError);
  EXPECT_EQ(s->TPhiPeriod(), 1);

  std::string error;
  auto model = Load(WriteRegionFile(*s, Data(fpT, "XPeriods", Payload(TVector{1, 2147483647.0, 1}))), error);
  ASSERT_NE(model, nullptr) << error;
  auto* read = static_cast<TGeneralSphere*>(model->Regions()[0]);
  read->SetNPFunctions(fpT, {});
  read->SetPFunctions(fpT, Numbers({1, 2, 3, 4}));  // orders m >= 1 only: none below the period
  EXPECT_LE(read->TThetaPeriodic(), MaxFCRHarmonic);
  EXPECT_EQ(read->TN(), -1);
  // What opened is saved again: the published period shows the limit, the stored one stays.
  TMemoryDataIO saved;
  saved.Open(1);
  EXPECT_TRUE(TBaseModel::LoadModelToUntyped(model.get(), saved)) << saved.Errors();
  EXPECT_EQ(read->TPhiPeriod(), MaxFCRHarmonic);
  EXPECT_EQ(read->FunctionData(fpT)->XPeriods()[1], 2147483647.0);
}

// The largest basis any shape reaches at the harmonic limit is within the count limit, so every
// basis a user can build is saved and read back.
TEST_F(RegionLimits, TheLargestReachableBasisIsReadBack) {
  std::unique_ptr<TGeneralCylinder> c(NewObject<TGeneralCylinder>());
  const int h = MaxFCRHarmonic;
  const int last = 10 + 8 * h + 8 * h + 24 * h * h - 1;  // every U family up to M = N = h
  c->SetUN(last);
  ASSERT_EQ(c->UN(), last);
  ASSERT_LE(last, MaxFCRLastIndex);
  std::string error;
  auto model = Load(WriteRegionFile(*c, nullptr), error);
  ASSERT_NE(model, nullptr) << error;
  EXPECT_EQ(model->Regions()[0]->UN(), last);
}

// Changing the space state of a sphere at the largest degree refits every basis at once.
TEST_F(RegionLimits, StateChangesAtTheLargestDegreeFinish) {
  std::unique_ptr<TGeneralSphere> s(NewObject<TGeneralSphere>());
  const int N = MaxFCRHarmonic;
  s->SetTN(2 + 2 * N + 2 * N * (N + 1) - 1);  // 2 + (2 + 4 n) functions per degree n
  ASSERT_EQ(s->TThetaPeriodic(), MaxFCRHarmonic);
  s->SetBasisSpaceState(bssAntisymmetric);
  EXPECT_EQ(s->TThetaPeriodic(), MaxFCRHarmonic);
  s->SetBasisSpaceState(bss3D);
  EXPECT_EQ(s->TThetaPeriodic(), MaxFCRHarmonic);
  EXPECT_EQ(s->TFInSolution(), static_cast<int>(s->TFunctions().size()));
}

}  // namespace
}  // namespace veltra

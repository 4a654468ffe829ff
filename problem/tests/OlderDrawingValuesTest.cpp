// A value only the drawing or a preference needs never costs the user a file: whatever number an
// older release took for it (no number, an infinity, the largest the type holds, one just beyond a
// bound), the file opens with every record, the value brought into its declared range and the
// repair named once, naming the object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ClassTypes.h"
#include "Conversions.h"
#include "DamagedModelFiles.h"
#include "Geometry.PlotElements.h"
#include "IO.Memory.h"
#include "IO.StoredLimits.h"
#include "ModelSetFiles.h"
#include "Reflection.h"

namespace veltra::testing {
namespace {

using test::TBytes;

// Every declaration of a range that repairs, of every class the problem reads, with each number an
// older file may hold for it.
TEST(EveryRepairingRange, BringsAnyStoredNumberIntoTheRangeAndNamesTheRepairOnce) {
  const TClassArray classes = ClassAssembly().GetDescendants(TObject::StaticClass());
  int judged = 0;
  for (TClass cls : classes) {
    TObject* subject = cls->NewBare();
    if (!subject) continue;
    for (PPropInfo prop : cls->GetPropList()) {
      if (!prop->Range || prop->Range->OnRead != TOutOfRangeOnRead::NearestBound) continue;
      const TPropertyRange& range = *prop->Range;
      const TTypeInfo& type = *prop->PropType();
      SCOPED_TRACE(cls->ClassName + "." + prop->Name);
      std::vector<double> stored;
      if (type.Kind == tkInteger) {
        stored = {double(std::numeric_limits<std::int32_t>::min()), double(std::numeric_limits<std::int32_t>::max()),
                  range.Lo - 1, range.Hi + 1};
      } else {
        const double max = type.Kind == tkFloat && type.FloatWidth == fwDouble ? std::numeric_limits<double>::max()
                                                                               : std::numeric_limits<float>::max();
        stored = {std::nan(""), HUGE_VAL, -HUGE_VAL, max, -max, std::nextafter(float(range.Lo), -HUGE_VALF),
                  std::nextafter(float(range.Hi), HUGE_VALF)};
      }
      for (double v : stored) {
        if (range.HoldsNumber(v)) continue;
        SCOPED_TRACE(v);
        TMemoryDataIO io;
        bool taken = false;
        std::vector<double> used;
        if (type.Kind == tkInteger) {
          std::int32_t value = std::int32_t(v);
          taken = StoredValueInDeclaredRange(io, *subject, prop->Name, "Thing", value);
          used = {double(value)};
        } else if (type.Kind == tkFloat && type.FloatWidth == fwSingle) {
          float value = float(v);
          taken = StoredValueInDeclaredRange(io, *subject, prop->Name, "Thing", value);
          used = {double(value)};
        } else if (type.Kind == tkFloat) {
          TFloat value = v;
          taken = StoredValueInDeclaredRange(io, *subject, prop->Name, "Thing", value);
          used = {value};
        } else if (type.Name == "TRGB") {
          TRGB value{float(v), 0.5f, float(v)};
          taken = StoredValueInDeclaredRange(io, *subject, prop->Name, "Thing", value);
          used.assign(value.begin(), value.end());
        } else if (type.Name == "TVector") {
          TVector value{v, 0, v};
          taken = StoredValueInDeclaredRange(io, *subject, prop->Name, "Thing", value);
          used.assign(value.begin(), value.end());
        } else {
          ADD_FAILURE() << "a repairing range on a property of type " << type.Name;
          continue;
        }
        ++judged;
        EXPECT_TRUE(taken) << (io.ErrorList().empty() ? std::string() : io.ErrorList()[0]);
        for (double u : used) EXPECT_TRUE(range.HoldsNumber(u)) << u;
        ASSERT_EQ(io.Repairs().size(), 1u);
        EXPECT_EQ(io.Repairs()[0].rfind("\"" + prop->Name + "\" of \"Thing\": ", 0), 0u) << io.Repairs()[0];
      }
    }
    Free(subject);
  }
  EXPECT_GT(judged, 0);
}

// Where each value stored under key lies in bytes: after the key's item, its 8-byte tag, then the
// number (a Single or a double) or the three of a colour or a vector.
struct TStoredNumber {
  std::size_t At;
  std::string Tag;
};

std::vector<TStoredNumber> StoredNumbers(const TBytes& bytes, const std::string& key) {
  const TBytes item = test::StringItem(key);
  std::vector<TStoredNumber> found;
  for (auto at = std::search(bytes.begin(), bytes.end(), item.begin(), item.end()); at != bytes.end();
       at = std::search(at + 1, bytes.end(), item.begin(), item.end())) {
    const std::size_t tag = std::size_t(at - bytes.begin()) + item.size();
    if (tag + 8 > bytes.size()) continue;
    found.push_back({tag + 8, std::string(bytes.begin() + std::ptrdiff_t(tag), bytes.begin() + std::ptrdiff_t(tag + 8))});
  }
  return found;
}

// Writes v as the number (every component of a colour or a vector) the tag holds; false for a
// tag that holds no number.
bool PutNumber(TBytes& bytes, const TStoredNumber& n, double v) {
  const auto put = [&](auto value, int count) {
    for (int k = 0; k < count; ++k)
      std::memcpy(bytes.data() + n.At + std::size_t(k) * sizeof value, &value, sizeof value);
  };
  if (n.Tag == "_D_SING_") put(float(v), 1);
  else if (n.Tag == "_D_FLOA_" || n.Tag == "_D_DOUB_") put(v, 1);
  else if (n.Tag == "_D_RGB__") put(float(v), 3);
  else if (n.Tag == "_D_VEC__") put(v, 3);
  else return false;
  return true;
}

// The numbers the tag holds (every component of a colour or a vector); none for a tag that holds no
// number.
std::vector<double> GetNumbers(const TBytes& bytes, const TStoredNumber& n) {
  std::vector<double> numbers;
  const auto get = [&](auto value, int count) {
    for (int k = 0; k < count; ++k) {
      std::memcpy(&value, bytes.data() + n.At + std::size_t(k) * sizeof value, sizeof value);
      numbers.push_back(double(value));
    }
  };
  if (n.Tag == "_D_SING_") get(float(0), 1);
  else if (n.Tag == "_D_FLOA_" || n.Tag == "_D_DOUB_") get(double(0), 1);
  else if (n.Tag == "_D_RGB__") get(float(0), 3);
  else if (n.Tag == "_D_VEC__") get(double(0), 3);
  return numbers;
}

std::size_t Count(const TBytes& bytes, const TBytes& item) {
  std::size_t n = 0;
  for (auto at = std::search(bytes.begin(), bytes.end(), item.begin(), item.end()); at != bytes.end();
       at = std::search(at + 1, bytes.end(), item.begin(), item.end()))
    ++n;
  return n;
}

// Whether the repair '"KEY" of "OBJECT": ...' names an object: not "", nor the class of a part of
// an object (a mesh's parameters, a plot mesh), nor the model. An object of a kind that has names but
// holds none (the sample's plane) is named by its class.
bool NamesAnObject(const std::string& repair) {
  const std::size_t from = repair.find(" of \"");
  if (from == std::string::npos) return false;
  const std::size_t to = repair.find("\": ", from + 5);
  if (to == std::string::npos) return false;
  const std::string object = repair.substr(from + 5, to - from - 5);
  if (object.empty()) return false;
  const TClass cls = ClassAssembly().FindClass(object);
  return !cls || (cls->ClassName == object && !cls->InheritsFrom(TBaseModel::StaticClass()) &&
                  !cls->InheritsFrom(TPlotElements::StaticClass()) && cls->FindProperty("Name"));
}

using OlderDrawingValues = TModelSetTest;

// The keys of the values only the drawing or a preference needs, each as every record that keeps
// it (the object, its plot mesh, a result and its sets) stored it.
TEST_F(OlderDrawingValues, EveryModelFileOpensWithEveryRecordWhateverDrawingValueItHolds) {
  const TModelSet set = WriteModelSet();
  const double hostile[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max()};
  // A result's deformation scale and constant and its vector scale are kept by the result and again by
  // each of its sets and their data.
  const char* keys[] = {"VectorPlotScale", "Alpha",           "AlphaBoundary", "AlphaNondeformed",
                        "LineWidth",       "Angle1",          "Angle2",        "DeformScale",
                        "DeformAutoScale", "DeformConst",     "VectorScaleValue"};
  int opened = 0;
  for (const std::string& path : set.Models) {
    const TBytes good = veltra::testing::FileBytes(path);
    const std::size_t records = Count(good, test::StringItem("_ENDOFD_"));
    const std::string extension = std::filesystem::path(path).extension().string();
    for (const char* key : keys) {
      const std::vector<TStoredNumber> numbers = StoredNumbers(good, key);
      for (double v : hostile) {
        TBytes bytes = good;
        bool put = false;
        for (const TStoredNumber& n : numbers) {
          // A single-precision value is written as the largest Single, as a release that took
          // 1e308 stored it (an infinity) or one that took the largest Single did.
          const double stored = n.Tag == "_D_SING_" || n.Tag == "_D_RGB__"
                                    ? (std::isfinite(v) ? std::copysign(double(std::numeric_limits<float>::max()), v) : v)
                                    : v;
          put |= PutNumber(bytes, n, stored);
        }
        if (!put) continue;
        SCOPED_TRACE(path + ": " + key + " " + FloatToStr(v));
        const std::string old = Path("old" + extension);
        PutFileBytes(old, bytes);
        TBaseModel* read = nullptr;
        std::string error;
        ASSERT_TRUE(TBaseModel::LoadModelFromFile(old, read, error)) << error;
        ++opened;
        const TStringArray repairs = read->ReadRepairs();
        EXPECT_FALSE(repairs.empty());
        EXPECT_EQ(std::set<std::string>(repairs.begin(), repairs.end()).size(), repairs.size())
            << "each repair is told once";
        for (const std::string& r : repairs) EXPECT_TRUE(NamesAnObject(r)) << r;
        const std::string again = Path("again" + extension);
        ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, again, read, error)) << error;
        const TBytes written = veltra::testing::FileBytes(again);
        EXPECT_EQ(Count(written, test::StringItem("_ENDOFD_")), records) << "every record is kept";
        for (const TStoredNumber& n : StoredNumbers(written, key))
          for (double w : GetNumbers(written, n)) EXPECT_TRUE(std::isfinite(w)) << "every copy is repaired: " << w;
        TBaseModel* reread = nullptr;
        ASSERT_TRUE(TBaseModel::LoadModelFromFile(again, reread, error)) << error;
        EXPECT_TRUE(reread->ReadRepairs().empty()) << "what was written reads as it is";
        TBaseModel::DestroyModel(reread, error);
      }
    }
  }
  EXPECT_GT(opened, 0);
}

// A detector's energy an earlier release took as +infinity (only the spectrum's resolution is
// drawn from it): the measuring file opens with every source and detector, the energy at the bound.
TEST_F(OlderDrawingValues, ADetectorsInfiniteEnergyOpensAtItsBound) {
  const TModelSet set = WriteModelSet();
  const std::string path = set.Models.at(3);
  ASSERT_EQ(std::filesystem::path(path).extension(), ".nmdl");
  TBytes bytes = veltra::testing::FileBytes(path);
  const std::size_t records = Count(bytes, test::StringItem("_ENDOFD_"));
  // The detector's energy is the last "Energy" before its "EnergyResolution".
  const std::vector<TStoredNumber> resolutions = StoredNumbers(bytes, "EnergyResolution");
  ASSERT_FALSE(resolutions.empty());
  TStoredNumber energy{0, ""};
  for (const TStoredNumber& n : StoredNumbers(bytes, "Energy"))
    if (n.At < resolutions[0].At) energy = n;
  ASSERT_TRUE(PutNumber(bytes, energy, HUGE_VAL));
  const std::string old = Path("old.nmdl");
  PutFileBytes(old, bytes);
  TBaseModel* read = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(old, read, error)) << error;
  ASSERT_EQ(read->ReadRepairs().size(), 1u);
  EXPECT_TRUE(NamesAnObject(read->ReadRepairs()[0])) << read->ReadRepairs()[0];
  EXPECT_EQ(read->ReadRepairs()[0].rfind("\"Energy\" of \"", 0), 0u) << read->ReadRepairs()[0];
  const std::string again = Path("again.nmdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, again, read, error)) << error;
  EXPECT_EQ(Count(veltra::testing::FileBytes(again), test::StringItem("_ENDOFD_")), records);
}

// One declared range, one behaviour beyond either bound: a mesh division below 0 opens at 0 as one
// above the largest opens at the largest, each named by its mesh.
TEST_F(OlderDrawingValues, ADivisionBeyondEitherBoundOpensAtTheBoundNamedByItsMesh) {
  const TModelSet set = WriteModelSet();
  const std::string path = set.Models.at(1);
  ASSERT_EQ(std::filesystem::path(path).extension(), ".bmdl");
  const TBytes good = veltra::testing::FileBytes(path);
  const struct {
    const char* key;
    std::int32_t stored;
    std::string tail;
  } cases[] = {{"Div1", -1, ": -1 read, 0 used."},
               {"Div2", std::numeric_limits<std::int32_t>::min(), ": -2147483648 read, 0 used."},
               {"Div1", 1'000'001, ": 1000001 read, 1000000 used."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    TBytes bytes = good;
    const std::vector<TStoredNumber> divisions = StoredNumbers(bytes, c.key);
    ASSERT_FALSE(divisions.empty());
    for (const TStoredNumber& n : divisions) {
      ASSERT_EQ(n.Tag, "_D_INT__");
      std::memcpy(bytes.data() + n.At, &c.stored, sizeof c.stored);
    }
    const std::string old = Path("old.bmdl");
    PutFileBytes(old, bytes);
    TBaseModel* read = nullptr;
    std::string error;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(old, read, error)) << error;
    const TStringArray repairs = read->ReadRepairs();
    EXPECT_EQ(repairs.size(), divisions.size());
    for (const std::string& r : repairs) {
      EXPECT_TRUE(NamesAnObject(r)) << r;
      EXPECT_EQ(r.rfind("\"" + std::string(c.key) + "\" of \"", 0), 0u) << r;
      EXPECT_TRUE(r.ends_with(c.tail)) << r;
    }
    TBaseModel::DestroyModel(read, error);
  }
}

// Files as earlier releases wrote them (made by hand from this program's files): a measuring model
// with collimation angles, a detector's energy, vector scales, opacities and widths they took as no
// number or an infinity, a result with its opacities and width so, a mesh with a division below 0 and
// one beyond the largest. Each opens with every record, every repair told once, naming its object.
TEST_F(OlderDrawingValues, FilesOfEarlierReleasesOpenWithEveryRecord) {
  for (const char* file : {"older-measuring.nmdl", "older-results.rmdl", "older-mesh.bmdl"}) {
    SCOPED_TRACE(file);
    const TBytes stored = veltra::testing::FileBytes(std::string(VELTRA_TEST_DATA) + "/" + file);
    ASSERT_FALSE(stored.empty());
    const std::string path = Path(file);
    PutFileBytes(path, stored);
    TBaseModel* read = nullptr;
    std::string error;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, read, error)) << error;
    const TStringArray repairs = read->ReadRepairs();
    EXPECT_FALSE(repairs.empty());
    EXPECT_EQ(std::set<std::string>(repairs.begin(), repairs.end()).size(), repairs.size());
    for (const std::string& r : repairs) EXPECT_TRUE(NamesAnObject(r)) << r;
    EXPECT_TRUE(veltra::testing::FileBytes(path) == stored) << "nothing is written until the user saves";
    const std::string again = Path(std::string("again-") + file);
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, again, read, error)) << error;
    const TBytes saved = veltra::testing::FileBytes(again);
    EXPECT_EQ(Count(saved, test::StringItem("_ENDOFD_")), Count(stored, test::StringItem("_ENDOFD_")))
        << "every record is kept";
    TBaseModel* reread = nullptr;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(again, reread, error)) << error;
    EXPECT_TRUE(reread->ReadRepairs().empty());
    TBaseModel::DestroyModel(reread, error);
  }
}

}  // namespace
}  // namespace veltra::testing

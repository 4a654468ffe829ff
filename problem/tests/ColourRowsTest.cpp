// Every colour row of a geometry object, a mesh, a source, a detector and the working space holds
// components of 0..1: a typed colour outside (or not a number) is refused naming the row, and the
// colour stays; an older file's colour outside opens within 0..1, the repair named once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "BaseWrappers.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "DamagedModelFiles.h"
#include "Geometry.h"
#include "ModelSetFiles.h"
#include "Reflection.h"

namespace veltra::testing {
namespace {

using test::TBytes;

// The text a colour row shows.
std::string ColourRowText(TObject& object, PPropInfo prop) {
  // The getter yields a variant. A row that holds no object, or a null one, reads as empty text,
  // and so does an object that is not a TRGBWrapper.
  TValue value = prop->Getter(object);
  TObject** wrapper = std::get_if<TObject*>(&value);
  if (!wrapper || !*wrapper) return {};
  auto* rgb = dynamic_cast<TRGBWrapper*>(*wrapper);
  const std::string text = rgb ? rgb->GetStringValue() : std::string();
  // The text is copied out before this, because a row marked CallerFrees hands over a wrapper that
  // the reader must release.
  if (prop->CallerFrees) Free(*wrapper);
  return text;
}

TEST(ColourRows, OfEveryGeometryClassRefuseAComponentOutsideZeroToOneNamingTheRow) {
  int rows = 0;
  for (TClass cls : ClassAssembly().GetDescendants(TGeomObject::StaticClass())) {
    if (!cls->CanCreate()) continue;
    TObject* object = nullptr;
    try {
      object = cls->Create();
    } catch (const std::exception&) {
      // A class whose constructor throws is passed over; the row count at the end keeps the test
      // from passing if none could be made.
      continue;
    }
    if (!object) continue;
    for (PPropInfo prop : cls->GetPropList()) {
      if (prop->PropType()->Kind != tkClass || prop->PropType()->Name != "TRGBWrapper" || !prop->Writable()) continue;
      SCOPED_TRACE(cls->ClassName + "." + prop->Name);
      ++rows;
      // Read once for all five texts, so a change left by any of them shows up in the comparisons
      // that follow.
      const std::string before = ColourRowText(*object, prop);
      // Each text has one component out of range, in varying positions: [0:0:1.5] fails only by
      // its third, [-0.001:0:0] only by its first.
      for (const char* typed : {"[NaN:0:0]", "[0:INF:0]", "[0:0:1.5]", "[-0.001:0:0]", "[1e308:1:1]"}) {
        SCOPED_TRACE(typed);
        std::string refusal;
        try {
          // A refusal may come back as false with a text or as an exception. False without a text
          // becomes "refused", which still fails the naming check but tells a silent refusal from
          // a colour that was taken.
          if (!SetPropertyText(object, prop->Name, typed, refusal) && refusal.empty()) refusal = "refused";
        } catch (const std::exception& e) {
          refusal = e.what();
        }
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the row's name.
        EXPECT_EQ(refusal.rfind("\"" + prop->Name + "\" of \"", 0), 0u) << refusal;
        EXPECT_EQ(ColourRowText(*object, prop), before) << "the colour stays";
      }
      std::string error;
      // The control: a row that refused everything would pass the loop above. The 1 also shows
      // that the upper bound is included.
      EXPECT_TRUE(SetPropertyText(object, prop->Name, "[0.25:0.5:1]", error)) << error;
    }
    // The objects it generated are a model's to free, and here there is none.
    TGeomObjectArray all{AsClass<TGeomObject>(object)};
    // Adds what the object generated to the array, so one call destroys the object together with
    // its dependants.
    AddGeneratedObjects(all);
    std::string errors;
    EXPECT_TRUE(DestroyLinkedGeomObjects(all, errors)) << errors;
  }
  EXPECT_GT(rows, 0);
}

// Counts matches by restarting one byte after each hit, so overlapping ones count too: "aa" occurs
// twice in "aaa".
std::size_t CountItems(const TBytes& bytes, const TBytes& item) {
  std::size_t n = 0;
  for (auto at = std::search(bytes.begin(), bytes.end(), item.begin(), item.end()); at != bytes.end();
       at = std::search(at + 1, bytes.end(), item.begin(), item.end()))
    ++n;
  return n;
}

using OlderColours = TModelSetTest;

// An older release saved any colour typed: every record opens, its colours within 0..1.
TEST_F(OlderColours, EveryModelFileOpensWithEveryRecordWhateverColourItHolds) {
  const TModelSet set = WriteModelSet();
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f,
                           1.5f, std::numeric_limits<float>::max()};
  int opened = 0;
  for (const std::string& path : set.Models) {
    const TBytes good = veltra::testing::FileBytes(path);
    // Counted in the undamaged file, as the number the rewritten file must still hold.
    const std::size_t records = CountItems(good, test::StringItem("_ENDOFD_"));
    const std::string extension = std::filesystem::path(path).extension().string();
    for (const char* key : {"PColor", "LColor", "FColor"}) {
      for (const float v : hostile) {
        TBytes bytes = good;
        const TBytes item = test::StringItem(key);
        bool put = false;
        for (auto at = std::search(bytes.begin(), bytes.end(), item.begin(), item.end()); at != bytes.end();
             at = std::search(at + 1, bytes.end(), item.begin(), item.end())) {
          // The offset just past the key. With a key item of n bytes found at p, the type tag is
          // read at p + n and the float is written at p + n + 8.
          const std::size_t tag = std::size_t(at - bytes.begin()) + item.size();
          // The same key may be followed by another kind of value, which must stay intact.
          if (std::string(bytes.begin() + std::ptrdiff_t(tag), bytes.begin() + std::ptrdiff_t(tag + 8)) != "_D_RGB__")
            continue;
          std::memcpy(bytes.data() + tag + 8, &v, sizeof v);
          put = true;
        }
        // A file without a colour under this key offers nothing to damage.
        if (!put) continue;
        SCOPED_TRACE(path + ": " + key + " " + std::to_string(v));
        const std::string old = Path("old" + extension);
        PutFileBytes(old, bytes);
        TBaseModel* read = nullptr;
        std::string error;
        ASSERT_TRUE(TBaseModel::LoadModelFromFile(old, read, error)) << error;
        ++opened;
        const TStringArray repairs = read->ReadRepairs();
        EXPECT_FALSE(repairs.empty());
        // A repair has to name its object; an empty name between the quotes would not tell the
        // user which one changed.
        for (const std::string& r : repairs) EXPECT_EQ(r.find(" of \"\""), std::string::npos) << r;
        const std::string again = Path("again" + extension);
        ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, again, read, error)) << error;
        EXPECT_EQ(CountItems(veltra::testing::FileBytes(again), test::StringItem("_ENDOFD_")), records);
        TBaseModel* reread = nullptr;
        // The second load shows that the repaired colours were saved, since a bad value written
        // back would be repaired again.
        ASSERT_TRUE(TBaseModel::LoadModelFromFile(again, reread, error)) << error;
        EXPECT_TRUE(reread->ReadRepairs().empty()) << "what was written reads as it is";
        TBaseModel::DestroyModel(reread, error);
      }
    }
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace veltra::testing

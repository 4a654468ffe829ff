// Every value typed into a row of a region, as the viewer's inspector applies it, is taken as typed
// or refused naming the region (the inspector's box names the row); nothing typed vanishes without a
// word, and a refusal leaves the region as it was. Every writable
// row of every region kind the viewer program registers, each made around a solid of a geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Analytics.h"
#include "BaseTypes.h"
#include "ClassTypes.h"
#include "Conversions.h"
#include "DialogTestKit.h"
#include "FCR.h"
#include "Geometry.Solids.h"
#include "HostileTexts.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "NumberParsing.h"
#include "ObjectInspector.h"
#include "Reflection.h"

namespace veltra::testing {
namespace {

std::string Folded(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The members of "[a,b,c]", a list of whole numbers; none for another text.
std::optional<std::set<long long>> Members(const std::string& text) {
  const std::string s = Folded(text);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return std::nullopt;
  std::set<long long> members;
  std::stringstream items(s.substr(1, s.size() - 2));
  for (std::string item; std::getline(items, item, ',');) {
    Int64 n = 0;
    if (!TryStrToInt64(item, n)) return std::nullopt;
    members.insert(n);
  }
  return members;
}

// Whether the row shows what was typed. A basis count is a request for at least that many
// functions: the region takes whole harmonic levels, so it may show more.
bool ShowsTyped(PPropInfo p, const std::string& typed, const std::string& shown) {
  switch (p->PropType()->Kind) {
    case tkInteger:
    case tkInt64: {
      Int64 a = 0, b = 0;
      if (!TryStrToInt64(typed, a) || !TryStrToInt64(shown, b)) return false;
      const bool count = p->Name == "TN" || p->Name == "EN" || p->Name == "UN";
      return count ? b >= a : a == b;
    }
    case tkFloat: {
      double a = 0, b = 0;
      return TryStrToFloat(typed, a) && TryStrToFloat(shown, b) && std::abs(a - b) <= 1e-6 * std::abs(a);
    }
    case tkClass: {
      TVector a{}, b{};
      if (StrToVector(typed, a) && StrToVector(shown, b))
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 1e-9;
      const auto x = Members(typed), y = Members(shown);
      return x && y ? *x == *y : Folded(typed) == Folded(shown);
    }
    default:
      return Folded(typed) == Folded(shown);
  }
}

class EveryRegionRow : public ::testing::Test {
 protected:
  void SetUp() override {
    geometry = new TGeometryModel;
    geometry->Create(translator);
    std::string error;
    ASSERT_NE(geometry->CreateCustomParametricSolid("Box1", "TParametricParallelepiped", "Steel", {"1", "1", "1"}, error),
              nullptr)
        << error;
    TGeomObject* box = nullptr;
    ASSERT_TRUE(geometry->TryFindObject("Box1", TGeomBasic::gbSolid, box, error)) << error;
    target = static_cast<TBaseSolid*>(box);
    regions = NewObject<TFictitiousModel>();
    regions->SetGeometry(geometry);
  }
  void TearDown() override {
    TBaseModel* r = regions;
    TBaseModel* g = geometry;
    std::string ignored;
    TBaseModel::DestroyModel(r, ignored);
    TBaseModel::DestroyModel(g, ignored);
    Free(translator);
  }

  TTranslator* translator = NewObject<TTranslator>();
  TGeometryModel* geometry = nullptr;
  TFictitiousModel* regions = nullptr;
  TBaseSolid* target = nullptr;
};

TEST_F(EveryRegionRow, TakesATypedValueAsTypedOrRefusesItNamingTheRowAndTheRegion) {
  TScriptedPrompts prompts;
  // A text a compound row cannot take opens the row's editor in its place, which closes unchanged.
  TModalScript modals;
  // Texts of the row's own kind, and one of no kind at all.
  const auto textsFor = [](TTypeKind kind) -> std::vector<std::string> {
    switch (kind) {
      case tkInteger:
      case tkInt64: return {"5", "-1", "0", "2", "abc"};
      case tkFloat: return {"0.001", "2", "-1", "abc"};
      case tkEnumeration: return {"Fine", "True", "False", "Coarse", "abc"};
      case tkClass: return {"[0,5,9]", "[0]", "[]", "[0,1,2,3]", "[1:2:3]", "Box1", "abc", "5"};
      default: return {"Box1", "abc", "Region 7"};
    }
  };
  std::vector<std::string> faults;
  int made = 0, driven = 0;
  for (TClass cls : ClassAssembly().GetDescendants(TObject::StaticClass())) {
    if (!cls->InheritsFrom(TFictitiousRegion::StaticClass()) || !cls->CanCreate()) continue;
    // Seen from the box's middle the box meets the focal ring of a torus; from beside it, it does not.
    TFictitiousRegion* region = nullptr;
    std::string error;
    for (const TStringVector& centre : {TStringVector{"0.5", "0.5", "0.5"}, TStringVector{"-2", "0.5", "0.5"}})
      if (!region)
        region = regions->CreateFCR(target, cls, "Region" + std::to_string(made), centre, {"0", "0", "0"}, error);
    if (!region) {
      faults.push_back(cls->ClassName + " is not made: " + error);
      continue;
    }
    ++made;
    TObjectData data;
    data.SetSource(region);
    for (int row = 0; row < data.GetPropertiesNumber(); ++row) {
      TItemProp item;
      data.GetPropertyEditor(row, item);
      if (item.ReadOnly) continue;
      const PPropInfo p = data.Properties()[row];
      for (const std::string& text : textsFor(p->PropType()->Kind)) {
        ++driven;
        const std::string where = cls->ClassName + "." + p->Name + " <- '" + text + "': ";
        const TWrittenObject before = WriteObject(region);
        const std::string shownBefore = data.GetPropertyValue(row);
        std::string refusal;
        bool refused = false;
        try {
          data.SetPropertyValue(row, text);
        } catch (const std::exception& e) {
          refused = true;
          refusal = e.what();
        }
        data.ReFreshPropertiesValues();
        const std::string shown = data.GetPropertyValue(row);
        if (refused) {
          // A text that is no value of the row's kind at all is told as such, naming the text.
          const bool notANumber = refusal.rfind("'" + text + "' is not a valid", 0) == 0 ||
                                  refusal == "Invalid property element: " + text;
          // A name another region holds is refused naming that name.
          const bool namesIt = refusal.find("\"" + region->Name() + "\"") != std::string::npos ||
                               (p->Name == "Name" && refusal.find("\"" + text + "\"") != std::string::npos);
          if (!notANumber && !namesIt)
            faults.push_back(where + "refused without naming the region: " + refusal);
          if (WriteObject(region).Bytes != before.Bytes) faults.push_back(where + "refused, yet the region changed");
          if (shown != shownBefore) faults.push_back(where + "refused, yet the row shows " + shown);
        } else if (!ShowsTyped(p, text, shown)) {
          faults.push_back(where + "taken without a word, the row shows '" + shown + "'");
        }
      }
    }
  }
  std::printf("[ rows     ] %d region kinds made, %d texts typed\n", made, driven);
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
}  // namespace veltra::testing

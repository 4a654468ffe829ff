// What a value must keep to leave its model whole, as every class declares it with its properties (a
// name that is its own in its model, a direction of usable length, a reference to an object its model
// holds), driven over every registered class that declares one: a value that breaks it is refused with
// a message and changes nothing; a good one is taken, and the model saves and opens again with the
// value and every reference found. The setters a program calls with a reference judge it as the row. The measuring objects of a small meshed problem still solve after
// every good value. A class whose rows need such a declaration and lack it fails the first test.

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <unistd.h>

#include "BaseWrappers.h"
#include "Boundary.h"
#include "ClassTypes.h"
#include "Conversions.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.LineSurfaces.h"
#include "ModelHolders.h"
#include "Geometry.Lines.h"
#include "Geometry.LinesOnSurfaces.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Points.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Geometry.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Measuring.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Reflection.h"
#include "Results.Base.h"
#include "SampleModels.h"
#include "photrak.h"

namespace veltra::testing {
namespace {

// The classes whose objects refer to geometry objects that their model must hold, and those whose
// objects a model holds by name (a name breaking the rule must be refused there).
std::vector<TClass> ReferringKinds() {
  return {TBasePoint::StaticClass(), TBaseLine::StaticClass(),  TBaseSurface::StaticClass(),
          TBaseSolid::StaticClass(), TObjective::StaticClass(), TBaseBoundaryElements::StaticClass()};
}
std::vector<TClass> NamedKinds() {
  std::vector<TClass> kinds = ReferringKinds();
  kinds.back() = TBaseSurfaceBoundaryElements::StaticClass();  // the meshes the commands make
  kinds.push_back(TBaseResult::StaticClass());
  kinds.push_back(TBaseMaterial::StaticClass());
  return kinds;
}

bool InheritsFromAny(TClass cls, const std::vector<TClass>& kinds) {
  for (TClass kind : kinds)
    if (cls->InheritsFrom(kind)) return true;
  return false;
}

bool IsDirectionRow(PPropInfo p) {
  const std::string& type = p->PropType()->Name;
  return p->Name.find("Direction") != std::string::npos && (type == "TVectorWrapper" || type == "TVector");
}

bool IsGeometryReferenceRow(PPropInfo p) {
  const PTypeInfo type = p->PropType();
  return p->Writable() && !p->CallerFrees && type->Kind == tkClass && type->ClassType &&
         type->ClassType->InheritsFrom(TGeomObject::StaticClass());
}

TEST(PropertyInvariants, EveryRowWhoseMeaningNeedsOneDeclaresIt) {
  int named = 0, directions = 0, references = 0;
  for (TClass cls : ClassAssembly().GetDescendants(TObject::StaticClass())) {
    const bool namedKind = InheritsFromAny(cls, NamedKinds());
    const bool referring = InheritsFromAny(cls, ReferringKinds());
    for (PPropInfo p : cls->GetPropList()) {
      SCOPED_TRACE(cls->ClassName + "." + p->Name);
      if (namedKind && p->Name == "Name") {
        ++named;
        EXPECT_TRUE(p->Invariants.Contains(piUniqueName)) << "a name that must be its own in the model";
      }
      if (IsDirectionRow(p)) {
        ++directions;
        EXPECT_TRUE(p->Invariants.Contains(piDirection)) << "a direction that needs a length";
      }
      if (referring && IsGeometryReferenceRow(p)) {
        ++references;
        EXPECT_TRUE(p->Invariants.Contains(piResolves)) << "a reference that must resolve when the file opens";
      }
    }
  }
  EXPECT_GT(named, 0);
  EXPECT_GT(directions, 0);
  EXPECT_GT(references, 0);
}

// ---------------------------------------------------------------------------------------------
// Rows driven inside the models of ModelHolders.h

// What the inspector shows of a row; a compound value by its text.
std::string RowText(TObject* object, PPropInfo p) {
  try {
    if (p->PropType()->Kind != tkClass) return GetPropText(object, p);
    TObject* value = GetObjectProp(object, p);
    std::string text = value ? ObjectCaption(*value) : "nil";
    if (p->CallerFrees && value) {
      if (PPropInfo shown = GetPropInfo(value, "StringValue")) text = GetStrProp(value, shown);
      Free(value);
    }
    return text;
  } catch (const std::exception&) {
    return "(unreadable)";
  }
}

std::vector<std::string> Rows(TObject* object) {
  std::vector<std::string> rows;
  for (PPropInfo p : GetPropList(object))
    if (p->Readable()) rows.push_back(p->Name + "=" + RowText(object, p));
  return rows;
}

// The refusal's text, "" when the value is taken.
std::string Refusal(TObject* object, PPropInfo p, const TValue& value) {
  try {
    SetPropValue(object, p, value);
    return {};
  } catch (const std::exception& e) {
    return std::string("refused: ") + e.what();
  }
}

TObject* Named(const TObjectArray& objects, TClass cls, const std::string& name) {
  for (TObject* o : objects)
    if (o && o->ClassType() == cls && ObjectCaption(*o) == name) return o;
  return nullptr;
}

// A value that breaks the invariant, as the case names it.
struct TBadValue {
  std::string Case;
  TValue Value;
};

// A vector row takes a vector, or a wrapper holding one (which the caller frees).
TValue VectorValue(PPropInfo p, const TVector& v, std::vector<TLoose>& keep) {
  if (p->PropType()->Kind != tkClass) return TValue(std::any(v));
  auto* wrapper = NewObject<TVectorWrapper>();
  wrapper->SetValue(v);
  keep.emplace_back(wrapper, &FreeLoose);
  return TValue(static_cast<TObject*>(wrapper));
}

class PropertyInvariantsOfEveryClass : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("veltra_invariants_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

TEST_F(PropertyInvariantsOfEveryClass, RefuseWhatBreaksThemAndTakeWhatLeavesTheModelOpeningWithEveryReference) {
  int declared = 0, driven = 0;
  std::vector<std::string> faults;
  for (TClass cls : ClassAssembly().GetDescendants(TObject::StaticClass())) {
    if (!cls->CanCreate()) continue;
    for (PPropInfo p : cls->GetPropList()) {
      if (p->Invariants.Empty() || !p->Writable()) continue;
      ++declared;
      const std::string where = cls->ClassName + "." + p->Name + ": ";
      std::unique_ptr<THolder> holder = HolderOf(cls, (dir / (cls->ClassName + ".model")).string());
      if (!holder) {
        faults.push_back(where + "no model here holds two objects of the class to judge the row in");
        continue;
      }
      TObject* object = holder->First();
      std::vector<TLoose> keep;

      std::unique_ptr<THolder> another;
      std::vector<TBadValue> bad;
      TValue good;
      std::string goodText;
      if (p->Invariants.Contains(piUniqueName)) {
        const std::string other = ObjectCaption(*holder->Second());
        bad = {{"another object's name", TValue(other)},
               {"no name", TValue(std::string())},
               {"end blanks", TValue(std::string(" x "))},
               {"two lines", TValue(std::string("x\ny"))}};
        goodText = ObjectCaption(*object) + " renamed";
        good = TValue(goodText);
      } else if (p->Invariants.Contains(piDirection)) {
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
        const std::pair<const char*, TVector> vectors[] = {{"zero", {0, 0, 0}},
                                                           {"overflowing", {1e200, 0, 0}},
                                                           {"underflowing", {1e-200, 0, 0}},
                                                           {"NaN", {nan, 0, 1}},
                                                           {"infinite", {0, inf, 0}}};
        for (const auto& [name, v] : vectors) bad.push_back({name, VectorValue(p, v, keep)});
        good = VectorValue(p, {0, 0, -2}, keep);
      } else if (p->Invariants.Contains(piResolves)) {
        const TClass referred = p->PropType()->ClassType;
        const std::vector<TObject*> held = holder->Held(referred);
        // An object the model holds none of: one of the same class in no model, and one of another
        // model of the same kind.
        another = HolderOf(cls, (dir / "another.model").string());
        const std::vector<TObject*> elsewhere = another ? another->Held(referred) : std::vector<TObject*>{};
        if (held.empty() || elsewhere.empty()) {
          faults.push_back(where + "the model holds nothing of " + referred->ClassName + " to refer to");
          continue;
        }
        TObject* loose = held.front()->ClassType()->Create();
        keep.emplace_back(loose, &FreeLoose);
        bad = {{"an object of no model", TValue(loose)}, {"an object of another model", TValue(elsewhere.front())}};
        TObject* before = GetObjectProp(object, p);
        TObject* target = held.back() == before && held.size() > 1 ? held.front() : held.back();
        goodText = ObjectCaption(*target);
        good = TValue(target);
      }
      for (const TBadValue& b : bad) {
        ++driven;
        const std::vector<std::string> rows = Rows(object);
        const std::string refusal = Refusal(object, p, b.Value);
        if (refusal.empty()) {
          faults.push_back(where + b.Case + " taken");
          continue;
        }
        // A name's refusal speaks of the name or shows it; any other names the row.
        if (p->Invariants.Contains(piUniqueName)
                ? refusal.find("name") == std::string::npos &&
                      refusal.find(std::get<std::string>(b.Value)) == std::string::npos
                : refusal.find(p->Name) == std::string::npos)
          faults.push_back(where + b.Case + " " + refusal + " (says not what)");
        if (Rows(object) != rows) faults.push_back(where + b.Case + " refused, yet a row changed");
      }

      ++driven;
      const std::string refusal = Refusal(object, p, good);
      if (!refusal.empty()) {
        faults.push_back(where + "a good value " + refusal);
        continue;
      }
      const std::string shown = RowText(object, p);
      const std::string name = ObjectCaption(*object);
      TObjectArray reopened;
      std::string error;
      if (!holder->Reopen(reopened, error)) {
        faults.push_back(where + "taken, then the model does not open again whole: " + error);
        continue;
      }
      TObject* back = Named(reopened, cls, name);
      if (!back) faults.push_back(where + "taken, then the model opens without \"" + name + "\"");
      else if (RowText(back, p) != shown)
        faults.push_back(where + "taken as " + shown + ", opened as " + RowText(back, p));
      else if (!goodText.empty() && shown != goodText)
        faults.push_back(where + "taken as " + shown + " for " + goodText);
    }
  }
  std::printf("[ rows     ] %d with an invariant; %d values driven\n", declared, driven);
  EXPECT_GT(driven, 0);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << [&] {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
  }();
}

// The setters a program calls with a reference, row by row: each must judge it as the row does.
struct TCodeSetter {
  TClass Class;  // and its descendants
  const char* Row;
  const char* Call;
  std::function<void(TObject& object, TObject* value)> Set;
};

template <class T, class V>
std::function<void(TObject&, TObject*)> Calling(void (T::*setter)(V*)) {
  return [setter](TObject& o, TObject* v) { (static_cast<T&>(o).*setter)(static_cast<V*>(v)); };
}

std::vector<TCodeSetter> CodeSetters() {
  const auto line = [](int index) {
    return [index](TObject& o, TObject* v) { static_cast<TFourLineSurface&>(o).SetLine(index, static_cast<TBaseLine*>(v)); };
  };
  return {
      {TPointAtLine::StaticClass(), "TargetLine", "SetTargetLine", Calling(&TPointAtLine::SetTargetLine)},
      {TStraightLine::StaticClass(), "BeginPoint", "SetBeginPoint", Calling(&TStraightLine::SetBeginPoint)},
      {TStraightLine::StaticClass(), "EndPoint", "SetEndPoint", Calling(&TStraightLine::SetEndPoint)},
      {TStraightLine::StaticClass(), "BeginPoint", "SetPoints",
       [](TObject& o, TObject* v) {
         auto& l = static_cast<TStraightLine&>(o);
         l.SetPoints(static_cast<TBasePoint*>(v), l.EndPoint());
       }},
      {TStraightLine::StaticClass(), "EndPoint", "SetPoints",
       [](TObject& o, TObject* v) {
         auto& l = static_cast<TStraightLine&>(o);
         l.SetPoints(l.BeginPoint(), static_cast<TBasePoint*>(v));
       }},
      {TExtrudedSurface::StaticClass(), "Extruded", "SetExtruded", Calling(&TExtrudedSurface::SetExtruded)},
      {TExtrudedSurface::StaticClass(), "Directive", "SetDirective", Calling(&TExtrudedSurface::SetDirective)},
      {TTwoLineSurface::StaticClass(), "LineBegin", "SetLineBegin", Calling(&TTwoLineSurface::SetLineBegin)},
      {TTwoLineSurface::StaticClass(), "LineEnd", "SetLineEnd", Calling(&TTwoLineSurface::SetLineEnd)},
      {TFourLineSurface::StaticClass(), "LineLeft", "SetLine(1)", line(1)},
      {TFourLineSurface::StaticClass(), "LineRight", "SetLine(2)", line(2)},
      {TFourLineSurface::StaticClass(), "LineTop", "SetLine(3)", line(3)},
      {TFourLineSurface::StaticClass(), "LineBottom", "SetLine(4)", line(4)},
      {TLineOnSurface::StaticClass(), "Target", "SetTarget", Calling(&TLineOnSurface::SetTarget)},
      {TBaseSurfaceBoundaryElements::StaticClass(), "TargetSurface", "SetTargetSurface",
       Calling(&TBaseSurfaceBoundaryElements::SetTargetSurface)},
      {TSource::StaticClass(), "Original", "SetOriginal", Calling(&TSource::SetOriginal)},
      {TDetector::StaticClass(), "Target", "SetTarget", Calling(&TDetector::SetTarget)},
      // The binding both call is public: it judges as they do.
      {TSource::StaticClass(), "Original", "SetObjective", Calling(&TObjective::SetObjective)},
      {TDetector::StaticClass(), "Target", "SetObjective", Calling(&TObjective::SetObjective)},
  };
}

// A program that calls the setter of a reference row is held to the row's rule: an object of no
// model, or of another model, is refused naming the row, and nothing changes; an object of the
// model is taken. Every reference row of every class has its setters in the table.
TEST_F(PropertyInvariantsOfEveryClass, ASetterCalledFromCodeJudgesAReferenceAsItsRowDoes) {
  const std::vector<TCodeSetter> setters = CodeSetters();
  int rows = 0;
  std::vector<std::string> faults;
  for (TClass cls : ClassAssembly().GetDescendants(TObject::StaticClass())) {
    if (!cls->CanCreate()) continue;
    for (PPropInfo p : cls->GetPropList()) {
      if (!p->Invariants.Contains(piResolves) || !p->Writable()) continue;
      ++rows;
      const std::string where = cls->ClassName + "." + p->Name;
      std::vector<const TCodeSetter*> own;
      for (const TCodeSetter& s : setters)
        if (cls->InheritsFrom(s.Class) && p->Name == s.Row) own.push_back(&s);
      if (own.empty()) faults.push_back(where + ": no setter of the row in the table");
      for (const TCodeSetter* setter : own) {
        const std::string call = where + " through " + setter->Call + ": ";
        std::unique_ptr<THolder> holder = HolderOf(cls, (dir / (cls->ClassName + ".model")).string());
        std::unique_ptr<THolder> another = HolderOf(cls, (dir / "another.model").string());
        if (!holder || !another) {
          faults.push_back(call + "no model here holds two objects of the class");
          continue;
        }
        const TClass referred = p->PropType()->ClassType;
        const std::vector<TObject*> held = holder->Held(referred);
        const std::vector<TObject*> elsewhere = another->Held(referred);
        if (held.empty() || elsewhere.empty()) {
          faults.push_back(call + "nothing of " + referred->ClassName + " to refer to");
          continue;
        }
        TObject* object = holder->First();
        TLoose loose(held.front()->ClassType()->Create(), &FreeLoose);
        for (const TBadValue& bad : {TBadValue{"an object of no model", TValue(loose.get())},
                                     TBadValue{"an object of another model", TValue(elsewhere.front())}}) {
          const std::vector<std::string> before = Rows(object);
          try {
            setter->Set(*object, std::get<TObject*>(bad.Value));
            faults.push_back(call + bad.Case + " taken");
          } catch (const std::exception& e) {
            if (std::string(e.what()).find(p->Name) == std::string::npos)
              faults.push_back(call + bad.Case + " refused as \"" + e.what() + "\" (says not what)");
          }
          if (Rows(object) != before) faults.push_back(call + bad.Case + " refused, yet a row changed");
        }
        TObject* current = GetObjectProp(object, p);
        TObject* target = held.back() == current && held.size() > 1 ? held.front() : held.back();
        try {
          setter->Set(*object, target);
          if (GetObjectProp(object, p) != target) faults.push_back(call + "an object of the model not set");
        } catch (const std::exception& e) {
          faults.push_back(call + "an object of the model refused: " + e.what());
        }
      }
    }
  }
  EXPECT_GT(rows, 0);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << [&] {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
  }();
}

// The measuring objects of a small meshed problem, given a good value of every row that declares an
// invariant (a new name, a new axis for a collimated source, a solid nothing stands on), still open
// from their file with every solid found, and the problem solves.
class PropertyInvariantsOfAProblem : public TGammaSceneTest {};

TEST_F(PropertyInvariantsOfAProblem, AfterAGoodValueOfEveryRowTheMeasuringObjectsOpenAgainAndTheProblemSolves) {
  MakeScene();
  TMeasuringModel* measuring = problem->MeasuringModel();
  ASSERT_EQ(measuring->SourceCount(), 1);
  ASSERT_EQ(measuring->DetectorCount(), 1);
  measuring->Sources()[0]->SetCollimationAngle2(0.5);
  const auto standsOn = [&](const TGeomObject* solid) {
    for (TSource* s : measuring->Sources())
      if (s->Original() == solid) return true;
    for (TDetector* d : measuring->Detectors())
      if (d->Target() == solid) return true;
    return false;
  };
  struct TTaken {
    TClass Class;
    std::string Name;
    std::string Row;
    std::string Shown;
  };
  std::vector<TTaken> taken;
  TObjectArray objects(measuring->Sources().begin(), measuring->Sources().end());
  objects.insert(objects.end(), measuring->Detectors().begin(), measuring->Detectors().end());
  std::vector<TLoose> keep;
  for (TObject* o : objects) {
    for (PPropInfo p : GetPropList(o)) {
      if (p->Invariants.Empty() || !p->Writable()) continue;
      SCOPED_TRACE(o->ClassName() + "." + p->Name);
      TValue good;
      if (p->Invariants.Contains(piUniqueName)) {
        good = TValue(ObjectCaption(*o) + " renamed");
      } else if (p->Invariants.Contains(piDirection)) {
        good = VectorValue(p, {0, 0, 2}, keep);
      } else if (p->Invariants.Contains(piResolves)) {
        for (TObject* solid : OfClass(problem->GeometryModel()->Objects(), p->PropType()->ClassType, nullptr))
          if (!standsOn(static_cast<TGeomObject*>(solid))) good = TValue(solid);
        ASSERT_NE(std::get_if<TObject*>(&good), nullptr) << "a solid nothing stands on";
      }
      ASSERT_EQ(Refusal(o, p, good), "");
      taken.push_back({o->ClassType(), ObjectCaption(*o), p->Name, RowText(o, p)});
    }
  }
  ASSERT_FALSE(taken.empty());

  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  ASSERT_TRUE(problem->LoadMeasuringModel());
  measuring = problem->MeasuringModel();
  TObjectArray opened(measuring->Sources().begin(), measuring->Sources().end());
  opened.insert(opened.end(), measuring->Detectors().begin(), measuring->Detectors().end());
  for (const TTaken& t : taken) {
    SCOPED_TRACE(t.Name + "." + t.Row);
    TObject* back = Named(opened, t.Class, t.Name);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RowText(back, GetPropInfo(back, t.Row)), t.Shown);
  }

  problem->SetTotalGammaCount(2000);
  problem->SetStepGammaCount(1000);
  const std::size_t mark = Mark();
  ASSERT_TRUE(problem->Solve()) << problem->SolutionRefusal();
  EXPECT_EQ(Entries(mark).back(), "Information : Problem \"Scene\" : ...SOLUTION SUCCEEDED.");
  EXPECT_EQ(Spectra(mark).size(), 1u) << "the one detector's spectra";
}

// The source's energy row declares the range the engine's tables cover, as the engine takes an
// energy: truncated to whole electronvolts, from its least to its greatest. A value outside is
// refused in the words the solve's set-up uses.
TEST(SourceEnergyRange, IsTheEnginesOwnAndRefusedInItsWords) {
  const PPropInfo energy = TSource::StaticClass()->FindProperty("Energy");
  ASSERT_NE(energy, nullptr);
  ASSERT_TRUE(energy->Range.has_value());
  const TPropertyRange& range = *energy->Range;
  EXPECT_EQ(range.OnRead, TOutOfRangeOnRead::Keep) << "a file an older release wrote opens as it was";
  auto* source = NewObject<TSource>();
  TLoose owned(source, &FreeLoose);
  const std::string name = source->Name();
  const double top = PHOTRAK_MAX_ENERGY;
  for (double e : {0.0, 0.5, std::nextafter(1.0, 0.0), 1.0, 1.5, 356000.0, top, top + 0.5,
                   std::nextafter(top + 1, 0.0), top + 1, 2 * top, -1.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    SCOPED_TRACE(e);
    const bool engineTakes =
        std::isfinite(e) && std::trunc(e) >= PHOTRAK_MIN_ENERGY && std::trunc(e) <= PHOTRAK_MAX_ENERGY;
    EXPECT_EQ(range.HoldsNumber(e), engineTakes);
    source->SetEnergy(662000);
    const std::string refusal = Refusal(source, energy, TValue(e));
    if (engineTakes) {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(source->Energy(), e);
    } else {
      EXPECT_EQ(refusal, "refused: Energy OUT OF RANGE for " + name + " : " + FloatToStr(e) +
                             " eV (the engine's tables cover 1 eV to 10 MeV)");
      EXPECT_EQ(source->Energy(), 662000);
    }
  }
}

}  // namespace
}  // namespace veltra::testing

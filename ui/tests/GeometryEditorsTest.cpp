// The editors of properties that refer to a geometry object of the current problem, used from
// inspector rows as a user would: the ellipsis opens the object dialog, a typed name picks.

#include <gtest/gtest.h>

#include <QListWidget>

#include <exception>
#include <memory>
#include <string>

#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Geometry.Surfaces.h"
#include "ObjectInspector.h"
#include "PropertyEditorUI.h"
#include "RunTimeErrors.h"
#include "UnitGeomObjectManager.h"
#include "Veltra.GeometryEditors.h"

namespace veltra {

// An owner of references to geometry objects (it does not own them).
class TPlacedThing : public TPersistent {
  VELTRA_CLASS(TPlacedThing, TPersistent)
 public:
  TBaseLine* Line = nullptr;
  TBaseSurface* Surface = nullptr;
  TGeomObject* Anything = nullptr;
  TBaseLine* GetLine() const { return Line; }
  void SetLine(TBaseLine* v) { Line = v; }
  TBaseSurface* GetSurface() const { return Surface; }
  void SetSurface(TBaseSurface* v) { Surface = v; }
  TGeomObject* GetAnything() const { return Anything; }
  void SetAnything(TGeomObject* v) { Anything = v; }
};
VELTRA_BEGIN_CLASS(TPlacedThing)
    .Property("Line", &TPlacedThing::GetLine, &TPlacedThing::SetLine)
    .Property("Surface", &TPlacedThing::GetSurface, &TPlacedThing::SetSurface)
    .Property("Anything", &TPlacedThing::GetAnything, &TPlacedThing::SetAnything)
VELTRA_END_CLASS

namespace {

using testing::TModalRun;
using testing::TModalScript;
using testing::TScriptedPrompts;

// A problem whose geometry holds the points "P1", "L" and the lines "L", "M", "L" (no surface),
// installed as the current problem for the test's lifetime.
class TGeometryProblem {
 public:
  TGeomObjectArray Objects;
  int Visualized = 0;

  TGeometryProblem() {
    RegisterGeometryClasses();
    for (const char* name : {"P1", "L"}) Add(NewGeomObject<TGlobalPoint>(), name);
    for (const char* name : {"L", "M", "L"}) Add(NewGeomObject<TStraightLine>(), name);
    fPrevious = CurrentProblemGeometry();
    Install(true);
  }
  ~TGeometryProblem() {
    CurrentProblemGeometry() = fPrevious;
    // The lines' end points are objects of their own, as a model would hold them.
    TGeomObjectArray all = Objects;
    AddGeneratedObjects(all);
    for (TGeomObject* o : all) Free(o);
  }
  void Install(bool exists) {
    CurrentProblemGeometry().ProblemExists = [exists] { return exists; };
    CurrentProblemGeometry().GetGeometryObjects = [this](TGeomBasic kind, TGeomObjectArray& found,
                                                         TVisualizeProcedure& visualize) {
      for (TGeomObject* o : Objects)
        if (kind == TGeomBasic::gbBase || GetClassGeomBasic(o->ClassType()) == kind) found.push_back(o);
      visualize = [this](TObject*, bool) { ++Visualized; };
      return static_cast<int>(found.size());
    };
  }
  TGeomObject* Line(int i) const { return Objects[std::size_t(2 + i)]; }

 private:
  void Add(TGeomObject* o, const char* name) {
    o->SetName(name);
    Objects.push_back(o);
  }
  TCurrentProblemGeometry fPrevious;
};

struct TEditorsRegistered {
  TEditorsRegistered() {
    ClearPropertyEditorRegistrations();
    RegisterUIEditors();
  }
  ~TEditorsRegistered() { ClearPropertyEditorRegistrations(); }
};

int Row(const TCustomObjectData& d, const std::string& name) {
  for (int i = 0; i < d.GetPropertiesNumber(); ++i)
    if (d.Properties()[i]->Name == name) return i;
  ADD_FAILURE() << "no row " << name;
  return -1;
}

class GeometryEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    fThing.reset(NewObject<TPlacedThing>());
    fData.SetSource(fThing.get());
    fData.SetSubobjectEditMode(soemRegisteredEdit);
  }
  TEditorsRegistered fRegistered;
  TGeometryProblem fProblem;
  std::unique_ptr<TPlacedThing> fThing;
  TObjectData fData;
  TModalScript fScript;
  TScriptedPrompts fPrompts;
};

TEST_F(GeometryEditors, NothingToChooseOpensNoDialog) {
  EXPECT_FALSE(fData.EditComplexProperty(Row(fData, "Surface"))) << "the geometry has no surface";
  fProblem.Install(false);
  EXPECT_FALSE(fData.EditComplexProperty(Row(fData, "Line"))) << "no current problem";
  CurrentProblemGeometry() = {};
  EXPECT_FALSE(fData.EditComplexProperty(Row(fData, "Line"))) << "no problem manager at all";
  EXPECT_EQ(fScript.Runs(), 0);
  EXPECT_EQ(fThing->Line, nullptr);
  EXPECT_TRUE(fPrompts.Records().empty());
}

TEST_F(GeometryEditors, DialogOffersTheKindAndWritesTheChosenObject) {
  const struct {
    const char* Row;
    const char* Caption;
    int Listed;
    int Choose;  // -1: confirm without a choice; -2: cancel
    bool Result;
  } cases[] = {
      {"Line", "Geom Objects (LINE)", 3, -2, false},
      {"Line", "Geom Objects (LINE)", 3, -1, false},
      {"Line", "Geom Objects (LINE)", 3, 1, true},
      {"Anything", "Geom Objects (BASE)", 5, 0, true},
  };
  for (const auto& c : cases) {
    fScript.Next([&](TModalRun& run) {
      auto& form = dynamic_cast<TFGeomObjectManager&>(run.Form());
      EXPECT_EQ(form.windowTitle().toStdString(), c.Caption);
      EXPECT_EQ(form.ListBoxObjects->count(), c.Listed);
      if (c.Choose == -2) {
        run.Press("ButtonCancel");
        return;
      }
      if (c.Choose >= 0) {
        TBoolArray selection(std::size_t(c.Listed), false);
        selection[std::size_t(c.Choose)] = true;
        form.SetSelection(selection);
      }
      run.Press("ButtonApply");
    });
    EXPECT_EQ(fData.EditComplexProperty(Row(fData, c.Row)), c.Result) << c.Row << " " << c.Choose;
  }
  EXPECT_EQ(fThing->Line, fProblem.Line(1));
  EXPECT_EQ(fThing->Anything, fProblem.Objects[0]);
  EXPECT_GT(fProblem.Visualized, 0) << "the model's procedure shows the selection";
  EXPECT_EQ(fScript.Runs(), 4);
  EXPECT_TRUE(fScript.Failures().empty());
}

TEST_F(GeometryEditors, SeveralSelectedObjectsAllGetTheChosenLine) {
  std::unique_ptr<TPlacedThing> a(NewObject<TPlacedThing>()), b(NewObject<TPlacedThing>()),
      c(NewObject<TPlacedThing>());
  TMultiObjectData multi;
  multi.SetSources({a.get(), b.get(), c.get()});
  multi.SetSelected({true, false, true});
  multi.SetSubobjectEditMode(soemRegisteredEdit);
  fScript.Next([](TModalRun& run) {
    dynamic_cast<TFGeomObjectManager&>(run.Form()).SetSelection({false, false, true});
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(multi.EditComplexProperty(Row(multi, "Line")));
  EXPECT_EQ(a->Line, fProblem.Line(2));
  EXPECT_EQ(b->Line, nullptr);
  EXPECT_EQ(c->Line, fProblem.Line(2));
  EXPECT_TRUE(fScript.Failures().empty());
}

TEST_F(GeometryEditors, TypedNamePicksTheLastObjectOfTheKind) {
  // A name that picks no line of the kind is refused naming the row and the object, which keeps its
  // line: a typed name never vanishes without a word.
  const struct {
    const char* Typed;
    int Expected;  // the line held afterwards, -1 for none
    bool Refused;
  } cases[] = {
      {"P1", -1, true},  // a point's name: only lines are searched
      {"L", 2, false},   // two lines of that name: the one added last
      {"M", 1, false},
      {"nothing of that name", 1, true},
      {"m", 1, true},  // names match exactly
  };
  for (const auto& c : cases) {
    std::string refusal;
    try {
      fData.SetPropertyValue(Row(fData, "Line"), c.Typed);
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    EXPECT_EQ(fThing->Line, c.Expected < 0 ? nullptr : fProblem.Line(c.Expected)) << c.Typed;
    EXPECT_EQ(refusal, c.Refused ? "\"Line\" of \"TPlacedThing\" does not take \"" + std::string(c.Typed) + "\"." : "")
        << c.Typed;
  }
  fProblem.Install(false);
  EXPECT_THROW(fData.SetPropertyValue(Row(fData, "Line"), "L"), ERangeError) << "no current problem";
  EXPECT_EQ(fThing->Line, fProblem.Line(1)) << "no current problem";
  EXPECT_TRUE(fPrompts.Records().empty()) << "nothing else is reported";
  EXPECT_EQ(fScript.Runs(), 0);
}

}  // namespace
}  // namespace veltra

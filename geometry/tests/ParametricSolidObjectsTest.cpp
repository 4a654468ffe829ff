/*
 * Runs gtest checks on solids built from named parameter texts, using two small test families and
 * the real block TParametricBlock. Creating a solid sets up its own coordinate system, evaluates
 * the value texts in its translator, then makes lines and faces as generated objects. Later
 * changes travel through a parameter wrapper and update those objects in place, which the counters
 * in TTestParametricSolid make visible. The tests also write solids to files and read them back.
 * Keep hands objects to the fixture, while wrappers from Parameters are freed by the test that
 * asked for them.
 */
#include <gtest/gtest.h>

#include "CoordinateSystems.h"
#include "GeomTestSupport.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Simples.h"

namespace veltra {

// A family for these tests: two parameters, a cylindrical system and one plane as its face, which
// records what the parameters were when the faces were made.
class TTestParametricSolid : public TCustomParametricSolid {
  VELTRA_CLASS(TTestParametricSolid, TCustomParametricSolid)

  int SurfacesMade = 0;
  int SurfaceUpdates = 0;
  // Starts at -1, a value no test here gives to b, so faces that were never made can be told from
  // faces made while b was still 0.
  TFloat BWhenMade = -1;

  TStringArray GetParameterNames() const override { return {"a", "b"}; }
  TStringArray GetDefaultValues() const override { return {"1", "2"}; }
  TClass LocalSystemClass() const override { return TCylindricalSystem::StaticClass(); }
  void UpdateSurfaces() override { ++SurfaceUpdates; }
  // The curves hold their own copy of the parameters, as the tests read them from the curve
  // itself, so new values have to be handed on here. With no lines made there is nothing to pass
  // to.
  void UpdateLines() override { PassParametersToLines(); }
  // One edge along the local first axis, a*l long, when asked for.
  bool WithLine = false;
  void MakeLines(TTranslator& translator, const TBaseSystem* system, TLineArray& lines) override {
    lines.clear();
    if (!WithLine) return;
    TStringArray names, values;
    // Names and values are read from the translator rather than from the defaults, so the curve
    // starts with what the solid was created with, for example a=2 and b=3.
    GetTranslatorParameters(translator, names, values);
    lines.push_back(NewGeomObject<TParametric3DCurve>(system, names, values, TStringVector{"a*l", "0", "0"}));
  }
  void MakeSurfaces(TTranslator& translator, const TBaseSystem* system, TSurfaceArray& surfaces) override {
    ++SurfacesMade;
    // Reads b at the moment of the call. If the faces were made before the value texts were
    // evaluated, the recorded number would not match the final one.
    BWhenMade = translator.GetVariableValues("b");
    surfaces = {NewGeomObject<TPlane>(system)};
  }
};

VELTRA_BEGIN_CLASS(TTestParametricSolid)
VELTRA_END_CLASS

// A family whose edge is a formula curve: a parameter change reaches the curve.
class TLinedParametricSolid : public TTestParametricSolid {
  VELTRA_CLASS(TLinedParametricSolid, TTestParametricSolid)
  void Create(const TBaseSystem* sys, const TStringArray& pvalues) override {
    // Must come before the inherited Create, because MakeLines runs during it and looks at this
    // flag. Set afterwards, the solid would be left without its edge.
    WithLine = true;
    TTestParametricSolid::Create(sys, pvalues);
  }
};

VELTRA_BEGIN_CLASS(TLinedParametricSolid)
VELTRA_END_CLASS


namespace {

using testing::GeomTest;

class ParametricSolidTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    // SetUp runs before every test, so these registrations are repeated within one program run.
    // Both families are registered, since tests write and read back solids of each.
    ClassAssembly().RegisterClass(TTestParametricSolid::StaticClass());
    ClassAssembly().RegisterClass(TLinedParametricSolid::StaticClass());
  }
  // A solid that frees its faces with it.
  TTestParametricSolid* NewSolid(const TBaseSystem* sys, const TStringArray& values) {
    auto* s = NewGeomObject<TTestParametricSolid>(sys, values);
    // The solid owns its generated faces from here on, so the fixture is given the solid alone and
    // not the faces.
    s->SetDestroyGenerated(true);
    return Keep(s);
  }
};

TEST_F(ParametricSolidTest, ConstructionSetsUpParametersAndSystemBeforeTheFaces) {
  TCartesianSystem* given = NewObject<TCartesianSystem>();
  given->SetTranslation({1, 2, 3});
  auto* s = NewSolid(given, {"2", "a*3"});
  // Freed straight after construction: the solid must have taken over the translation into its own
  // system, or the checks below would use a dead object.
  Free(given);

  // The own system is of the family's class and takes the given system's parameters.
  ASSERT_NE(s->LocalSystem(), nullptr);
  EXPECT_TRUE(s->LocalSystem()->Is<TCylindricalSystem>());
  EXPECT_EQ(s->LocalSystem()->Translation(), (TVector{1, 2, 3}));

  // The variables come from the virtual parameter names; a value may use the one before it.
  TStringArray names, values;
  GetTranslatorParameters(*s->Translator(), names, values);
  EXPECT_EQ(names, (TStringArray{"a", "b"}));
  // The text "a*3" is evaluated with a already set to 2, which gives 6. This works because a
  // stands before b in the list.
  EXPECT_EQ(s->Translator()->GetVariableValues("b"), 6);
  EXPECT_TRUE(s->LastTransError().empty());

  // The faces were made once, after the values, and are the solid's generated objects.
  EXPECT_EQ(s->SurfacesMade, 1);
  EXPECT_EQ(s->BWhenMade, 6);
  ASSERT_EQ(s->SurfaceNumber(), 1);
  EXPECT_EQ(s->GeneratedObjectsNumber(), 1);
  EXPECT_EQ(s->GetGeneratedObjects(0), s->GetSurfaces(0));
  EXPECT_EQ(s->GetSurfaces(0)->Generator(), s);
  EXPECT_TRUE(s->GetSurfaces(0)->LocalSystem()->Is<TCylindricalSystem>());
  EXPECT_EQ(s->Name(), "SOLID" + std::to_string(s->ID()));
}

TEST_F(ParametricSolidTest, WithoutASystemTheFamilyClassIsUsed) {
  auto* s = NewSolid(nullptr, {"1", "2"});
  ASSERT_NE(s->LocalSystem(), nullptr);
  EXPECT_TRUE(s->LocalSystem()->Is<TCylindricalSystem>());
}

TEST_F(ParametricSolidTest, FaultyValuesLeaveZerosAndAnErrorButTheFacesAreMade) {
  // The first case gives three values for two parameters, the second ends in an incomplete
  // formula. In both, even the good text "1" for a is not kept, so both variables read 0.
  const TStringArray cases[] = {{"1", "2", "3"}, {"1", "2+"}};
  for (const TStringArray& values : cases) {
    auto* s = NewSolid(nullptr, values);
    EXPECT_EQ(s->Translator()->GetVariableValues("a"), 0);
    EXPECT_EQ(s->Translator()->GetVariableValues("b"), 0);
    ASSERT_FALSE(s->LastTransError().empty());
    EXPECT_NE(s->Information().find("Last Translation Error = " + s->LastTransError()), std::string::npos);
    EXPECT_EQ(s->SurfaceNumber(), 1);
  }
}

TEST_F(ParametricSolidTest, ParametersWriterAppliesGoodItemsAndUpdatesTheFaces) {
  auto* s = NewSolid(nullptr, {"1", "2"});
  TParameterWrapper* w = s->Parameters();
  EXPECT_EQ(w->Index1(), 0);
  EXPECT_EQ(w->Index2(), 1);
  // The wrapper comes back as it was handed out, so no face update may be counted.
  s->SetParameters(w);
  EXPECT_EQ(s->SurfaceUpdates, 0) << "an unchanged wrapper changes nothing";

  // The items are judged one by one: a=5 is accepted, while "a+" cannot be translated and b stays
  // at 2.
  w->SetStringValue("a=5; b=a+;");
  ASSERT_TRUE(w->Changed());
  // Sets the wrapper through the property found by name, unlike the direct SetParameters call
  // above, so the published route is covered too. The wrapper still belongs to the test afterwards
  // and is freed on the next line.
  SetObjectProp(s, GetPropInfo(s, "Parameters"), w);
  Free(w);
  EXPECT_EQ(s->Translator()->GetVariableValues("a"), 5) << "good items are applied";
  EXPECT_EQ(s->Translator()->GetVariableValues("b"), 2) << "a faulty item keeps its value";
  EXPECT_FALSE(s->LastTransError().empty());
  EXPECT_EQ(s->SurfaceUpdates, 1);
  EXPECT_EQ(s->SurfacesMade, 1) << "faces are updated, not made again";
}

TEST_F(ParametricSolidTest, ReadingRestoresTranslatorAndFacesWithoutRegenerating) {
  auto* s = NewSolid(nullptr, {"2", "a*3"});
  const std::string first = PathOf("solid1"), second = PathOf("solid2");
  ASSERT_TRUE(WriteObjects(first, {s}));
  TGeomObjectArray read;
  std::string errors;
  ASSERT_TRUE(ReadObjects(first, read, &errors)) << errors;
  ASSERT_EQ(read.size(), 1u);
  auto* r = AsClass<TTestParametricSolid>(read[0]);
  ASSERT_NE(r, nullptr);
  r->SetDestroyGenerated(true);
  // The counter is a plain member that starts at 0 in the new object. A 1 here would mean that
  // reading had called MakeSurfaces.
  EXPECT_EQ(r->SurfacesMade, 0) << "faces come from the file";
  ASSERT_EQ(r->SurfaceNumber(), 1);
  EXPECT_EQ(r->GetSurfaces(0), r->GetGeneratedObjects(0));
  EXPECT_TRUE(r->GetSurfaces(0)->Is<TPlane>());
  ASSERT_NE(r->Translator(), nullptr);
  EXPECT_EQ(r->Translator()->GetVariableValues("b"), 6);
  ASSERT_TRUE(WriteObjects(second, read));
  // Writing the read solid again must give the same bytes, which also catches stored data that the
  // checks above do not look at.
  EXPECT_EQ(Bytes(first), Bytes(second));
}

TEST_F(ParametricSolidTest, ParameterChangesReachTheFormulaCurves) {
  auto* s = NewGeomObject<TLinedParametricSolid>(nullptr, TStringArray{"2", "3"});
  s->SetDestroyGenerated(true);
  Keep(s);
  ASSERT_EQ(s->Lines().size(), 1u);
  auto* curve = AsClass<TCustomParametric3DCurve>(s->Lines()[0]);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(s->GeneratedObjectsNumber(), 2) << "lines first, then faces";
  EXPECT_EQ(s->GetGeneratedObjects(0), curve);
  EXPECT_EQ(curve->Generator(), s);
  EXPECT_EQ(curve->GetParameterValues("a"), 2);

  TParameterWrapper* w = s->Parameters();
  // b is given its old value again, so a is the one that really changes, from 2 to 4.
  w->SetStringValue("a=4; b=3;");
  s->SetParameters(w);
  Free(w);
  EXPECT_EQ(curve->GetParameterValues("a"), 4);
  EXPECT_EQ(curve->GetParameterValues("b"), 3);
  // The curve's end (l = 1) in the cylindrical system lies at radius a.
  EXPECT_DOUBLE_EQ(curve->LocalPointAt(1)[0], 4);

  // Read back, the lines and faces are the generated objects of their kinds in file order.
  const std::string path = PathOf("lined");
  ASSERT_TRUE(WriteObjects(path, {s}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(path, read));
  auto* r = AsClass<TLinedParametricSolid>(read.at(0));
  ASSERT_NE(r, nullptr);
  r->SetDestroyGenerated(true);
  ASSERT_EQ(r->Lines().size(), 1u);
  EXPECT_EQ(r->Lines()[0], r->GetGeneratedObjects(0));
  ASSERT_EQ(r->SurfaceNumber(), 1);
  // The stored order is one line and then one face, so the face is generated object 1 and not 0.
  EXPECT_EQ(r->GetSurfaces(0), r->GetGeneratedObjects(1));
}

// ---- the block -----------------------------------------------------------------------------------

TVector Centre(TGeomObject* g) { return g->Center(); }

TEST_F(ParametricSolidTest, BlockMeasuresAndFollowsItsWidth) {
  auto* b = NewGeomObject<TParametricBlock>(nullptr, TStringArray{"1e-1", "2e-1", "3e-1"});
  b->SetDestroyGenerated(true);
  Keep(b);
  EXPECT_EQ(b->GetParameterNames(), (TStringArray{"WX", "WY", "WZ"}));
  EXPECT_EQ(b->ParameterCount(), 3);
  EXPECT_TRUE(b->LocalSystem()->Is<TCartesianSystem>());
  ASSERT_EQ(b->Lines().size(), 4u);
  ASSERT_EQ(b->SurfaceNumber(), 6);
  EXPECT_EQ(b->GeneratedObjectsNumber(), 10) << "four curves, then six faces";
  EXPECT_TRUE(b->LastTransError().empty()) << b->LastTransError();

  // The box 0.1 x 0.2 x 0.3: faces 0.02 + 0.06 + 0.03 twice.
  EXPECT_NEAR(b->Volume(), 0.006, 1e-12);
  EXPECT_NEAR(b->SurfaceArea(), 0.22, 1e-12);
  // The centre is half of each width, 0.1/2, 0.2/2 and 0.3/2, so the box starts at the origin of
  // its system and grows along the positive axes.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b->Center()[k], (TVector{0.05, 0.1, 0.15})[k], 1e-12) << k;

  // Centres are copied before the change, because the same lines and faces are updated in place
  // and their old positions would be lost.
  std::vector<TVector> lineCentres, faceCentres;
  for (TBaseLine* l : b->Lines()) lineCentres.push_back(Centre(l));
  for (int i = 0; i < 6; ++i) faceCentres.push_back(Centre(b->GetSurfaces(i)));

  TParameterWrapper* w = b->Parameters();
  // WY alone changes, from 0.2 to 0.4, so the volume doubles to 0.1 * 0.4 * 0.3 = 0.012.
  w->SetStringValue("WX=1e-1; WY=4e-1; WZ=3e-1;");
  b->SetParameters(w);
  Free(w);
  EXPECT_NEAR(b->Volume(), 0.012, 1e-12);

  const bool lineMoves[] = {false, true, true, false};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Centre(b->Lines()[std::size_t(i)]) != lineCentres[std::size_t(i)], lineMoves[i]) << "line " << i;
  // The face at second coordinate 0 keeps its centre. The opposite one moves from 0.2 to 0.4, and
  // the four between them move from 0.1 to 0.2, half the width.
  const bool faceMoves[] = {true, true, true, false, true, true};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Centre(b->GetSurfaces(i)) != faceCentres[std::size_t(i)], faceMoves[i]) << "face " << i;
}

TEST_F(ParametricSolidTest, BlockClassFunctionsNeedNoObject) {
  // The deleter releases the object through Free even when an ASSERT leaves the test early.
  std::unique_ptr<TObject, void (*)(TObject*)> bare(TParametricBlock::StaticClass()->NewBare(),
                                                     [](TObject* o) { Free(o); });
  auto* b = AsClass<TParametricBlock>(bare.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetParameterNames(), (TStringArray{"WX", "WY", "WZ"}));
  EXPECT_EQ(b->GetDefaultValues(), (TStringArray{"1e-1", "2e-1", "3e-1"}));
  EXPECT_EQ(b->LocalSystemClass(), TCartesianSystem::StaticClass());
  EXPECT_EQ(b->Translator(), nullptr) << "a bare block made nothing";
}

TEST_F(ParametricSolidTest, SolidsAreMadeByClassWithValueTexts) {
  // A class that is not a parametric solid and a null class both give a null result instead of an
  // object.
  EXPECT_EQ(CreateParametricSolid(TSolidBody::StaticClass(), nullptr, {}), nullptr);
  EXPECT_EQ(CreateParametricSolid(nullptr, nullptr, {}), nullptr);
  TBaseParametricSolid* s = CreateParametricSolid(FindGeomObjectClassByName("TParametricBlock"), nullptr,
                                                  {"1", "1", "1"});
  ASSERT_NE(s, nullptr);
  s->SetDestroyGenerated(true);
  Keep(s);
  EXPECT_NEAR(s->Volume(), 1, 1e-12);

  // Made by the registry alone, a family takes its default values.
  TObject* made = TParametricBlock::StaticClass()->Create();
  auto* b = Keep(AsClass<TParametricBlock>(made));
  ASSERT_NE(b, nullptr);
  b->SetDestroyGenerated(true);
  EXPECT_NEAR(b->Volume(), 0.006, 1e-12);
}

}  // namespace
}  // namespace veltra

/*
 * Tests a space curve described by three formula texts in the parameter l: its points, its
 * tangents in both calculation modes, its named parameters, its stored form and its answer to
 * unreadable input. The fixture builds curves from formulas, with an optional coordinate system
 * and parameters, and passes them to Keep. Expected values come mostly from closed forms, with
 * tight tolerances for analytic results and wider ones for finite differences. The storage tests
 * write objects, read them back and compare texts, modes or whole files byte by byte. Formula
 * surfaces, a line on a surface and an extruded surface join in where they share a rule with the
 * curve.
 */
#include "Geometry.ParametricCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <fstream>
#include <functional>
#include <numbers>

#include "ClassTypes.h"
#include "DamagedModelFiles.h"
#include "CoordinateSystems.Registry.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.LinesOnSurfaces.h"
#include "Geometry.ParametricLibraries.h"
#include "Geometry.ParametricSurfaces.h"
#include "IO.Untyped.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "VectorMath.h"

namespace veltra {
namespace {

using std::numbers::pi;
using testing::ExpectNear;

// As l goes from 0 to 1 the point runs once round the unit circle, so l = 0.25 is (0, 1, 0) and l
// = 0.5 is (-1, 0, 0).
const TStringVector Circle{"cos(2*Pi*l)", "sin(2*Pi*l)", "0"};

// Key names are stored as UTF-16 code units.
std::string Utf16(const std::string& ascii) {
  std::string s;
  // The braced list appends exactly two bytes, low byte first, so the zero byte is kept; a C
  // string would end at it. "l*2" becomes six bytes. This holds for ASCII input only.
  for (char ch : ascii) s += {ch, '\0'};
  return s;
}

TVector Negated(const TVector& v) { return {-v[0], -v[1], -v[2]}; }

// Curves here stand alone, without a model to free their marker points: each frees its own.
template <class T>
T* Alone(T* curve) {
  curve->SetDestroyGenerated(true);
  // Returning the pointer lets the call be nested inside Keep.
  return curve;
}

class ParametricCurvesTest : public testing::GeomTest {
 protected:
  TParametric3DCurve* NewCurve(const TStringVector& functions) {
    return Keep(Alone(NewGeomObject<TParametric3DCurve>(functions)));
  }
  // Names and values pair up by index. A null system is accepted, and the curve then reports its
  // system as "Cartesian".
  TParametric3DCurve* NewCurve(const TBaseSystem* sys, const TStringArray& names, const TStringArray& values,
                               const TStringVector& functions) {
    return Keep(Alone(NewGeomObject<TParametric3DCurve>(sys, names, values, functions)));
  }
};

TEST_F(ParametricCurvesTest, TheUnitCircle) {
  auto* c = NewCurve(Circle);
  EXPECT_EQ(c->LastTransError(), "");
  ExpectNear(c->PointAt(0), {1, 0, 0}, 1e-15);
  ExpectNear(c->PointAt(0.25), {0, 1, 0}, 1e-15);
  // d/dl (cos 2πl, sin 2πl, 0) at 0 is (0, 2π, 0).
  ExpectNear(c->TangentAt(0, false), {0, 2 * pi, 0}, 1e-12);
  // With true as the second argument the tangent has unit length: (0, 2π, 0) becomes (0, 1, 0).
  ExpectNear(c->TangentAt(0, true), {0, 1, 0}, 1e-15);
  // 25 chords, each subtending 2π/25 of the unit circle.
  EXPECT_NEAR(c->LineLength(), 50 * std::sin(pi / 25), 1e-12);
  // The derivative of a constant component is the bare text "0", with no Lame factor in it.
  EXPECT_EQ(c->Tangents()[2], "0");
  EXPECT_EQ(c->Name(), "Parametric3DCurve" + std::to_string(c->ID()));
}

TEST_F(ParametricCurvesTest, InversionRunsTheCurveBackwardsInBothTangentModes) {
  for (TCalculationType mode : {TCalculationType::ctAnalytical, TCalculationType::ctNumerical}) {
    SCOPED_TRACE(int(mode));
    // The parabola is not symmetric about l = 0.5, so a direction that was not inverted would show
    // in both points and tangents.
    auto* forward = NewCurve({"l", "l*l", "0"});
    auto* backward = NewCurve({"l", "l*l", "0"});
    forward->SetAttributeCalculation(mode);
    backward->SetAttributeCalculation(mode);
    backward->SetInvertedDirection(true);
    // Inversion maps t to l = 1 - t and flips the tangent: at t = 0.3 the point is (0.7, 0.49, 0)
    // and the tangent (-1, -1.4, 0). The values 0 and 1 cover the swapped ends.
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
      ExpectNear(backward->PointAt(t), forward->PointAt(1 - t), 1e-15);
      // Closed form of -(1, 2l, 0) at l = 1 - t; the finite difference is off by h in x2.
      ExpectNear(backward->TangentAt(t, false), {-1, -2 * (1 - t), 0}, 2e-4);
      // In numerical mode both sides carry a finite-difference error, each allowed 2e-4, so the
      // bound is twice that.
      ExpectNear(backward->TangentAt(t, false), Negated(forward->TangentAt(1 - t, false)), 4e-4);
    }
    TVectorArray tangents;
    backward->TangentsAt({0.0, 0.25}, tangents, false);
    ASSERT_EQ(tangents.size(), 2u);
    // t = 0.25 is l = 0.75, where (1, 1.5, 0) is negated. The array call has to apply the
    // inversion just as the single call does.
    ExpectNear(tangents[1], {-1, -1.5, 0}, 2e-4);
  }
}

TEST_F(ParametricCurvesTest, NumericalTangentsFollowTheAnalyticOnes) {
  auto* c = NewCurve(Circle);
  c->SetAttributeCalculation(TCalculationType::ctNumerical);
  // Numerical mode needs no derivative formulas, so the tangent texts are emptied and the
  // information text says "Numerical" in their place.
  EXPECT_EQ(c->Tangents(), EmptyStringVector);
  EXPECT_NE(c->Information().find("\rTangent Functions:Numerical"), std::string::npos);
  for (double l : {0.0, 0.1, 0.375, 0.9}) {
    const TVector exact{-2 * pi * std::sin(2 * pi * l), 2 * pi * std::cos(2 * pi * l), 0};
    // The error is measured against the curve's speed, 2π, so the bound amounts to one part in a
    // thousand.
    ExpectNear(c->TangentAt(l, false), exact, 1e-3 * 2 * pi);
  }
  c->SetAttributeCalculation(TCalculationType::ctAnalytical);
  // Going back to analytic mode has to derive the texts again, since the switch to numerical mode
  // dropped them.
  EXPECT_NE(c->Tangents()[0], "");
}

TEST_F(ParametricCurvesTest, AHelixInACylindricalSystemHasTheGlobalTangentOfItsClosedForm) {
  std::unique_ptr<TCylindricalSystem> cylindrical(NewObject<TCylindricalSystem>());
  // In this system the three functions are radius, angle and height: radius 1, angle 2πl and
  // height p*l, which reaches 0.5 at l = 1.
  auto* c = NewCurve(cylindrical.get(), {"p"}, {"0.5"}, {"1", "2*Pi*l", "p*l"});
  ASSERT_EQ(c->LastTransError(), "");
  for (double l : {0.0, 0.2, 0.55, 1.0}) {
    // Global helix (cos 2πl, sin 2πl, p l): the derivative needs the Lamé product r·dφ/dl.
    ExpectNear(c->PointAt(l), {std::cos(2 * pi * l), std::sin(2 * pi * l), 0.5 * l}, 1e-14);
    ExpectNear(c->TangentAt(l, false), {-2 * pi * std::sin(2 * pi * l), 2 * pi * std::cos(2 * pi * l), 0.5}, 1e-12);
  }
  c->SetAttributeCalculation(TCalculationType::ctNumerical);
  // The angle at l = 0.2 is 2π * 0.2 = 0.4π. The numerical tangent has to come out in global
  // coordinates too, here scaled to unit length.
  ExpectNear(c->TangentAt(0.2, true), NormalizedVector({-2 * pi * std::sin(0.4 * pi), 2 * pi * std::cos(0.4 * pi), 0.5}),
             1e-3);
}

TEST_F(ParametricCurvesTest, ARejectedFormulaChangesNothingUntilTheNextGoodOne) {
  auto* c = NewCurve(Circle);
  // Length and tangent texts are taken before the refusal, so that a half-applied formula would
  // show in the derived data as well as in the functions.
  const double length = c->LineLength();
  const TStringVector tangents = c->Tangents();

  // SetFunction and GetFunction count components from 1, while the vectors returned by Functions
  // and Tangents are indexed from 0.
  c->SetFunction(1, "cos(2*Pi*");
  EXPECT_NE(c->LastTransError(), "");
  EXPECT_EQ(c->Functions(), Circle);
  EXPECT_EQ(c->Tangents(), tangents);
  EXPECT_EQ(c->LineLength(), length);
  ExpectNear(c->PointAt(0), {1, 0, 0}, 1e-15);
  EXPECT_NE(c->Information().find("\rLast Translation Error = "), std::string::npos);

  // One unreadable text refuses the whole set: "l" and "0" could be translated, yet neither
  // replaces its old formula.
  c->SetFunctions({"l", "unknownName", "0"});
  EXPECT_NE(c->LastTransError(), "");
  EXPECT_EQ(c->Functions(), Circle);

  // A good formula clears the error and changes its own component alone: the circle now rises with
  // l, so l = 0.5 gives (-1, 0, 0.5).
  c->SetFunction(3, "l");
  EXPECT_EQ(c->LastTransError(), "");
  EXPECT_EQ(c->GetFunction(3), "l");
  ExpectNear(c->PointAt(0.5), {-1, 0, 0.5}, 1e-15);
  EXPECT_EQ(c->Information().find("Last Translation Error"), std::string::npos);
}

// A formula typed into a row of a curve, a surface or a line on a surface (the inspector's path)
// that the translator cannot read is refused naming the object and the row, with the translator's
// description; the object keeps its formula. Code keeps the quiet refusal above.
TEST_F(ParametricCurvesTest, AFormulaRowRefusesATextTheTranslatorCannotReadNamingTheObject) {
  auto* surface = Keep(NewGeomObject<TParametric3DSurface>(TStringVector{"u", "v", "0"}));
  surface->SetName("Sheet");
  auto* curve = NewCurve(Circle);
  curve->SetName("Ring");
  auto* line = Keep(NewGeomObject<TLineOnSurface>(static_cast<const TBaseSystem*>(nullptr), surface, TStringArray{},
                                                  TStringArray{}, "l", "0.5"));
  line->SetName("Track");
  // Each row names an object, one of its formula properties, a text to be refused and how the
  // message has to begin. The empty text counts as unreadable here.
  const struct {
    TGeomObject* object;
    const char* row;
    const char* bad;
    std::string refusal;  // the start of the message
  } cases[] = {
      {curve, "Function1", "cos(2*Pi*", "\"Function1\" of \"Ring\": Error in formula \"cos(2*Pi*\""},
      {curve, "Function3", "", "\"Function3\" of \"Ring\": Error in formula \"\""},
      {surface, "Function2", "unknownName", "\"Function2\" of \"Sheet\": Error in formula \"unknownName\""},
      {line, "L2Function", "l+", "\"L2Function\" of \"Track\": Error in formula \"l+\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " <- " + c.bad);
    PPropInfo row = GetPropInfo(c.object, c.row);
    ASSERT_NE(row, nullptr);
    // The text is read through the same property before and after the attempt, so a partly taken
    // formula would be noticed.
    const std::string before = GetPropText(c.object, row);
    try {
      SetPropText(c.object, row, c.bad);
      ADD_FAILURE() << "taken";
    } catch (const EConvertError& e) {
      const std::string message = e.what();
      // Only the start is compared, because the translator's own description follows it. The
      // length of the expected text sets how much is cut out.
      EXPECT_EQ(message.substr(0, c.refusal.size()), c.refusal);
    }
    EXPECT_EQ(GetPropText(c.object, row), before);
  }
  // The same path has to take a good text, which shows that the refusals above depend on the text
  // and not on the property.
  SetPropText(curve, GetPropInfo(curve, "Function3"), "l");
  EXPECT_EQ(curve->GetFunction(3), "l");
}

// A file may hold a formula the translator cannot read (a curve whose formulas were refused at its
// creation is saved with empty ones): it opens with that text, and saves again as it was.
TEST_F(ParametricCurvesTest, AStoredFormulaTheTranslatorCannotReadStillOpens) {
  // The parameter value "1/" cannot be translated, so the curve ends up with empty functions
  // although the circle's formulas are sound.
  auto* bare = NewCurve(static_cast<const TBaseSystem*>(nullptr), {"R"}, {"1/"}, Circle);
  ASSERT_EQ(bare->Functions(), EmptyStringVector) << "refused at its creation";
  auto* curve = NewCurve(TStringVector{"l*2", "0", "0"});
  ASSERT_TRUE(WriteObjects(PathOf("good.dat"), {bare, curve}));
  const std::vector<char> chars = Bytes(PathOf("good.dat"));
  test::TBytes bytes(chars.begin(), chars.end());
  // The bad text has the same length as the good one, so overwriting it in place shifts no byte
  // and leaves any stored length valid.
  const std::string good = Utf16("l*2"), bad = Utf16("l*(");
  const std::size_t at = test::FindBytes(bytes, test::TBytes(good.begin(), good.end()));
  // A position at or past the end means the text was not found; copying there would write outside
  // the buffer.
  ASSERT_LT(at, bytes.size());
  std::copy(bad.begin(), bad.end(), bytes.begin() + std::ptrdiff_t(at));
  {
    // The inner block closes the stream, so all bytes are in the file before ReadObjects opens it.
    std::ofstream out(PathOf("old.dat"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  TGeomObjectArray read;
  std::string errors;
  ASSERT_TRUE(ReadObjects(PathOf("old.dat"), read, &errors)) << errors;
  ASSERT_EQ(read.size(), 2u);
  for (TGeomObject* o : read) Alone(o);
  EXPECT_EQ(static_cast<TParametric3DCurve*>(read[0])->Functions(), EmptyStringVector);
  EXPECT_EQ(static_cast<TParametric3DCurve*>(read[1])->GetFunction(1), "l*(");
  ASSERT_TRUE(WriteObjects(PathOf("again.dat"), read));
  // Writing the objects again has to reproduce the patched bytes, the unreadable "l*(" included.
  EXPECT_EQ(Bytes(PathOf("again.dat")), std::vector<char>(bytes.begin(), bytes.end()));
}

TEST_F(ParametricCurvesTest, ParametersAndEquations) {
  auto* c = NewCurve(nullptr, {"R", "h"}, {"2", "Pi/4"}, {"R*cos(2*Pi*l)", "R*sin(2*Pi*l)", "h*l"});
  // The count includes the curve's own "l" at index 0; the given names follow in order, so "h" is
  // at index 2.
  EXPECT_EQ(c->ParameterCount(), 3);
  EXPECT_EQ(c->GetParameterNames(0), "l");
  EXPECT_EQ(c->GetParameterNames(2), "h");
  EXPECT_NEAR(c->GetParameterValues("h"), pi / 4, 1e-15);

  TStringVector funcs;
  TStringArray names, values;
  std::string lcs;
  c->GetEquations(funcs, names, values, lcs);
  EXPECT_EQ(funcs[2], "h*l");
  // The equations leave out "l" and list only the parameters given by the caller.
  EXPECT_EQ(names, (TStringArray{"R", "h"}));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], c->GetParameterStringValues("R"));
  EXPECT_EQ(lcs, "Cartesian");

  // Equal values do not refresh; a NaN on either side counts as different.
  c->SetNeedReplot(false);
  c->SetParameterValues("R", 2);
  EXPECT_FALSE(c->NeedReplot());
  // A name the curve does not have is ignored and does not ask for a redraw either.
  c->SetParameterValues("nothing", 5);
  EXPECT_FALSE(c->NeedReplot());
  c->SetParameterValues("R", 3);
  EXPECT_TRUE(c->NeedReplot());
  ExpectNear(c->PointAt(0), {3, 0, 0}, 1e-15);
  // NaN never compares equal, not even to itself. The flag is cleared after the first NaN, so the
  // second assignment alone has to raise it.
  c->SetParameterValues("R", NaN);
  c->SetNeedReplot(false);
  c->SetParameterValues("R", NaN);
  EXPECT_TRUE(c->NeedReplot());

  // A value may be an expression: "1+1" gives 2. The unreadable "1+" is then refused and the 2
  // stays.
  c->SetParameterStringValues("R", "1+1");
  EXPECT_EQ(c->GetParameterValues("R"), 2);
  c->SetParameterStringValues("R", "1+");
  EXPECT_EQ(c->GetParameterValues("R"), 2);

  // Parameters and AllFunctions hand out wrappers that the caller owns. Editing a wrapper does
  // nothing to the curve until it is passed back.
  std::unique_ptr<TParameterWrapper> p(c->Parameters());
  EXPECT_EQ(p->GetStringValue().find("l="), std::string::npos);  // "l" is not shown
  p->SetStringValue("R=5; h=0;");
  c->SetParameters(p.get());
  ExpectNear(c->PointAt(0.25), {0, 5, 0}, 1e-14);

  std::unique_ptr<TParametricVectorWrapper> f(c->AllFunctions());
  // Naming F3 alone leaves the other two formulas in the wrapper as they were.
  f->SetStringValue("F3=1;");
  c->SetAllFunctions(f.get());
  EXPECT_EQ(c->Functions(), (TStringVector{"R*cos(2*Pi*l)", "R*sin(2*Pi*l)", "1"}));
}

TEST_F(ParametricCurvesTest, InformationListsFunctionsTangentsAndParametersAfterTheLineText) {
  auto* c = NewCurve(nullptr, {"R"}, {"2"}, {"R*l", "0", "l"});
  const std::string info = c->Information();
  const std::string tail = "\rCurve Functions:\rF1 = R*l\rF2 = 0\rF3 = l\r\rTangent Functions:\rF1 = " + c->Tangents()[0] +
                           "\rF2 = " + c->Tangents()[1] + "\rF3 = " + c->Tangents()[2] + "\r\rParameters:\rR=2";
  // The size is checked first because the subtraction below is unsigned and would wrap round for a
  // shorter text.
  ASSERT_GE(info.size(), tail.size());
  EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
  // The qualified call skips the curve's override, so the front part is compared with the base
  // line's own text.
  EXPECT_EQ(info.substr(0, info.size() - tail.size()), c->TBaseLine::Information());

  // With "l" alone there is no parameter section.
  auto* plain = NewCurve({"l", "0", "0"});
  EXPECT_EQ(plain->Information().find("Parameters:"), std::string::npos);
}

TEST_F(ParametricCurvesTest, AFunctionWithoutASymbolicDerivativeKeepsItsPointsAndAnEmptyTangent) {
  auto* c = NewCurve({"BesselJ0(l)", "l", "0"});
  EXPECT_EQ(c->LastTransError(), "");
  // A missing derivative is no translation error: the marker goes into that component's tangent
  // text and LastTransError stays empty.
  EXPECT_NE(c->Tangents()[0].find("_FUNCTION_DERIVATIVE_NOT_ALLOWED_"), std::string::npos);
  // The derivative of "l" is 1, so only the Lame factor of the second coordinate is left.
  EXPECT_EQ(c->Tangents()[1], "Lame[2]");
  ExpectNear(c->PointAt(0.5), {std::cyl_bessel_j(0.0, 0.5), 0.5, 0}, 1e-14);
  EXPECT_NEAR(c->TangentAt(0.5, false)[1], 1, 1e-15);  // the sound components still evaluate
  // Finite differences need only the function values, so in this mode the first component gets a
  // tangent as well.
  c->SetAttributeCalculation(TCalculationType::ctNumerical);
  // J0' = -J1; the forward difference is off by about h/2 times J0''.
  EXPECT_NEAR(c->TangentAt(0.5, false)[0], -std::cyl_bessel_j(1.0, 0.5), 1e-4);
}

TEST_F(ParametricCurvesTest, BadParameterValuesLeaveTheCurveWithoutFunctions) {
  auto* c = NewCurve(nullptr, {"R"}, {"2*"}, {"R", "0", "0"});
  EXPECT_NE(c->LastTransError(), "");
  EXPECT_EQ(c->Functions(), EmptyStringVector);
  // Only "l" is left: R is not added when its value cannot be translated.
  EXPECT_EQ(c->ParameterCount(), 1);
}

// Tangent texts set by hand: a read curve must take the stored ones, not derive them again.
class TTamperedCurve : public TParametric3DCurve {
  VELTRA_CLASS(TTamperedCurve, TParametric3DCurve)
 public:
  void SetStoredTangents(const TStringVector& t) {
    // Setting the texts is not enough: they have to be compiled as well before a tangent can be
    // evaluated from them.
    fTangents = t;
    CompileTangents(CoordinateFormulaSet);
  }
};
VELTRA_BEGIN_CLASS(TTamperedCurve)
VELTRA_END_CLASS

TEST_F(ParametricCurvesTest, StoredCurvesReadBackBareAndByteIdentical) {
  // The class is registered before reading, since the first object is expected back as this class
  // and not as its base.
  ClassAssembly().RegisterClass(TTamperedCurve::StaticClass());
  auto* c = Keep(Alone(NewGeomObject<TTamperedCurve>(static_cast<const TBaseSystem*>(nullptr), TStringArray{"R"},
                                                     TStringArray{"2"},
                                                     TStringVector{"R*cos(2*Pi*l)", "R*sin(2*Pi*l)", "0"})));
  // These constants cannot be derived from the circle formulas, so finding them after reading
  // proves that the stored texts were used.
  c->SetStoredTangents({"7", "8", "9"});
  c->SetInvertedDirection(true);
  auto* numerical = NewCurve(Circle);
  numerical->SetAttributeCalculation(TCalculationType::ctNumerical);

  const std::string first = PathOf("curve1.dat"), second = PathOf("curve2.dat");
  ASSERT_TRUE(WriteObjects(first, {c, numerical}));
  {
    // The curve's own keys follow those of the line, in this order.
    const std::vector<char> bytes = Bytes(first);
    const std::string text(bytes.begin(), bytes.end());
    // Each search starts where the previous key was found, which checks the order and not just the
    // presence. If "IDirection" is absent, at is npos and the next search fails too.
    std::size_t at = text.find(Utf16("IDirection"));
    for (const char* key : {"Translator", "ACalculation", "Functions", "Tangents"}) {
      SCOPED_TRACE(key);
      const std::size_t next = text.find(Utf16(key), at);
      ASSERT_NE(next, std::string::npos);
      at = next;
    }
  }
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(first, read));
  ASSERT_EQ(read.size(), 2u);
  for (TGeomObject* o : read) Alone(o);
  auto* r = dynamic_cast<TTamperedCurve*>(read[0]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Functions(), c->Functions());
  EXPECT_EQ(r->Tangents(), (TStringVector{"7", "8", "9"}));
  EXPECT_EQ(r->ParameterCount(), 2);
  // Written again before anything is evaluated: evaluation leaves "l" and "Lame" in the translator.
  ASSERT_TRUE(WriteObjects(second, read));
  EXPECT_EQ(Bytes(first), Bytes(second));
  // The tolerance is zero: the same formulas and parameters have to give exactly the same numbers.
  ExpectNear(r->LocalPointAt(0.25), c->LocalPointAt(0.25), 0);
  ExpectNear(r->LocalTangentAt(0.5, false), {-7, -8, -9}, 0);  // stored, and inverted

  auto* n = dynamic_cast<TParametric3DCurve*>(read[1]);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->AttributeCalculation(), TCalculationType::ctNumerical);
  EXPECT_EQ(n->Tangents(), EmptyStringVector);
  ExpectNear(n->PointAt(0.25), {0, 1, 0}, 1e-15);
  EXPECT_EQ(n->ID(), numerical->ID());
}

// Stored modes outside their enumerations are damaged data: refused, and the object keeps its mode,
// for the curve's tangent mode as for the formula surface's and the extrusion rule.
TEST_F(ParametricCurvesTest, StoredModesOutsideTheirEnumerationsAreRefused) {
  auto* curve = NewCurve(Circle);
  auto* surface = Keep(NewGeomObject<TParametric3DSurface>(TStringVector{"L[1]", "L[2]", "0"}));
  auto* extruded = Keep(NewGeomObject<TExtrudedSurface>());
  // mode reads the object's current value, and count is the number of valid values, which run from
  // 0 to count - 1.
  struct TCase {
    TGeomObject* object;
    std::string key;
    std::function<int()> mode;
    int count;
  };
  const TCase cases[] = {
      {curve, "ACalculation", [curve] { return int(curve->AttributeCalculation()); }, 2},
      {surface, "AttributeCalculation", [surface] { return int(surface->AttributeCalculation()); }, 2},
      {extruded, "ExtrusionType", [extruded] { return int(extruded->ExtrusionType()); }, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.key);
    // 0x100 + 1 has a valid low byte: the whole Integer counts.
    const std::int32_t refused[] = {-1, c.count, 255, 0x100, 0x101};
    TUntypedDataFile io;
    io.SetName(PathOf(c.key + ".dat"));
    ASSERT_TRUE(io.BeginWriting(u'A'));
    for (std::int32_t v : refused) io.WriteData(v);
    // The valid value comes last. The final read reaches it only if each refused read has still
    // consumed its own Integer.
    io.WriteData(std::int32_t(c.count - 1));
    ASSERT_TRUE(io.EndWriting());
    ASSERT_TRUE(io.BeginReading(u'A', true, true));
    const int before = c.mode();
    for (std::int32_t v : refused) {
      EXPECT_FALSE(c.object->ReadByName(c.key, io)) << v;
      EXPECT_EQ(c.mode(), before) << v;
    }
    EXPECT_TRUE(c.object->ReadByName(c.key, io));
    EXPECT_EQ(c.mode(), c.count - 1);
    io.EndReading(true, true);
  }
}

TEST_F(ParametricCurvesTest, ACurveGoesIntoTheLibraryAndComesBack) {
  std::unique_ptr<TCylindricalSystem> cylindrical(NewObject<TCylindricalSystem>());
  auto* c = NewCurve(cylindrical.get(), {"p"}, {"0.5"}, {"1", "2*Pi*l", "p*l"});
  TStringVector funcs;
  TStringArray names, values;
  std::string lcs;
  c->GetEquations(funcs, names, values, lcs);
  const std::string file = PathOf("lines.txt");
  ASSERT_TRUE(SaveParametricDefinition(file, CurveLibraries.BlockPrefix, "Helix", lcs, false, funcs[0], funcs[1],
                                       funcs[2], names, values));
  std::string name;
  TClass systemClass = nullptr;
  std::string f1, f2, f3;
  TStringArray readNames, readValues;
  // name is still empty here, which asks for the first block in the file, and the loader fills in
  // "Helix". The system's name comes back as its class.
  ASSERT_TRUE(LoadParametricDefinition(file, CurveLibraries.BlockPrefix, name, systemClass, f1, f2, f3, readNames,
                                       readValues));
  EXPECT_EQ(name, "Helix");
  EXPECT_EQ(systemClass, TCylindricalSystem::StaticClass());
  EXPECT_EQ((TStringVector{f1, f2, f3}), funcs);
  EXPECT_EQ(readNames, names);
  EXPECT_EQ(readValues, values);
}

}  // namespace
}  // namespace veltra

#include "Geometry.ParametricSolids.h"

#include <gtest/gtest.h>

#include <array>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "VectorMath.h"
#include "GeomTestHelpers.h"
#include "Geometry.Assembly.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.SelfCover.h"
#include "Geometry.SolidShape.h"
#include "Geometry.Solids.h"

namespace veltra {
namespace {

using testing::TOwned;

// The families as the creation dialog sees them, before any object exists.
TEST(ParametricSolidFamilies, ClassDataAnswersWithoutAnObject) {
  struct TCase {
    const char* name;
    TClass (*system)();
    TStringArray names;
    TStringArray defaults;
    std::size_t faces;
  };
  const TCase cases[] = {
      {"TParametricParallelepiped", &TCartesianSystem::StaticClass, {"WX", "WY", "WZ"}, {"1e-1", "2e-1", "3e-1"}, 6},
      {"TParametricCylinder", &TCylindricalSystem::StaticClass, {"R1", "R2", "H"}, {"1e-1", "2e-1", "1e-1"}, 16},
      {"TParametricCylindricalSector", &TCylindricalSystem::StaticClass, {"R1", "R2", "P1", "P2", "H"},
       {"1e-1", "2e-1", "0", "Pi/4", "1e-1"}, 6},
      // Cartesian although it is a sector of spheres: its formulas are x, y, z.
      {"TParametricSphericalSector", &TCartesianSystem::StaticClass, {"R", "r1", "r2", "P1", "P2", "H"},
       {"1", "4e-1", "5e-1", "0", "Pi/2", "0"}, 5},
      {"TNativeSphericalSector", &TSphericalSystem::StaticClass, {"R1", "R2", "P1", "P2", "T1", "T2"},
       {"4e-1", "5e-1", "0", "Pi/2", "0", "Pi/2"}, 6},
      {"TNativeCylinderWithHoleSymmetric", &TCylindricalSystem::StaticClass, {"R1", "R2", "r", "H", "P2"},
       {"9e-1", "10e-1", "1e-1", "10e-1", "Pi/3"}, 10},
      {"TParametricBlock", &TCartesianSystem::StaticClass, {"WX", "WY", "WZ"}, {"1e-1", "2e-1", "3e-1"}, 0},
  };
  ASSERT_EQ(ParametricSolidFamilies().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    EXPECT_EQ(ParametricSolidFamilies()[i].ClassName, c.name) << "registration order";
    const TParametricSolidFamily* f = FindParametricSolidFamily(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->LocalSystemClass(), c.system()) << c.name;
    EXPECT_EQ(f->ParameterNames, c.names) << c.name;
    EXPECT_EQ(f->DefaultValues, c.defaults) << c.name;
    EXPECT_EQ(f->SurfaceFunctionTemplates.size(), c.faces) << c.name;
  }
  EXPECT_EQ(FindParametricSolidFamily("TParametricSolid"), nullptr);
  EXPECT_EQ(FindParametricSolidFamily("tparametricblock"), nullptr) << "class names are matched exactly";
}

TEST(ParametricSolidFamilies, CylinderRowsTakeTheirAnglesInFaceOrder) {
  const TStringVectorArray& t = FindParametricSolidFamily("TParametricCylinder")->SurfaceFunctionTemplates;
  ASSERT_EQ(t.size(), 16u);
  EXPECT_EQ(t[0], (TStringVector{"R1", "Pi/2*(1-L[1])", "H*L[2]"}));
  EXPECT_EQ(t[3], (TStringVector{"R1", "Pi/2*(4-L[1])", "H*L[2]"}));
  EXPECT_EQ(t[6], (TStringVector{"R2", "Pi/2*(2+L[1])", "H*L[2]"}));
  EXPECT_EQ(t[9], (TStringVector{"R1+(R2-R1)*L[1]", "Pi/2*(2-L[2])", "0"}));
  EXPECT_EQ(t[15], (TStringVector{"R1+(R2-R1)*L[1]", "Pi/2*(3+L[2])", "H"}));
}

// ---- the templates enclose the solids they name --------------------------------------------------

// The faces of a family evaluated through a translator set up as a solid sets up its own: the
// parameters at their value texts and the surface coordinates in L[1], L[2].
class TTemplateEvaluator {
 public:
  explicit TTemplateEvaluator(const TParametricSolidFamily& family) {
    TTranslator* t = nullptr;
    std::string error;
    EXPECT_FALSE(FindParametricSolidError(family.ParameterNames, family.DefaultValues,
                                          family.SurfaceFunctionTemplates, error))
        << error;
    EXPECT_FALSE(FindParametricSolidError(family.ParameterNames, family.DefaultValues, t, error)) << error;
    fTranslator.reset(t);
    EXPECT_TRUE(AssignParameterValueTexts(*fTranslator, family.DefaultValues, error)) << error;
    fSystem.reset(static_cast<TBaseSystem*>(family.LocalSystemClass()->Create()));
    for (const TStringVector& f : family.SurfaceFunctionTemplates) {
      fFaces.emplace_back();
      EXPECT_TRUE(fTranslator->MakeTheFormula(f, fFaces.back())) << f[0] << "; " << f[1] << "; " << f[2];
    }
  }

  std::size_t FaceCount() const { return fFaces.size(); }
  double Parameter(const std::string& name) const { return fTranslator->GetVariableValues(name); }
  const TBaseSystem& System() const { return *fSystem; }

  // The Cartesian point of face i at (u, v).
  TVector Point(std::size_t i, double u, double v) {
    fTranslator->SetArrayValues("L", 1, {u, v});
    return fSystem->LocalToGlobal(fTranslator->CalculateValue(fFaces[i]));
  }

  // The flux of x/3 through face i: the face's share of the enclosed volume when its normal
  // (dX/du x dX/dv) points out of the solid.
  double VolumeShare(std::size_t i) {
    constexpr double h = 1e-6;
    auto integrand = [&](double u, double v) {
      const TVector x = Point(i, u, v);
      TVector du, dv;
      const TVector up = Point(i, u + h, v), um = Point(i, u - h, v);
      const TVector vp = Point(i, u, v + h), vm = Point(i, u, v - h);
      for (int k = 0; k < 3; ++k) {
        du[k] = (up[k] - um[k]) / (2 * h);
        dv[k] = (vp[k] - vm[k]) / (2 * h);
      }
      const TVector n{du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
      return (x[0] * n[0] + x[1] * n[1] + x[2] * n[2]) / 3;
    };
    using Gauss = boost::math::quadrature::gauss<double, 30>;
    return Gauss::integrate([&](double u) { return Gauss::integrate([&](double v) { return integrand(u, v); }, 0.0, 1.0); },
                            0.0, 1.0);
  }

  double Volume() {
    double v = 0;
    for (std::size_t i = 0; i < FaceCount(); ++i) v += VolumeShare(i);
    return v;
  }

 private:
  TOwned<TTranslator> fTranslator;
  TOwned<TBaseSystem> fSystem;
  std::vector<TFormulaVector> fFaces;
};

double CapVolume(double R, double a) {
  const double h = R - std::sqrt(R * R - a * a);
  return std::numbers::pi * h * h * (3 * R - h) / 3;
}

// Volume of the groove cut from the shell: points of the shell with y, z >= 0 and y^2 + z^2 <= r^2.
double GrooveVolume(double R1, double R2, double r) {
  using GK = boost::math::quadrature::gauss_kronrod<double, 31>;
  return GK::integrate(
      [&](double rho) {
        return GK::integrate([&](double z) { return rho * std::asin(std::sqrt(r * r - z * z) / rho); }, 0.0, r, 8, 1e-12);
      },
      R1, R2, 8, 1e-12);
}

struct TVolumeCase {
  const char* name;
  // The analytic volume at the default values.
  std::function<double(TTemplateEvaluator&)> reference;
  // Whether the faces are known to face outwards (then the volume must come out positive).
  bool outward;
};

const std::vector<TVolumeCase>& VolumeCases() {
  static const std::vector<TVolumeCase> cases = {
      {"TParametricParallelepiped", [](TTemplateEvaluator&) { return 0.1 * 0.2 * 0.3; }, true},
      {"TParametricCylinder",
       [](TTemplateEvaluator&) { return std::numbers::pi * (0.2 * 0.2 - 0.1 * 0.1) * 0.1; }, true},
      {"TParametricCylindricalSector",
       [](TTemplateEvaluator&) { return (std::numbers::pi / 4) / 2 * (0.2 * 0.2 - 0.1 * 0.1) * 0.1; }, true},
      // The quarter of the shell between the sphere caps over the radii r2 and r1.
      {"TParametricSphericalSector", [](TTemplateEvaluator&) { return (CapVolume(1, 0.5) - CapVolume(1, 0.4)) / 4; },
       false},
      // The spherical system's own volume element, integrated over the coordinate box.
      {"TNativeSphericalSector",
       [](TTemplateEvaluator& e) {
         using GK = boost::math::quadrature::gauss_kronrod<double, 15>;
         const TBaseSystem& s = e.System();
         return GK::integrate(
             [&](double r) {
               return GK::integrate(
                   [&](double p) {
                     return GK::integrate(
                         [&](double t) {
                           const TVector l = s.Lame({r, p, t});
                           return l[0] * l[1] * l[2];
                         },
                         0.0, std::numbers::pi / 2);
                   },
                   0.0, std::numbers::pi / 2);
             },
             0.4, 0.5);
       },
       false},
      {"TNativeCylinderWithHoleSymmetric",
       [](TTemplateEvaluator&) {
         return (std::numbers::pi / 3) / 2 * (1.0 - 0.81) * 1.0 - GrooveVolume(0.9, 1.0, 0.1);
       },
       false},
  };
  return cases;
}

TEST(ParametricSolidFamilies, TemplatesEncloseTheSolidsOfTheirFamilies) {
  for (const TVolumeCase& c : VolumeCases()) {
    TTemplateEvaluator e(*FindParametricSolidFamily(c.name));
    const double expected = c.reference(e);
    const double v = e.Volume();
    if (c.outward)
      EXPECT_NEAR(v, expected, 1e-3 * expected) << c.name;
    else
      EXPECT_NEAR(std::fabs(v), expected, 1e-3 * expected) << c.name;
    std::cout << c.name << ": volume from the templates " << v << " (reference " << expected << ")\n";
  }
}

TEST(ParametricSolidFamilies, ParallelepipedFacesLieOnTheBoxPlanes) {
  TTemplateEvaluator e(*FindParametricSolidFamily("TParametricParallelepiped"));
  // Face i keeps coordinate axis[i] at value[i] everywhere.
  const int axis[] = {0, 0, 1, 1, 2, 2};
  const double value[] = {0, 0.1, 0, 0.2, 0, 0.3};
  for (std::size_t i = 0; i < 6; ++i)
    for (double u : {0.0, 0.3, 1.0})
      for (double v : {0.0, 0.7, 1.0}) EXPECT_DOUBLE_EQ(e.Point(i, u, v)[axis[i]], value[i]) << "face " << i;
  const TVector p = e.Point(1, 0.5, 0.5);
  EXPECT_DOUBLE_EQ(p[0], 0.1);
  EXPECT_DOUBLE_EQ(p[1], 0.1);
  EXPECT_DOUBLE_EQ(p[2], 0.15);
}

TEST(ParametricSolidFamilies, BlockEdgesRunAlongXAtTheFourCorners) {
  TOwned<TTranslator> t(NewObject<TTranslator>());
  const TParametricSolidFamily& block = *FindParametricSolidFamily("TParametricBlock");
  CreateParameterVariables(*t, block.ParameterNames);
  std::string error;
  ASSERT_TRUE(AssignParameterValueTexts(*t, block.DefaultValues, error)) << error;
  t->AddVariable(ParametricBlockCurveParameter, "1");
  const TVector corners[] = {{0.1, 0, 0}, {0.1, 0.2, 0}, {0.1, 0.2, 0.3}, {0.1, 0, 0.3}};
  ASSERT_EQ(ParametricBlockLineTemplates().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const TVector p = t->CalculateValue(ParametricBlockLineTemplates()[i]);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p[k], corners[i][k]) << "line " << i;
  }
}

// ---- parameters -----------------------------------------------------------------------------------

TEST(ParametricSolidParameters, ValuesAreAssignedInOrderAndMayUseEarlierOnes) {
  TOwned<TTranslator> t(NewObject<TTranslator>());
  CreateParameterVariables(*t, {"a", "b"});
  std::string error;
  ASSERT_TRUE(AssignParameterValueTexts(*t, {"2", "a*3"}, error)) << error;
  EXPECT_EQ(t->GetVariableValues("a"), 2);
  EXPECT_EQ(t->GetVariableValues("b"), 6);
  TStringArray names, values;
  GetTranslatorParameters(*t, names, values);
  EXPECT_EQ(names, (TStringArray{"a", "b"}));
  EXPECT_EQ(values.size(), 2u);

  // A second set-up starts from nothing: the old variables go.
  CreateParameterVariables(*t, {"R", "r1"});
  GetTranslatorParameters(*t, names, values);
  EXPECT_EQ(names, (TStringArray{"R", "r1"})) << "names are case-sensitive";
}

TEST(ParametricSolidParameters, FaultyValuesAssignNothingAndSayWhy) {
  struct TCase {
    const char* what;
    TStringArray values;
  };
  const TCase cases[] = {
      {"too many values", {"1", "2", "3"}},
      {"too few values", {"1"}},
      {"a faulty formula", {"1", "2*"}},
      {"an unknown name", {"1", "q+1"}},
  };
  for (const TCase& c : cases) {
    TOwned<TTranslator> t(NewObject<TTranslator>());
    CreateParameterVariables(*t, {"a", "b"});
    std::string error;
    EXPECT_FALSE(AssignParameterValueTexts(*t, c.values, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(t->GetVariableValues("a"), 0) << c.what << ": nothing may be assigned";
    EXPECT_EQ(t->GetVariableValues("b"), 0) << c.what;
  }
}

TEST(ParametricSolidParameters, FindErrorSetsUpTheSurfaceTables) {
  TTranslator* raw = nullptr;
  std::string error;
  EXPECT_FALSE(FindParametricSolidError({"a", "b"}, {"1", "a+L[1]+Lame[3]"}, raw, error)) << error;
  TOwned<TTranslator> t(raw);
  ASSERT_NE(t, nullptr);
  std::string name = "L";
  int num = -1;
  EXPECT_TRUE(t->ArrayExists(name, num));
  name = "Lame";
  EXPECT_TRUE(t->ArrayExists(name, num));
  EXPECT_EQ(t->VariablesNumber(), 2);

  EXPECT_TRUE(FindParametricSolidError({"a"}, {"a+"}, error));
  EXPECT_FALSE(error.empty());
}

TEST(ParametricSolidParameters, FindErrorWithFunctionsPutsValueErrorsFirst) {
  const TStringArray names{"a", "b"};
  const TStringVectorArray good{{"a*L[1]", "b*L[2]", "0"}};
  const TStringVectorArray bad{{"a*L[1]", "b*(L[2]", "0"}};
  std::string error, valueError, functionError;

  EXPECT_FALSE(FindParametricSolidError(names, {"1", "2"}, good, error)) << error;
  EXPECT_TRUE(error.empty());

  // Good values: the text is the translator's function errors alone, with no CR of the values
  // before them.
  ASSERT_TRUE(FindParametricSolidError(names, {"1", "2"}, bad, functionError));
  TOwned<TTranslator> t(NewObject<TTranslator>());
  t->AddArray("L", "3");
  t->AddVariables(names, {"0", "0"});
  std::string translatorText;
  ASSERT_TRUE(t->FindError(bad, translatorText));
  EXPECT_EQ(functionError, translatorText);

  // Bad values and bad functions: the value errors, a CR, then the function errors.
  ASSERT_TRUE(FindParametricSolidError(names, {"1", "2+"}, valueError));
  ASSERT_TRUE(FindParametricSolidError(names, {"1", "2+"}, bad, error));
  EXPECT_EQ(error, valueError + "\r" + functionError);

  // Bad values alone still fail the third form.
  EXPECT_TRUE(FindParametricSolidError(names, {"1", "2+"}, good, error));
  EXPECT_EQ(error, valueError + "\r");
}

TEST(ParametricSolidParameters, InformationListsParametersErrorsAndFaceFormulas) {
  TOwned<TTranslator> t(NewObject<TTranslator>());
  EXPECT_EQ(ParametricSolidInformation(*t, ""), "") << "no parameters, no error: nothing to add";
  EXPECT_EQ(ParametricSolidInformation(*t, "bad"), "\rLast Translation Error = bad");

  CreateParameterVariables(*t, {"a", "b"});
  std::string error;
  ASSERT_TRUE(AssignParameterValueTexts(*t, {"2", "0.5"}, error));
  TStringArray names, values;
  GetTranslatorParameters(*t, names, values);
  EXPECT_EQ(ParametricSolidInformation(*t, "oops"),
            "\r\rParameters:\ra=" + values[0] + "\rb=" + values[1] + "\r\rLast Translation Error = oops");

  EXPECT_EQ(SurfaceFunctionsInformation({}, {}), "");
  EXPECT_EQ(SurfaceFunctionsInformation({"0", "1"}, {{"a", "b", "0"}, {"L[1]", "L[2]", "1"}}),
            "\rSurface functions:\r0: F1=a; F2=b; F3=0;\r1: F1=L[1]; F2=L[2]; F3=1;");
}

// ---- the solids made from the families ------------------------------------------------------------

class FamilySolidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGeometryClasses();
    TGeomObject::ResetCurrentID();
  }
  void TearDown() override {
    for (std::size_t i = fOwned.size(); i-- > 0;) Free(fOwned[i]);
  }
  TBaseParametricSolid* Make(const char* className, const TStringArray& values) {
    TBaseParametricSolid* s = CreateParametricSolid(FindGeomObjectClassByName(className), nullptr, values);
    if (s) {
      s->SetDestroyGenerated(true);
      fOwned.push_back(s);
    }
    return s;
  }
  std::vector<TObject*> fOwned;
};

TEST_F(FamilySolidTest, DefaultParallelepipedMeasures) {
  const TParametricSolidFamily& f = *FindParametricSolidFamily("TParametricParallelepiped");
  TBaseParametricSolid* s = Make("TParametricParallelepiped", f.DefaultValues);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->SurfaceNumber(), 6);
  const TVector p = s->GetSurfaces(1)->PointAt(0.5, 0.5);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], (TVector{0.1, 0.1, 0.15})[k], 1e-15) << k;
  EXPECT_NEAR(s->Volume(), 0.006, 1e-12);
  EXPECT_NEAR(s->SurfaceArea(), 0.22, 1e-12);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->Center()[k], (TVector{0.05, 0.1, 0.15})[k], 1e-12) << k;
}

TEST_F(FamilySolidTest, FamilyVolumesAtFineQuality) {
  for (const TVolumeCase& c : VolumeCases()) {
    const TParametricSolidFamily& f = *FindParametricSolidFamily(c.name);
    TBaseParametricSolid* s = Make(c.name, f.DefaultValues);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->SurfaceNumber(), int(f.SurfaceFunctionTemplates.size())) << c.name;
    s->SetQuality(TGraphicsQuality::gqFine);
    TTemplateEvaluator e(f);
    const double expected = c.reference(e);
    if (c.outward)
      EXPECT_NEAR(s->Volume(), expected, 1e-3 * expected) << c.name;
    else
      EXPECT_NEAR(std::fabs(s->Volume()), expected, 1e-3 * expected) << c.name;
    std::cout << c.name << ": solid volume at fine quality " << s->Volume() << " (reference " << expected << ")\n";
  }
}

// A solid of face formulas is measured as the body it bounds at the default quality, also where
// both sides of a face along one coordinate are poles (a sphere, either way round).
TEST_F(FamilySolidTest, FormulaSolidsAreMeasuredAsTheirBodiesAtTheDefaultQuality) {
  struct TCase {
    const char* what;
    TStringArray names, values;
    TStringVectorArray faces;
    double area, volume;
  };
  const double R = 2, H = 2;
  const TCase cases[] = {
      {"sphere, second coordinate around",
       {"R"},
       {"2"},
       {{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}},
       4 * std::numbers::pi * R * R,
       4.0 / 3 * std::numbers::pi * R * R * R},
      {"sphere, first coordinate around",
       {"R"},
       {"2"},
       {{"R*sin(Pi*L[2])*cos(2*Pi*L[1])", "-R*sin(Pi*L[2])*sin(2*Pi*L[1])", "R*cos(Pi*L[2])"}},
       4 * std::numbers::pi * R * R,
       4.0 / 3 * std::numbers::pi * R * R * R},
      // One side of each face is a point: these were measured right before and keep their meshes.
      {"cone",
       {"R", "H"},
       {"2", "2"},
       {{"R*(1-L[1])*cos(2*Pi*L[2])", "-R*(1-L[1])*sin(2*Pi*L[2])", "H*L[1]"},
        {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"}},
       std::numbers::pi * R * R + std::numbers::pi * R * std::hypot(R, H),
       std::numbers::pi * R * R * H / 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* s = NewGeomObject<TParametricSolid>(nullptr, c.names, c.values, c.faces);
    s->SetDestroyGenerated(true);
    fOwned.push_back(s);
    ASSERT_EQ(s->Quality(), TGraphicsQuality::gqDefault);
    EXPECT_NEAR(s->SurfaceArea(), c.area, 0.02 * c.area);
    EXPECT_NEAR(s->Volume(), c.volume, 0.02 * c.volume);
  }
}

// The shown measures do not depend on where a solid lies, and hold within 2 % of the body at the
// default quality for every kind of face: poles, seams, a torus, the coincident seam walls of a
// full revolution (interior, so without area), and a face whose map turns against the others.
TEST_F(FamilySolidTest, ShownMeasuresAreThoseOfTheBodyWhereverItLies) {
  using std::numbers::pi;
  struct TCase {
    std::string what;
    std::function<TBaseSolid*()> make;
    double area, volume;
  };
  const auto formula = [this](const TStringArray& names, const TStringArray& values, const TStringVectorArray& faces) {
    return [=, this]() -> TBaseSolid* {
      auto* s = NewGeomObject<TParametricSolid>(nullptr, names, values, faces);
      s->SetDestroyGenerated(true);
      fOwned.push_back(s);
      return s;
    };
  };
  // A family's solid with its local system moved to at.
  const auto placed = [this](const char* name, const TStringArray& values, const TVector& at) {
    return [=, this]() -> TBaseSolid* {
      const TClass cls = FindGeomObjectClassByName(name);
      std::unique_ptr<TBaseSystem, void (*)(TObject*)> system(
          static_cast<TBaseSystem*>(FindParametricSolidFamily(name)->LocalSystemClass()->Create()),
          [](TObject* o) { Free(o); });
      system->SetTranslation(at);
      TBaseParametricSolid* s = CreateParametricSolid(cls, system.get(), values);
      s->SetDestroyGenerated(true);
      fOwned.push_back(s);
      return s;
    };
  };
  const TVector far{1000, -700, 300};
  std::vector<TCase> cases;
  // A cone of radius 1 and height 2 with its base at five heights.
  for (const char* z0 : {"0", "10", "100", "1000", "-100"})
    cases.push_back({std::string("cone based at z = ") + z0,
                     formula({"R", "H", "z0"}, {"1", "2", z0},
                             {{"R*(1-L[1])*cos(2*Pi*L[2])", "-R*(1-L[1])*sin(2*Pi*L[2])", "z0+H*L[1]"},
                              {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "z0"}}),
                     pi + pi * std::sqrt(5.0), 2 * pi / 3});
  cases.push_back({"formula hemisphere of radius 2 far off, its base turned against its dome",
                   formula({"R", "x0", "y0", "z0"}, {"2", "1000", "-700", "300"},
                           {{"x0+R*sin(Pi/2*L[1])*cos(2*Pi*L[2])", "y0+R*sin(Pi/2*L[1])*sin(2*Pi*L[2])",
                             "z0+R*cos(Pi/2*L[1])"},
                            {"x0+R*L[2]*cos(2*Pi*L[1])", "y0-R*L[2]*sin(2*Pi*L[1])", "z0"}}),
                   12 * pi, 16 * pi / 3});
  cases.push_back({"native hemisphere far off",
                   placed("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi/2"}, far), 3 * pi, 2 * pi / 3});
  cases.push_back({"native hemispherical shell", placed("TNativeSphericalSector", {"1", "2", "0", "2*Pi", "0", "Pi/2"}, {}),
                   13 * pi, 14 * pi / 3});
  cases.push_back({"native octant far off",
                   placed("TNativeSphericalSector", {"0", "1", "0", "Pi/2", "0", "Pi/2"}, far), 5 * pi / 4, pi / 6});
  cases.push_back({"formula sphere of radius 2",
                   formula({"R"}, {"2"},
                           {{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}}),
                   16 * pi, 32 * pi / 3});
  cases.push_back({"formula torus of radii 3 and 1",
                   formula({"R", "r"}, {"3", "1"},
                           {{"(R+r*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(R+r*cos(2*Pi*L[2]))*sin(2*Pi*L[1])",
                             "r*sin(2*Pi*L[2])"}}),
                   12 * pi * pi, 6 * pi * pi});
  // A cylinder of radius 1 and height 2 whose top disc is the bottom one lifted: it looks in.
  cases.push_back({"formula cylinder with its top disc turned in",
                   formula({"R", "H"}, {"1", "2"},
                           {{"R*cos(2*Pi*L[1])", "R*sin(2*Pi*L[1])", "H*L[2]"},
                            {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"},
                            {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "H"}}),
                   6 * pi, 2 * pi});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBaseSolid* s = c.make();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Quality(), TGraphicsQuality::gqDefault);
    EXPECT_NEAR(s->Volume(), c.volume, 0.02 * c.volume);
    EXPECT_NEAR(s->SurfaceArea(), c.area, 0.02 * c.area);
    EXPECT_EQ(DisagreeingFacesFault(*s), "");
  }
}

TEST_F(FamilySolidTest, ParameterChangesReachEveryFace) {
  TBaseParametricSolid* s = Make("TParametricCylindricalSector", {"1e-1", "2e-1", "0", "Pi/2", "1e-1"});
  ASSERT_NE(s, nullptr);
  const double before = s->Volume();
  TParameterWrapper* w = s->Parameters();
  w->SetStringValue("R1=1e-1; R2=2e-1; P1=0; P2=Pi; H=1e-1;");
  s->SetParameters(w);
  Free(w);
  EXPECT_NEAR(s->Volume(), 2 * before, 1e-3 * before) << "twice the angle, twice the volume";
}

TEST_F(FamilySolidTest, ClassFunctionsAnswerOnABareInstance) {
  std::unique_ptr<TObject, void (*)(TObject*)> bare(TNativeSphericalSector::StaticClass()->NewBare(),
                                                     [](TObject* o) { Free(o); });
  auto* c = AsClass<TPureParametricSolid>(bare.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetParameterNames(), (TStringArray{"R1", "R2", "P1", "P2", "T1", "T2"}));
  EXPECT_EQ(c->GetDefaultValues(), (TStringArray{"4e-1", "5e-1", "0", "Pi/2", "0", "Pi/2"}));
  EXPECT_EQ(c->ParameterCount(), 6);
  EXPECT_EQ(c->GetSurfaceFunctionTemplates().size(), 6u);
  EXPECT_EQ(c->LocalSystemClass(), TSphericalSystem::StaticClass());
}

TEST_F(FamilySolidTest, UserSolidParametersAndSurfaceFunctions) {
  const TStringVectorArray square{{"a*L[1]", "b*L[2]", "0"}, {"a*L[2]", "b*L[1]", "1"}};
  auto make = [&](const TStringArray& names, const TStringArray& values) {
    auto* s = NewGeomObject<TParametricSolid>(nullptr, names, values, square);
    s->SetDestroyGenerated(true);
    fOwned.push_back(s);
    return s;
  };
  TParametricSolid* s = make({"a", "b"}, {"2", "a*3"});
  EXPECT_EQ(s->Translator()->GetVariableValues("b"), 6);
  ASSERT_EQ(s->SurfaceNumber(), 2);
  EXPECT_EQ(s->CurrentSurfaceFunctions(), square);

  // Two names, three values: all zero, and Information says why.
  TParametricSolid* bad = make({"a", "b"}, {"1", "2", "3"});
  EXPECT_EQ(bad->Translator()->GetVariableValues("a"), 0);
  ASSERT_FALSE(bad->LastTransError().empty());
  EXPECT_NE(bad->Information().find(bad->LastTransError()), std::string::npos);
  EXPECT_EQ(bad->SurfaceNumber(), 2) << "the faces are still made";

  // One vector too few: nothing, not even an error.
  s->SetCurrentSurfaceFunctions({{"a", "b", "0"}});
  EXPECT_EQ(s->CurrentSurfaceFunctions(), square);
  EXPECT_TRUE(s->LastTransError().empty());

  // A faulty formula: nothing changes, the error is kept.
  s->SetCurrentSurfaceFunctions({{"a*L[1]", "b*(L[2]", "0"}, {"a", "b", "1"}});
  EXPECT_EQ(s->CurrentSurfaceFunctions(), square);
  EXPECT_FALSE(s->LastTransError().empty());

  // Sound formulas reach the faces, through the published wrapper too. (The two squares enclose
  // nothing: the row takes formulas that leave that as it was, and refuses any other shape.)
  TStringVectorArrayWrapper* w = s->SurfaceFunctions();
  ASSERT_NE(w->Value(), nullptr);
  EXPECT_EQ(*w->Value(), square);
  (*w->Value())[1][0] = "L[2]*a";
  SetObjectProp(s, GetPropInfo(s, "SurfaceFunctions"), w);
  Free(w);
  EXPECT_EQ(s->CurrentSurfaceFunctions()[1][0], "L[2]*a");
}

TEST_F(FamilySolidTest, LocalSystemWriterMovesTheFacesAndKeepsTheFamilyClass) {
  TBaseParametricSolid* s = Make("TParametricCylinder", FindParametricSolidFamily("TParametricCylinder")->DefaultValues);
  ASSERT_NE(s, nullptr);
  const TVector before = s->Center();
  std::unique_ptr<TBaseSystem, void (*)(TObject*)> moved(NewObject<TCartesianSystem>(), [](TObject* o) { Free(o); });
  moved->SetTranslation({0, 0, 2});
  SetObjectProp(s, GetPropInfo(s, "LocalSystem"), moved.get());
  EXPECT_TRUE(s->LocalSystem()->Is<TCylindricalSystem>()) << "the family's system keeps its class";
  EXPECT_EQ(s->LocalSystem()->Translation(), (TVector{0, 0, 2}));
  for (int i = 0; i < s->SurfaceNumber(); ++i)
    EXPECT_EQ(s->GetSurfaces(i)->LocalSystem()->Translation(), (TVector{0, 0, 2})) << "face " << i;
  EXPECT_NEAR(s->Center()[2], before[2] + 2, 1e-12);

  const std::string info = s->Information();
  EXPECT_NE(info.find("\r\rParameters:\rR1="), std::string::npos);
  EXPECT_NE(info.find("\rSurface functions:\r0: F1=R1; F2=Pi/2*(1-L[1]); F3=H*L[2];"), std::string::npos);
}

// The measures a solid shows are those of its body to a millionth, for every built-in family at
// sizes whose closed forms are known; a box shows its volume and area with no digit of rounding.
TEST_F(FamilySolidTest, ShownMeasuresOfEveryFamilyHoldTheirClosedFormsToAMillionth) {
  using std::numbers::pi;
  struct TCase {
    const char* family;
    TStringArray values;
    double volume, area;  // area 0: not checked
  };
  // The quarter of the body between two caps of spheres of radius 1 over the circles of radii 0.4
  // and 0.5: its caps, its flat ring and its two end faces, each between an arc and the axis.
  const double R = 1, r1 = 0.4, r2 = 0.5, s1 = std::sqrt(R * R - r1 * r1), s2 = std::sqrt(R * R - r2 * r2);
  const auto arcIntegral = [R](double x) { return (x * std::sqrt(R * R - x * x) + R * R * std::asin(x / R)) / 2; };
  const double capsEnd = r1 * (s1 - s2) + arcIntegral(r2) - arcIntegral(r1) - (r2 - r1) * s2;
  const double capsArea = (2 * pi * R * (R - s1) + 2 * pi * R * (R - s2)) / 4 + pi / 4 * (r2 * r2 - r1 * r1) + 2 * capsEnd;
  const double c = std::cos(pi / 4), s = std::sin(pi / 4);
  const TCase cases[] = {
      {"TParametricParallelepiped", {"5", "5", "5"}, 125, 150},
      {"TParametricBlock", {"5", "5", "5"}, 125, 150},
      {"TParametricCylinder", {"1", "2", "3"}, 9 * pi, 24 * pi},
      {"TParametricCylindricalSector", {"1", "2", "0", "Pi/3", "2"}, pi, 3 * pi + 4},
      {"TParametricSphericalSector", {"1", "0.4", "0.5", "0", "Pi/2", "0"}, (CapVolume(1, 0.5) - CapVolume(1, 0.4)) / 4,
       capsArea},
      {"TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi"}, 4 * pi / 3, 4 * pi},
      {"TNativeSphericalSector", {"1", "2", "0", "2*Pi", "0", "Pi"}, 28 * pi / 3, 20 * pi},
      {"TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi/4"}, 2 * pi * (1 - c) / 3, 2 * pi * (1 - c) + pi * s},
      {"TNativeSphericalSector", {"0.4", "0.5", "0", "Pi/2", "0", "Pi/2"}, pi / 2 * 0.061 / 3, pi / 2 * 0.545},
      {"TNativeCylinderWithHoleSymmetric", {"0.9", "1", "0.1", "1", "Pi/3"},
       (pi / 3) / 2 * (1.0 - 0.81) * 1.0 - GrooveVolume(0.9, 1.0, 0.1), 0},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(std::string(t.family) + " " + t.values[0] + ", " + t.values[1] + ", " + t.values[2]);
    TBaseParametricSolid* solid = Make(t.family, t.values);
    ASSERT_NE(solid, nullptr);
    EXPECT_NEAR(std::fabs(solid->Volume()), t.volume, 1e-6 * t.volume) << FloatToStr(solid->Volume());
    if (t.area > 0) {
      EXPECT_NEAR(solid->SurfaceArea(), t.area, 1e-6 * t.area) << FloatToStr(solid->SurfaceArea());
    }
  }
  TBaseParametricSolid* box = Make("TParametricParallelepiped", {"5", "5", "5"});
  const std::string info = box->Information();
  EXPECT_NE(info.find("\rVolume = 125\r"), std::string::npos) << info;
  EXPECT_NE(info.find("\rSurface Area = 150\r"), std::string::npos) << info;
}

// A face shows the area of its surface, not that of the polyhedron it is drawn with.
TEST_F(FamilySolidTest, AFormulaFaceShowsTheAreaOfItsSurface) {
  using std::numbers::pi;
  struct TCase {
    const char* what;
    TStringVector formulas;
    double area;
  };
  const TCase cases[] = {
      {"sphere of radius 1.5", {"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"},
       9 * pi},
      {"cylinder wall of radius 1.5 and height 2", {"R*cos(2*Pi*L[1])", "R*sin(2*Pi*L[1])", "2*L[2]"}, 6 * pi},
      {"square of side 1.5", {"R*L[1]", "R*L[2]", "0"}, 2.25},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* face = NewGeomObject<TCustomParametric3DSurface>(nullptr, TStringArray{"R"}, TStringArray{"1.5"}, c.formulas);
    // Outside a model nothing else frees the lines the face generated.
    face->SetDestroyGenerated(true);
    fOwned.push_back(face);
    EXPECT_NEAR(face->MeasuredArea(), c.area, 1e-6 * c.area) << FloatToStr(face->MeasuredArea());
    EXPECT_NE(face->Information().find("Surface Area =" + FloatToStr(face->MeasuredArea()) + "\r"), std::string::npos);
  }
}

// ---- the centroid of the enclosed volume -----------------------------------------------------------

// Where a uniform body has its centre of mass, against closed forms: solids of one formula face
// (whose face midpoint lies on the surface), an eccentric shell and a hemisphere whose base map
// turns against its normal (the orientation of each face counts), and the built-in families.
TEST_F(FamilySolidTest, VolumeCentroidIsTheCentreOfMassOfTheEnclosedBody) {
  struct TCase {
    const char* what;
    std::function<TBaseSolid*()> make;
    TVector centroid;
    double size;  // a length of the body
  };
  const auto formula = [this](const TStringArray& names, const TStringArray& values, const TStringVectorArray& faces,
                              int inverted = -1) {
    return [=, this]() -> TBaseSolid* {
      auto* s = NewGeomObject<TParametricSolid>(nullptr, names, values, faces);
      s->SetDestroyGenerated(true);
      fOwned.push_back(s);
      if (inverted >= 0) s->GetSurfaces(inverted)->SetInvertedDirection(true);
      return s;
    };
  };
  const auto family = [this](const char* name, const TStringArray& values) {
    return [=, this]() -> TBaseSolid* { return Make(name, values); };
  };
  // A sphere of radius R about (x0, y0, z0), its normal out; with -y turned in.
  const auto sphere = [](const std::string& r, const std::string& x0, const std::string& sign) {
    return TStringVector{x0 + "+" + r + "*sin(Pi*L[1])*cos(2*Pi*L[2])", sign + r + "*sin(Pi*L[1])*sin(2*Pi*L[2])",
                         r + "*cos(Pi*L[1])"};
  };
  // Annular sector 0 .. a of radii r1, r2: its centroid lies on the bisector at this distance.
  const auto sectorRadius = [](double r1, double r2, double a) {
    return 2.0 / 3 * (r2 * r2 * r2 - r1 * r1 * r1) / (r2 * r2 - r1 * r1) * std::sin(a / 2) / (a / 2);
  };
  const double rs = sectorRadius(1, 3, std::numbers::pi / 2);
  // An octant of the shell between radii r1 and r2 has each coordinate of its centroid at this.
  const auto octant = [](double r1, double r2) {
    return 3 * (std::pow(r2, 4) - std::pow(r1, 4)) / (8 * (std::pow(r2, 3) - std::pow(r1, 3)));
  };
  const double ro = octant(0.4, 0.5);
  const TCase cases[] = {
      {"sphere of radius 2 about (0.3, -0.2, 0.5)",
       formula({"R"}, {"2"},
               {{"0.3+R*sin(Pi*L[1])*cos(2*Pi*L[2])", "-0.2+R*sin(Pi*L[1])*sin(2*Pi*L[2])", "0.5+R*cos(Pi*L[1])"}}),
       {0.3, -0.2, 0.5}, 2},
      // Volumes 8 and 1 (in units of 4/3 Pi): the hole at x = 0.5 moves the centroid to -0.5/7.
      {"shell of radius 2 with a hole of radius 1 off its centre",
       formula({"R", "r"}, {"2", "1"}, {sphere("R", "0", ""), sphere("r", "0.5", "-")}), {-0.5 / 7, 0, 0}, 2},
      {"cone of radius 1 and height 2 (a quarter of the height above the base)",
       formula({"R", "H"}, {"1", "2"},
               {{"R*(1-L[1])*cos(2*Pi*L[2])", "-R*(1-L[1])*sin(2*Pi*L[2])", "H*L[1]"},
                {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"}}),
       {0, 0, 0.5}, 2},
      {"hemisphere of radius 2 (3R/8 above the base), its base map turned and its normal inverted",
       formula({"R"}, {"2"},
               {{"R*sin(Pi/2*L[1])*cos(2*Pi*L[2])", "R*sin(Pi/2*L[1])*sin(2*Pi*L[2])", "R*cos(Pi/2*L[1])"},
                {"R*L[2]*cos(2*Pi*L[1])", "-R*L[2]*sin(2*Pi*L[1])", "0"}},
               1),
       {0, 0, 0.75}, 2},
      {"torus of radii 3 and 1 about the z axis, lifted by 1",
       formula({"R", "r"}, {"3", "1"},
               {{"(R+r*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(R+r*cos(2*Pi*L[2]))*sin(2*Pi*L[1])",
                 "1+r*sin(2*Pi*L[2])"}}),
       {0, 0, 1}, 4},
      {"full cylinder", family("TParametricCylinder", {"0", "1", "2"}), {0, 0, 1}, 2},
      {"tube", family("TParametricCylinder", {"1", "3", "2"}), {0, 0, 1}, 3},
      {"box", family("TParametricParallelepiped", {"0.1", "0.2", "0.3"}), {0.05, 0.1, 0.15}, 0.3},
      {"quarter of a tube", family("TParametricCylindricalSector", {"1", "3", "0", "Pi/2", "2"}),
       {rs * std::cos(std::numbers::pi / 4), rs * std::sin(std::numbers::pi / 4), 1}, 3},
      {"octant of a shell in spherical coordinates",
       family("TNativeSphericalSector", {"0.4", "0.5", "0", "Pi/2", "0", "Pi/2"}), {ro, ro, ro}, 0.5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBaseSolid* s = c.make();
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->Volume(), 0) << "the faces of the fixture turn out";
    const TVector g = VolumeCentroid(*s);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(g[k], c.centroid[k], 1e-6 * c.size) << "coordinate " << k;
  }
}

// The bodies of the built-in families and of faces drawn in curvilinear coordinates, against closed
// forms: the centroid (where a point source emits from) and the shown volume and area, every digit
// shown being right. A sector of full revolution from pole to pole has cones of angle 0 and Pi, lines
// whose points the sine of Pi leaves off the axis by rounding alone: they bound nothing.
TEST_F(FamilySolidTest, SectorsAndBodiesOfRevolutionHaveTheCentroidAndMeasuresOfTheirBodies) {
  using std::numbers::pi;
  struct TCase {
    const char* what;
    std::function<TBaseSolid*()> make;
    TVector centroid;
    double volume, area, size;
  };
  // A family's solid with its local system moved to at.
  const auto placed = [this](const char* name, const TStringArray& values, const TVector& at) {
    return [=, this]() -> TBaseSolid* {
      std::unique_ptr<TBaseSystem, void (*)(TObject*)> system(
          static_cast<TBaseSystem*>(FindParametricSolidFamily(name)->LocalSystemClass()->Create()),
          [](TObject* o) { Free(o); });
      system->SetTranslation(at);
      TBaseParametricSolid* s = CreateParametricSolid(FindGeomObjectClassByName(name), system.get(), values);
      s->SetDestroyGenerated(true);
      fOwned.push_back(s);
      return s;
    };
  };
  // Half a torus of radii 3 and 1 in cylindrical coordinates (r, angle, z): the tube over the angles 0
  // to Pi and the two discs that close it.
  const auto halfTorus = [this]() -> TBaseSolid* {
    std::unique_ptr<TBaseSystem, void (*)(TObject*)> system(NewObject<TCylindricalSystem>(), [](TObject* o) { Free(o); });
    auto* s = NewGeomObject<TParametricSolid>(
        system.get(), TStringArray{"T", "A"}, TStringArray{"3", "1"},
        TStringVectorArray{{"T+A*cos(2*Pi*L[2])", "Pi*L[1]", "A*sin(2*Pi*L[2])"},
                           {"T+A*L[1]*cos(2*Pi*L[2])", "0", "A*L[1]*sin(2*Pi*L[2])"},
                           {"T+A*L[1]*cos(2*Pi*L[2])", "Pi", "A*L[1]*sin(2*Pi*L[2])"}});
    s->SetDestroyGenerated(true);
    fOwned.push_back(s);
    return s;
  };
  // The ball of radius 1 written by its height: the derivatives of its map grow without bound at
  // its poles, where the measures converge slowly.
  const auto ballByHeight = [this]() -> TBaseSolid* {
    auto* s = NewGeomObject<TParametricSolid>(
        nullptr, TStringArray{}, TStringArray{},
        TStringVectorArray{{"(1-(2*L[1]-1)^(2))^(1/2)*cos(2*Pi*L[2])", "(1-(2*L[1]-1)^(2))^(1/2)*sin(2*Pi*L[2])",
                            "2*L[1]-1"}});
    s->SetDestroyGenerated(true);
    fOwned.push_back(s);
    return s;
  };
  const double c = std::cos(pi / 4), s = std::sin(pi / 4);
  const TCase cases[] = {
      {"ball written by its height", ballByHeight, {0, 0, 0}, 4 * pi / 3, 4 * pi, 1},
      // Boxes whose measures have no end to their digits: each digit shown must be right.
      {"flat box", placed("TParametricParallelepiped", {"1/3", "2/7", "3/11"}, {}), {1.0 / 6, 1.0 / 7, 3.0 / 22},
       (1.0 / 3) * (2.0 / 7) * (3.0 / 11), 2 * ((1.0 / 3) * (2.0 / 7) + (1.0 / 3) * (3.0 / 11) + (2.0 / 7) * (3.0 / 11)),
       1.0 / 3},
      {"flat box at (7, -3, 11)", placed("TParametricParallelepiped", {"0.3", "1/7", "5/3"}, {7, -3, 11}),
       {7.15, -3 + 1.0 / 14, 11 + 5.0 / 6}, 0.3 * (1.0 / 7) * (5.0 / 3),
       2 * (0.3 * (1.0 / 7) + 0.3 * (5.0 / 3) + (1.0 / 7) * (5.0 / 3)), 5.0 / 3},
      {"native ball at (-5, 0, 0)", placed("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi"}, {-5, 0, 0}),
       {-5, 0, 0}, 4 * pi / 3, 4 * pi, 1},
      {"native shell at (-5, 0, 0)", placed("TNativeSphericalSector", {"1", "2", "0", "2*Pi", "0", "Pi"}, {-5, 0, 0}),
       {-5, 0, 0}, 28 * pi / 3, 20 * pi, 2},
      {"native hemisphere", placed("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi/2"}, {}), {0, 0, 3.0 / 8},
       2 * pi / 3, 3 * pi, 1},
      // A cone of half-angle Pi/4 capped by the sphere.
      {"native cone sector", placed("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi/4"}, {}),
       {0, 0, 3 * (1 + c) / 8}, 2 * pi * (1 - c) / 3, 2 * pi * (1 - c) + pi * s, 1},
      {"full cylinder", placed("TParametricCylinder", {"0", "1", "2"}, {}), {0, 0, 1}, 2 * pi, 6 * pi, 2},
      {"sector of full revolution", placed("TParametricCylindricalSector", {"0", "1", "0", "2*Pi", "2"}, {}),
       {0, 0, 1}, 2 * pi, 6 * pi, 2},
      // The tube's cross-section has its moment about the axis at T + A^2 / (4 T); the half ring's
      // centroid lies 2 / Pi of that from the axis.
      {"half torus sector", halfTorus, {0, (3 + 1.0 / 12) * 2 / pi, 0}, pi * pi * 3, 2 * pi * pi * 3 + 2 * pi, 4},
  };
  // The unit of the last digit a measure is shown with.
  const auto lastDigit = [](double value) {
    const std::string text = FloatToStr(value);
    const std::size_t point = text.find('.'), exponent = text.find_first_of("Ee");
    const int decimals = point == std::string::npos ? 0 : int((exponent == std::string::npos ? text.size() : exponent) - point - 1);
    return std::pow(10.0, (exponent == std::string::npos ? 0 : std::stoi(text.substr(exponent + 1))) - decimals);
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    TBaseSolid* solid = t.make();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(CentroidFault(*solid), "");
    const TVector g = VolumeCentroid(*solid);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(g[k], t.centroid[k], 1e-6 * t.size) << "coordinate " << k;
    for (const auto& [shown, exact] : {std::pair{solid->Volume(), t.volume}, std::pair{solid->SurfaceArea(), t.area}}) {
      EXPECT_LE(std::fabs(shown - exact), lastDigit(shown)) << FloatToStr(shown) << " for " << exact;
      EXPECT_LE(lastDigit(shown), 1e-3 * exact) << FloatToStr(shown) << ": four digits at least";
    }
  }
}

// An open face encloses nothing: its solid keeps the centre of its faces.
TEST_F(FamilySolidTest, VolumeCentroidOfAnOpenFaceIsItsCentre) {
  auto* s = NewGeomObject<TParametricSolid>(nullptr, TStringArray{"a"}, TStringArray{"2"},
                                            TStringVectorArray{{"a*L[1]", "L[2]*L[2]", "L[1]*L[2]"}});
  s->SetDestroyGenerated(true);
  fOwned.push_back(s);
  const TVector g = VolumeCentroid(*s);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(g[k], s->Center()[k]) << k;
}

// The faces' own maps decide whether a point is in the body, not any polyhedron of them: a point
// a ten-millionth of the size inside a curved face is inside, one as far outside it is not, also
// where a face's chords would reach past the point by a thousand times that.
TEST_F(FamilySolidTest, BodyWindingNumberTellsPointsBesideACurvedFaceApart) {
  struct TCase {
    const char* what;
    std::function<TBaseSolid*()> make;
    TVector onFace, outwards;  // a point of a face, in the middle of a grid cell, and its normal
  };
  const auto formula = [this](const TStringVectorArray& faces) {
    return [=, this]() -> TBaseSolid* {
      auto* s = NewGeomObject<TParametricSolid>(nullptr, TStringArray{}, TStringArray{}, faces);
      s->SetDestroyGenerated(true);
      fOwned.push_back(s);
      return s;
    };
  };
  const double a = 0.3, b = 0.2;  // angles off every grid line of the faces
  const TVector radial{std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), std::sin(a)};
  const TCase cases[] = {
      {"native ball", [this] { return Make("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi"}); }, radial,
       radial},
      {"cavity of a native shell", [this] { return Make("TNativeSphericalSector", {"1", "2", "0", "2*Pi", "0", "Pi"}); },
       radial, ScaledVector(radial, -1)},
      {"formula ball",
       formula({{"sin(Pi*L[1])*cos(2*Pi*L[2])", "sin(Pi*L[1])*sin(2*Pi*L[2])", "cos(Pi*L[1])"}}), radial, radial},
      {"full cylinder", [this] { return Make("TParametricCylinder", {"0", "1", "2"}); },
       {std::cos(b), std::sin(b), 0.7}, {std::cos(b), std::sin(b), 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TBaseSolid* s = c.make();
    ASSERT_NE(s, nullptr);
    const TSolidShape shape = s->CurrentShape();
    for (const double side : {-1e-7, 1e-7}) {
      const TVector p = VectorSum(c.onFace, ScaledVector(c.outwards, side));
      EXPECT_NEAR(BodyWindingNumber(s->SurfaceList(), shape, p), side < 0 ? 1 : 0, 0.05) << "off the face by " << side;
    }
  }
}

// A body its faces cover once is told from one a face covers twice on the faces' own maps: a
// face wound twice around its axis, a tube wider than its centre circle (its lens enclosed twice,
// once turned), one as wide (touching itself on the axis) and revolved sections that cross
// themselves (wound wrongly over a small part only) run through themselves; a tube that
// leaves a hole of two millionths about the axis, and every built-in family with its default
// values, do not.
TEST_F(FamilySolidTest, SelfCoveringFaceTellsAFaceThatRunsThroughItself) {
  struct TCase {
    const char* what;
    TStringArray names, values;
    TStringVectorArray faces;
    int face;  // the face named, -1 for none
  };
  const TStringVectorArray torus{
      {"(T+A*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(T+A*cos(2*Pi*L[2]))*sin(2*Pi*L[1])", "A*sin(2*Pi*L[2])"}};
  const TStringVectorArray ball{{"sin(Pi*L[1])*cos(2*Pi*L[2])", "sin(Pi*L[1])*sin(2*Pi*L[2])", "cos(Pi*L[1])"}};
  const TCase cases[] = {
      {"ball", {}, {}, ball, -1},
      {"ball wound twice", {}, {}, {{"sin(Pi*L[1])*cos(4*Pi*L[2])", "sin(Pi*L[1])*sin(4*Pi*L[2])", "cos(Pi*L[1])"}}, 0},
      {"spindle torus", {"T", "A"}, {"0.5", "1"}, torus, 0},
      {"spindle torus drawn the other way round", {"T", "A"}, {"0.5", "1"},
       {{"(T+A*cos(2*Pi*L[1]))*cos(2*Pi*L[2])", "(T+A*cos(2*Pi*L[1]))*sin(2*Pi*L[2])", "A*sin(2*Pi*L[1])"}}, 0},
      {"horn torus", {"T", "A"}, {"1", "1"}, torus, 0},
      {"ring torus about a hole of 2e-6", {"T", "A"}, {"1", "1-1e-6"}, torus, -1},
      {"ring torus", {"T", "A"}, {"2", "0.5"}, torus, -1},
      // Sections that cross themselves, revolved: most of the face bounds the body once.
      {"limacon revolved (its inner loop encloses a ring twice)", {}, {},
       {{"(2+(0.5+cos(2*Pi*L[1]))*cos(2*Pi*L[1]))*cos(2*Pi*L[2])",
         "(2+(0.5+cos(2*Pi*L[1]))*cos(2*Pi*L[1]))*sin(2*Pi*L[2])", "(0.5+cos(2*Pi*L[1]))*sin(2*Pi*L[1])"}},
       0},
      {"figure eight revolved (its lobes wound opposite ways)", {}, {},
       {{"(2+sin(2*Pi*L[1]))*cos(2*Pi*L[2])", "(2+sin(2*Pi*L[1]))*sin(2*Pi*L[2])", "sin(2*Pi*L[1])*cos(2*Pi*L[1])"}},
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* s = NewGeomObject<TParametricSolid>(nullptr, c.names, c.values, c.faces);
    s->SetDestroyGenerated(true);
    fOwned.push_back(s);
    EXPECT_EQ(SelfCoveringFace(s->SurfaceList(), s->CurrentShape()), c.face);
  }
  for (const TParametricSolidFamily& family : ParametricSolidFamilies()) {
    SCOPED_TRACE(family.ClassName);
    TBaseParametricSolid* s = Make(family.ClassName.c_str(), family.DefaultValues);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SelfCoveringFace(s->SurfaceList(), s->CurrentShape()), -1);
  }
}

// A face of a solid given by its corner o and its two sides a and b; along b at the speed squared
// where squared (flat all the same).
std::array<std::string, 3> FlatFace(const TVector& o, const TVector& a, const TVector& b, bool squared = false) {
  std::array<std::string, 3> face;
  for (std::size_t k = 0; k < 3; ++k)
    face[k] = FloatToStr(o[k]) + "+(" + FloatToStr(a[k]) + ")*L[1]+(" + FloatToStr(b[k]) + ")*" +
              (squared ? "(L[2])^(2)" : "L[2]");
  return face;
}

// The parallelepiped at o on the sides a, b, c.
TStringVectorArray FlatBox(const TVector& o, const TVector& a, const TVector& b, const TVector& c, bool squared = false) {
  return {FlatFace(o, b, c), FlatFace(VectorSum(o, a), b, c), FlatFace(o, a, c, squared),
          FlatFace(VectorSum(o, b), a, c), FlatFace(o, a, b), FlatFace(VectorSum(o, c), a, b)};
}

// Bodies of flat faces are judged as every body is, wherever they lie and however they are turned:
// convex ones (a box, a slanted one, one whose face runs unevenly over its side, a pyramid whose
// sides meet in its apex) bound their body once; a box whose top is tilted through its bottom
// covers the wedge beyond the crossing turned, and is told.
TEST_F(FamilySolidTest, SelfCoveringFaceJudgesFlatBodiesAsEveryBody) {
  struct TCase {
    const char* what;
    TStringVectorArray faces;
    bool covered;  // some face is told
  };
  const TCase cases[] = {
      {"box", FlatBox({0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}), false},
      {"slanted box", FlatBox({-1, 0, 2}, {2, 0, 0}, {1, 1, 0}, {0.5, 0.3, 1.5}), false},
      {"box with a face run unevenly", FlatBox({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, true), false},
      {"pyramid",
       {{"2*L[1]-1", "2*L[2]-1", "0"},
        {"(1-L[2])*(2*L[1]-1)", "-(1-L[2])", "L[2]"},
        {"1-L[2]", "(1-L[2])*(2*L[1]-1)", "L[2]"},
        {"(1-L[2])*(1-2*L[1])", "1-L[2]", "L[2]"},
        {"-(1-L[2])", "(1-L[2])*(1-2*L[1])", "L[2]"}},
       false},
      {"box whose top crosses its bottom",
       {{"L[1]", "L[2]", "0"},
        {"L[1]", "L[2]", "1-1.5*L[1]"},
        {"L[1]", "0", "L[2]*(1-1.5*L[1])"},
        {"L[1]", "1", "L[2]*(1-1.5*L[1])"},
        {"0", "L[1]", "L[2]"},
        {"1", "L[1]", "-0.5*L[2]"}},
       true},
  };
  for (const TCase& c : cases)
    for (const TVector& at : {TVector{0, 0, 0}, TVector{1e6, -7e5, 3e5}}) {
      SCOPED_TRACE(std::string(c.what) + " at " + FloatToStr(at[0]));
      auto* system = NewObject<TCartesianSystem>();
      system->SetTranslation(at);
      system->SetEulerAngles(at[0] == 0 ? TVector{0, 0, 0} : TVector{10, 20, 30});
      auto* s = NewGeomObject<TParametricSolid>(system, TStringArray{}, TStringArray{}, c.faces);
      Free(system);
      s->SetDestroyGenerated(true);
      fOwned.push_back(s);
      ASSERT_TRUE(s->CurrentShape().Closed);
      EXPECT_EQ(SelfCoveringFace(s->SurfaceList(), s->CurrentShape()) >= 0, c.covered);
    }
}

// The verdict is kept with the solid, and follows its faces: a ring torus changed into a spindle
// one (its parameters), a face drawn the other way, and the spindle changed back are each judged
// on the faces as they are then, whether asked once or again, and while the shape is held.
TEST_F(FamilySolidTest, SelfCoveringEntryFollowsEveryChangeOfTheFaces) {
  const TStringVectorArray torus{
      {"(T+A*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(T+A*cos(2*Pi*L[2]))*sin(2*Pi*L[1])", "A*sin(2*Pi*L[2])"}};
  auto* s = NewGeomObject<TParametricSolid>(nullptr, TStringArray{"T", "A"}, TStringArray{"2", "0.5"}, torus);
  s->SetDestroyGenerated(true);
  fOwned.push_back(s);
  const auto change = [&](const std::string& values) {
    TParameterWrapper* w = s->Parameters();
    w->SetStringValue(values);
    s->SetParameters(w);
    Free(w);
  };
  const auto judged = [&](int expected) {
    EXPECT_EQ(s->SelfCoveringEntry(), expected);
    EXPECT_EQ(s->SelfCoveringEntry(), expected) << "asked again";
    const TSolidShapeHold hold(*s);
    EXPECT_EQ(s->SelfCoveringEntry(), expected) << "while held";
    EXPECT_EQ(SelfCoveringFace(s->SurfaceList(), s->CurrentShape()), expected) << "judged afresh";
  };
  {
    SCOPED_TRACE("ring torus");
    judged(-1);
  }
  change("T=0.5; A=1;");
  {
    SCOPED_TRACE("spindle torus");
    judged(0);
  }
  s->GetSurfaces(0)->SetInvertedDirection(true);
  {
    SCOPED_TRACE("spindle torus drawn the other way");
    judged(0);
  }
  {
    // Changed while a hold is taken: the hold's shape follows the refresh, and so does the verdict.
    const TSolidShapeHold hold(*s);
    EXPECT_EQ(s->SelfCoveringEntry(), 0);
    change("T=2; A=0.5;");
    EXPECT_EQ(s->SelfCoveringEntry(), -1) << "changed back within a hold";
  }
  SCOPED_TRACE("ring torus again");
  judged(-1);
}

}  // namespace
}  // namespace veltra

/*
 * Checks the coordinate systems, which carry points, vectors, normals and tensors from local
 * coordinates through a relative Cartesian frame to the global one and back. The class's own
 * mapping leads from local to relative; scale, rotation and translation lead on to global, with
 * the scale acting before the rotation. The first tests fix values at chosen points, including
 * axes and symmetry planes. Others draw random points away from the singular places, from
 * generators with fixed seeds, and ask for round trips and for agreement with numerical
 * derivatives. The last group stores systems in files by key and reads them into bare instances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "CoordinateSystems.h"
#include "DamagedModelFiles.h"
#include "IO.Untyped.h"
#include "RecordKeys.h"
#include "UntypedTestSupport.h"
#include "VectorMath.h"

namespace veltra {
namespace {

constexpr TFloat pi = std::numbers::pi;

template <class T>
std::unique_ptr<T> Make() {
  // The smart pointer owns what NewObject returns, so a test that an ASSERT ends early still frees
  // its system.
  return std::unique_ptr<T>(NewObject<T>());
}

// The tolerance is absolute and applies to each component; callers with large values have to scale
// it themselves.
void ExpectNear(const TVector& actual, const TVector& expected, TFloat eps, const char* what = "") {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(actual[k], expected[k], eps) << what << " component " << k + 1;
}

void ExpectNear(const TTenzor& actual, const TTenzor& expected, TFloat eps, const char* what = "") {
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(actual[k], expected[k], eps) << what << " element " << k;
}

TEST(CoordinateSystems, InformationOfANewCartesianSystem) {
  auto sys = Make<TCartesianSystem>();
  EXPECT_EQ(sys->Information(),
            "System Type = Cartesian\r"
            "Local Coords = [x:y:z]\r"
            "Translation Vector=[ 0.0000E+000: 0.0000E+000: 0.0000E+000]\r"
            "Rotation    Vector=[ 0.0000E+000: 0.0000E+000: 0.0000E+000]\r"
            "Scale       Vector=[ 1.0000E+000: 1.0000E+000: 1.0000E+000]\r"
            "Angle Units=Degree");
}

TEST(CoordinateSystems, EulerAnglesBuildTheRotation) {
  auto sys = Make<TCartesianSystem>();
  // Axes are numbered from 1, so axis 3 is element 2 of the angle vector. A new system takes
  // angles in degrees.
  sys->SetAngle(3, 90);
  EXPECT_EQ(sys->EulerAnglesInRadians()[2], pi / 2);
  // The cosine of the double nearest to pi/2 is about 6e-17, not 0, hence a tolerance rather than
  // equality.
  ExpectNear(sys->Rotation(), {0, -1, 0, 1, 0, 0, 0, 0, 1}, 1e-16, "AZ = 90");
  ExpectNear(sys->RelativeToGlobal(AxisX), AxisY, 1e-16);

  auto y = Make<TCartesianSystem>();
  y->SetAngle(2, 90);
  // A positive angle about y takes X to Z, against the right-hand rule, which would take X to -Z.
  // Code that builds or splits this rotation has to keep that sign.
  EXPECT_NEAR(TenzorAt(y->Rotation(), 1, 3), -1, 1e-16);
  EXPECT_NEAR(TenzorAt(y->Rotation(), 3, 1), 1, 1e-16);
  ExpectNear(y->RelativeToGlobal(AxisX), AxisZ, 1e-16);

  auto x = Make<TCartesianSystem>();
  x->SetAngle(1, 180);
  const TTenzor rotation = x->Rotation();
  // Changing the units converts how angles are reported, 180 to pi, and leaves the rotation itself
  // untouched.
  x->SetUnits(auRadian);
  EXPECT_EQ(x->GetAngle(1), pi);
  EXPECT_EQ(x->Rotation(), rotation);

  // R = (Rx Ry) Rz against rotations of vectors about the axes in turn.
  auto all = Make<TCartesianSystem>();
  all->SetUnits(auRadian);
  all->SetEulerAngles({0.3, -0.7, 1.1});
  const TVector v{0.2, -1.5, 0.8};
  // The rightmost factor acts first on a vector, so the turn about z comes before those about y
  // and x.
  TVector expected = RotateVectorAroundAxis(v, AxisZ, 1.1);
  expected = RotateVectorAroundAxis(expected, AxisY, 0.7);  // Ry turns the other way
  expected = RotateVectorAroundAxis(expected, AxisX, 0.3);
  ExpectNear(all->RelativeToGlobalVector(v), expected, 1e-14);

  all->Rotate({0.1, 0.1, -0.1});
  // Rotate adds to the three angles instead of composing rotations: 0.3 + 0.1, -0.7 + 0.1, 1.1 -
  // 0.1.
  ExpectNear(all->EulerAngles(), {0.4, -0.6, 1.0}, 1e-15);
}

TEST(CoordinateSystems, ScaleStretchesVectorsAndShrinksNormals) {
  auto sys = Make<TCartesianSystem>();
  sys->SetScale({2, 1, 1});
  EXPECT_EQ(sys->RelativeToGlobalVector(AxisX), (TVector{2, 0, 0}));
  // Normals are divided by the scale where vectors are multiplied, and they are not brought back
  // to unit length.
  EXPECT_EQ(sys->RelativeToGlobalNormal(AxisX), (TVector{0.5, 0, 0}));
  // A negative factor mirrors its axis. The way back divides by the scale, so a factor may have
  // either sign but not be zero.
  sys->SetScale({2, -3, 0.5});
  sys->SetEulerAngles({10, 20, 30});
  sys->SetTranslation({1, 2, 3});
  const TVector p{0.3, -4, 7};
  ExpectNear(sys->GlobalToRelative(sys->RelativeToGlobal(p)), p, 1e-14);
  // A normal of a scaled surface stays perpendicular to the scaled tangent.
  const TVector tangent{1, 2, 0}, normal{-2, 1, 5};
  // The scale cancels in each product, leaving -2 + 2 + 0 = 0, and the rotation keeps scalar
  // products.
  EXPECT_NEAR(
      ScalarProduct(sys->RelativeToGlobalVector(tangent), sys->RelativeToGlobalNormal(normal)), 0,
      1e-14);
  // The global basis of a Cartesian system: the columns of R times the scale.
  TBasis basis;
  sys->GetGlobalBasis(ZeroVector, basis);
  for (int k = 1; k <= 3; ++k)
    ExpectNear(basis[k - 1], ScaledVector(GetTenzorColumn(k, sys->Rotation()), sys->Scale()[k - 1]),
               1e-15);
  // Tensors ignore the scale: R T R^T.
  const TTenzor T{1, 2, 3, 2, 5, 6, 3, 6, 9};
  ExpectNear(sys->GlobalToLocalTenzor(ZeroVector, sys->LocalToGlobalTenzor(ZeroVector, T)), T,
             1e-13);
  // The trace 1 + 5 + 9 = 15 survives a rotation; a scale slipping into the tensor conversion
  // would change it.
  EXPECT_NEAR(TenzorFirstInvariant(sys->LocalToGlobalTenzor(ZeroVector, T)), 15, 1e-13);
}

TEST(CoordinateSystems, ComponentNames) {
  auto sys = Make<TCartesianSystem>();
  // The result is the component number counted from 1, or -1 for an unknown name; case matters.
  EXPECT_EQ(sys->IsVariable("y"), 2);
  EXPECT_EQ(sys->IsVariable("Y"), -1);
  std::string label = "untouched";
  // The Is... calls turn names into numbers and the Get... calls further down turn numbers into
  // names.
  EXPECT_TRUE(sys->IsTenzorComponent("x:z", label));
  EXPECT_EQ(label, "1:3");
  label = "untouched";
  EXPECT_FALSE(sys->IsTenzorComponent("x", label));
  EXPECT_FALSE(sys->IsTenzorComponent("x:w", label));
  // A failed Is... call leaves the label alone, whereas the failed Get... call below empties it.
  EXPECT_EQ(label, "untouched");
  EXPECT_TRUE(sys->IsVectorComponent("z", label));
  EXPECT_EQ(label, "3");
  EXPECT_TRUE(sys->GetTenzorComponent("2:3", label));
  EXPECT_EQ(label, "y:z");
  EXPECT_FALSE(sys->GetVectorComponent("4", label));
  EXPECT_EQ(label, "");
  auto sph = Make<TSphericalSystem>();
  // Spherical components run r, phi, theta, so the polar angle is number 3 and the angle about the
  // axis number 2.
  EXPECT_TRUE(sph->GetTenzorComponent("3:1", label));
  EXPECT_EQ(label, "theta:r");
  EXPECT_TRUE(sph->IsTenzorComponent("phi:phi", label));
  EXPECT_EQ(label, "2:2");
}

TEST(CoordinateSystems, CopySystemReplacesACopyOfAnotherClass) {
  TBaseSystem* copy = nullptr;
  EXPECT_FALSE(TBaseSystem::CopySystem(nullptr, copy));
  EXPECT_EQ(copy, nullptr);

  auto source = Make<TCartesianSystem>();
  source->SetTranslation({1, 2, 3});
  source->SetUnits(auRadian);
  source->SetEulerAngles({0.1, 0.2, 0.3});
  copy = NewObject<TCylindricalSystem>();
  // The pointer is passed by reference: a cylindrical object cannot become Cartesian, so copy
  // points to another object afterwards. A pointer saved before the call must not be used in its
  // place.
  EXPECT_TRUE(TBaseSystem::CopySystem(source.get(), copy));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ClassType(), TCartesianSystem::StaticClass());
  EXPECT_EQ(copy->Translation(), source->Translation());
  EXPECT_EQ(copy->Rotation(), source->Rotation());
  EXPECT_EQ(copy->Units(), auRadian);
  FreeAndNil(copy);

  auto torus = Make<TToroidalSystem>();
  torus->SetParameters({2, 3, 4});
  TBaseSystem* target = NewObject<TToroidalSystem>();
  EXPECT_TRUE(TBaseSystem::CopySystem(torus.get(), target));
  // The parameters, which the base class does not have, are copied along with the rest.
  EXPECT_EQ(static_cast<TToroidalSystem*>(target)->Parameters(), (TVector{2, 3, 4}));
  FreeAndNil(target);
}

TEST(CoordinateSystems, ParametersRefuseNegativeValues) {
  auto sys = Make<TOblateSpheroidalSystem>();
  EXPECT_EQ(sys->Parameters(), OnesVector);
  // A negative value is ignored without an error, so the default 1 stays.
  sys->SetAlpha(-1);
  EXPECT_EQ(sys->Alpha(), 1);
  sys->SetParameters({2, -1, 3});
  // The check works per component: 2 and 3 are taken, while the second keeps its 1.
  EXPECT_EQ(sys->Parameters(), (TVector{2, 1, 3}));
  // Zero passes, as the rule excludes just values below it.
  sys->SetAlpha(0);
  EXPECT_EQ(sys->Alpha(), 0);
  // Alpha is published by the concrete parametric classes only.
  EXPECT_NE(GetPropInfo(TOblateSpheroidalSystem::StaticClass(), "Alpha"), nullptr);
  EXPECT_EQ(GetPropInfo(TParametricSystem::StaticClass(), "Alpha"), nullptr);
  EXPECT_EQ(GetPropInfo(TCartesianSystem::StaticClass(), "Alpha"), nullptr);
}

TEST(CoordinateSystems, PublishedPropertiesConvertAnglesAndRefuseWritingScale) {
  auto sys = Make<TCartesianSystem>();
  TObject* object = sys.get();
  // Angle properties are read and written in the current units, here degrees; the field behind
  // them holds radians.
  SetFloatProp(object, GetPropInfo(object, "AZ"), 90);
  EXPECT_EQ(sys->EulerAnglesInRadians()[2], pi / 2);
  SetOrdProp(object, GetPropInfo(object, "Units"), auRadian);
  // The same stored angle now reads as pi/2 because the units changed in between.
  EXPECT_EQ(GetFloatProp(object, GetPropInfo(object, "AZ")), pi / 2);
  SetFloatProp(object, GetPropInfo(object, "Y0"), -4);
  EXPECT_EQ(sys->Translation()[1], -4);
  EXPECT_EQ(GetFloatProp(object, GetPropInfo(object, "SZ")), 1);
  EXPECT_FALSE(GetPropInfo(object, "SZ")->Writable());
}

// The abstract classes can be created, and a call that needs a concrete mapping raises at run
// time. The parametric base still sets its parameters to ones.
TEST(CoordinateSystems, AbstractOperationsRaise) {
  std::unique_ptr<TBaseSystem> base(NewObject<TBaseSystem>());
  EXPECT_THROW(base->LocalToGlobal(ZeroVector), EAbstractError);
  EXPECT_THROW(base->TypeName(), EAbstractError);
  auto curvilinear = std::unique_ptr<TParametricSystem>(NewObject<TParametricSystem>());
  EXPECT_THROW(curvilinear->LocalToRelative(ZeroVector), EAbstractError);
  EXPECT_EQ(curvilinear->Parameters(), OnesVector);
}

TEST(CoordinateSystems, ConversionsAtKnownPoints) {
  auto cyl = Make<TCylindricalSystem>();
  // On the axis the angle is undefined and comes out as 0.
  EXPECT_EQ(cyl->RelativeToLocal({0, 0, 5}), (TVector{0, 0, 5}));
  EXPECT_EQ(cyl->RelativeToLocal({0, 2, 1}), (TVector{2, pi / 2, 1}));
  // The angle runs in (-pi, pi]: a negative zero y on the negative x axis is pi, not -pi.
  EXPECT_EQ(cyl->RelativeToLocal({-2, -0.0, 0})[1], pi);

  auto sph = Make<TSphericalSystem>();
  EXPECT_EQ(sph->RelativeToLocal(ZeroVector), ZeroVector);
  // Theta is measured from the positive z axis, so a point straight below the origin has theta =
  // pi.
  EXPECT_EQ(sph->RelativeToLocal({0, 0, -3}), (TVector{3, 0, pi}));
  ExpectNear(sph->LocalToRelative({1, 0, pi / 2}), AxisX, 1e-16);
  // The third local direction is that of growing theta, which points down on the equator; the
  // local vector (0, 0, 1) therefore becomes -Z.
  ExpectNear(sph->LocalToGlobalVector({1, 0, pi / 2}, AxisZ), AxisMinusZ, 1e-16);

  auto torus = Make<TToroidalSystem>();
  torus->SetAlpha(2);
  // The first coordinate is the logarithm of the ratio of the distances to the far and near side
  // of the focal ring: with radius 2 and x = 3 that is ln(5 / 1).
  ExpectNear(torus->RelativeToLocal({3, 0, 0}), {std::log(5.0), 0, 0}, 1e-15);
  // Inside the focal ring the plane z = 0 is the branch theta = pi.
  ExpectNear(torus->RelativeToLocal({1, 0, 0}), {std::log(3.0), 0, pi}, 1e-15);
  EXPECT_EQ(torus->RelativeToLocal({-3, -0.0, 0})[1], pi);
  const TVector p{0.7, 0.4, 2.1};
  // The common length factor a / (cosh mu - cos theta); the metric holds its square, with an extra
  // sinh squared for the angle about the axis.
  const TFloat h = 2 / (std::cosh(0.7) - std::cos(2.1));
  ExpectNear(torus->Metrics(p),
             {h * h, 0, 0, 0, h * h * std::sinh(0.7) * std::sinh(0.7), 0, 0, 0, h * h}, 1e-13);

  auto prolate = Make<TProlateSpheroidalSystem>();
  prolate->SetAlpha(1.5);
  const TVector onAxis = prolate->LocalToRelative({0.8, 0.3, 0});
  // With theta = 0 the point lies on the axis at height a cosh mu, whatever the second angle is.
  ExpectNear(onAxis, {0, 0, 1.5 * std::cosh(0.8)}, 1e-15);
  TBasis basis;
  prolate->GetLocalBasis({0.8, 0.3, 0}, basis);
  // Turning about the axis does not move a point on it, so this direction has no unit vector and
  // is given as zero.
  EXPECT_EQ(basis[1], ZeroVector);
}

// Points of the symmetry plane z = 0: the inverse-cosine argument is +-1 in theory there, so
// rounding must not turn them into NaN; inside the focal ring (toroidal) and on the focal disk
// (oblate) the plane is a branch of its own, theta = pi and theta = arccos(rho / a), and every
// point maps back to itself.
TEST(CoordinateSystems, PointsOnTheSymmetryPlaneMapToTheirBranch) {
  auto torus = Make<TToroidalSystem>();
  auto oblate = Make<TOblateSpheroidalSystem>();
  auto prolate = Make<TProlateSpheroidalSystem>();
  for (TFloat a : {0.3, 1.0, 2.0, 7.0}) {
    torus->SetAlpha(a);
    oblate->SetAlpha(a);
    prolate->SetAlpha(a);
    // Rho counts in units of a. The list steps over 1, the focal ring itself, where the toroidal
    // logarithm would be infinite.
    for (TFloat rho : {0.0, 0.1, 0.37, 0.5, 0.99, 1.01, 1.7, 3.3, 10.0}) {
      for (TFloat angle : {0.0, 0.3, 1.9, -2.5}) {
        // Both zeros are tried because an inverse tangent or a sign test can tell them apart and
        // pick the wrong branch.
        for (TFloat z : {0.0, -0.0}) {
          SCOPED_TRACE(testing::Message() << "a " << a << " rho " << rho << " angle " << angle << " z " << z);
          const TVector point{rho * a * std::cos(angle), rho * a * std::sin(angle), z};
          const TVector t = torus->RelativeToLocal(point);
          const TVector o = oblate->RelativeToLocal(point);
          for (TFloat x : {t[0], t[1], t[2], o[0], o[1], o[2]}) EXPECT_FALSE(std::isnan(x));
          if (rho > 1) {
            // Outside the ring: cosh mu = rho / a, and the torus coordinate ln(d1/d2).
            EXPECT_EQ(t[2], 0);
            EXPECT_EQ(o[2], 0);
            EXPECT_NEAR(std::cosh(o[0]), rho, 1e-12 * rho);
            // At rho = 3.3 this is ln(4.3 / 2.3), about 0.626, whatever a is.
            EXPECT_NEAR(t[0], std::log((rho + 1) / (rho - 1)), 1e-12);
          } else {
            EXPECT_NEAR(t[2], pi, 1e-12);
            // Near 1 the inverse cosh behaves like a square root: a rounding error of 2e-16 in its
            // argument becomes about 2e-8 in mu, so a tighter bound would fail.
            EXPECT_NEAR(o[0], 0, 1e-7);
            EXPECT_NEAR(o[2], std::acos(rho), 1e-7);
          }
          ExpectNear(torus->LocalToRelative(t), point, 1e-9 * a, "toroidal round trip");
          ExpectNear(oblate->LocalToRelative(o), point, 1e-9 * a, "oblate round trip");
        }
      }
      // Points on the prolate axis beyond the foci: theta 0 or pi (to the rounding of an inverse
      // cosine next to 1), never NaN; mu from cosh.
      const TVector above = prolate->RelativeToLocal({0, 0, (1 + rho) * a});
      const TVector below = prolate->RelativeToLocal({0, 0, -(1 + rho) * a});
      EXPECT_NEAR(above[2], 0, 1e-7);
      EXPECT_NEAR(below[2], pi, 1e-7);
      // On the axis z = a cosh mu, so the factor 1 + rho is cosh mu itself; rho = 0 puts the point
      // on the focus, with mu = 0.
      EXPECT_NEAR(std::cosh(above[0]), 1 + rho, 1e-12 * (1 + rho));
    }
  }
}

using TSystemFactory = std::function<TBaseSystem*()>;

// One row per concrete class, for the tests that run the same checks over the whole family. The
// object that make returns belongs to the caller.
struct TSystemCase {
  const char* name;
  TSystemFactory make;
  // A random non-singular local point.
  std::function<TVector(std::mt19937&)> point;
};

// The ranges keep radii and mu at 0.1 or more and angles within 3 of zero. That avoids the axis,
// where an angle is undefined, and the jump at pi, where a round trip could return an angle 2 pi
// away.
std::vector<TSystemCase> AllSystems() {
  auto uniform = [](std::mt19937& rng, TFloat a, TFloat b) {
    return std::uniform_real_distribution<TFloat>(a, b)(rng);
  };
  // Draws a size between lo and hi and then a random sign, which leaves out the band around zero:
  // 0.1 to 1.4 gives -1.4 to -0.1 or 0.1 to 1.4.
  auto signedAngle = [uniform](std::mt19937& rng, TFloat lo, TFloat hi) {
    const TFloat v = uniform(rng, lo, hi);
    return rng() % 2 ? v : -v;
  };
  auto parametric = [](auto* sys) {
    // An alpha other than the default 1 lets a forgotten factor a show up.
    sys->SetAlpha(1.7);
    return static_cast<TBaseSystem*>(sys);
  };
  return {
      {"Cartesian", [] { return NewObject<TCartesianSystem>(); },
       [uniform](std::mt19937& r) {
         // Items in braces are evaluated from left to right, so the generator is drawn from in a
         // fixed order; arguments of an ordinary call would not promise that.
         return TVector{uniform(r, -5, 5), uniform(r, -5, 5), uniform(r, -5, 5)};
       }},
      {"Cylindrical", [] { return NewObject<TCylindricalSystem>(); },
       [uniform](std::mt19937& r) {
         return TVector{uniform(r, 0.1, 5), uniform(r, -3, 3), uniform(r, -5, 5)};
       }},
      {"Spherical", [] { return NewObject<TSphericalSystem>(); },
       [uniform](std::mt19937& r) {
         // Theta stops at 3, short of pi, where the point would reach the negative z axis.
         return TVector{uniform(r, 0.1, 5), uniform(r, -3, 3), uniform(r, 0.1, 3)};
       }},
      {"Toroidal", [parametric] { return parametric(NewObject<TToroidalSystem>()); },
       [uniform, signedAngle](std::mt19937& r) {
         return TVector{uniform(r, 0.1, 3), uniform(r, -3, 3), signedAngle(r, 0.1, 3)};
       }},
      {"Oblate", [parametric] { return parametric(NewObject<TOblateSpheroidalSystem>()); },
       [uniform, signedAngle](std::mt19937& r) {
         // The oblate theta is a latitude-like angle between -pi/2 and pi/2, so 1.4 stays short of
         // the axis.
         return TVector{uniform(r, 0.1, 2), uniform(r, -3, 3), signedAngle(r, 0.1, 1.4)};
       }},
      {"Prolate", [parametric] { return parametric(NewObject<TProlateSpheroidalSystem>()); },
       [uniform](std::mt19937& r) {
         return TVector{uniform(r, 0.1, 2), uniform(r, -3, 3), uniform(r, 0.1, 3)};
       }},
  };
}

TEST(CoordinateSystems, RoundTripsThroughTheGlobalFrame) {
  // The fixed seed makes a failure repeat. All systems draw from this one generator, so adding or
  // moving a row in AllSystems changes the points of the rows after it.
  std::mt19937 rng(2024);
  std::uniform_real_distribution<TFloat> u(-1, 1);
  for (const TSystemCase& c : AllSystems()) {
    std::unique_ptr<TBaseSystem> sys(c.make());
    sys->SetTranslation({3 * u(rng), 3 * u(rng), 3 * u(rng)});
    // Units come before the angles, because SetEulerAngles reads its numbers in the units set at
    // that moment.
    sys->SetUnits(auRadian);
    sys->SetEulerAngles({3 * u(rng), 3 * u(rng), 3 * u(rng)});
    // The factors lie in 0.5 to 2.5, -2.5 to -0.5 and 0.2 to 1.2: never zero, which could not be
    // undone, and with one mirrored axis.
    sys->SetScale({1.5 + u(rng), -(1.5 + u(rng)), 0.7 + 0.5 * u(rng)});
    for (int n = 0; n < 40; ++n) {
      SCOPED_TRACE(c.name);
      const TVector P = c.point(rng);
      // Points pass through inverse functions that lose digits near their limits, hence the wider
      // tolerance than for vectors and tensors.
      ExpectNear(sys->GlobalToLocal(sys->LocalToGlobal(P)), P, 1e-9, "point");
      const TVector V{u(rng), u(rng), u(rng)};
      // In curvilinear systems the local directions change from point to point, so both ways have
      // to use the same P.
      ExpectNear(sys->GlobalToLocalVector(P, sys->LocalToGlobalVector(P, V)), V, 1e-12, "vector");
      ExpectNear(sys->GlobalToLocalNormal(P, sys->LocalToGlobalNormal(P, V)), V, 1e-12, "normal");
      TTenzor T;
      // Nine independent values: a symmetric tensor would hide a mix-up of rows and columns.
      for (TFloat& x : T) x = u(rng);
      ExpectNear(sys->GlobalToLocalTenzor(P, sys->LocalToGlobalTenzor(P, T)), T, 1e-12, "tensor");
    }
  }
}

// The local unit vectors are the normalised derivatives of the mapping and the Lame coefficients
// their lengths: checked against central differences of LocalToRelative.
TEST(CoordinateSystems, BasisAndLameFollowFromTheMapping) {
  std::mt19937 rng(99);
  for (const TSystemCase& c : AllSystems()) {
    std::unique_ptr<TBaseSystem> sys(c.make());
    for (int n = 0; n < 20; ++n) {
      SCOPED_TRACE(c.name);
      const TVector P = c.point(rng);
      const TTenzor B = sys->Basis(P);
      const TVector h = sys->Lame(P);
      for (int k = 0; k < 3; ++k) {
        // A central difference errs by about the step squared, 1e-12, plus rounding of about 1e-16
        // / 1e-6 = 1e-10. Both stay well under the 1e-6 allowed, while a much smaller step would
        // let the rounding grow.
        const TFloat step = 1e-6;
        TVector plus = P, minus = P;
        plus[k] += step;
        minus[k] -= step;
        const TVector derivative = ScaledVector(
            VectorDifference(sys->LocalToRelative(plus), sys->LocalToRelative(minus)), 0.5 / step);
        // The bound grows with the coefficient, which gets large in places: toroidal with a = 1.7
        // and mu = theta = 0.1 gives about 1.7 / 0.01 = 170.
        EXPECT_NEAR(VectorNorm(derivative), h[k], 1e-6 * (1 + h[k])) << "Lame " << k + 1;
        ExpectNear(GetTenzorColumn(k + 1, B), NormalizedVector(derivative), 1e-6, "basis");
      }
      // The product of the transposed basis with itself is the unit tensor exactly when its
      // columns are perpendicular and of length 1.
      ExpectNear(TransposedTenzorProduct(B, B), UnitTenzor, 1e-12, "orthonormal");
      TBasis rows;
      sys->GetLocalBasis(P, rows);
      // GetLocalBasis lists the unit vectors one after another, while Basis holds the same vectors
      // as columns.
      for (int k = 0; k < 3; ++k) ExpectNear(rows[k], GetTenzorColumn(k + 1, B), 1e-15, "rows");
      // The coordinates are orthogonal, so the metric has the squared Lame coefficients on its
      // diagonal and zeros elsewhere.
      ExpectNear(sys->Metrics(P), {h[0] * h[0], 0, 0, 0, h[1] * h[1], 0, 0, 0, h[2] * h[2]}, 1e-12);
    }
  }
}

class CoordinateSystemsStore : public test::TempDirTest {};

TEST_F(CoordinateSystemsStore, WrittenAndReadBackBitForBit) {
  auto sys = Make<TToroidalSystem>();
  // 1/3 and -2e-300 come back equal only if the stored numbers keep their full precision.
  sys->SetTranslation({1.0 / 3, -2e-300, 7});
  // Set while the units are still degrees; the switch to radians below does not change the
  // rotation.
  sys->SetEulerAngles({10, 20.5, -30});
  sys->SetScale({0.1, 3, 5});
  sys->SetUnits(auRadian);
  sys->SetParameters({2.5, 0.5, 9});
  const std::string path = PathOf("system.bin");
  {
    TUntypedDataFile out;
    out.SetName(path);
    ASSERT_TRUE(out.OpenToWrite());
    // Despite its name, LoadByNames is the writing half here, and ReadByNames the reading one. The
    // end mark is left to the caller, which adds it next.
    EXPECT_TRUE(sys->LoadByNames(out));
    out.WriteData(std::string(EndOfObjectData));
    out.Close();
  }
  std::unique_ptr<TObject> bare(TToroidalSystem::StaticClass()->NewBare());
  auto* back = static_cast<TToroidalSystem*>(bare.get());
  // NewBare does not set the usual defaults: the parameters are zeros, not ones, so the values
  // compared below must have come from the file.
  EXPECT_EQ(back->Parameters(), ZeroVector);
  TUntypedDataFile in;
  in.SetName(path);
  ASSERT_TRUE(in.OpenToRead());
  EXPECT_TRUE(back->ReadByNames(in));
  EXPECT_EQ(back->Translation(), sys->Translation());
  EXPECT_EQ(back->Rotation(), sys->Rotation());
  EXPECT_EQ(back->EulerAnglesInRadians(), sys->EulerAnglesInRadians());
  EXPECT_EQ(back->Units(), auRadian);
  EXPECT_EQ(back->Scale(), sys->Scale());
  EXPECT_EQ(back->Parameters(), sys->Parameters());
}

TEST_F(CoordinateSystemsStore, StoredValuesAreTakenAsFound) {
  // "Translation" and a negative parameter; the other keys as the program writes them.
  const TVector translation{1, 2, 3};
  // Each vector entry is its key, a type tag of eight characters and three raw numbers; the end
  // mark closes the object.
  const std::string path = WriteFile("partial.bin", test::TByteBuilder()
                                                        .Append(test::WrittenKeys(
                                                            TOblateSpheroidalSystem::StaticClass(),
                                                            {"Translation", "Parameters"}, PathOf("")))
                                                        .Str("Translation")
                                                        .Ascii("_D_VEC__")
                                                        .Raw(translation[0])
                                                        .Raw(translation[1])
                                                        .Raw(translation[2])
                                                        .Str("Parameters")
                                                        .Ascii("_D_VEC__")
                                                        .Raw(-1.0)
                                                        .Raw(2.0)
                                                        .Raw(3.0)
                                                        .Str(EndOfObjectData)
                                                        .Bytes());
  std::unique_ptr<TObject> bare(TOblateSpheroidalSystem::StaticClass()->NewBare());
  auto* sys = static_cast<TOblateSpheroidalSystem*>(bare.get());
  TUntypedDataFile in;
  in.SetName(path);
  ASSERT_TRUE(in.OpenToRead());
  EXPECT_TRUE(sys->ReadByNames(in));
  EXPECT_EQ(sys->Translation(), translation);
  // The stored -1 arrives although SetParameters would have ignored it, so code working on a
  // system that was read cannot count on parameters being non-negative.
  EXPECT_EQ(sys->Parameters(), (TVector{-1, 2, 3}));
}

// The angle units are an ordinal of two values, read by the whole stored number: one whose low byte
// alone would name a unit is refused as well, naming the key, and the system keeps its units.
TEST_F(CoordinateSystemsStore, StoredUnitsOutsideTheirListAreRefusedNamingTheKey) {
  auto sys = Make<TCartesianSystem>();
  sys->SetUnits(auDegree);
  const std::string path = PathOf("units.bin");
  {
    TUntypedDataFile out;
    out.SetName(path);
    ASSERT_TRUE(out.OpenToWrite());
    ASSERT_TRUE(sys->LoadByNames(out));
    out.WriteData(std::string(EndOfObjectData));
    out.Close();
  }
  const test::TBytes good = ReadFile(path);
  // 0x101 and 0x100 are 257 and 256, with low bytes 1 and 0: a reader that narrowed the number
  // before checking it would accept both.
  const struct {
    std::int32_t units;
    bool refused;
  } cases[] = {{auRadian, false}, {auDegree, false}, {2, true}, {-1, true}, {0x101, true}, {0x100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    // Each case starts from the intact bytes, so that only the Units value differs.
    test::TBytes bytes = good;
    test::PutStoredValue(bytes, "Units", test::TByteBuilder().Int(c.units).Bytes());
    std::unique_ptr<TObject> bare(TCartesianSystem::StaticClass()->NewBare());
    auto* back = static_cast<TCartesianSystem*>(bare.get());
    // Gives the bare object a known unit, so that the refused cases can show it was kept.
    back->SetUnits(auDegree);
    TUntypedDataFile in;
    in.SetName(WriteFile("damaged.bin", bytes));
    ASSERT_TRUE(in.OpenToRead());
    EXPECT_EQ(back->ReadByNames(in), !c.refused) << in.Errors();
    if (c.refused) {
      EXPECT_NE(in.Errors().find("Value " + std::to_string(c.units) + " of \"Units\" is out of range (0..1)."),
                std::string::npos)
          << in.Errors();
      EXPECT_EQ(back->UnitsValue(), auDegree);
    } else {
      EXPECT_EQ(back->Units(), TAngleUnit(c.units));
    }
  }
}

}  // namespace
}  // namespace veltra

/*
 * Checks the parameter queries of plane, cylinder and sphere patches, which take u and v from 0 to
 * 1 and answer in the local coordinates of a coordinate system. A shared template compares each
 * patch with its own grid points and, through the system's mapping to global space, with numerical
 * derivatives. The remaining tests fix a known cylinder point and the degenerate cases, a sphere's
 * pole and a cylinder of zero opening angle, where the normal has to be exactly zero.
 */
#include "Geometry.Simples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "Mesh.h"
#include "VectorMath.h"

namespace veltra {
namespace {

using testing::ExpectNear;

template <class T>
std::unique_ptr<T> MakeSystem() {
  return std::unique_ptr<T>(NewObject<T>());
}

// The queries of a patch against its own grid and against central differences of the system's
// point map: the global tangents are the derivatives of the global point, and the global normal is
// their cross product (also in a left-handed local basis).
template <class TPatch>
void CheckPatchAgainstItsMapAndMesh(const TPatch& patch, const TBaseSystem& sys, const char* what) {
  // Unequal, so a grid that ran through u and v in the other order would not match.
  const int d1 = 4, d2 = 3;
  TVectorArray nodes;
  PatchGridPoints(patch, d1, d2, nodes);
  TArray us, vs;
  ParameterGridNodes(0, 1, 0, 1, d1, d2, us, vs);
  ASSERT_EQ(nodes.size(), us.size()) << what;
  for (size_t i = 0; i < nodes.size(); ++i)
    ExpectNear(nodes[i], PatchLocalPoint(patch, us[i], vs[i]), 1e-15, what);

  // Small enough for the error of the difference, which goes with h squared, and large enough that
  // rounding, about 1e-16 / h = 1e-10, stays far below the tolerances.
  const TFloat h = 1e-6;
  const auto global = [&](TFloat u, TFloat v) { return sys.LocalToGlobal(PatchLocalPoint(patch, u, v)); };
  for (auto [u, v] : {std::pair{0.3, 0.6}, std::pair{0.8, 0.25}}) {
    TVector lp, lt1, lt2, ln;
    PatchLocalGeometry(patch, false, u, v, false, lp, lt1, lt2, ln);
    // In a curvilinear system the local axes turn from point to point, so a tangent is converted
    // at the point lp where it was taken.
    const TVector t1 = sys.LocalToGlobalVector(lp, lt1);
    const TVector t2 = sys.LocalToGlobalVector(lp, lt2);
    const TVector fd1 = ScaledVector(VectorDifference(global(u + h, v), global(u - h, v)), 1 / (2 * h));
    const TVector fd2 = ScaledVector(VectorDifference(global(u, v + h), global(u, v - h)), 1 / (2 * h));
    ExpectNear(t1, fd1, 1e-7, what);
    ExpectNear(t2, fd2, 1e-7, what);
    ExpectNear(sys.LocalToGlobalNormal(lp, ln), VectorProduct(fd1, fd2), 1e-6, what);

    TVector ip, it1, it2, in;
    // With both flags set the normal comes back reversed and of unit length.
    PatchLocalGeometry(patch, true, u, v, true, ip, it1, it2, in);
    EXPECT_NEAR(VectorNorm(in), 1, 1e-15) << what;
    ExpectNear(in, ScaledVector(NormalizedVector(ln), -1), 1e-15, what);
  }
}

TEST(SimplePatches, QueriesMatchTheirMeshAndTheSystemsPointMap) {
  auto cartesian = MakeSystem<TCartesianSystem>();
  cartesian->SetTranslation({1, -2, 0.5});
  cartesian->SetEulerAngles({30, 10, -20});
  CheckPatchAgainstItsMapAndMesh(TPlanePatch{-1, 2, 3, 0.5}, *cartesian, "plane");

  auto cylindrical = MakeSystem<TCylindricalSystem>();
  cylindrical->SetEulerAngles({0, 45, 0});
  CheckPatchAgainstItsMapAndMesh(TCylinderPatch{2, -1, 3, 0.2, 2.5}, *cylindrical, "cylinder");

  auto spherical = MakeSystem<TSphericalSystem>();
  spherical->SetTranslation({0, 0, 4});
  CheckPatchAgainstItsMapAndMesh(TSpherePatch{1.5, 0.3, 2.0, 0.4, 2.9}, *spherical, "sphere");
}

TEST(SimplePatches, CylinderNormalIsRadial) {
  auto sys = MakeSystem<TCylindricalSystem>();
  // Radius 2, z from 0 to 1, phi from 0 to pi: u = 0.25 gives phi = pi/4 and v = 0.5 gives z =
  // 0.5.
  const TCylinderPatch patch{2, 0, 1, 0, std::numbers::pi};
  TVector lp, t1, t2, n;
  PatchLocalGeometry(patch, false, 0.25, 0.5, true, lp, t1, t2, n);
  // phi = pi/4: outward radial direction, since phi and z both grow with u and v.
  const TFloat c = std::sqrt(0.5);
  ExpectNear(sys->LocalToGlobalNormal(lp, n), {c, c, 0}, 1e-15, "normal");
  ExpectNear(sys->LocalToGlobal(lp), {2 * c, 2 * c, 0.5}, 1e-15, "point");
}

TEST(SimplePatches, SpherePoleHasAnExactlyZeroNormal) {
  const TSpherePatch patch{1, 0, std::numbers::pi / 2, 0, std::numbers::pi / 2};
  for (TFloat u : {0.0, 0.5, 1.0}) {
    TVector lp, t1, t2, n;
    PatchLocalGeometry(patch, false, u, 0, true, lp, t1, t2, n);
    // Compared exactly: t1 vanishes at the pole, so the product is zero, and normalising must
    // leave it so instead of dividing by its length.
    EXPECT_EQ(n, ZeroVector);
    EXPECT_EQ(t1, ZeroVector);
    EXPECT_EQ(t2, (TVector{0, 0, 1}));
  }
}

TEST(SimplePatches, ZeroOpeningAngleGivesCoincidentNodesAcrossEachRow) {
  auto sys = MakeSystem<TCylindricalSystem>();
  const TCylinderPatch patch{1, 0, 2, std::numbers::pi / 2, std::numbers::pi / 2};
  const int d1 = 5, d2 = 4;
  TVectorArray nodes;
  PatchGridPoints(patch, d1, d2, nodes);
  ASSERT_EQ(nodes.size(), static_cast<size_t>((d1 + 1) * (d2 + 1)));
  // Node (i, j) sits at i * 5 + j, with u outside and v inside; node 13, which is (2, 3), must
  // equal node 3 of the first row.
  for (int i = 1; i <= d1; ++i)
    for (int j = 0; j <= d2; ++j)
      EXPECT_EQ(sys->LocalToGlobal(nodes[i * (d2 + 1) + j]), sys->LocalToGlobal(nodes[j]));
  // A zero opening angle has no normal anywhere.
  TVector lp, t1, t2, n;
  PatchLocalGeometry(patch, false, 0.5, 0.5, true, lp, t1, t2, n);
  EXPECT_EQ(n, ZeroVector);
}

}  // namespace
}  // namespace veltra

#include "Geometry.Simples.h"

#include <cmath>

#include "Mesh.h"
#include "VectorMath.h"

namespace veltra {
namespace {

TFloat Between(TFloat a, TFloat b, TFloat t) { return a + (b - a) * t; }

void Finish(bool inverted, bool normalization, TVector& tangent1, TVector& tangent2, TVector& normal) {
  if (inverted) normal = ScaledVector(normal, -1);
  if (!normalization) return;
  NormalizeVector(tangent1);
  NormalizeVector(tangent2);
  NormalizeVector(normal);
}

}  // namespace

TVector PatchLocalPoint(const TPlanePatch& p, TFloat u, TFloat v) {
  return {p.X1min + p.Width * u, p.X2min + p.Height * v, 0};
}

TVector PatchLocalPoint(const TCylinderPatch& p, TFloat u, TFloat v) {
  return {p.Radius, Between(p.alpha1, p.alpha2, u), p.Zmin + p.Height * v};
}

TVector PatchLocalPoint(const TSpherePatch& p, TFloat u, TFloat v) {
  return {p.Radius, Between(p.Phi1, p.Phi2, u), Between(p.Theta1, p.Theta2, v)};
}

void PatchLocalGeometry(const TPlanePatch& p, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal) {
  point = PatchLocalPoint(p, u, v);
  tangent1 = {p.Width, 0, 0};
  tangent2 = {0, p.Height, 0};
  normal = {0, 0, p.Width * p.Height};
  Finish(inverted, normalization, tangent1, tangent2, normal);
}

void PatchLocalGeometry(const TCylinderPatch& p, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal) {
  point = PatchLocalPoint(p, u, v);
  // Basis (e_r, e_phi, e_z) is right-handed: e_phi x e_z = e_r.
  const TFloat arc = p.Radius * (p.alpha2 - p.alpha1);
  tangent1 = {0, arc, 0};
  tangent2 = {0, 0, p.Height};
  normal = {arc * p.Height, 0, 0};
  Finish(inverted, normalization, tangent1, tangent2, normal);
}

void PatchLocalGeometry(const TSpherePatch& p, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal) {
  point = PatchLocalPoint(p, u, v);
  // Basis (e_r, e_phi, e_theta) is left-handed: e_phi x e_theta = -e_r.
  const TFloat arc1 = p.Radius * std::sin(point[2]) * (p.Phi2 - p.Phi1);
  const TFloat arc2 = p.Radius * (p.Theta2 - p.Theta1);
  tangent1 = {0, arc1, 0};
  tangent2 = {0, 0, arc2};
  normal = {-arc1 * arc2, 0, 0};
  Finish(inverted, normalization, tangent1, tangent2, normal);
}

void PatchGridPoints(const TPlanePatch& p, int d1, int d2, TVectorArray& points) {
  PlaneGridPoints(p.X1min, p.X1min + p.Width, p.X2min, p.X2min + p.Height, 0, 1, 2, 3, d1, d2, points);
}

void PatchGridPoints(const TCylinderPatch& p, int d1, int d2, TVectorArray& points) {
  PlaneGridPoints(p.alpha1, p.alpha2, p.Zmin, p.Zmin + p.Height, p.Radius, 2, 3, 1, d1, d2, points);
}

void PatchGridPoints(const TSpherePatch& p, int d1, int d2, TVectorArray& points) {
  PlaneGridPoints(p.Phi1, p.Phi2, p.Theta1, p.Theta2, p.Radius, 2, 3, 1, d1, d2, points);
}

}  // namespace veltra

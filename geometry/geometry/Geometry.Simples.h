#pragma once
// Surfaces given by a few numbers: a rectangle in the plane z = 0 of a Cartesian system, a patch of
// a cylinder in (r, phi, z) and a patch of a sphere in (r, phi, theta). The parameter u runs over
// the first varying coordinate (x, phi, phi) and v over the second (y, z, theta); the plot mesh and
// the point, tangent and normal queries come from the same map, so a node of the mesh is the point
// the queries give at its parameter pair.
//
// Local tangents and normals are physical components in the local unit basis (what the coordinate
// systems convert). The normal is tangent1 x tangent2 taken in space, negated for an inverted
// surface; at a pole of the sphere (sin theta = 0) it is the zero vector, which the surface base
// repairs.

#include "BaseTypes.h"

namespace veltra {

struct TPlanePatch {
  TFloat X1min = 0;
  TFloat X2min = 0;
  TFloat Width = 0;
  TFloat Height = 0;
};

struct TCylinderPatch {
  TFloat Radius = 0;
  TFloat Zmin = 0;
  TFloat Height = 0;
  TFloat alpha1 = 0;  // radians
  TFloat alpha2 = 0;
};

struct TSpherePatch {
  TFloat Radius = 0;
  TFloat Phi1 = 0;  // radians
  TFloat Phi2 = 0;
  TFloat Theta1 = 0;
  TFloat Theta2 = 0;
};

// The local point at (u, v).
TVector PatchLocalPoint(const TPlanePatch& patch, TFloat u, TFloat v);
TVector PatchLocalPoint(const TCylinderPatch& patch, TFloat u, TFloat v);
TVector PatchLocalPoint(const TSpherePatch& patch, TFloat u, TFloat v);

// Local point, d/du and d/dv tangents and normal; the three vectors divided by their lengths when
// normalization is set (a zero vector stays zero).
void PatchLocalGeometry(const TPlanePatch& patch, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal);
void PatchLocalGeometry(const TCylinderPatch& patch, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal);
void PatchLocalGeometry(const TSpherePatch& patch, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal);

// The local nodes of a d1 x d2 grid over the patch, u in the outer loop, end values exact.
void PatchGridPoints(const TPlanePatch& patch, int d1, int d2, TVectorArray& points);
void PatchGridPoints(const TCylinderPatch& patch, int d1, int d2, TVectorArray& points);
void PatchGridPoints(const TSpherePatch& patch, int d1, int d2, TVectorArray& points);

}  // namespace veltra

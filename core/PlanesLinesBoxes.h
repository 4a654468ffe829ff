#pragma once
// Three value records of solid geometry: a plane in normal form, a line (or ray) as base point
// and direction, and an axis-aligned bounding box.

#include <span>

#include "BaseTypes.h"

namespace veltra {

// The points X with Normal·X = Distance. After NormalizePlane the normal has unit length, or the
// whole plane is zero (the mark of a degenerate plane).
struct TNormalPlane {
  TFloat Distance = 0;
  TVector Normal = ZeroVector;  // (A, B, C)

  TFloat& A() { return Normal[0]; }
  TFloat& B() { return Normal[1]; }
  TFloat& C() { return Normal[2]; }
  TFloat A() const { return Normal[0]; }
  TFloat B() const { return Normal[1]; }
  TFloat C() const { return Normal[2]; }
};

// X(t) = Base + t·Directive; the direction need not have unit length.
struct TCanonicLine {
  TVector Base = ZeroVector;       // (X0, Y0, Z0)
  TVector Directive = ZeroVector;  // (l, m, n)

  TFloat X0() const { return Base[0]; }
  TFloat Y0() const { return Base[1]; }
  TFloat Z0() const { return Base[2]; }
  TFloat l() const { return Directive[0]; }
  TFloat m() const { return Directive[1]; }
  TFloat n() const { return Directive[2]; }

  // Distance from Point to the line; 0 for a line without direction.
  TFloat DistanceToPoint(const TVector& Point) const;
};

// A box with a NaN in any of its nine numbers is undefined; the zero box is a valid box at the
// origin. Delta = Max - Min whenever an operation here has set the box.
struct TBoundingBox {
  TVector Min = ZeroVector;
  TVector Max = ZeroVector;
  TVector Delta = ZeroVector;

  // No points: the zero box.
  static TBoundingBox Create(const TVectorArray& Points);
  // The same for points in any contiguous store (the large-page buffers among them).
  static TBoundingBox OfPoints(std::span<const TVector> Points);
  void UpdateDelta();
  TVector Center() const;
  bool IsUndefined() const;
  bool HasNaN() const { return IsUndefined(); }
  void MinMaxComponents(TFloat& minp, TFloat& maxp) const;
  // Faces included.
  bool Inside(const TVector& Point) const;
};

// An undefined operand is ignored: undefined + B = B, A + undefined = A, both undefined: right.
TBoundingBox operator+(const TBoundingBox& Left, const TBoundingBox& Right);

// The screens draw in single precision: a coordinate beyond this, or one that is not finite, turns
// a vertex or the fitted view into infinities, and one such object blanks the whole drawing.
inline constexpr TFloat MaxDrawableCoordinate = 1e30;
// Whether a point lies within MaxDrawableCoordinate of the origin in every coordinate.
bool IsDrawablePoint(const TVector& point);
// An undefined box is drawable (it adds nothing); a defined one when both corners are.
bool IsDrawableBox(const TBoundingBox& box);

// The box that unions start from: all nine numbers NaN.
inline constexpr TBoundingBox UndefinedBoundingBox{NaNVector, NaNVector, NaNVector};

TCanonicLine MakeCanonicLine(const TVector& Base, const TVector& Directive);
TVector CanonicLinePoint(const TCanonicLine& Line, TFloat T);
void NormalizePlane(TNormalPlane& Plane);
// The plane through Point perpendicular to the line's direction; always True.
bool NormalPlaneThroughPoint(const TCanonicLine& Line, const TVector& Point, TNormalPlane& Plane);
// Collinear points give the zero plane; always True.
bool PlaneByThreePoints(const TVector& P1, const TVector& P2, const TVector& P3,
                        TNormalPlane& Plane);
// False with Point = ZeroVector when the line is parallel to the plane or has no direction.
bool LinePlaneIntersection(const TCanonicLine& Line, const TNormalPlane& Plane, TVector& Point);

// Names the upper layers use for the box operations.
inline TBoundingBox BoundingBoxOfPoints(const TVectorArray& Points) {
  return TBoundingBox::Create(Points);
}
inline TBoundingBox UniteBoundingBoxes(const TBoundingBox& A, const TBoundingBox& B) {
  return A + B;
}
// False for a box holding NaN.
inline bool PointInBoundingBox(const TBoundingBox& Box, const TVector& Point) {
  return !Box.IsUndefined() && Box.Inside(Point);
}

}  // namespace veltra

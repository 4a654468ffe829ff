/*
 * Computes with planes, lines and axis-aligned boxes held as plain values. A point's distance to a
 * line comes from laying a normal plane through the point, cutting the line with it and measuring
 * to the foot. Boxes grow from points or by union, and NaN marks an undefined one.
 */
#include "PlanesLinesBoxes.h"

#include <cmath>

#include "VectorMath.h"

namespace veltra {

TFloat TCanonicLine::DistanceToPoint(const TVector& Point) const {
  TNormalPlane plane;
  NormalPlaneThroughPoint(*this, Point, plane);
  TVector foot;
  // A line without direction gives the zero plane, the intersection fails, and the distance is 0.
  if (LinePlaneIntersection(*this, plane, foot)) return PointDistance(foot, Point);
  return 0;
}

TBoundingBox TBoundingBox::Create(const TVectorArray& Points) { return OfPoints(Points); }

TBoundingBox TBoundingBox::OfPoints(std::span<const TVector> Points) {
  TBoundingBox box;
  if (Points.empty()) return box;
  box.Min = Points[0];
  box.Max = Points[0];
  // Min and Max start equal, so one value can never move both. A NaN coordinate in the first point
  // stays, as comparisons with it are false; in later points it is skipped.
  for (std::size_t i = 1; i < Points.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const TFloat v = Points[i][k];
      if (box.Min[k] > v)
        box.Min[k] = v;
      else if (v > box.Max[k])
        box.Max[k] = v;
    }
  box.UpdateDelta();
  return box;
}

void TBoundingBox::UpdateDelta() { Delta = VectorDifference(Max, Min); }

TVector TBoundingBox::Center() const { return ScaledVector(VectorSum(Min, Max), 0.5); }

bool TBoundingBox::IsUndefined() const {
  for (const TVector* v : {&Min, &Max, &Delta})
    for (TFloat x : *v)
      if (std::isnan(x)) return true;
  return false;
}

void TBoundingBox::MinMaxComponents(TFloat& minp, TFloat& maxp) const {
  // fmin and fmax pass over a NaN when the other operand is a number.
  minp = std::fmin(std::fmin(Min[0], Min[1]), Min[2]);
  maxp = std::fmax(std::fmax(Max[0], Max[1]), Max[2]);
}

bool TBoundingBox::Inside(const TVector& Point) const {
  for (int k = 0; k < 3; ++k)
    if (!(Min[k] <= Point[k] && Point[k] <= Max[k])) return false;
  return true;
}

bool IsDrawablePoint(const TVector& point) {
  for (TFloat x : point)
    if (!(std::fabs(x) <= MaxDrawableCoordinate)) return false;
  return true;
}

bool IsDrawableBox(const TBoundingBox& box) {
  return box.IsUndefined() || (IsDrawablePoint(box.Min) && IsDrawablePoint(box.Max));
}

TBoundingBox operator+(const TBoundingBox& Left, const TBoundingBox& Right) {
  // Undefined operands must go first: in the comparisons below, a NaN in Right would be taken
  // over.
  if (Left.IsUndefined()) return Right;
  if (Right.IsUndefined()) return Left;
  TBoundingBox box;
  for (int k = 0; k < 3; ++k) {
    box.Min[k] = Left.Min[k] < Right.Min[k] ? Left.Min[k] : Right.Min[k];
    box.Max[k] = Left.Max[k] > Right.Max[k] ? Left.Max[k] : Right.Max[k];
  }
  box.UpdateDelta();
  return box;
}

TCanonicLine MakeCanonicLine(const TVector& Base, const TVector& Directive) {
  return {Base, Directive};
}

TVector CanonicLinePoint(const TCanonicLine& Line, TFloat T) {
  return VectorSum(Line.Base, ScaledVector(Line.Directive, T));
}

void NormalizePlane(TNormalPlane& Plane) {
  const TFloat L = VectorNorm(Plane.Normal);
  if (L != 0) {
    const TFloat r = 1 / L;
    Plane.Normal = ScaledVector(Plane.Normal, r);
    // Distance scales with the normal to keep the same plane: normal (0, 0, 2) with 6 becomes (0,
    // 0, 1) with 3.
    Plane.Distance = Plane.Distance * r;
  } else {
    Plane.Normal = ZeroVector;
    Plane.Distance = 0;
  }
}

bool NormalPlaneThroughPoint(const TCanonicLine& Line, const TVector& Point, TNormalPlane& Plane) {
  Plane.Normal = Line.Directive;
  Plane.Distance = ScalarProduct(Point, Line.Directive);
  NormalizePlane(Plane);
  return true;
}

bool PlaneByThreePoints(const TVector& P1, const TVector& P2, const TVector& P3,
                        TNormalPlane& Plane) {
  const TVector n = NormalVector(VectorDifference(P2, P1), VectorDifference(P3, P1), true);
  return NormalPlaneThroughPoint(MakeCanonicLine(P1, n), P1, Plane);
}

bool LinePlaneIntersection(const TCanonicLine& Line, const TNormalPlane& Plane, TVector& Point) {
  // Point is cleared before Line and Plane are read, so it must not refer to a vector inside
  // either.
  Point = ZeroVector;
  const TFloat a = ScalarProduct(Line.Directive, Plane.Normal);
  const TFloat b = ScalarProduct(Line.Base, Plane.Normal);
  if (a == 0) return false;
  // Solves Normal·(Base + t·Directive) = Distance. With base (0, 0, 1), direction (0, 0, 2) and
  // plane z = 5, a = 2, b = 1 and t = 2, giving (0, 0, 5).
  const TFloat t = -(b - Plane.Distance) / a;
  Point = CanonicLinePoint(Line, t);
  return true;
}

}  // namespace veltra

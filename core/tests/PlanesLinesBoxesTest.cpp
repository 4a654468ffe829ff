/*
 * Checks the geometry of planes, lines and bounding boxes, including the degenerate input each
 * must answer for. A plane is a normal with its distance from the origin along that normal, and a
 * line is a point with a direction that keeps its length. Results are compared exactly where the
 * arithmetic is exact, and with a tolerance where irrational square roots enter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlanesLinesBoxes.h"

namespace veltra {
namespace {

TEST(PlanesLinesBoxes, PlanesThroughPointsAndLines) {
  TNormalPlane plane;
  // The direction (0, 0, 2) is scaled to unit length for the normal, so the distance is the
  // point's z, 3.
  EXPECT_TRUE(NormalPlaneThroughPoint(MakeCanonicLine(ZeroVector, {0, 0, 2}), {1, 2, 3}, plane));
  EXPECT_EQ(plane.Normal, AxisZ);
  EXPECT_EQ(plane.Distance, 3);

  EXPECT_TRUE(PlaneByThreePoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, plane));
  EXPECT_EQ(plane.Normal, AxisZ);
  EXPECT_EQ(plane.Distance, 0);
  EXPECT_TRUE(PlaneByThreePoints({1, 1, 1}, {1, 1, 1}, {0, 1, 0}, plane));
  // Points on one line fix no plane, yet the result is still true; the zero normal is what tells
  // the caller.
  EXPECT_TRUE(PlaneByThreePoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, plane));
  EXPECT_EQ(plane.Normal, ZeroVector);
  EXPECT_EQ(plane.Distance, 0);

  // x + y + z = 3 through three axis points: unit normal, distance sqrt(3).
  EXPECT_TRUE(PlaneByThreePoints({3, 0, 0}, {0, 3, 0}, {0, 0, 3}, plane));
  EXPECT_NEAR(plane.Distance, std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(plane.A(), 1 / std::sqrt(3.0), 1e-15);
}

TEST(PlanesLinesBoxes, LinesMeetPlanesAndMeasureDistances) {
  TNormalPlane z5;
  z5.Normal = AxisZ;
  z5.Distance = 5;
  TVector point{9, 9, 9};
  EXPECT_TRUE(LinePlaneIntersection(MakeCanonicLine(ZeroVector, AxisZ), z5, point));
  EXPECT_EQ(point, (TVector{0, 0, 5}));
  EXPECT_TRUE(LinePlaneIntersection(MakeCanonicLine({1, 2, 9}, {0, 0, -4}), z5, point));
  EXPECT_EQ(point, (TVector{1, 2, 5}));
  // Reset to a value that is not the answer, to show that a line parallel to the plane clears the
  // point as well as returning false.
  point = {9, 9, 9};
  EXPECT_FALSE(LinePlaneIntersection(MakeCanonicLine({0, 0, 1}, AxisX), z5, point));
  EXPECT_EQ(point, ZeroVector);

  // The distance from the z axis ignores z: sqrt(9 + 16) = 5.
  EXPECT_EQ(MakeCanonicLine(ZeroVector, AxisZ).DistanceToPoint({3, 4, 7}), 5);
  // A line without a direction gives 0, not the distance to its point.
  EXPECT_EQ(MakeCanonicLine({1, 1, 1}, ZeroVector).DistanceToPoint({3, 4, 7}), 0);
  // The diagonal through the origin and (1, 0, 0): distance sqrt(2/3).
  EXPECT_NEAR(MakeCanonicLine(ZeroVector, {2, 2, 2}).DistanceToPoint(AxisX), std::sqrt(2.0 / 3),
              1e-15);
  // The parameter counts in lengths of the direction: 1.5 * 2 = 3 along y.
  EXPECT_EQ(CanonicLinePoint(MakeCanonicLine({1, 0, 0}, {0, 2, 0}), 1.5), (TVector{1, 3, 0}));
}

TEST(PlanesLinesBoxes, BoxesFromPointsAndTheirUnion) {
  // No points give a box of zeros, which counts as defined and differs from UndefinedBoundingBox.
  const TBoundingBox none = TBoundingBox::Create({});
  EXPECT_FALSE(none.IsUndefined());
  EXPECT_EQ(none.Min, ZeroVector);
  EXPECT_EQ(BoundingBoxOfPoints({{1, 2, 3}}).Delta, ZeroVector);

  const TBoundingBox box = TBoundingBox::Create({{1, 5, 0}, {3, -2, 4}, {2, 0, 1}});
  EXPECT_EQ(box.Min, (TVector{1, -2, 0}));
  EXPECT_EQ(box.Max, (TVector{3, 5, 4}));
  EXPECT_EQ(box.Delta, (TVector{2, 7, 4}));
  EXPECT_EQ(box.Center(), (TVector{2, 1.5, 2}));
  TFloat lo, hi;
  // The extremes are taken over all the coordinates of the box: -2 and 5 both come from y.
  box.MinMaxComponents(lo, hi);
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 5);
  // The faces belong to the box.
  EXPECT_TRUE(box.Inside({3, 5, 4}));
  EXPECT_TRUE(box.Inside({1, 0, 2}));
  EXPECT_FALSE(box.Inside({3.0000001, 0, 2}));
  EXPECT_TRUE(PointInBoundingBox(box, {2, 2, 2}));
  EXPECT_FALSE(PointInBoundingBox(UndefinedBoundingBox, {2, 2, 2}));

  TBoundingBox partly = box;
  // One NaN, even in Delta alone, makes the whole box undefined.
  partly.Delta[1] = NaN;
  EXPECT_TRUE(partly.IsUndefined());
  EXPECT_TRUE(partly.HasNaN());
  const TBoundingBox other = BoundingBoxOfPoints({{-1, 0, 0}, {0, 9, 1}});
  // An undefined operand gives way to the defined one, on either side of the sum.
  const TBoundingBox both = UndefinedBoundingBox + box;
  EXPECT_EQ(both.Max, box.Max);
  EXPECT_EQ((box + partly).Max, box.Max);
  EXPECT_EQ((partly + UndefinedBoundingBox).IsUndefined(), true);
  // Since partly.Min[0] is 1, a NaN can only have come from the other operand.
  EXPECT_TRUE(std::isnan((partly + UndefinedBoundingBox).Min[0]));  // the right operand
  const TBoundingBox united = UniteBoundingBoxes(box, other);
  EXPECT_EQ(united.Min, (TVector{-1, -2, 0}));
  EXPECT_EQ(united.Max, (TVector{3, 9, 4}));
  // Delta follows the united corners: 3 - (-1) = 4 and 9 - (-2) = 11.
  EXPECT_EQ(united.Delta, (TVector{4, 11, 4}));
}

}  // namespace
}  // namespace veltra

#pragma once
// The plot mesh of a surface in its parameter square: how many divisions each side gets (from the
// display quality alone, or adapted to the lengths of the four boundary lines), the element
// connectivity and parameter pairs that those divisions give, and the two pointwise checks every
// surface shares: repairing a normal that vanishes at a collapsed side, and finding a coordinate
// direction along which the surface is straight.
//
// Nothing here knows a surface object: the geometry at a parameter pair comes in as a callable, so
// the surface base and the meshers of other layers use the same rules.

#include <array>
#include <cstdint>
#include <functional>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

enum class TTessellating : std::uint8_t { tesSimple, tesSizeAdaptive };
enum class TTessellationUnit : std::uint8_t { tuQuad, tuTriangle };
VELTRA_ENUM_INFO(TTessellating, tesSimple, tesSizeAdaptive);
VELTRA_ENUM_INFO(TTessellationUnit, tuQuad, tuTriangle);

// Divisions of the sides 0..3 of the parameter square. D1 (side 0) and D3 (side 2) count divisions
// along u and lie at v = 0 and v = 1; D2 (side 1) and D4 (side 3) count along v at u = 0 and u = 1.
struct TSideDivisions {
  int D1 = 0;
  int D2 = 0;
  int D3 = 0;
  int D4 = 0;
  friend bool operator==(const TSideDivisions&, const TSideDivisions&) = default;
};

inline constexpr TFloat SurfaceCoordinateMin = 0;
inline constexpr TFloat SurfaceCoordinateMax = 1;
// How far a coordinate on the edge of the square moves inwards to get away from a singular point.
inline constexpr TFloat SingularityShift = 2e-16;
// Tangents that differ by no more than this in every component are taken as one direction.
inline constexpr TFloat ZeroCurvatureTolerance = 1e-14;

// Indexed by the ordinal of the display quality (default, coarse, middle, fine). The coarse row
// really ends in 4.
inline constexpr std::array<TSideDivisions, 4> SurfaceDivisionsByQuality{
    {{10, 10, 10, 10}, {5, 5, 5, 4}, {25, 25, 25, 25}, {100, 100, 100, 100}}};

// Nodes per plot-mesh element: 4 for quads, 3 for triangles.
int TessellationUnitNodeCount(TTessellationUnit unit);

// New D1 and D2 (both from the incoming ones) whose ratio follows the ratio of the mean lengths a
// (sides 0, 2) and b (sides 1, 3) while D1 * D2 stays near K; D3 := D1, D4 := D2.
TSideDivisions ProportionalDivisions(const TSideDivisions& incoming, int K, TFloat a, TFloat b);

// The divisions for a quality row: the row itself with tesSimple; with tesSizeAdaptive, adapted to
// the side lengths (a missing side has length 0).
TSideDivisions SideDivisions(const TSideDivisions& row, TTessellating tessellating, TTessellationUnit unit,
                             const std::array<TFloat, 4>& lengths);

// The connectivity and the parameter pairs (u, v) of the plot mesh for the given divisions: a D1 x D2
// grid, or for triangles on unequal opposite sides a trapezoid strip mesh (rows along u when
// D1 <> D3, rows along v otherwise).
void SurfaceParameterMesh(const TSideDivisions& divisions, TTessellationUnit unit, TIntMatrix& elements,
                          TArray& u, TArray& v);

// The connectivity of a d1 x d2 grid of the unit: quads, or two triangles per cell; empty for an
// unknown unit.
void TessellationGridElements(TTessellationUnit unit, int d1, int d2, TIntMatrix& elements);

// Point, d/du tangent, d/dv tangent and normal at (lc1, lc2), in whatever frame and normalisation
// the caller binds.
using TSurfaceGeometryAt = std::function<void(TFloat lc1, TFloat lc2, TVector& point, TVector& tangent1,
                                              TVector& tangent2, TVector& normal)>;

// The side lengths that size-adaptive quads divide by: where both sides along one coordinate
// are points of the surface (the poles of a sphere), that coordinate is measured by the length of
// its parameter line across the middle of the square, a polyline through geometryAt's points.
// Every other side keeps its length, also a missing line's 0.
std::array<TFloat, 4> QuadSideLengths(const std::array<TFloat, 4>& lengths, const TSurfaceGeometryAt& geometryAt);

// Moves each coordinate that is exactly 0 or 1 inwards by SingularityShift, evaluates there and
// writes the tangents and the normal (the point is dropped).
void MoveSingularity(const TSurfaceGeometryAt& geometryAt, TFloat lc1, TFloat lc2, TVector& tangent1,
                     TVector& tangent2, TVector& normal);

// MoveSingularity on every pair whose normal is exactly zero; points stay as they are. Returns how
// many pairs had a zero normal (also those whose normal stays zero).
int FixSingularities(const TSurfaceGeometryAt& geometryAt, const TArray& lcs1, const TArray& lcs2,
                     TVectorArray& tangents1, TVectorArray& tangents2, TVectorArray& normals);

// 1 when the u lines are straight, else 2 when the v lines are, else 0: a coordinate's lines are
// straight when tangent1 (tangent2) keeps one direction at points all along the lines at both
// sides and across the middle of the square, zero tangents (a side squeezed to a point) passed
// over. Corners alone cannot tell: the corners of a periodic face are one point, and a pole has
// no tangent. geometryAt gives normalised vectors.
int ZeroCurvatureDirection(const TSurfaceGeometryAt& geometryAt);

}  // namespace veltra

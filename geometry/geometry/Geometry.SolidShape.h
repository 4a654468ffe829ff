#pragma once
// How the faces of a solid enclose its body, and the body's measures.
//
// A face's normal is its own (its map and InvertedDirection decide it), and one face may bound two
// solids; which way a face looks from a solid is that solid's matter. So each solid takes each of
// its faces turned or not, so that every one points out of it: faces are oriented alike through
// the edges they share (two faces that agree run their common edge in opposite directions), each
// closed group of faces is turned so that it encloses a positive volume, and a group that lies
// inside another one (the wall of a cavity) is turned back. Two faces that lie on one another
// with opposite orientations (the seam walls of a full revolution) are interior: they are kept
// opposite, so that they cancel, and add no area.
//
// The measures come from each face's own map over a parameter grid, not from its display mesh:
// the polyhedra of three grids, each twice as fine as the one before, refined by two Richardson
// steps, summed about the middle of the faces' box, so that nothing depends on where the solid lies. (Faces that do not
// close enclose nothing; their signed sum is taken about the origin.)

#include <string>
#include <vector>

#include "Geometry.Surfaces.h"

namespace veltra {

struct TSolidShape {
  // Per entry of the solid's list of faces: 1 when the face's normal points out of the solid,
  // -1 when the solid takes it turned. Faces without area, and all faces of a solid whose faces
  // do not close, keep 1.
  std::vector<int> Turns;
  // Per entry: the face lies on another face of the solid that looks the other way.
  std::vector<bool> Interior;
  // Entries whose orientation the edges they share cannot make agree with their neighbours.
  std::vector<int> Disagreeing;
  bool Measured = false;  // every face could be evaluated everywhere
  // Where a face could not be evaluated (not Measured): its entry, the formula of it that raised the
  // fault ("" for a fault no formula of the face told, or a point that is no number) and the fault.
  int FaultEntry = -1;
  std::string FaultFormula, Fault;
  bool Closed = false;    // the faces close around a body of non-zero volume
  TFloat Volume = 0;      // signed as the turned faces give it: positive when Closed
  TFloat Area = 0;        // interior faces left out
  // How far Volume and Area may be off the body's own, as their grids tell.
  TFloat VolumeError = 0, AreaError = 0;
  TVector Centroid = ZeroVector;  // meaningful when Closed
  // The volume as the faces are turned, measured about the middle of their box, where rounding
  // is that of the body's size rather than of its distance from the origin: Volume when Closed.
  TFloat MiddleVolume = 0;
  TFloat FacesArea = 0;  // of every face, interior ones included
  // Some face lies on another within the rounding of the faces' points (interior).
  bool AnyInterior = false;
  TVector Low = ZeroVector, High = ZeroVector;  // the box of the faces' points
};

// The shape of the body the faces enclose, each face's map taken on grids of cells and 2 cells a
// side. Nil entries take no part (and keep turn 1). A face that cannot be evaluated leaves the
// shape not Measured, with every turn 1, and tells why.
TSolidShape MeasureSolidShape(const std::vector<TBaseSurface*>& faces, int cells);

// Why a face of the solid of that name could not be evaluated where shape was measured, in the words
// a face of a solid is refused with wherever it is evaluated: 'Face 2 of solid B cannot be evaluated:
// Error in formula "..."' and the fault; "" when shape tells of no such face.
std::string FaceFaultOfShape(const TSolidShape& shape, const std::string& solid);
// The same words for face number face (1 up) of the solid of that name, whose formula raised fault
// ("" for a fault no formula of the face told).
std::string FaceFaultText(int face, const std::string& solid, const std::string& formula, const std::string& fault);

// Faces whose grid points lie within this share of the size of all of them from one another's are
// taken as lying on one another (interior, when they look opposite ways).
constexpr TFloat CoincidentFacesShare = 1e-8;

// Cells a side of the grids the measures shown for solids and faces are taken on: the refined
// measures of the curved faces the program makes hold seven digits and more.
constexpr int ShownMeasureGridCells = 32;

// The measure with only the digits its error leaves right: rounded to the decade of the error. A
// measure right to the rounding of its digits keeps them all.
TFloat HeldDigits(TFloat value, TFloat error);

// One face measured on its own map (on grids of cells and 2 cells a side): its Area with the digits
// the measurement holds; not Measured, telling where it failed as MeasureSolidShape does, when the
// face cannot be evaluated everywhere.
TSolidShape MeasureFaceShape(const TBaseSurface& face, int cells = ShownMeasureGridCells);

// How many times the faces, turned as shape says (interior faces left out), wind around p, taken
// on the faces' own maps: cells near p are divided until p lies far from each piece, so the answer
// is that of the body the formulas bound and not of any polyhedron: 1 inside a body of positive
// volume, 0 outside, whatever mesh the faces carry. NaN when a face cannot be evaluated.
TFloat BodyWindingNumber(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape, const TVector& p);
// The same at each of the points, each face's grid taken once for all of them; with nearestWhole,
// right only to the nearest whole number, for less work.
std::vector<TFloat> BodyWindingNumbers(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape,
                                       const TVectorArray& points, bool nearestWhole = false);

}  // namespace veltra

#pragma once
// The area of a face taken on its own map, not on any polyhedron of its points: the integral of
// |du x dv| over the parameter square (and the face's share of a volume alike), by Gauss quadrature in the cells of a grid, the derivatives
// read from the polynomial through the points of each cell. A polyhedron whose cells are far
// longer along the face than across it (a face sheared so that its lines of equal parameter run
// around a cylinder at a slant) can measure many times the face's area however its grid is
// halved; the map's own derivatives measure the face as it is.

#include "Geometry.Surfaces.h"

namespace veltra {

struct TFaceArea {
  TFloat Area = 0;
  // How far Area may be off the face's own, as grids of a half and a quarter of the cells tell:
  // larger where the derivatives of the map grow without bound at a side of the square (a cap
  // written by its height).
  TFloat Error = 0;
  // The flux of (x - about) / 3 through the face along du x dv: its share of the volume a closed set
  // of faces encloses, signed by the map's own turn; and how far it may be off, told alike.
  TFloat Volume = 0, VolumeError = 0;
};

// The face's area and volume share on a grid of cells a side (rounded down to a multiple of 4, 4 at
// least), their errors from the grids of a half and a quarter as many; raises what the face raises
// where it cannot be evaluated (at points inside the square, never on its sides). No number where
// the face gives none.
TFaceArea FaceMapArea(const TBaseSurface& face, int cells, const TVector& about = ZeroVector);

}  // namespace veltra

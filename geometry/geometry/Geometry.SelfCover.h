#pragma once
// Whether the faces of a solid cover the body they bound once, judged on the faces' own maps and
// not on any mesh, so that the verdict is the same wherever the solid lies, however it is turned
// and meshed.
//
// A face may run through itself in two ways the traced body cannot show:
// - the faces wind around some part of space twice, or turned (a ball whose face goes around
//   twice, a face that passes through itself, a solid of revolution whose section crosses itself):
//   that part would be traced as the meshes' rays count it, which is not the body drawn. The
//   winding is judged beside every part of every face, however small the part such a crossing
//   leaves wound wrongly;
// - a line across the inside of a face's parameter square is squeezed to one point, where the
//   face passes through itself (a tube wider than its centre circle runs through the axis there,
//   and the lens about the middle, enclosed twice, once turned, is traced as a hole). Squeezed
//   lines are allowed along the sides of the square only: poles and apexes.

#include <vector>

#include "Geometry.SolidShape.h"

namespace veltra {

// The entry of faces of the first face that covers part of the body other than once, as above,
// with the faces turned as shape says; -1 when none does. A face that cannot be evaluated is left
// to the rules that judge such faces.
int SelfCoveringFace(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape);

// SelfCoveringFace's verdict kept with the faces and the shape it was judged on: a solid asked at
// every meshing and every set-up pays for the judgement once, and again only when it is refreshed
// (Forget), its list of faces differs or its faces measure otherwise.
class TSelfCoverVerdict {
 public:
  int Entry(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape);
  void Forget() { fKnown = false; }

 private:
  bool fKnown = false;
  std::vector<TBaseSurface*> fFaces;
  TSolidShape fShape;
  int fEntry = -1;
};

// Where on the face a line across its parameter square is squeezed to a point inside the square
// (not on a side), within tol: the line's parameter, and which parameter is held there (0: the
// first, 1: the second); {-1, -1} when no such line is found.
struct TSqueezedLine {
  TFloat At = -1;
  int Held = -1;
};
TSqueezedLine SqueezedInnerLine(const TBaseSurface& face, TFloat tol);

}  // namespace veltra

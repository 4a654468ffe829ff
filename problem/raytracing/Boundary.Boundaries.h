#pragma once
// A meshed solid as something rays are traced against.
//
// TRayTracingBoundary takes the surface element sets of one solid (referenced, never owned),
// makes one array of triangles or quads per set, and answers for any point how far along a
// direction the nearest face lies (DistanceFrom, signed: positive entering, negative leaving) and
// whether the point lies inside the closed surface. Elements that cover nothing (as the closure
// count of the set-up tells them) are no faces. The answers are only as good as the mesh: it
// must be closed with every element normal pointing out of the solid. A set whose surface the
// solid takes turned (a face shared with another solid, or drawn the other way) is given as
// turned, and its normals are taken reversed. It is built once and does not
// follow later changes of its sets; a changed mesh needs a new one.
//
// Queries go through a bounding-volume hierarchy over all faces. It answers exactly what one pass
// over the faces in set and index order answers (the nearest crossing of TNearestCrossing: point,
// distance, and the sign of the net crossing where faces meet, past points the ray only touches);
// UseFaceIndex false runs that pass itself.

#include <string>
#include <vector>

#include "Boundary.h"
#include "Mathematics.FaceIndex.h"
#include "Mathematics.RayTracing.h"
#include "Reflection.h"

namespace veltra {

class TBoundary : public TObject {
  VELTRA_CLASS(TBoundary, TObject)

  virtual void UpdateAABB();
  void Create() override {}
  // Raises when CheckBoundaries refuses the sets; create through NewBoundary so that the partly
  // built object is freed.
  virtual void Create(const TBoundaryArray& boundaries);
  // Class functions, asked of the instance.
  virtual TBoundaryBasic BoundaryBasic() const;
  virtual TBoundaryClass BoundaryClass() const;
  // Every set an instance of BoundaryClass (an empty array passes, a nil set does not).
  virtual bool CheckBoundaries(const TBoundaryArray& boundaries) const;

  int BoundaryCount() const { return int(FBoundaries.size()); }
  int ElementCount() const;
  const TBoundingBox& BoundingBox() const { return FAABB; }
  TBaseBoundaryElements* Boundaries(int index) const { return FBoundaries.at(std::size_t(index)); }

 protected:
  TBoundaryArray FBoundaries;  // the caller's sets
  TBoundingBox FAABB = UndefinedBoundingBox;
};

class TSurfaceBoundary : public TBoundary {
  VELTRA_CLASS(TSurfaceBoundary, TBoundary)

  TBoundaryBasic BoundaryBasic() const override { return bbSurfaceBoundary; }
  // Raises std::bad_cast for a set of another class.
  TBaseSurfaceBoundaryElements* GetSurfaceBoundaries(int index) const;
};

class TRayTracingBoundary : public TSurfaceBoundary {
  VELTRA_CLASS(TRayTracingBoundary, TSurfaceBoundary)

  using TSurfaceBoundary::Create;
  void UpdateAABB() override;
  void Create(const TBoundaryArray& boundaries) override;
  // turned[i]: the normals of set i point into the solid (missing entries: not turned). The
  // elements that cover nothing are those NoAreaElements tells of these sets.
  virtual void Create(const TBoundaryArray& boundaries, const std::vector<bool>& turned);
  // noArea[i][e]: element e of set i covers nothing and is no face (as NoAreaElements tells it of
  // all the solid's sets, the interior walls among them, when those are left out here).
  virtual void Create(const TBoundaryArray& boundaries, const std::vector<bool>& turned,
                      const std::vector<std::vector<bool>>& noArea);
  virtual void BuildFaces();
  virtual void BuildAABBQuads();

  // NaN, with ipoint unchanged, when no face is hit.
  TFloat DistanceFrom(const TVector& point, const TVector& direction, TVector& ipoint) const;
  // The first axis ray that meets the surface decides.
  bool PointInside(const TVector& point) const;
  // Every axis ray must meet the surface from inside.
  bool PointInsidePrecise(const TVector& point) const;

  bool UseAABB() const { return FUseAABB; }
  void SetUseAABB(bool value) { FUseAABB = value; }
  bool UseFaceIndex() const { return FUseFaceIndex; }
  void SetUseFaceIndex(bool value) { FUseFaceIndex = value; }
  int TriangleCount() const;
  TTriangles Triangles() const;
  int QuadCount() const;
  TQuads Quads() const;
  // The faces of each set as built, without the copy Triangles and Quads make of them all.
  const TTriangleMatrix& TriangleSets() const { return FTriangles; }
  const TQuadMatrix& QuadSets() const { return FQuads; }

 protected:
  TFloat LinearDistanceFrom(const TRay& r, TVector& ipoint) const;

  TAABBS FTriangleBoxes;
  TTriangleMatrix FTriangles;
  TAABBS FQuadBoxes;
  TQuadMatrix FQuads;
  TAABBQuads FAABBQuads{};
  bool FUseAABB = true;
  bool FUseFaceIndex = true;
  TFaceIndex FIndex;  // over FTriangles and FQuads as built
  std::vector<bool> FTurned;
  std::vector<std::vector<bool>> FNoArea;
};

// A new boundary of class T over the sets (and what else its Create takes); freed when its
// creation raises.
template <class T, class... Args>
T* NewBoundary(const TBoundaryArray& boundaries, const Args&... args) {
  T* boundary = new T();
  try {
    boundary->Create(boundaries, args...);
  } catch (...) {
    Free(boundary);
    throw;
  }
  return boundary;
}

}  // namespace veltra

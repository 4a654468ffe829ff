#pragma once
// The surface base: a map of the parameter square [0, 1] x [0, 1] of (u, v) to space. It gives the
// point, tangents and normal in local and global coordinates, cuts the surface into its plot mesh
// for drawing (divisions from the display quality, optionally adapted to the side lengths), keeps
// the area of that mesh and the centre at (0.5, 0.5), repairs normals that vanish at a collapsed
// side, draws the marks that show the directions of u, v and the normal, and stores its state.
//
// Refreshing computes the centre before the owners are refreshed, so that a solid built on the
// surface reads the new centre at once.

#include <algorithm>
#include <string>

#include "Geometry.Elemented.h"
#include "Geometry.Tessellation.h"

namespace veltra {

class TBaseLine;

// The coordinate pairs that arrays of first and second coordinates make: a second array shorter
// than the first leaves the pairs it lacks out, and their results stay zero.
inline std::size_t CoordinatePairCount(const TArray& lcs1, const TArray& lcs2) {
  return std::min(lcs1.size(), lcs2.size());
}

class TBaseSurface : public TElementedObject {
  VELTRA_CLASS(TBaseSurface, TElementedObject)

  using TElementedObject::Create;
  void Create() override;

  bool InvertedDirection() const { return fInvertedDirection; }
  // Always rebuilds, even with the present value.
  virtual void SetInvertedDirection(bool value);
  // The area of the drawing polyhedron, which the meshing shares divisions out by.
  TFloat SurfaceArea() const { return fSurfaceArea; }
  // The area of the surface itself, measured on its map with the digits the measurement holds (the
  // polyhedron's while the surface has no drawing yet): what the surface shows. A surface that
  // cannot be evaluated at a point of the measuring grids keeps the area it held (no number when it
  // never held one), and MeasureFault names it.
  TFloat MeasuredArea() const;
  // Why the area cannot be measured on the surface as it is: for a face of a solid in the words a
  // face of a solid is refused with wherever it is evaluated ('Face 2 of solid B cannot be
  // evaluated: Error in formula "..."' and the fault), for another surface naming the surface; ""
  // when it evaluates everywhere.
  std::string MeasureFault() const;
  TTessellating Tessellating() const { return fTessellating; }
  // A new value regenerates the plot mesh; the present value does nothing.
  virtual void SetTessellating(TTessellating value);
  TTessellationUnit TessellationUnit() const { return fTessellationUnit; }
  virtual void SetTessellationUnit(TTessellationUnit value);
  // The global nodes and a copy of the element areas of the plot mesh; empty without one.
  TVectorArray GeometryNodes() const;
  TArray ElementSurfaces() const;
  TBaseLine* Lines(int index) const { return GetLines(index); }
  TSurfaceElements* SurfaceElements() const;

  // --- inherited operations ---
  TVector Center() const override { return fCenter; }
  void PlotDirections() override;
  void PlotObject(bool useAlpha) override;
  void SetDirectioned(bool value) override;
  bool MayBeTransparent() const override { return true; }
  void ReFreshGeometry() override;
  void CalculateDirections() override;
  void ClearCachedGeometry() override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  void CreatePlotElements() override;
  void GeneratePlotElements() override;
  void UpdateMeasures() override;

  // --- operations of surfaces ---
  virtual void CalculateSurfaceArea();
  virtual void CalculateCenter();
  virtual void CreateSurfaceElements(TPlotElements*& elements);
  virtual void RenewSurfaceElements(TPlotElements*& elements);
  virtual TSideDivisions GetSideDivisions(TGraphicsQuality quality) const;
  virtual TSideDivisions GetQualityDivisions() const;
  virtual void Tessellate(const TSideDivisions& divisions, TPlotElements*& elements);
  // The boundary line of side index (0..3), nil when the side has none.
  virtual TBaseLine* GetLines(int index) const = 0;
  virtual int LinesNumber() const { return 4; }
  virtual TVectorArray GetElementNodes() const;
  virtual TVectorArray GetElementNormals() const;
  // Local point, normal and geometry: abstract here (EAbstractError).
  virtual TVector LocalPointAt(TFloat lc1, TFloat lc2) const;
  virtual TVector LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const;
  virtual void LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                               TVector& lnormal, bool normalization) const;
  // The four arrays get the length of lcs1; pairs that a shorter lcs2 lacks stay zero.
  virtual void LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints,
                               TVectorArray& ltangents1, TVectorArray& ltangents2, TVectorArray& lnormals,
                               bool normalization) const;
  virtual TVector PointAt(TFloat lc1, TFloat lc2) const;
  virtual TVector NormalAt(TFloat lc1, TFloat lc2, bool normalization) const;
  virtual void GeometryAt(TFloat lc1, TFloat lc2, TVector& point, TVector& tangent1, TVector& tangent2,
                          TVector& normal, bool normalization) const;
  virtual void GeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& points, TVectorArray& tangents1,
                          TVectorArray& tangents2, TVectorArray& normals, bool normalization) const;
  virtual int ZeroCurvatureDirection() const;
  // The length of the boundary line of side 0..3; 0 without one.
  virtual TFloat Length1() const;
  virtual TFloat Length2() const;
  virtual TFloat Length3() const;
  virtual TFloat Length4() const;

  // Draws the boundary lines in one colour and width, each line's own attributes put back after.
  void PlotLines(const TRGB& color, float lwidth, bool focusedplot);
  void MoveSingularity(TFloat lc1, TFloat lc2, TVector& tangent1, TVector& tangent2, TVector& normal,
                       bool normalization, bool global) const;
  int FixSingularities(const TArray& lcs1, const TArray& lcs2, TVectorArray& points, TVectorArray& tangents1,
                       TVectorArray& tangents2, TVectorArray& normals, bool normalization, bool global) const;
  // The direction marks follow the plot mesh when it is drawn.
  void AttachDirectionsPlot();

  // The direction-mark cache (all empty: not built).
  const TVectorArray& CenterPoint() const { return fCenterPoint; }
  const TVectorArray& CenterNormal() const { return fCenterNormal; }
  const TVectorArray& DirectionLines1() const { return fDirectionLines1; }
  const TVectorArray& DirectionLines2() const { return fDirectionLines2; }
  const TIntMatrix& DirectionNodes() const { return fDirectionNodes; }
  const TVectorArray& DirectionTangents1() const { return fDirectionTangents1; }
  const TVectorArray& DirectionTangents2() const { return fDirectionTangents2; }

 protected:
  TSurfaceGeometryAt GeometryFunction(bool normalization, bool global) const;
  TFloat LineLengthOf(int index) const;
  // Measures the area on the map once after a change of the drawing.
  void MeasureArea() const;
  void CalculateDirectionLine(const TArray& lcs1, const TArray& lcs2, bool second, TFloat x,
                              TVectorArray& line, TVectorArray& normalEnd, TVectorArray& tangentEnd,
                              TVectorArray& pointEnd) const;

  bool fInvertedDirection = false;
  TFloat fSurfaceArea = 0;
  mutable TFloat fMeasuredArea = 0;
  mutable bool fAreaMeasured = false;
  // fMeasuredArea is one the map gave (the surface held none until then).
  mutable bool fAreaHeld = false;
  // The last measuring failed: the formula that raised the fault ("" for none) and the fault.
  mutable bool fAreaFailed = false;
  mutable std::string fAreaFaultFormula, fAreaFault;
  TVector fCenter = ZeroVector;
  TTessellating fTessellating = TTessellating::tesSimple;
  TTessellationUnit fTessellationUnit = TTessellationUnit::tuQuad;
  TVectorArray fCenterPoint;
  TVectorArray fCenterNormal;
  TVectorArray fCenterTangent1;
  TVectorArray fCenterTangent2;
  TVectorArray fDirectionLines1;
  TVectorArray fDirectionLines2;
  TIntMatrix fDirectionNodes;
  TVectorArray fDirectionNormal1;
  TVectorArray fDirectionNormal2;
  TVectorArray fDirectionTangents1;
  TVectorArray fDirectionTangents2;
  TVectorArray fDirectionPoints1;
  TVectorArray fDirectionPoints2;
};

// Whether point is the one the face's own map gives at the surface coordinates (lc1, lc2): a point
// made there and kept (a mesh's node, a sample a detector took) is, to within the rounding of the
// numbers compared (size: the extent of what the point was made with); one made on a face of another
// size or place is off by far more.
bool IsFacePointAt(const TBaseSurface& face, TFloat lc1, TFloat lc2, const TVector& point, TFloat size);

}  // namespace veltra

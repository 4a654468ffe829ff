#pragma once
// Surfaces built on lines of the model and following them when they change: a line moved along
// another (extruded), the ruled surface between two lines blended in the surface's own coordinates
// (two-line, closed at its ends by two generated straight lines), and the bilinearly blended patch of
// four lines (four-line). Each surface is an owner of its lines; the lines belong to the model.
//
// A surface whose defining lines do not all give points (made without them, after one was removed,
// or while a straight line misses an end point) evaluates none of them: its geometry is zero, its
// plot mesh empty and it draws nothing, until every line is whole again.

#include <cstdint>

#include "Geometry.Surfaces.h"
#include "Reflection.h"

namespace veltra {

class TBaseLine;

enum class TExtrusionType : std::uint8_t { etMove, etSlide, etSlideRadius };
VELTRA_ENUM_INFO(TExtrusionType, etMove, etSlide, etSlideRadius);

// Move, Slide, Slide Radius.
std::string ExtrusionTypeCaption(TExtrusionType value);

// True when the crossed pairing of the ends (P0 with Q1, P1 with Q0) is strictly shorter than the
// straight one: the second line then runs against the first.
bool EndsRunOpposite(const TVector& P0, const TVector& P1, const TVector& Q0, const TVector& Q1);

class TExtrudedSurface : public TBaseSurface {
  VELTRA_CLASS(TExtrudedSurface, TBaseSurface)

  using TBaseSurface::Create;
  void Create() override;
  void Create(TBaseLine* extruded, TBaseLine* directive);
  void BeforeDestruction() override;

  TBaseLine* Extruded() const { return fExtruded; }
  void SetExtruded(TBaseLine* value);
  TBaseLine* Directive() const { return fDirective; }
  void SetDirective(TBaseLine* value);
  TExtrusionType ExtrusionType() const { return fExtrusionType; }
  // Only etMove is taken; the other rules have no geometry and are ignored.
  void SetExtrusionType(TExtrusionType value);
  bool LinesAssigned() const { return fExtruded && fDirective; }
  void PlotObject(bool useAlpha) override;
  void PlotDirections() override;

  TBaseLine* GetLines(int index) const override;
  bool AssignOwnership() override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  void GeneratePlotElements() override;
  void ReFreshOnChange() override;
  void RemoveReference(TGeomObject* object) override;

  TVector LocalPointAt(TFloat lc1, TFloat lc2) const override;
  TVector LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;
  void LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                       TVector& lnormal, bool normalization) const override;
  void LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints, TVectorArray& ltangents1,
                       TVectorArray& ltangents2, TVectorArray& lnormals, bool normalization) const override;
  TVector PointAt(TFloat lc1, TFloat lc2) const override;
  TVector NormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;
  void GeometryAt(TFloat lc1, TFloat lc2, TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal,
                  bool normalization) const override;
  void GeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& points, TVectorArray& tangents1,
                  TVectorArray& tangents2, TVectorArray& normals, bool normalization) const override;

  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  bool LinesEvaluable() const;

  TExtrusionType fExtrusionType = TExtrusionType::etMove;
  TBaseLine* fDirective = nullptr;
  TBaseLine* fExtruded = nullptr;
};

class TTwoLineSurface : public TBaseSurface {
  VELTRA_CLASS(TTwoLineSurface, TBaseSurface)

  using TBaseSurface::Create;
  void Create() override;
  virtual void Create(TBaseLine* lBegin, TBaseLine* lEnd, const TBaseSystem* sys);
  void BeforeDestruction() override;

  // The ends of line2 matched against those of line1 (EndsRunOpposite of their end points).
  static bool SecondLineInverted(const TBaseLine* line1, const TBaseLine* line2);
  virtual bool LinesAssigned() const { return fLineBegin && fLineEnd; }
  void UpdateSecondLineInversion();
  bool InvertedSecondLine() const { return fInvertedSecondLine; }
  void PlotObject(bool useAlpha) override;
  void PlotDirections() override;

  TBaseLine* LineBegin() const { return fLineBegin; }
  TBaseLine* LineEnd() const { return fLineEnd; }
  // Index 1: LineBegin, 2: LineEnd.
  void SetLine(int index, TBaseLine* value);
  void SetLineBegin(TBaseLine* value) { SetLine(1, value); }
  void SetLineEnd(TBaseLine* value) { SetLine(2, value); }

  TClass GeneratedObjectsClass() const override;
  int GeneratedObjectsNumber() const override { return 2; }
  void PlaceGeneratedObjects() override;
  TBaseLine* GetLines(int index) const override;
  bool AssignOwnership() override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  void ReFreshGeometry() override;
  void GeneratePlotElements() override;
  void ReFreshOnChange() override;
  void RemoveReference(TGeomObject* object) override;

  TVector LocalPointAt(TFloat lc1, TFloat lc2) const override;
  TVector LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;
  void LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                       TVector& lnormal, bool normalization) const override;
  void LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints, TVectorArray& ltangents1,
                       TVectorArray& ltangents2, TVectorArray& lnormals, bool normalization) const override;
  TVector NormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;

  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  bool LinesEvaluable() const;

  bool fInvertedSecondLine = false;
  TBaseLine* fLineBegin = nullptr;
  TBaseLine* fLineEnd = nullptr;
};

class TFourLineSurface : public TBaseSurface {
  VELTRA_CLASS(TFourLineSurface, TBaseSurface)

  using TBaseSurface::Create;
  void Create() override;
  virtual void Create(TBaseLine* lLeft, TBaseLine* lRight, TBaseLine* lTop, TBaseLine* lBottom);
  void BeforeDestruction() override;

  TBaseLine* LineLeft() const { return fLineLeft; }
  TBaseLine* LineRight() const { return fLineRight; }
  TBaseLine* LineTop() const { return fLineTop; }
  TBaseLine* LineBottom() const { return fLineBottom; }
  // Index 1: LineLeft, 2: LineRight, 3: LineTop, 4: LineBottom.
  void SetLine(int index, TBaseLine* value);
  bool LinesAssigned() const { return fLineLeft && fLineRight && fLineTop && fLineBottom; }
  void PlotObject(bool useAlpha) override;
  void PlotDirections() override;

  TBaseLine* GetLines(int index) const override;
  bool AssignOwnership() override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  void GeneratePlotElements() override;
  void ReFreshOnChange() override;
  void RemoveReference(TGeomObject* object) override;

  TVector LocalPointAt(TFloat lc1, TFloat lc2) const override;
  TVector LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;
  void LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                       TVector& lnormal, bool normalization) const override;
  void LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints, TVectorArray& ltangents1,
                       TVectorArray& ltangents2, TVectorArray& lnormals, bool normalization) const override;
  TVector PointAt(TFloat lc1, TFloat lc2) const override;
  TVector NormalAt(TFloat lc1, TFloat lc2, bool normalization) const override;
  void GeometryAt(TFloat lc1, TFloat lc2, TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal,
                  bool normalization) const override;
  void GeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& points, TVectorArray& tangents1,
                  TVectorArray& tangents2, TVectorArray& normals, bool normalization) const override;

  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  bool LinesEvaluable() const;

  TBaseLine* fLineRight = nullptr;
  TBaseLine* fLineTop = nullptr;
  TBaseLine* fLineLeft = nullptr;
  TBaseLine* fLineBottom = nullptr;
};

}  // namespace veltra

#pragma once
// Lines: curves in space parametrised by a line coordinate from 0 at the start to 1 at the end. The
// base evaluates the line in local and global coordinates, gives tangents, builds the plot mesh of
// segments, measures the line by that polyline and marks its start, middle and end with generated
// points. A straight line runs between two points, straight in the coordinates of its own system.

#include <array>

#include "Geometry.Elemented.h"

namespace veltra {

class TBasePoint;

// Plot segments per display quality (default, coarse, middle, fine).
inline constexpr std::array<int, 4> LinePointsByQuality{25, 10, 50, 200};

class TBaseLine : public TElementedObject {
  VELTRA_CLASS(TBaseLine, TElementedObject)

  using TElementedObject::Create;
  void Create() override;

  bool InvertedDirection() const { return fInvertedDirection; }
  virtual void SetInvertedDirection(bool value);
  TFloat LineLength() const { return fLineLength; }
  // Generated marker points: 0 start, 1 middle, 2 end.
  TGeomObject* Points(int index) const { return GetPoints(index); }

  virtual void CalculateLineLength();
  virtual void CalculateCenter();
  virtual TVector NumericLocalTangentAt(TFloat llc, TVector& lpnt, bool normalization) const;
  virtual TVector NumericTangentAt(TFloat llc, bool normalization) const;
  virtual int GetPlotPointsNumber() const;
  virtual void FillPlotElements(int n, TPlotElements* elements);
  virtual TGeomObject* GetPoints(int index) const;
  virtual TVector LocalPointAt(TFloat llc) const = 0;
  virtual TVector LocalTangentAt(TFloat llc, bool normalization) const = 0;
  virtual TVector PointAt(TFloat llc) const;
  virtual TVector TangentAt(TFloat llc, bool normalization) const;
  virtual void LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const;
  virtual void PointsAt(const TArray& llcs, TVectorArray& pts) const;
  virtual void LocalTangentsAt(const TArray& llcs, TVectorArray& ltngs, bool normalization) const;
  virtual void TangentsAt(const TArray& llcs, TVectorArray& tngs, bool normalization) const;

  TVector Center() const override { return fCenter; }
  int GeneratedObjectsNumber() const override { return 3; }
  TClass GeneratedObjectsClass() const override;
  void PlaceGeneratedObjects() override;
  void CreatePlotElements() override;
  void GeneratePlotElements() override;
  void UpdateMeasures() override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  bool fInvertedDirection = false;
  TVector fCenter = ZeroVector;
  TFloat fLineLength = 0;
};

class TStraightLine : public TBaseLine {
  VELTRA_CLASS(TStraightLine, TBaseLine)

  using TBaseLine::Create;
  void Create() override;
  // A line on the two points in a copy of sys; nil points register nothing.
  virtual void Create(TBasePoint* bp, TBasePoint* ep, const TBaseSystem* sys);
  void BeforeDestruction() override;

  TBasePoint* BeginPoint() const { return fBeginPoint; }
  void SetBeginPoint(TBasePoint* value);
  TBasePoint* EndPoint() const { return fEndPoint; }
  void SetEndPoint(TBasePoint* value);
  void SetPoints(TBasePoint* p1, TBasePoint* p2);
  TVector BeginPosition() const;
  TVector EndPosition() const;
  const TVector& Direction() const { return fLocalDirection; }
  const TVector& LocalStart() const { return fLocalStart; }

  TVector LocalPointAt(TFloat llc) const override;
  TVector LocalTangentAt(TFloat llc, bool normalization) const override;
  void LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const override;
  TGeomObject* GetPoints(int index) const override;
  int GeneratedObjectsNumber() const override { return 1; }
  void PlaceGeneratedObjects() override;
  void ReFreshGeometry() override;
  void ReFreshOnChange() override;
  bool AssignOwnership() override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  void RemoveReference(TGeomObject* object) override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  // Writes a point's ID attributes, or the pair read for it while it is not linked, or (-1, "").
  void LoadPointAttributes(TBasePoint* point, int slot, TUntypedDataIO& untyped);

  TBasePoint* fBeginPoint = nullptr;
  TBasePoint* fEndPoint = nullptr;
  TVector fLocalStart = ZeroVector;
  TVector fLocalDirection = ZeroVector;
};

// True when the line gives points: it is assigned and its PointsAt is not empty (a straight line
// that lost an end point, or a line on a surface without its surface, gives none). Surfaces built on
// lines evaluate no line that fails this, so a line missing its data is never read past its end.
bool LineCanBeEvaluated(const TBaseLine* line);

// Files that name this class hold a straight line; it behaves exactly as one.
class TStraitLine : public TStraightLine {
  VELTRA_CLASS(TStraitLine, TStraightLine)
};

}  // namespace veltra

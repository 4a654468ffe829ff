#pragma once
// Points: the anchors of lines and the simplest geometry objects. A point keeps three positions that
// its local system keeps consistent: local (the system's own, possibly curvilinear, coordinates),
// relative (Cartesian in the system's frame) and global. Which one is primary differs by kind: a
// local point follows its system, a global point keeps its global place, a point on a line follows
// the line.

#include "Geometry.h"

namespace veltra {

class TBaseLine;
class TVectorWrapper;

class TBasePoint : public TGeomObject {
  VELTRA_CLASS(TBasePoint, TGeomObject)

  using TGeomObject::Create;
  void Create() override;

  const TVector& LocalPosition() const { return fLocalPos; }
  const TVector& RelativePosition() const { return fRelPos; }
  const TVector& GlobalPosition() const { return fGlobalPos; }
  // The text of the global position (a read-only property of the inspector).
  TSpecialProperty PositionGlobal() const;

  virtual void CalculateRelativePosition();
  virtual void CalculateGlobalPosition();

  TVector Center() const override { return fGlobalPos; }
  TBoundingBox CalculateBoundingBox() const override;
  void PlotObject(bool useAlpha) override;
  void ReFreshOnChange() override {}
  void RemoveReference(TGeomObject*) override {}
  bool AssignOwnership() override { return true; }
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  TVector fLocalPos = ZeroVector;
  TVector fRelPos = ZeroVector;
  TVector fGlobalPos = ZeroVector;
};

class TLocalPoint : public TBasePoint {
  VELTRA_CLASS(TLocalPoint, TBasePoint)

  using TBasePoint::Create;
  void Create() override;
  virtual void Create(const TVector& lpos);
  virtual void Create(const TVector& lpos, const TBaseSystem* sys);

  // A place that is no number, or that would leave the point or what is built on it with a shape its
  // create command refuses (beyond the drawable limit, a solid of no volume), is refused naming
  // "PositionLocal" (Geometry.ShapeChanges.h); the point stays where it was.
  void SetLocalPosition(const TVector& value);
  // The published wrapper: a new wrapper holding the local position (the caller frees it); writing
  // takes the wrapper's value.
  TVectorWrapper* PositionLocal() const;
  void SetPositionLocal(TVectorWrapper* value);

  void ReFreshGeometry() override;
  std::string Information() const override;
};

class TGlobalPoint : public TBasePoint {
  VELTRA_CLASS(TGlobalPoint, TBasePoint)

  using TBasePoint::Create;
  void Create() override;

  // A place given from code: one that is no number, or that would leave the point or what is built on
  // it with a shape its create command refuses, is refused naming "PositionGlobal" (Geometry.ShapeChanges.h).
  void SetGlobalPosition(const TVector& value);
  // The place of a point that follows what generated it (a line's marks): taken as it comes, since
  // the line's own shape is what is judged.
  void FollowTo(const TVector& value);
  virtual void CalculateLocalPosition();

  void CalculateRelativePosition() override;
  void ReFreshGeometry() override;
  void ReFreshOnChange() override;
  std::string Information() const override;
};

class TPointAtLine : public TBasePoint {
  VELTRA_CLASS(TPointAtLine, TBasePoint)

  using TBasePoint::Create;
  void Create() override;
  virtual void Create(TBaseLine* line, TFloat pos);
  void BeforeDestruction() override;

  TFloat LinePosition() const { return fLinePosition; }
  // Judged as a local point's place is, naming "LinePosition".
  void SetLinePosition(TFloat value);
  TBaseLine* TargetLine() const { return fTargetLine; }
  // A nil line registers the point with no line; it then sits at the global origin.
  void SetTargetLine(TBaseLine* line);

  virtual void CalculateLocalPosition();
  void CalculateGlobalPosition() override;
  void CalculateRelativePosition() override;
  void ReFreshGeometry() override;
  void ReFreshOnChange() override;
  void RemoveReference(TGeomObject* object) override;
  bool AssignOwnership() override;
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override;
  std::string Information() const override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;

 protected:
  TFloat fLinePosition = 0;
  TBaseLine* fTargetLine = nullptr;
};

}  // namespace veltra

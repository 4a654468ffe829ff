#pragma once
// One object per solid of the geometry model, as the transport engine sees it: the engine knows a
// body only by its GeometryID, and the callbacks answer its questions from the object's surface.
// The objects refer to the models' solids, sources, detectors and materials without owning them;
// only the surface they are built over belongs to them.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"

namespace veltra {

class TBaseSolid;
class TBaseMaterial;
class TSource;
class TDetector;

// What the engine's geometry questions need of the closed surface of one solid. Distances are
// signed: positive when the nearest face is met from the front (the ray enters the solid),
// negative when met from behind (it leaves), NaN when nothing is hit.
class TGammaBoundary {
 public:
  virtual ~TGammaBoundary() = default;
  virtual bool PointInside(const TVector& p) const = 0;
  virtual bool PointInsidePrecise(const TVector& p) const = 0;
  virtual TFloat DistanceFrom(const TVector& p, const TVector& d, TVector& crossing) const = 0;
  // A box around every face the questions are answered from; undefined when not known (such a
  // body is then not judged by where it lies).
  virtual TBoundingBox BoundingBox() const { return UndefinedBoundingBox; }
  // The flat faces the questions are answered from, each as its three corners, those that can be
  // hit only; none when not known (such a body is then judged by its box).
  virtual std::vector<std::array<TVector, 3>> TracedTriangles() const { return {}; }
};

class TGammaObject : public TPersistent {
  VELTRA_CLASS(TGammaObject, TPersistent)

  using TPersistent::Create;
  virtual void Create(int id, const std::string& name);

  int ID() const { return FID; }
  const std::string& Name() const { return FName; }

 protected:
  int FID = 0;
  std::string FName;
};

class TGammaGeometry : public TGammaObject {
  VELTRA_CLASS(TGammaGeometry, TGammaObject)

  using TGammaObject::Create;
  virtual void Create(int id, int gid, const std::string& name, TFloat v, TFloat s,
                      std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m);

  // -1: not a body of the engine (a point source emits from its centre instead).
  int GeometryID() const { return FGeometryID; }
  TFloat Volume() const { return FVolume; }
  TFloat Surface() const { return FSurface; }
  const TGammaBoundary* Boundary() const { return FBoundary.get(); }
  const TVector& Center() const { return FCenter; }
  TBaseMaterial* Material() const { return FMaterial; }

 protected:
  int FGeometryID = 0;
  TFloat FVolume = 0;
  TFloat FSurface = 0;
  std::unique_ptr<TGammaBoundary> FBoundary;
  TBaseMaterial* FMaterial = nullptr;  // not owned, may be nil
  TVector FCenter = ZeroVector;
};

using TGammaGeometries = std::vector<TGammaGeometry*>;

class TGammaSolid : public TGammaGeometry {
  VELTRA_CLASS(TGammaSolid, TGammaGeometry)

  using TGammaGeometry::Create;
  virtual void Create(TBaseSolid* s, std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m);

  TBaseSolid* Solid() const { return FSolid; }

 private:
  TBaseSolid* FSolid = nullptr;  // not owned
};

class TGammaSource : public TGammaGeometry {
  VELTRA_CLASS(TGammaSource, TGammaGeometry)

  using TGammaGeometry::Create;
  // The source must be bound to a solid; a point source still gets GeometryID -1.
  virtual void Create(TSource* s, std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m);

  TSource* Source() const { return FSource; }
  // Every source on the solid, in the measuring model's order, Source() first: each is a source of
  // the engine of its own, emitted from this object's centre.
  const std::vector<TSource*>& Sources() const { return FSources; }
  // The sources on the same solid after Source(); they are not owned either.
  void AddSource(TSource* s) { FSources.push_back(s); }
  const TVector& Direction() const { return FDirection; }
  TFloat Angle1() const { return FAngle1; }
  TFloat Angle2() const { return FAngle2; }
  // The body a point source's photons start in: the GeometryID of the solid around its centre,
  // -1 when the centre lies in no body.
  int StartGeometryID() const { return FStartGeometryID; }
  void SetStartGeometryID(int gid) { FStartGeometryID = gid; }

 private:
  TSource* FSource = nullptr;  // not owned
  std::vector<TSource*> FSources;  // not owned
  int FStartGeometryID = -1;
  TVector FDirection = ZeroVector;
  TFloat FAngle1 = 0;
  TFloat FAngle2 = 0;
};

class TGammaDetector : public TGammaGeometry {
  VELTRA_CLASS(TGammaDetector, TGammaGeometry)

  using TGammaGeometry::Create;
  virtual void Create(TDetector* d, std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m);

  TDetector* Detector() const { return FDetector; }
  TFloat Energy() const { return FEnergy; }
  TFloat Resolution() const { return FResolution; }
  // Every detector on the solid, in the measuring model's order, Detector() first: each is a
  // detector of the engine of its own on this body, and each gets its spectra.
  const std::vector<TDetector*>& Detectors() const { return FDetectors; }
  // The detectors on the same solid after Detector(); they are not owned either.
  void AddDetector(TDetector* d) { FDetectors.push_back(d); }

 private:
  TDetector* FDetector = nullptr;  // not owned
  std::vector<TDetector*> FDetectors;  // not owned
  TFloat FEnergy = 0;
  TFloat FResolution = 0;
};

}  // namespace veltra

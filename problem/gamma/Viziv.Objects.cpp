/*
 * Builds the engine-side objects from the models' solids, sources and detectors. Each Create
 * passes identity, sizes, surface and material down to TGammaGeometry, then adds its own fields.
 * Values are copied at that moment, so later changes to a model object do not reach them.
 */
#include "Viziv.Objects.h"

#include <stdexcept>
#include <utility>

#include "Geometry.Solids.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TGammaObject)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TGammaGeometry)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TGammaSolid)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TGammaSource)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TGammaDetector)
VELTRA_END_CLASS

void TGammaObject::Create(int id, const std::string& name) {
  FID = id;
  FName = name;
}

void TGammaGeometry::Create(int id, int gid, const std::string& name, TFloat v, TFloat s,
                            std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m) {
  TGammaObject::Create(id, name);
  FGeometryID = gid;
  FVolume = v;
  FSurface = s;
  // Ownership of the surface moves in here; the caller's pointer is empty afterwards.
  FBoundary = std::move(b);
  FMaterial = m;
}

void TGammaSolid::Create(TBaseSolid* s, std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m) {
  // A solid's own ID is also its GeometryID, which is how sources and detectors on it refer to the
  // same body.
  TGammaGeometry::Create(s->ID(), s->ID(), s->Name(), s->Volume(), s->SurfaceArea(), std::move(b), m);
  FSolid = s;
  FCenter = s->Center();
}

void TGammaSource::Create(TSource* s, std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m) {
  // Checked before any field is set, so a throw leaves the object as it was and releases the
  // surface passed in.
  if (!s->Original()) throw std::invalid_argument("Solid NOT ASSIGNED for " + s->Name());
  // A source with ID 12 on solid 7 gets GeometryID 7, or -1 if it is a point source.
  const int gid = s->RadiationType() == TRadiationType::rtPoint ? -1 : s->Original()->ID();
  TGammaGeometry::Create(s->ID(), gid, s->Name(), s->Volume(), s->SurfaceArea(), std::move(b), m);
  FSource = s;
  // Starts the list afresh with this source, so those given to AddSource must follow Create.
  FSources = {s};
  FCenter = s->Center();
  FDirection = s->Direction();
  FAngle1 = s->CollimationAngle1();
  FAngle2 = s->CollimationAngle2();
}

void TGammaDetector::Create(TDetector* d, std::unique_ptr<TGammaBoundary> b, TBaseMaterial* m) {
  if (!d->Target()) throw std::invalid_argument("Solid NOT ASSIGNED for " + d->Name());
  TGammaGeometry::Create(d->ID(), d->Target()->ID(), d->Name(), d->Volume(), d->SurfaceArea(),
                         std::move(b), m);
  FDetector = d;
  // Detectors added before Create would be lost here.
  FDetectors = {d};
  FCenter = d->Center();
  FEnergy = d->Energy();
  FResolution = d->EnergyResulution();
}

}  // namespace veltra

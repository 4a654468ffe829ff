#include "Viziv.Solver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Conversions.h"
#include "Geometry.SolidShape.h"
#include "Geometry.Solids.h"
#include "Log.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "PropertyInvariants.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Physics.Materials.h"
#include "PlanesLinesBoxes.h"
#include "VectorMath.h"
#include "Viziv.Engine.h"
#include "Viziv.Overlaps.h"
#include "Viziv.Reach.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TGammaData)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TGammaSolver)
VELTRA_END_CLASS

namespace {

// The source kinds the solver can emit; the others fail the set-up check.
constexpr TSet<TRadiationType> SupportedSourceTypes{TRadiationType::rtPoint};

TGeomObjectArray SolidsOf(const TGeometryModel* geometry) {
  TGeomObjectArray solids;
  geometry->GetBasicObjects(TGeomBasic::gbSolid, solids);
  return solids;
}

std::string MaterialNameOf(const TGammaGeometry* g) {
  return g->Material() ? g->Material()->Name() : std::string();
}

void LogInformation(const std::string& text) {
  if (TLog* log = GammaCallbackState().GammaLog) log->WriteInformation(text);
}

void LogError(const std::string& text) {
  if (TLog* log = GammaCallbackState().GammaLog) log->WriteError(text);
}

bool StartsASource(const TGammaGeometries& objects, int geometryID) {
  for (const TGammaGeometry* g : objects)
    if (const auto* s = dynamic_cast<const TGammaSource*>(g); s && s->GeometryID() < 0 && s->StartGeometryID() == geometryID)
      return true;
  return false;
}

// Whether a body of the material would take photons out: a material the engine takes (a positive
// density, atomic number and electron density per mass) that is not empty space.
bool MaterialAttenuates(const TBaseMaterial* m) {
  return m && m->Density() > 0 && m->Z() > 0 && m->ZA() > 0 && std::isfinite(m->Density()) &&
         std::isfinite(m->Z()) && std::isfinite(m->ZA());
}

// The solid a gamma object stands for.
const TBaseSolid* SolidOf(const TGammaGeometry* g) {
  if (const auto* solid = dynamic_cast<const TGammaSolid*>(g)) return solid->Solid();
  if (const auto* d = dynamic_cast<const TGammaDetector*>(g)) return d->Detector()->Target();
  if (const auto* s = dynamic_cast<const TGammaSource*>(g)) return s->Source()->Original();
  return nullptr;
}

// The body of those whose traced surface holds p that p starts in. A curved face's chords reach
// past the face by up to their sag, so a point near a face may lie in the polyhedra of both bodies
// that meet there; it starts in the one whose own faces wind around it, whichever was made first.
// Only where no solid's faces tell (a point on a face) does the engine's order decide: the newest.
const TGammaGeometry* StartBodyOf(const std::vector<const TGammaGeometry*>& holding, const TVector& p) {
  if (holding.size() < 2) return holding.empty() ? nullptr : holding.front();
  const TGammaGeometry* start = holding.back();
  TFloat most = 0.75;
  for (const TGammaGeometry* g : holding) {
    const TBaseSolid* solid = SolidOf(g);
    if (!solid) continue;
    const TFloat winding = std::fabs(BodyWindingNumber(solid->SurfaceList(), solid->CurrentShape(), p));
    if (winding > most) {
      most = winding;
      start = g;
    }
  }
  return start;
}

void KeepCallbackError() {
  auto& state = GammaCallbackState();
  if (!state.CallbackError) state.CallbackError = std::current_exception();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buffers

TArray LongDataToArray(const TLongData& data) { return TArray(data.begin(), data.end()); }

TVectorArray DoubleDataToVectors(const TDoubleData& x, const TDoubleData& y, const TDoubleData& z) {
  TVectorArray v(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) v[i] = {x[i], y[i], z[i]};
  return v;
}

TParticleTrajectoryState EngineFlagsToStates(std::int32_t flags) {
  const auto bits = std::uint32_t(flags) & 0xFFu;
  if (bits == 0) return {psNotRun};
  return TParticleTrajectoryState::FromBits((bits & 0x7Fu) << 1);
}

TParticleTrajectoryStates EngineNodeFlagsToStates(const TIntData& flags) {
  TParticleTrajectoryStates states(flags.size());
  for (std::size_t i = 0; i < flags.size(); ++i) states[i] = EngineFlagsToStates(flags[i]);
  return states;
}

// ---------------------------------------------------------------------------------------------
// Gamma data

TGammaData::~TGammaData() {
  FMaterials.clear();
  for (TGammaGeometry*& g : FGeometries) {
    try {
      FreeAndNil(g);
    } catch (...) {
      // The model objects are untouched by a gamma object's destruction; nothing to report.
    }
  }
  FGeometries.clear();
}

void TGammaData::Create(const TMaterials& m, const TGammaGeometries& gg) {
  FMaterials = m;
  FGeometries = gg;
}

// ---------------------------------------------------------------------------------------------
// Callbacks

TGammaCallbackState& GammaCallbackState() {
  static TGammaCallbackState state;
  return state;
}

void RethrowGammaCallbackError() {
  auto& state = GammaCallbackState();
  if (std::exception_ptr e = std::exchange(state.CallbackError, nullptr)) std::rethrow_exception(e);
}

bool PointInsideBy(TPointInsideAlgorithm algorithm, const TGammaBoundary& boundary, const TVector& p) {
  switch (algorithm) {
    // The exclusive test is the precise one: a point on the surface is not inside.
    case piaExclusive: return boundary.PointInsidePrecise(p);
    case piaInclusive: return boundary.PointInside(p);
  }
  throw EArgumentException("Unknown Point Inside Algorithm");
}

TGammaGeometry* FindGammaGeometry(std::int32_t geometryID) {
  const TGammaData* data = GammaCallbackState().CurrentGammaData;
  if (!data) return nullptr;
  for (TGammaGeometry* g : data->Geometries())
    if (g && g->GeometryID() == geometryID) return g;
  return nullptr;
}

extern "C" std::int32_t GammaPointInside(std::int32_t geometryID, double x, double y, double z) {
  try {
    TGammaGeometry* g = FindGammaGeometry(geometryID);
    if (!g) return 0;
    auto& state = GammaCallbackState();
    const TVector p{x, y, z};
    if (state.GammaLoggingOn) {
      ++state.PointTrials;
      LogInformation("POINT TRIAL #" + std::to_string(state.PointTrials) + "\r" + " Object=" +
                     g->Name() + " Geometry ID=" + std::to_string(geometryID) + " Material=" +
                     MaterialNameOf(g) + "\r" + " Point=" + VectorToStr(p));
    }
    if (!PointInsideBy(state.CurrentPointInside, *g->Boundary(), p)) return 0;
    if (state.GammaLoggingOn) {
      ++state.PointInsides;
      LogInformation("POINT INSIDE #" + std::to_string(state.PointInsides) + " Object=" + g->Name());
    }
    return 1;
  } catch (...) {
    KeepCallbackError();
    return 0;
  }
}

extern "C" double GammaDistance(std::int32_t geometryID, std::int32_t side, double x, double y,
                                double z, double dx, double dy, double dz) {
  try {
    TGammaGeometry* g = FindGammaGeometry(geometryID);
    if (!g) return -1;
    auto& state = GammaCallbackState();
    const TVector p{x, y, z};
    const TVector d{dx, dy, dz};
    if (state.GammaLoggingOn) {
      ++state.DistanceTrials;
      LogInformation("DISTANCE TRIAL (from " + std::string(side > 0 ? "OUTSIDE" : "INSIDE") + ") #" +
                     std::to_string(state.DistanceTrials) + "\r" + " Object=" + g->Name() +
                     " Geometry ID=" + std::to_string(geometryID) + " Material=" + MaterialNameOf(g) +
                     "\r" + " Point=" + VectorToStr(p) + "\r" + " Direction=" + VectorToStr(d));
    }
    TVector crossing = ZeroVector;
    const TFloat distance = g->Boundary()->DistanceFrom(p, d, crossing);
    if (std::isnan(distance)) {
      if (state.GammaLoggingOn) LogInformation("DOES NOT CROSS");
      return -1;
    }
    // The engine asks for the crossing on its side only: entering from outside, leaving from inside.
    if (side * distance > 0) {
      const TFloat answer = std::fabs(distance);
      if (state.GammaLoggingOn) {
        ++state.DistanceHits;
        LogInformation("DISTANCE #" + std::to_string(state.DistanceHits) + " VALUE =" +
                       FloatToExpStr(answer, true));
      }
      return answer;
    }
    if (state.GammaLoggingOn) {
      ++state.DistanceErrors;
      LogError("DISTANCE ERROR #" + std::to_string(state.DistanceErrors));
    }
    return -1;
  } catch (...) {
    KeepCallbackError();
    return -1;
  }
}

extern "C" void GammaRotate(double theta, double phi, double dx, double dy, double dz, double* x,
                            double* y, double* z) {
  const TVector d{dx, dy, dz};
  const TVector p = PerpendicularVector(d, true);
  const TFloat s = std::sin(theta), c = std::cos(theta);
  const TVector v{p[0] * s + d[0] * c, p[1] * s + d[1] * c, p[2] * s + d[2] * c};
  TVector w = RotateVectorAroundAxis(v, d, phi);
  NormalizeVector(w);
  if (x) *x = w[0];
  if (y) *y = w[1];
  if (z) *z = w[2];
}

// ---------------------------------------------------------------------------------------------
// Solver

TGammaSolver::~TGammaSolver() { FreeGammaData(); }

bool TGammaSolver::SupportParallel() const { return Photrak().SUPPORTPARALLEL() == 1; }

void TGammaSolver::Information(const std::string& text) {
  if (fSolutionLog) fSolutionLog->WriteInformation(text);
}

void TGammaSolver::Error(const std::string& text) {
  if (FFirstError.empty()) FFirstError = text;
  if (fSolutionLog) fSolutionLog->WriteError(text);
}

bool TGammaSolver::PreSolve(TGeometryModel* geometry, TMaterialModel* material,
                            const TGammaSurfaces* boundary, TMeasuringModel* measuring,
                            TPointInsideAlgorithm pointInside, TFloat spaceStep) {
  ClearWarnings();
  FFirstError.clear();
  Information("Viziv Solver : presolve...");
  // The checks ask for the shape of each solid many times and change no face.
  const TSolidShapeHold shapes(geometry ? SolidsOf(geometry) : TGeomObjectArray{});
  bool result = false;
  std::string error;
  try {
    // The first failing check is its own report.
    if (!CheckGeometry(geometry) || !CheckMaterials(geometry, material) ||
        !CheckBoundary(geometry, boundary) || !CheckMeasuring(geometry, measuring))
      return false;
    // The bodies around the sources are found before the session opens, so that a refused
    // source leaves it closed.
    BuildGammaData(geometry, material, boundary, measuring);
    if (!CheckSpaceStep(geometry, spaceStep) || !CheckReach(geometry, spaceStep) || !CheckOverlaps(geometry, boundary) ||
        !FindStartBodies(pointInside))
      return false;
    WarnOfSourceSolids();
    Photrak().BEGINSESSION();
    FDiscardedSpectra.clear();
    AddSessionObjects();
    result = true;
  } catch (...) {
    error = CaughtExceptionMessage();
  }
  if (result)
    Information("... presolve SUCCEEDED");
  else
    Error("... presolve FAILED\r" + error);
  return result;
}

bool TGammaSolver::CheckGeometry(TGeometryModel* geometry) {
  if (!geometry) {
    Error("Geometry model not assigned");
    return false;
  }
  if (SolidsOf(geometry).empty()) {
    Error("No Solid in model");
    return false;
  }
  return true;
}

bool TGammaSolver::CheckMaterials(TGeometryModel* geometry, TMaterialModel* material) {
  if (!material) {
    Error("Material model not assigned");
    return false;
  }
  bool result = true;
  for (TGeomObject* o : SolidsOf(geometry)) {
    auto* solid = static_cast<TBaseSolid*>(o);
    const TBaseMaterial* m = material->GetMaterials(solid->MaterialName());
    if (!m) {
      Error("Material not found : " + solid->MaterialName() + " for Solid " + solid->Name());
      result = false;
    } else if (const std::string refusal = m->EngineRefusal(); !refusal.empty()) {
      // The engine makes no material of such constants (an older file may hold them): the solid
      // would be traced as empty space.
      Error("Material " + solid->MaterialName() + " for Solid " + solid->Name() +
            " is not one the transport engine takes: " + refusal);
      result = false;
    }
  }
  return result;
}

bool TGammaSolver::CheckBoundary(TGeometryModel* geometry, const TGammaSurfaces* boundary) {
  if (!boundary) {
    Error("Boundary model not assigned");
    return false;
  }
  bool result = true;
  for (TGeomObject* o : SolidsOf(geometry)) {
    auto* solid = static_cast<TBaseSolid*>(o);
    if (!boundary->HasBoundaries(solid)) {
      Error("No Boundary elements for solid " + solid->Name());
      result = false;
    } else if (const std::string fault = boundary->BoundaryFault(solid); !fault.empty()) {
      // A ray can leave an open boundary without crossing it: the body would not attenuate.
      Error(fault);
      result = false;
    }
  }
  return result;
}

bool TGammaSolver::CheckMeasuring(TGeometryModel*, TMeasuringModel* measuring) {
  if (!measuring) {
    Error("Measuring model not assigned");
    return false;
  }
  bool result = true;
  if (measuring->SourceCount() == 0) {
    Error("No SOURCE found.");
    result = false;
  } else {
    for (TSource* s : measuring->Sources()) {
      if (!s->Original()) {
        Error("Solid NOT ASSIGNED for " + s->Name());
        result = false;
      } else if (s->RadiationType() == TRadiationType::rtPoint) {
        // A file may hold a source on a solid whose body has no middle to emit from, or the solid
        // may have changed since.
        if (const std::string fault = CentroidFault(*s->Original()); !fault.empty()) {
          Error("Source " + s->Name() + ": " + fault);
          result = false;
        }
      }
      if (!SupportedSourceTypes.Contains(s->RadiationType())) {
        const TStringArray& captions = RadiationTypeCaptions();
        const auto t = std::size_t(s->RadiationType());
        Error("UNSUPPORTED source type " + (t < captions.size() ? captions[t] : std::to_string(t)));
        result = false;
      }
      // Beyond the engine's tables its cross sections are not physics. A measuring file may hold
      // such an energy, which the source's setter refuses.
      if (!SourceEnergyCovered(s->Energy())) {
        Error(SourceEnergyRefusal(s->Name(), s->Energy()));
        result = false;
      } else if (std::trunc(s->Energy()) > PHOTRAK_SPECTRUM_TOP_ENERGY) {
        // Such a source is run, but its full-energy photons show in no detector's spectra.
        Warning("Source " + s->Name() + " emits " + FloatToStr(s->Energy()) +
                " eV: photons above 1 MeV are not in the detectors' field spectra");
      }
      // The engine draws among the sources by activity and weighs each line by its yield: a value
      // a measuring file may hold that is no number of 0 or more (which the setters refuse) would
      // fail every photon of the run, so the run is refused here with the reason.
      // A cone needs an axis: the engine would emit nothing about the zero vector that a direction
      // without a usable length normalises to, and the run would succeed with nothing detected.
      // Only a collimated source uses its direction (a NaN angle counts as set, as the run takes it).
      if ((!(s->CollimationAngle1() == 0) || !(s->CollimationAngle2() == 0)) && !UsableDirection(s->Direction())) {
        const TVector& d = s->Direction();
        Error("Direction INVALID for collimated " + s->Name() + " : [" + FloatToStr(d[0]) + ":" + FloatToStr(d[1]) +
              ":" + FloatToStr(d[2]) + "] (a direction of finite length above 0 is needed)");
        result = false;
      }
      for (const auto& [value, what] : {std::pair{s->Activity(), "Activity"}, std::pair{s->EnergyOut(), "Yield"}})
        if (!(std::isfinite(value) && value >= 0)) {
          Error(std::string(what) + " INVALID for " + s->Name() + " : " + FloatToStr(value) +
                " (a number of 0 or more is needed)");
          result = false;
        }
      // An activity or a yield of 0 switches a source off, but only both together: a source drawn by
      // its activity whose yield is 0 emits nothing, and every history it is drawn for fails.
      if (s->Activity() > 0 && s->EnergyOut() == 0) {
        Error("Yield INVALID for " + s->Name() + " : 0 (a source of Activity " + FloatToStr(s->Activity()) +
              " emits nothing at a yield of 0)");
        result = false;
      }
    }
    // With no activity above 0 the engine draws no source, and every history fails.
    const auto& sources = measuring->Sources();
    if (std::none_of(sources.begin(), sources.end(), [](const TSource* s) { return s->Activity() > 0; }))
      for (const TSource* s : sources)
        if (s->Activity() == 0) {
          Error("Activity INVALID for " + s->Name() + " : 0 (no source has an Activity above 0: nothing is emitted)");
          result = false;
        }
  }
  if (measuring->DetectorCount() == 0) {
    Error("No DETECTOR found.");
    result = false;
  } else {
    for (TDetector* d : measuring->Detectors()) {
      if (!d->Target()) {
        Error("Solid NOT ASSIGNED for " + d->Name());
        result = false;
      } else if (const TSource* s = measuring->FindSource(d->Target())) {
        // The solid becomes the source's body; the detector has no part in the run.
        Warning("DETECTOR " + d->Name() + " gets nothing: its solid " + d->Target()->Name() + " carries SOURCE " +
                s->Name() + " and counts as a source");
      }
    }
  }
  return result;
}

bool TGammaSolver::CheckOverlaps(TGeometryModel* geometry, const TGammaSurfaces* boundary) {
  const TGeomObjectArray solids = SolidsOf(geometry);
  const TGammaGeometries& objects = FData->Geometries();
  // A body's samples cost as much as its mesh: they are taken when a pair first asks for them, and
  // a lone body never does, nor one that lies far from every other.
  struct TBody {
    const TBaseSolid* Solid;
    const TGammaBoundary* Boundary;
    TSurfaceReach Reach;
    std::optional<TSurfaceSamples> Samples;
  };
  std::vector<TBody> bodies;
  for (std::size_t i = 0; i < solids.size() && i < objects.size(); ++i) {
    if (objects[i]->GeometryID() < 0 || !objects[i]->Boundary()) continue;
    const auto* solid = static_cast<const TBaseSolid*>(solids[i]);
    bodies.push_back({solid, objects[i]->Boundary(), {}, std::nullopt});
  }
  if (bodies.size() > 1)
    for (TBody& body : bodies) body.Reach = boundary->SamplesReach(body.Solid);
  const auto samples = [&](TBody& body) -> const TSurfaceSamples& {
    if (!body.Samples) body.Samples = boundary->Samples(body.Solid);
    return *body.Samples;
  };
  bool result = true;
  for (std::size_t i = 0; i < bodies.size(); ++i)
    for (std::size_t j = i + 1; j < bodies.size(); ++j)
      if (!ReachesLieApart(bodies[i].Reach, bodies[j].Reach) &&
          BodiesOverlap(samples(bodies[i]), *bodies[i].Boundary, samples(bodies[j]), *bodies[j].Boundary)) {
        Error("Solids " + bodies[i].Solid->Name() + " and " + bodies[j].Solid->Name() +
              " overlap: bodies may touch along a face but not reach into one another");
        result = false;
      }
  return result;
}

namespace {

// Where a photon of the run may be outside every body, or go next: the engine's bodies (its solids
// and detectors) and the points the sources emit from, as boxes.
struct TEnginePlace {
  std::string Name;  // "solid S" or "source S"
  TBoundingBox Box;
  bool Body = false;
  const TGammaBoundary* Boundary = nullptr;  // a body's
};

std::vector<TEnginePlace> EnginePlaces(const TGeomObjectArray& solids, const TGammaGeometries& objects) {
  std::vector<TEnginePlace> places;
  for (std::size_t i = 0; i < solids.size() && i < objects.size(); ++i) {
    const TGammaGeometry* g = objects[i];
    if (g->GeometryID() >= 0) {
      // A body whose faces give no box (none a mesh makes) is judged by the others.
      if (const TGammaBoundary* b = g->Boundary(); b && !b->BoundingBox().IsUndefined())
        places.push_back({"solid " + solids[i]->Name(), b->BoundingBox(), true, b});
    } else if (const auto* s = dynamic_cast<const TGammaSource*>(g)) {
      std::string names;
      for (const TSource* src : s->Sources()) names += (names.empty() ? "" : ", ") + src->Name();
      places.push_back({(s->Sources().size() > 1 ? "sources " : "source ") + names,
                        TBoundingBox{s->Center(), s->Center(), ZeroVector}, false});
    }
  }
  return places;
}

}  // namespace

bool TGammaSolver::CheckSpaceStep(TGeometryModel* geometry, TFloat spaceStep) {
  if (!SpaceStepRange().HoldsNumber(spaceStep)) {
    Error("Space Step Distance INVALID : " + FloatToStr(spaceStep) + " (" + SpaceStepRange().Text() + " is needed)");
    return false;
  }
  // Far from the origin the positions' last place grows: a step they do not resolve leaves the
  // photon on the face it should pass, and its history is given up.
  const TGeomObjectArray solids = SolidsOf(geometry);
  const TEnginePlace* farthest = nullptr;
  TFloat coordinate = 0;
  const std::vector<TEnginePlace> places = EnginePlaces(solids, FData->Geometries());
  for (const TEnginePlace& p : places)
    if (const TFloat c = FarthestCoordinate(p.Box); c > coordinate) {
      coordinate = c;
      farthest = &p;
    }
  if (farthest && spaceStep < SmallestSpaceStepAt(coordinate)) {
    Error("Space Step Distance " + FloatToStr(spaceStep) + " is lost in the rounding of the coordinates of " +
          farthest->Name + ", " + FloatToStr(coordinate) + " from the origin: there it must be at least " +
          FloatToStr(SmallestSpaceStepAt(coordinate)));
    return false;
  }
  const TGammaGeometries& objects = FData->Geometries();
  const TBaseSolid* thinnest = nullptr;
  TFloat thickness = std::numeric_limits<TFloat>::infinity();
  for (std::size_t i = 0; i < solids.size() && i < objects.size(); ++i) {
    if (objects[i]->GeometryID() < 0) continue;
    const auto* solid = static_cast<const TBaseSolid*>(solids[i]);
    // A body whose thickness cannot be told is judged by the others.
    if (const TFloat t = MeanThickness(*solid); t < thickness) {
      thickness = t;
      thinnest = solid;
    }
  }
  if (!thinnest || spaceStep <= SpaceStepThicknessShare * thickness) return true;
  Error("Space Step Distance " + FloatToStr(spaceStep) + " is not small against the body of solid " + thinnest->Name() +
        " (mean thickness " + FloatToStr(thickness) + "): it may be at most " +
        FloatToStr(SpaceStepThicknessShare * thickness) + ", or the photons step past what the bodies hold");
  return false;
}

namespace {

// A place as the reach sees it: its box, and the points whose hull holds it (a body's traced corners,
// or its box's when its faces are not known; a source's centre), and for a body whether it is
// convex. The corners and the convexity are found when first asked: only a place whose box lies
// beyond the reach of another's is asked.
class TReachPlace {
 public:
  explicit TReachPlace(const TEnginePlace& place)
      : fBody(place.Body), fBoundary(place.Boundary), fBox(place.Box) {}
  const TBoundingBox& Box() const { return fBox; }
  bool Body() const { return fBody; }
  const TCornerTree& Corners() const {
    if (!fCornersFound) {
      if (fBody && fBoundary) fTriangles = fBoundary->TracedTriangles();
      fCorners = TCornerTree(fTriangles.empty() ? BoxCorners(fBox) : TriangleCorners(fTriangles));
      fCornersFound = true;
    }
    return fCorners;
  }
  bool Convex() const {
    if (fConvex < 0) fConvex = BoundsConvexBody(Triangles(), Corners()) ? 1 : 0;
    return fConvex == 1;
  }
  bool ConvexAndHolds(const TVector& p) const { return Convex() && ConvexBodyHolds(Triangles(), Corners(), p); }

 private:
  const std::vector<TTracedTriangle>& Triangles() const {
    Corners();
    return fTriangles;
  }
  bool fBody;
  const TGammaBoundary* fBoundary;
  TBoundingBox fBox;
  mutable bool fCornersFound = false;
  mutable std::vector<TTracedTriangle> fTriangles;
  mutable TCornerTree fCorners;
  mutable int fConvex = -1;
};

// The longest way a photon may go outside every body from place a to place b, as far as the
// places tell it; -1 when there is none. A photon outside every body has left a body's face or
// been emitted there, and meets the next body's face: the way lies between the hulls of the two.
// A ray leaves a convex body once and for all, so no way leads from one back into itself, nor from
// a source inside it to it (the photon starts in it); between sources photons do not go. Inside a
// body the engine follows the way out however long it is. Where the way is surely shorter than
// limit, a bound above it is given instead.
TFloat LongestWay(const TReachPlace& a, const TReachPlace& b, bool same, TFloat limit) {
  if (!a.Body() && !b.Body()) return -1;
  // The boxes of the two tell most pairs at once, without a look at a corner.
  if (const TFloat bound = FarthestApart(a.Box(), b.Box()); bound < limit) return bound;
  if (const TFloat bound = FarthestApart(a.Corners(), b.Corners(), limit, false); bound < limit) return bound;
  if (same && a.Convex()) return -1;
  if (!a.Body() && b.ConvexAndHolds(a.Box().Min)) return -1;
  if (!b.Body() && a.ConvexAndHolds(b.Box().Min)) return -1;
  return FarthestApart(a.Corners(), b.Corners(), limit, true);
}

}  // namespace

bool TGammaSolver::CheckReach(TGeometryModel* geometry, TFloat spaceStep) {
  const TGeomObjectArray solids = SolidsOf(geometry);
  const std::vector<TEnginePlace> engine = EnginePlaces(solids, FData->Geometries());
  std::vector<TReachPlace> places;
  places.reserve(engine.size());
  for (const TEnginePlace& p : engine) places.emplace_back(p);
  // A photon leaves a body a step beyond its face, and the next body must lie within the reach of
  // the engine's search from there; one step more is room for the rounding of the distances.
  const TFloat limit = EngineSearchReach - 2 * spaceStep;
  // Each place with its farthest partner (a photon goes from a body or a source to a body, and from a
  // body's face back into a hollow of the same body), each pair told once.
  std::vector<std::pair<std::size_t, std::size_t>> told;
  bool result = true;
  for (std::size_t i = 0; i < places.size(); ++i) {
    std::size_t partner = i;
    TFloat far = -1;
    for (std::size_t j = 0; j < places.size(); ++j)
      if (const TFloat d = LongestWay(places[i], places[j], i == j, limit); d > far) {
        far = d;
        partner = j;
      }
    if (far < limit) continue;
    const std::pair<std::size_t, std::size_t> pair{std::min(i, partner), std::max(i, partner)};
    if (std::find(told.begin(), told.end(), pair) != told.end()) continue;
    told.push_back(pair);
    const TEnginePlace& a = engine[pair.first];
    const TEnginePlace& b = engine[pair.second];
    const bool across = pair.first == pair.second;
    std::string text = across ? a.Name + " reaches up to " + FloatToStr(far) + " across"
                              : a.Name + " and " + b.Name + " lie up to " + FloatToStr(far) + " apart";
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    Error(text + ", but the transport engine sees no body " + FloatToStr(EngineSearchReach) +
          " or farther along a photon's way: a photon would pass " +
          (across ? "part of it unseen (make it smaller)" : "one of them unseen (bring them nearer together)"));
    result = false;
  }
  return result;
}

bool TGammaSolver::FindStartBodies(TPointInsideAlgorithm pointInside) {
  // A test no algorithm has (a damaged problem file) fails the run, which asks it first.
  if (pointInside != piaExclusive && pointInside != piaInclusive) return true;
  bool result = true;
  const TGammaGeometries& objects = FData->Geometries();
  for (TGammaGeometry* g : objects) {
    auto* s = dynamic_cast<TGammaSource*>(g);
    if (!s || s->GeometryID() >= 0) continue;
    std::vector<const TGammaGeometry*> holding;
    for (const TGammaGeometry* body : objects)
      if (body->GeometryID() >= 0 && PointInsideBy(pointInside, *body->Boundary(), s->Center())) holding.push_back(body);
    const TGammaGeometry* start = StartBodyOf(holding, s->Center());
    // A photon started in a detector's body would not be in the detector: its deposits before
    // it first left would be lost.
    if (const auto* d = dynamic_cast<const TGammaDetector*>(start)) {
      Error("Source " + s->Name() + " lies inside the DETECTOR solid " +
            (d->Detector()->Target() ? d->Detector()->Target()->Name() : d->Name()) +
            ": a photon cannot start in a detector");
      result = false;
    }
    s->SetStartGeometryID(start ? start->GeometryID() : -1);
  }
  return result;
}

void TGammaSolver::WarnOfSourceSolids() {
  for (const TGammaGeometry* g : FData->Geometries()) {
    const auto* s = dynamic_cast<const TGammaSource*>(g);
    if (!s || s->GeometryID() >= 0 || !MaterialAttenuates(s->Material())) continue;
    std::string names;
    for (const TSource* src : s->Sources()) names += (names.empty() ? "" : ", ") + src->Name();
    const bool several = s->Sources().size() > 1;
    const TBaseSolid* solid = s->Source()->Original();
    Warning("Solid " + (solid ? solid->Name() : s->Name()) + " of point SOURCE" + (several ? "S " : " ") + names +
            " takes no part in the transport: its material " + s->Material()->Name() +
            " does not attenuate the photons of the source" + (several ? "s" : ""));
  }
}

void TGammaSolver::FreeGammaData() {
  // The callbacks must never search data that is gone.
  auto& state = GammaCallbackState();
  if (FData && state.CurrentGammaData == FData.get()) state.CurrentGammaData = nullptr;
  FData.reset();
}

void TGammaSolver::BuildGammaData(TGeometryModel* geometry, TMaterialModel* material,
                                  const TGammaSurfaces* boundary, TMeasuringModel* measuring) {
  FreeGammaData();
  const TGeomObjectArray solids = SolidsOf(geometry);
  TMaterials materials(solids.size(), nullptr);
  TGammaGeometries objects;
  objects.reserve(solids.size());
  auto data = std::make_unique<TGammaData>();
  try {
    for (std::size_t i = 0; i < solids.size(); ++i) {
      auto* solid = static_cast<TBaseSolid*>(solids[i]);
      TBaseMaterial* m = material->GetMaterials(solid->MaterialName());
      materials[i] = m;
      std::unique_ptr<TGammaBoundary> b = boundary->MakeBoundary(solid);
      // Every source on the solid reaches the engine, not only the first.
      if (const TSources sources = measuring->SourcesOf(solid); !sources.empty()) {
        auto g = std::make_unique<TGammaSource>();
        g->Create(sources.front(), std::move(b), m);
        for (std::size_t k = 1; k < sources.size(); ++k) g->AddSource(sources[k]);
        objects.push_back(g.release());
      } else if (const TDetectors detectors = measuring->DetectorsOf(solid); !detectors.empty()) {
        // Every detector on the solid gets its data, as every source on one is run.
        auto g = std::make_unique<TGammaDetector>();
        g->Create(detectors.front(), std::move(b), m);
        for (std::size_t k = 1; k < detectors.size(); ++k) g->AddDetector(detectors[k]);
        objects.push_back(g.release());
      } else {
        auto g = std::make_unique<TGammaSolid>();
        g->Create(solid, std::move(b), m);
        objects.push_back(g.release());
      }
    }
  } catch (...) {
    data->Create({}, objects);  // frees what was made so far
    throw;
  }
  data->Create(materials, objects);
  FData = std::move(data);
  GammaCallbackState().CurrentGammaData = FData.get();
}

void TGammaSolver::AddSessionObjects() {
  AddMaterials();
  AddGeometries();
  AddSourcesAndDetectors();
}

void TGammaSolver::AddMaterials() {
  const TMaterials& materials = FData->Materials();
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (const TBaseMaterial* m = materials[i])
      Photrak().ADDMATERIAL(std::int32_t(i), m->Z(), m->Density(), m->ZA());
}

void TGammaSolver::AddGeometries() {
  const TGammaGeometries& objects = FData->Geometries();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const TGammaGeometry* g = objects[i];
    if (g->GeometryID() < 0) continue;
    Photrak().ADDGEOMETRY(g->GeometryID(), std::int32_t(i), GammaPointInside, GammaDistance);
    // A body that point sources start in is one of theirs: the source takes its part in the
    // transport, and a substance on it as well would make the engine ask about it twice.
    if (g->Is<TGammaSolid>() && !StartsASource(objects, g->GeometryID()))
      Photrak().ADDSUBSTANCE(g->ID(), g->GeometryID());
  }
}

void TGammaSolver::AddSourcesAndDetectors() {
  for (const TGammaGeometry* g : FData->Geometries()) {
    if (const auto* s = dynamic_cast<const TGammaSource*>(g)) {
      const TVector& c = s->Center();
      const int body = s->GeometryID() >= 0 ? s->GeometryID() : s->StartGeometryID();
      // One engine source per source of the solid; the engine chooses among them by activity.
      for (const TSource* src : s->Sources()) {
        Photrak().ADDSOURCE(src->ID(), body, c[0], c[1], c[2], src->Energy(), src->EnergyOut(), src->Activity());
        // A NaN angle counts as set: it is not equal to 0.
        const TFloat a1 = src->CollimationAngle1(), a2 = src->CollimationAngle2();
        if (!(a1 == 0) || !(a2 == 0)) {
          const TVector& d = src->Direction();
          Photrak().SETSOURCEDIRECTION(src->ID(), d[0], d[1], d[2], a1, a2);
        }
      }
    } else if (const auto* d = dynamic_cast<const TGammaDetector*>(g)) {
      // One engine detector per detector of the solid, each with its own resolution.
      for (const TDetector* det : d->Detectors()) {
        Photrak().ADDDETECTOR(det->ID(), d->GeometryID());
        if (det->Energy() > 0 && det->EnergyResulution() > 0)
          Photrak().SETDETECTORRESOLUTION(det->ID(), det->Energy(), det->EnergyResulution());
      }
    }
  }
}

}  // namespace veltra

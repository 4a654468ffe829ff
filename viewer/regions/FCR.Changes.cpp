#include "FCR.Changes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FCR.h"
#include "Geometry.PlotElements.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "IO.StoredLimits.h"
#include "Physics.Materials.h"
#include "PlanesLinesBoxes.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

TVectorArray BasisJudgementPoints(const TVector& lmin, const TVector& lmax, const TBasisPeaks& peaks) {
  std::array<std::vector<TFloat>, 3> axes;
  for (std::size_t k = 0; k < 3; ++k) {
    axes[k] = {lmin[k], lmax[k]};
    for (TFloat peak : peaks[k])
      if (lmin[k] < peak && peak < lmax[k]) axes[k].push_back(peak);
    std::sort(axes[k].begin(), axes[k].end());
    axes[k].erase(std::unique(axes[k].begin(), axes[k].end()), axes[k].end());
  }
  TVectorArray points;
  for (TFloat z : axes[2])
    for (TFloat y : axes[1])
      for (TFloat x : axes[0]) points.push_back({x, y, z});
  points.push_back(ScaledVector(VectorSum(lmin, lmax), 0.5));
  return points;
}

TVectorArray PointsTowardsSingularPlaces(const TVectorArray& points, const TVector& middle,
                                         const std::function<bool(const TVector&)>& singular,
                                         const TVectorArray& taken, TFloat rounding) {
  // Steps of a quarter: the families that overflow towards the place grow monotonically there, so the
  // nearest point decides and those between only guard against one that does not.
  constexpr TFloat Steps[] = {0.25, 0.0625, 0.015625};
  TVectorArray towards;
  for (const TVector& p : points) {
    if (!singular(p)) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      if (middle[k] == p[k]) continue;
      TFloat last = 0;  // how far from the place the last step lies
      for (TFloat step : Steps) {
        TVector q = p;
        q[k] = p[k] + (middle[k] - p[k]) * step;
        if (q[k] == p[k] || singular(q)) break;
        towards.push_back(q);
        last = std::fabs(q[k] - p[k]);
      }
      if (last == 0) continue;
      // The region's own point nearest the place, on the middle's side, where it lies nearer.
      const TFloat side = middle[k] > p[k] ? 1 : -1;
      TFloat nearest = last;
      for (const TVector& t : taken)
        if (const TFloat away = side * (t[k] - p[k]); away > rounding && away < nearest) nearest = away;
      if (nearest == last) continue;
      TVector q = p;
      q[k] = p[k] + side * nearest;
      if (!singular(q)) towards.push_back(q);
    }
  }
  return towards;
}

std::array<const TVectorArray*, 3> StoredNodeArrays(const TSurfaceElements& e) {
  return {&e.LocalNodes(), &e.RelNodes(), &e.GeometryNodes()};
}

// --- the placement of any region ---

bool TFictitiousRegion::LocalSystemFinite() const {
  if (!fLCS) return true;
  const auto* parametric = AsClass<TParametricSystem>(fLCS);
  return AllFinite(fLCS->Translation()) && AllFinite(fLCS->Rotation()) && AllFinite(fLCS->EulerAngles()) &&
         AllFinite(fLCS->Scale()) && (!parametric || AllFinite(parametric->Parameters()));
}

std::string TFictitiousRegion::PlacementFault() const {
  if (!LocalSystemFinite()) return "the region's local system would hold a number that is not finite";
  // A reader brings a system's place within the drawable limit: a region placed beyond it would not
  // open as it was saved.
  if (fLCS && !AllWithin(fLCS->Translation(), -MaxDrawableCoordinate, MaxDrawableCoordinate))
    return "the region's local system would lie farther than " + FloatToStr(MaxDrawableCoordinate) +
           " from the origin, where nothing can be drawn";
  return {};
}

void TFictitiousRegion::ChangePlacement(const std::string& property, const std::function<void()>& change,
                                        const std::function<void()>& undo) {
  // An exact copy of the system, so that a refused change leaves the region as it was to the bit.
  TBaseSystem* saved = nullptr;
  if (fLCS) TBaseSystem::CopySystem(fLCS, saved);
  std::unique_ptr<TBaseSystem, void (*)(TObject*)> own(saved, Free);
  const auto restore = [&] {
    if (undo) undo();
    if (saved) saved->CopyParameters(*fLCS);
    // Gives the drawing the system again and rebuilds the region around its target.
    AssignTranslation(Translation());
  };
  try {
    change();
  } catch (...) {
    restore();
    throw;
  }
  const std::string fault = PlacementFault();
  if (fault.empty()) return;
  restore();
  throw ERangeError(Quoted(property) + " of " + Quoted(fName) + " is refused: " + fault + ".");
}

// --- the bases of the canonical region ---

TNonFiniteBasisValues TFCR::NonFiniteBasisValues(unsigned physicsMask, const TNonFiniteBasisValues* known) {
  TNonFiniteBasisValues found;
  for (TFCRPhysics physics : {fpT, fpE, fpU}) {
    const TFCRFunctionData* data = FunctionData(physics);
    const int count = Arrays(physics).N + 1;
    if (!data || count <= 0 || !((physicsMask >> physics) & 1u)) continue;
    TFunctionIndex index;
    SolutionIndex(physics, index);
    if (NoteNonFiniteBasisValues(physics, *data, index, count, found, known)) break;
  }
  return found;
}

bool TFCR::NoteNonFiniteBasisValues(TFCRPhysics physics, const TFCRFunctionData& data, const TFunctionIndex& index,
                                    int count, TNonFiniteBasisValues& found, const TNonFiniteBasisValues* known) {
  // Extents that are not finite are the placement's fault (PlacementFault), not the bases'.
  if (count <= 0 || !AllFinite(fLMin) || !AllFinite(fLMax)) return false;
  TVectorArray points = BasisJudgementPoints(fLMin, fLMax, BasisPeaks());
  const auto singular = [this](const TVector& local) { return SingularPlace(local); };
  // The target's nodes, where the extent reaches a singular place: they may come nearer to it than
  // the steps towards it.
  TVectorArray taken;
  TFloat rounding = 0;
  if (std::any_of(points.begin(), points.end(), singular)) TargetLocalNodes(taken, rounding);
  const TVectorArray towards =
      PointsTowardsSingularPlaces(points, ScaledVector(VectorSum(fLMin, fLMax), 0.5), singular, taken, rounding);
  points.insert(points.end(), towards.begin(), towards.end());
  // The elasticity basis needs Lame constants, which weigh its terms but do not make them grow with
  // the harmonic numbers, the periods or the extent: one stand-in material judges every region, with
  // none of the constants' sums and differences the functions divide by zero, so that the judgement
  // does not change with the material assigned.
  std::unique_ptr<TIsotropicSolid, void (*)(TObject*)> standIn(NewObject<TIsotropicSolid>(), Free);
  standIn->SetLameLambda(2);
  standIn->SetLameMu(1);
  TBaseMaterial* const material = std::exchange(fMaterial, standIn.get());
  struct TPutBack {
    TBaseMaterial*& field;
    TBaseMaterial* value;
    ~TPutBack() { field = value; }
  } putBack{fMaterial, material};
  bool unknown = false;
  const auto note = [&](int i, int point) {
    // Entries the families do not give (only with inconsistent stored counts) stand by position.
    const auto entry = i < index.Count() && index.Families[i] >= 0
                           ? std::make_tuple(int(physics), index.Families[i], index.First[i], index.Second[i],
                                             bool(index.Periodic[i]), point)
                           : std::make_tuple(int(physics), -1, i, -1, false, point);
    found.insert(entry);
    unknown = unknown || (known && known->count(entry) == 0);
  };
  for (int p = 0; p < static_cast<int>(points.size()); ++p) {
    const TVector& local = points[std::size_t(p)];
    if (SingularPlace(local)) continue;
    if (physics == fpU) {
      TVectorArray u(static_cast<std::size_t>(count), ZeroVector);
      const int d = std::min(DisplacementBasisValues(data, 0, local, u), count);
      for (int i = 0; i < d; ++i)
        if (!AllFinite(u[std::size_t(i)])) note(i, p);
    } else {
      TArray values(static_cast<std::size_t>(count), 0.0);
      TVectorArray gradients(static_cast<std::size_t>(count), ZeroVector);
      const int d = std::min(ScalarBasisValues(data, 0, local, values), count);
      const int dg = std::min(ScalarBasisGradients(data, 0, local, gradients), count);
      for (int i = 0; i < std::max(d, dg); ++i)
        if (!std::isfinite(values[std::size_t(i)]) || !AllFinite(gradients[std::size_t(i)])) note(i, p);
    }
    // One value beyond those known is enough to refuse a change: the points left are not judged.
    if (unknown) return true;
  }
  return false;
}

void TFCR::TargetLocalNodes(TVectorArray& nodes, TFloat& rounding) const {
  nodes.clear();
  rounding = 0;
  if (!fTarget) return;
  // A local coordinate is reckoned from global ones, and carries their rounding: a node meant on the
  // place lies within a few units in the last place of the largest of them.
  constexpr TFloat RoundingUnits = 64;
  TFloat magnitude = 0;
  for (int i = 0; i < fTarget->SurfaceNumber(); ++i) {
    const TBaseSurface* surface = fTarget->Surfaces(i);
    if (!surface) continue;
    for (const TVector& node : surface->GeometryNodes()) {
      for (std::size_t c = 0; c < 3; ++c) magnitude = std::max(magnitude, std::fabs(node[c]));
      nodes.push_back(ToLocal(node));
    }
  }
  rounding = RoundingUnits * std::numeric_limits<TFloat>::epsilon() * magnitude;
}

TFCR::TBasisSnapshot::TBasisSnapshot(TFCR& region)
    : fRegion(region),
      fCounts{region.fTN, region.fEN, region.fUN},
      fArrays{region.fTScales, region.fTCoeffs, region.fEScales, region.fECoeffs, region.fUScales, region.fUCoeffs} {
  for (TFCRPhysics physics : {fpT, fpE, fpU})
    if (const TFCRFunctionData* data = region.FunctionData(physics)) {
      fData[physics].reset(TFCRFunctionData::New({}, {}));
      fData[physics]->Assign(*data);
    }
}

void TFCR::TBasisSnapshot::Restore() {
  fRegion.fTN = fCounts[0];
  fRegion.fEN = fCounts[1];
  fRegion.fUN = fCounts[2];
  fRegion.fTScales = fArrays[0];
  fRegion.fTCoeffs = fArrays[1];
  fRegion.fEScales = fArrays[2];
  fRegion.fECoeffs = fArrays[3];
  fRegion.fUScales = fArrays[4];
  fRegion.fUCoeffs = fArrays[5];
  for (TFCRPhysics physics : {fpT, fpE, fpU})
    if (TFCRFunctionData* data = fRegion.FunctionData(physics); data && fData[physics]) data->Assign(*fData[physics]);
}

void TFCR::ChangeBasis(const std::string& property, const std::function<void()>& change,
                       const std::function<void()>& undo, unsigned physicsMask) {
  if (fChangingBasis) {
    change();
    return;
  }
  // An exact copy of what a change of the bases touches, so that a refused change leaves the region
  // as it was to the bit.
  TBasisSnapshot saved(*this);
  const auto restore = [&] {
    if (undo) undo();
    saved.Restore();
  };
  // A value that was not finite already (an older file's bases) does not stop a change that mends
  // others; a singular place of the coordinates is left out of the judgement.
  const TNonFiniteBasisValues before = NonFiniteBasisValues(physicsMask);
  struct TChanging {
    bool& flag;
    explicit TChanging(bool& f) : flag(f) { flag = true; }
    ~TChanging() { flag = false; }
  };
  try {
    {
      TChanging changing(fChangingBasis);
      change();
    }
    RequireBasisFinite(property, before, physicsMask);
  } catch (...) {
    restore();
    throw;
  }
}

void TFCR::RequireBasisFinite(const std::string& property, const TNonFiniteBasisValues& before,
                              unsigned physicsMask) {
  const TNonFiniteBasisValues after = NonFiniteBasisValues(physicsMask, &before);
  if (std::includes(before.begin(), before.end(), after.begin(), after.end())) return;
  throw ERangeError(Quoted(property) + " of " + Quoted(fName) +
                    " is refused: basis values over the region would not be finite numbers.");
}

// --- the placement of the canonical region ---

std::string TFCR::PlacementFault() const {
  if (std::string fault = TFictitiousRegion::PlacementFault(); !fault.empty()) return fault;
  // The reader refuses extents that are not finite: a target on the focal ring of a torus gives one.
  if (!AllFinite(fLMin) || !AllFinite(fLMax))
    return "its target reaches where the region's coordinates are infinite, so its extent would not be finite";
  bool drawable = true;
  ForEachElement([&](const TSurfaceElements& e) {
    for (const TVectorArray* nodes : StoredNodeArrays(e))
      drawable = drawable && AllWithin(*nodes, -MaxDrawableCoordinate, MaxDrawableCoordinate);
  });
  if (!drawable) return "the region would reach beyond the drawable limit (" + FloatToStr(MaxDrawableCoordinate) + ")";
  return {};
}

void TFCR::ChangePlacement(const std::string& property, const std::function<void()>& change,
                           const std::function<void()>& undo) {
  // Without a target, and with none coming (a change of target has an undo), nothing is rebuilt: the
  // elements follow the system in place, and the extents stay.
  if (!fTarget && !undo) {
    TFictitiousRegion::ChangePlacement(property, change);
    return;
  }
  // New extents put the bases at other points: they must stay finite there (ChangeBasis).
  const TNonFiniteBasisValues before = NonFiniteBasisValues();
  KeepingDrawing([&] {
    TFictitiousRegion::ChangePlacement(
        property,
        [&] {
          change();
          RequireBasisFinite(property, before);
        },
        undo);
  });
}

void TFCR::KeepingDrawing(const std::function<void()>& change) {
  TSurfaceElements* plot = std::exchange(fPlotElems, nullptr);
  TSurfaceElementsArray patches = std::exchange(fAdvancedPlotElements, {});
  const TVector lmin = fLMin, lmax = fLMax;
  const auto freeElements = [](TSurfaceElements*& one, TSurfaceElementsArray& many) {
    FreeAndNil(one);
    for (TSurfaceElements*& e : many) FreeAndNil(e);
    many.clear();
  };
  try {
    change();
  } catch (...) {
    freeElements(fPlotElems, fAdvancedPlotElements);
    fPlotElems = plot;
    fAdvancedPlotElements = std::move(patches);
    fLMin = lmin;
    fLMax = lmax;
    throw;
  }
  freeElements(plot, patches);
}

}  // namespace veltra

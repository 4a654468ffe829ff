#pragma once
// How a change of a region is judged before it is kept. A change of the bases (a count, the
// selected families, a period, the space state) is refused when a basis value over the region
// would stop being a finite number; a change of placement (target, quality, local system) when the
// region it makes could not be written and read back. A refused change leaves the region as it was
// to the bit.
//
// The judging operations belong to the regions (TFictitiousRegion::ChangePlacement and
// PlacementFault, TFCR::ChangeBasis, NonFiniteBasisValues, RequireBasisFinite, PlacementFault,
// ChangePlacement and KeepingDrawing) and are defined in this unit's source; the parts that need no
// region are declared here.

#include <array>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "BaseTypes.h"

namespace veltra {

class TSurfaceElements;

// The basis values over a region that are not finite numbers, one entry each: physics, family,
// harmonic numbers, periodic, point.
using TNonFiniteBasisValues = std::set<std::tuple<int, int, int, int, bool, int>>;

// Values of each local coordinate where a basis family of a region is largest inside its extent
// although the coordinate's ends are not there (the equator of a sphere for P_n^m of the polar angle).
using TBasisPeaks = std::array<std::vector<TFloat>, 3>;

// The points a region's bases are judged at: the grid of each coordinate's two ends and those of its
// peaks that lie between them, then the middle of the extent. A family that grows or falls along a
// coordinate is largest at one of its ends (r^n at the largest radius, r^(-n-1) at the smallest), so
// the grid holds the largest value of every family whose other factors peak where the region says.
TVectorArray BasisJudgementPoints(const TVector& lmin, const TVector& lmax, const TBasisPeaks& peaks = {});

// A family is infinite at a singular place of the coordinates (the axis of a cylinder, the centre of a
// sphere) by its nature and grows without bound towards it; at a large order it overflows out to a good
// part of the extent while the corners and the middle show finite values. The points on the way there:
// from each judgement point that is singular, along each coordinate that leaves the singular place, a
// quarter of the way to the middle, then a quarter of that, and so on to 1/128 of the extent, which
// lies within the first ring of the finest drawing (1/50 of it) about the singular place. The region
// takes its target's points too (taken, local), which may come nearer: where one does, along that
// coordinate, the nearest of them as well. A point within rounding of the place (one meant on it lies
// off it by the rounding of its coordinates alone) is taken as on it.
TVectorArray PointsTowardsSingularPlaces(const TVectorArray& points, const TVector& middle,
                                         const std::function<bool(const TVector&)>& singular,
                                         const TVectorArray& taken = {}, TFloat rounding = 0);

// The node arrays of a drawing element as stored: those a file holds and the screens draw.
std::array<const TVectorArray*, 3> StoredNodeArrays(const TSurfaceElements& e);

}  // namespace veltra

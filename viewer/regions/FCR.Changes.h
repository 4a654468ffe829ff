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
#include <set>
#include <tuple>

#include "BaseTypes.h"

namespace veltra {

class TSurfaceElements;

// The basis values over a region that are not finite numbers, one entry each: physics, family,
// harmonic numbers, periodic, point.
using TNonFiniteBasisValues = std::set<std::tuple<int, int, int, int, bool, int>>;

// The points a region's bases are judged at: the eight corners of its extent, then its middle.
TVectorArray BasisJudgementPoints(const TVector& lmin, const TVector& lmax);

// The node arrays of a drawing element as stored: those a file holds and the screens draw.
std::array<const TVectorArray*, 3> StoredNodeArrays(const TSurfaceElements& e);

}  // namespace veltra

/*
 * Gives the point element type its class block, with no entries.
 */
#include "Boundary.Point.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TPointBoundaryElements)
VELTRA_END_CLASS

}  // namespace veltra

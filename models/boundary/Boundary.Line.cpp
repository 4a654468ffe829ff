/*
 * Gives the line element type its class block, with no entries.
 */
#include "Boundary.Line.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TLineBoundaryElements)
VELTRA_END_CLASS

}  // namespace veltra

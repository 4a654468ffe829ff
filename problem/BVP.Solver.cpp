/*
 * Holds the class-definition macros for the abstract solver base, with nothing between them.
 */
#include "BVP.Solver.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TPhysicalSolver)
VELTRA_END_CLASS

}  // namespace veltra

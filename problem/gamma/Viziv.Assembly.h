#pragma once
// Start-up and shutdown of the gamma solver's family: the solver classes under TPhysicalSolver
// and the captions of the kept-trajectory choice.

namespace veltra {

void RegisterGammaSolverClasses();
void UnregisterGammaSolverClasses();

}  // namespace veltra

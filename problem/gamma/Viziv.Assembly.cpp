/*
 * Ties the gamma solver class and its trajectory captions to start-up and shutdown.
 */
#include "Viziv.Assembly.h"

#include "ClassTypes.h"
#include "Viziv.Solver.h"
#include "Viziv.Types.h"

namespace veltra {

// A root that is already present skips both class registrations, but the captions are filled on
// every call.
void RegisterGammaSolverClasses() {
  TClassAssembly& assembly = ClassAssembly();
  if (assembly.IndexOfRoot(TPhysicalSolver::StaticClass()) < 0) {
    assembly.BeginClassHierarchy(TPhysicalSolver::StaticClass());
    assembly.RegisterClass(TGammaSolver::StaticClass());
  }
  FillResultTrajectoriesCaptions();
}

void UnregisterGammaSolverClasses() {
  ClassAssembly().RemoveClassHierarchy(TPhysicalSolver::StaticClass());
  ClearResultTrajectoriesCaptions();
}

}  // namespace veltra

// The main form's solution, result and test commands. Their dialogs and the solution run are not
// part of this program yet: until they are, the commands do nothing.
#include "UnitMainMenuY.h"

namespace veltra {

void TMainMenuY::ActionSolveExecute() {}
void TMainMenuY::ActionTotalSolutionExecute() {}
void TMainMenuY::ActionAnalyseTrajectoriesExecute() {}
void TMainMenuY::ActionPlotResultsExecute() {}
void TMainMenuY::ActionEditResultsExecute() {}
void TMainMenuY::ActionPrintResultsExecute() {}
void TMainMenuY::ActionResultAddExecute() {}
void TMainMenuY::ActionDeleteResultsExecute() {}
void TMainMenuY::ActionTestExecuteExecute() {}

}  // namespace veltra

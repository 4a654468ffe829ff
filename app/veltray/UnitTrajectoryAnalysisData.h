#pragma once
// The settings of one duplicated-trajectory analysis as the Trajectory Analysis window collected
// them. The main form keeps the last value and hands it to the worker thread, which must not read
// the window's controls while the user may change them.

#include <string>

#include "BaseTypes.h"

namespace veltra {

struct TAnalyseTrajectoryData {
  std::string AnalyseState;  // caption of the state whose trajectories are compared
  TStringArray ResultNames;
  bool WeakComparison = false;
  bool Mark = false;         // give the duplicates found the state MarkState
  std::string MarkState;
};

}  // namespace veltra

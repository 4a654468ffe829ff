#pragma once
// The trajectory analyses behind the gamma solver's operations: choosing trajectories by particle
// state, the duplicate search over several results, the search for energy rises, and the node
// listing with its text report. They change the results in place and never save them.

#include <string>

#include "BaseTypes.h"
#include "Results.Trajectories.h"
#include "Viziv.Solver.h"

namespace veltra {

class TBaseSystem;

// True for a particle trajectory whose states hold aState.
TTrajectorySelect MakeAnalyseByState(TParticleState aState);
// True for a particle trajectory for which (aState in its states) equals include; false for any
// other attribute or none.
TTrajectorySelect MakeSelectByState(TParticleState aState, bool include);

// Every result compared with itself and with every later one; maps receives one duplicate map per
// result (the second of a pair is the one flagged). Returns the number of duplicates.
int FindDuplicatedTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState aState, bool weak,
                               TBoolMatrixArray& maps);
int MarkDuplicatedTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState markstate,
                               const TBoolMatrixArray& maps);
int FindAndMarkDuplicated(const TParticleTrajectoryArray& trajectories, TParticleState aState, bool weak,
                          TParticleState markstate, bool mark, int& marked);

// The number of particle trajectories with a node energy above the one before it; with mark,
// markstate is added to those lacking it (marked counts them) and their results are refinished.
int MarkIncreasedEnergy(const TParticleTrajectoryArray& trajectories, TParticleState markstate, bool mark,
                        int& marked);

// The heading line, the column titles and one row per record.
TStringArray NodeAnalysisReport(const TAnalysisData& data, const std::string& analysis, const TBaseSystem& csys);

}  // namespace veltra

#pragma once
// The vocabulary of the gamma transport problem: the analysis (one row of a constant table whose
// full name is the one problems, managers and files use; the short name is accepted wherever a
// name is read) and the choice of trajectories a solve keeps.

#include <cstdint>
#include <string>

#include "BaseTypes.h"
#include "Reflection.h"
#include "Results.h"

namespace veltra {

enum TGammaAnalysis : std::uint8_t { gaGamma3D };
VELTRA_ENUM_INFO(TGammaAnalysis, gaGamma3D);

enum TResultTrajectories : std::uint8_t {
  rtNoTrajectories, rtDetectedOnly, rtInteractedOnly, rtAllTrajectories, rtFailed
};
VELTRA_ENUM_INFO(TResultTrajectories, rtNoTrajectories, rtDetectedOnly, rtInteractedOnly,
                 rtAllTrajectories, rtFailed);

struct TGammaAnalysisInfo {
  const char* FullName;
  const char* ShortName;
  bool Realized;
};

// The row of an analysis; the table has one row per enumeration value.
const TGammaAnalysisInfo& GammaAnalysisInfo(TGammaAnalysis analysis);

TStringArray GammaAnalysisNames();
// Exact and case-sensitive, against the short and the full names.
bool IsGammaAnalysisName(const std::string& text);
// The first analysis whose short or full name equals the text; gaGamma3D when none does, so a
// caller that must know tests IsGammaAnalysisName first.
TGammaAnalysis StrToGammaAnalysis(const std::string& text);
bool GammaAnalysisRealized(TGammaAnalysis analysis);

// The keep rule of a solve: whether a trajectory of these states goes into the result.
bool TrajectoryWanted(TResultTrajectories mode, TParticleTrajectoryState states);
// The state whose trajectories the duplicate analysis after a step compares.
TParticleState ResultTrajectoriesState(TResultTrajectories mode);

// Captions of TResultTrajectories for log lines and option lists; filled at start-up by
// FillResultTrajectoriesCaptions, empty before and after ClearResultTrajectoriesCaptions.
const TStringArray& ResultTrajectoriesCaptions();
void FillResultTrajectoriesCaptions();
void ClearResultTrajectoriesCaptions();

}  // namespace veltra

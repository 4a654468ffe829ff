/*
 * Answers questions about the gamma analyses from one constant table and decides which
 * trajectories a solve keeps. A lookup by value indexes the table and a lookup by text scans it,
 * so the rows must stand in the order of the enumeration. The trajectory captions live in one
 * array that is filled, read and cleared through separate calls.
 */
#include "Viziv.Types.h"

#include <array>

#include "ClassUtils.h"

namespace veltra {
namespace {

constexpr std::array<TGammaAnalysisInfo, 1> kAnalyses{{
    {"Viziv Ray Tracking", "Gamma3D", true},
}};

// A function-local static exists from the first call on, so start-up code in other units can use
// it in any order.
TStringArray& ResultTrajectoriesCaptionTable() {
  static TStringArray captions;
  return captions;
}

}  // namespace

const TGammaAnalysisInfo& GammaAnalysisInfo(TGammaAnalysis analysis) {
  // A value without a row makes at() throw std::out_of_range.
  return kAnalyses.at(std::size_t(analysis));
}

TStringArray GammaAnalysisNames() {
  TStringArray names;
  for (const auto& a : kAnalyses) names.emplace_back(a.FullName);
  return names;
}

bool IsGammaAnalysisName(const std::string& text) {
  for (const auto& a : kAnalyses)
    if (text == a.ShortName || text == a.FullName) return true;
  return false;
}

TGammaAnalysis StrToGammaAnalysis(const std::string& text) {
  for (std::size_t i = 0; i < kAnalyses.size(); ++i)
    if (text == kAnalyses[i].ShortName || text == kAnalyses[i].FullName) return TGammaAnalysis(i);
  return gaGamma3D;
}

bool GammaAnalysisRealized(TGammaAnalysis analysis) { return GammaAnalysisInfo(analysis).Realized; }

bool TrajectoryWanted(TResultTrajectories mode, TParticleTrajectoryState states) {
  switch (mode) {
    case rtNoTrajectories: return false;
    case rtDetectedOnly: return states.Contains(psDetected);
    case rtInteractedOnly:
      // The product is the intersection of the sets: {psSimple, psDead} is kept for its psDead,
      // {psSimple} alone is not.
      return !(states * TParticleTrajectoryState{psInteracted, psPaired, psDead, psDetected}).Empty();
    case rtAllTrajectories: return true;
    case rtFailed: return !(states * TParticleTrajectoryState{psFailed, psBad}).Empty();
  }
  // Reached only by a value outside the enumeration.
  return false;
}

TParticleState ResultTrajectoriesState(TResultTrajectories mode) {
  switch (mode) {
    case rtDetectedOnly: return psDetected;
    case rtInteractedOnly: return psInteracted;
    case rtAllTrajectories: return psSimple;
    case rtFailed: return psFailed;
    case rtNoTrajectories: break;
  }
  return psNotRun;
}

const TStringArray& ResultTrajectoriesCaptions() { return ResultTrajectoriesCaptionTable(); }
void FillResultTrajectoriesCaptions() {
  GetEnumNames(TypeInfo<TResultTrajectories>(), true, ResultTrajectoriesCaptionTable());
}
void ClearResultTrajectoriesCaptions() { ResultTrajectoriesCaptionTable().clear(); }

}  // namespace veltra

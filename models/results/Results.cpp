/*
 * Converts the result enumerations to captions and back, and keeps and prints counts per particle
 * state. A caption's position in its table is the ordinal of its value, so a lookup finds an index
 * by text and casts it. The particle functions walk the ordinals 0 to 7 and use one ordinal as set
 * member, caption index and counter index alike. The search in the auxiliary name grid stands
 * apart and uses none of the tables.
 */
#include "Results.h"

#include "ClassUtils.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Models.Captions.h"
#include "TextUtils.h"

namespace veltra {

namespace {

// The caption search shared by the lookups; index of the matching entry or -1.
int CaptionIndex(const TStringArray& names, const std::string& text) {
  int index = -1;
  return FindCaptionInArray(names, text, index) ? index : -1;
}

template <class E>
bool CaptionToValue(const TStringArray& names, const std::string& text, E& value) {
  const int i = CaptionIndex(names, text);
  // A miss has to be replaced before the cast: -1 would become ordinal 255 in a one-byte
  // enumeration.
  value = static_cast<E>(i < 0 ? 0 : i);
  return i >= 0;
}

}  // namespace

const TStringArray& ResultPlotStyleNames() { return EnumCaptionTable<TResultPlotStyle>(); }
const TStringArray& TrajectoryPlotStyleNames() { return EnumCaptionTable<TTrajectoryPlotStyle>(); }
const TStringArray& ResultBoundaryStyleNames() { return EnumCaptionTable<TResultBoundaryStyle>(); }
const TStringArray& ResultOperationNames() { return EnumCaptionTable<TResultOperation>(); }
const TStringArray& ParticleStateNames() { return EnumCaptionTable<TParticleState>(); }
const TStringArray& NodeAnalysisNames() { return EnumCaptionTable<TNodeAnalysis>(); }

void BuildResultNameTables() {
  ResultPlotStyleNames();
  TrajectoryPlotStyleNames();
  ResultBoundaryStyleNames();
  ResultOperationNames();
  ParticleStateNames();
  NodeAnalysisNames();
}

bool TryStrToResultPlotStyle(const std::string& text, TResultPlotStyle& style) {
  return CaptionToValue(ResultPlotStyleNames(), text, style);
}

bool TryStrToTrajectoryPlotStyle(const std::string& text, TTrajectoryPlotStyle& style) {
  return CaptionToValue(TrajectoryPlotStyleNames(), text, style);
}

bool TryStrToResultBoundaryStyle(const std::string& text, TResultBoundaryStyle& style) {
  return CaptionToValue(ResultBoundaryStyleNames(), text, style);
}

bool TryStrToParticleState(const std::string& text, TParticleState& state) {
  return CaptionToValue(ParticleStateNames(), text, state);
}

bool TryStrToNodeAnalysis(const std::string& text, TNodeAnalysis& analysis) {
  const int i = CaptionIndex(NodeAnalysisNames(), text);
  if (i < 0) return false;
  analysis = static_cast<TNodeAnalysis>(i);
  return true;
}

void AddParticleStateCount(TParticleState state, std::int32_t count, TParticleTrajectoryStatistic& statistic) {
  // An ordinal of 8 or more would index past the array, so its count is dropped without a sign. A
  // negative count lowers the counter.
  if (state < ParticleStateCount) statistic[state] += Int64(count);
}

void CountParticleStates(TParticleTrajectoryState states, TParticleTrajectoryStatistic& statistic) {
  for (int i = 0; i < ParticleStateCount; ++i)
    if (states.Contains(TParticleState(i))) ++statistic[std::size_t(i)];
}

std::string ParticleStatesToString(TParticleTrajectoryState states) {
  std::string s = "[";
  for (int i = 0; i < ParticleStateCount; ++i)
    if (states.Contains(TParticleState(i))) s += ParticleStateNames()[std::size_t(i)] + ",";
  // Each caption leaves a comma behind it, and the last comma is overwritten: "[Simple," becomes
  // "[Simple]". With no state s is the bare "[", which must be kept, so the closing bracket is
  // appended.
  if (s.size() > 1)
    s.back() = ']';
  else
    s += "]";
  return s;
}

std::string ParticleStatisticToString(const TParticleTrajectoryStatistic& statistic, bool linebreak) {
  std::string s;
  for (int i = 0; i < ParticleStateCount; ++i) {
    // The separator goes before every state but the first, so the text does not end in one. A line
    // break is the single character CR.
    if (i > 0) s += linebreak ? std::string(1, CR) : std::string(", ");
    s += ParticleStateNames()[std::size_t(i)] + " = " + std::to_string(statistic[std::size_t(i)]);
  }
  return s;
}

TInt64Array ParticleStatisticToArray(const TParticleTrajectoryStatistic& statistic) {
  return TInt64Array(statistic.begin(), statistic.end());
}

TParticleTrajectoryStatistic CopyParticleStatistic(const TParticleTrajectoryStatistic& statistic) { return statistic; }

bool FindAuxiliaryComponent(const std::string& name, int& row, int& column) {
  // Row order decides between equal names: "_" gives row 1, column 2, though row 2 holds one too.
  // On a miss row and column keep their values.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (name == AuxiliaryComponentNames[std::size_t(i)][std::size_t(j)]) {
        row = i + 1;
        column = j + 1;
        return true;
      }
  return false;
}

}  // namespace veltra

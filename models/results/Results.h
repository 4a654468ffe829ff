#pragma once
// The vocabulary of the results family: the enumerations with their display names (captions shown
// in lists and typed back by the user), the lookups from a caption back to a value, the particle
// states with their texts and counters, and the names of the auxiliary (principal) tensor.
//
// The result classes live beside this header: node data (Results.Data.h), element sets
// (Results.Elems.h); the registration and the class lookups of the result readers are in
// Results.Assembly.h.
//
// Enumeration ordinals are part of the result files (each stored as an Integer and read back into
// its one-byte field; an ordinal outside its type is refused). Display names are derived from the
// value names: rpsBlackAndWhiteIsolines is shown as Black And White Isolines.

#include <array>
#include <cstdint>
#include <string>

#include "BaseTypes.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Reflection.h"

namespace veltra {

enum TDeformationMode : std::uint8_t { dmNone, dmReal, dmSpecified, dmAuto };
enum TResultPlotStyle : std::uint8_t {
  rpsNone, rpsGrid, rpsColorContour, rpsColorIsolines, rpsBlackAndWhiteIsolines, rpsColorVector,
  rpsBlackAndWhiteVector
};
enum TTrajectoryPlotStyle : std::uint8_t {
  tpsNone, tpsColorTrack, tpsColorNodes, tpsColorVectors, tpsColorTrackNodes, tpsColorNodesVectors
};
enum TResultBoundaryStyle : std::uint8_t { rbsNone, rbsEdges, rbsGrid, rbsFilled };
enum TResultLimitCalculation : std::uint8_t { rlcAutomatic, rlcSpecified };
enum TResultVectorOrigin : std::uint8_t { rvoDeformed, rvoNondeformed };
enum TResultVectorScale : std::uint8_t { rvsAutomatic, rvsReal, rvsSpecified };
enum TResultOperation : std::uint8_t { roAdd, roMultiply };
enum TParticleState : std::uint8_t { psNotRun, psSimple, psInteracted, psPaired, psDead, psDetected, psFailed, psBad };
enum TNodeAnalysis : std::uint8_t { naDistance, naDirection };

VELTRA_ENUM_INFO(TDeformationMode, dmNone, dmReal, dmSpecified, dmAuto);
VELTRA_ENUM_INFO(TResultPlotStyle, rpsNone, rpsGrid, rpsColorContour, rpsColorIsolines, rpsBlackAndWhiteIsolines,
                 rpsColorVector, rpsBlackAndWhiteVector);
VELTRA_ENUM_INFO(TTrajectoryPlotStyle, tpsNone, tpsColorTrack, tpsColorNodes, tpsColorVectors, tpsColorTrackNodes,
                 tpsColorNodesVectors);
VELTRA_ENUM_INFO(TResultBoundaryStyle, rbsNone, rbsEdges, rbsGrid, rbsFilled);
VELTRA_ENUM_INFO(TResultLimitCalculation, rlcAutomatic, rlcSpecified);
VELTRA_ENUM_INFO(TResultVectorOrigin, rvoDeformed, rvoNondeformed);
VELTRA_ENUM_INFO(TResultVectorScale, rvsAutomatic, rvsReal, rvsSpecified);
VELTRA_ENUM_INFO(TResultOperation, roAdd, roMultiply);
VELTRA_ENUM_INFO(TParticleState, psNotRun, psSimple, psInteracted, psPaired, psDead, psDetected, psFailed, psBad);
VELTRA_ENUM_INFO(TNodeAnalysis, naDistance, naDirection);

inline constexpr int ParticleStateCount = 8;

// A set of particle states; bit i stands for the state of ordinal i, so it fits one byte.
using TParticleTrajectoryState = TSet<TParticleState>;
VELTRA_SET_INFO(TParticleTrajectoryState, TParticleState);
// One signed 64-bit counter per particle state, by ordinal.
using TParticleTrajectoryStatistic = std::array<Int64, ParticleStateCount>;

// What the drawing of a result can hold: the legend draws a row per isoline level, a number shows at
// most the 17 significant digits a double has, a decimation skips at most every element of the
// largest mesh (1 000 000 elements), and a line or a deformation must stay drawable.
inline constexpr int MaxIsolineNumber = 10000;
inline constexpr int MaxFloatPrecision = 17;
inline constexpr int MaxDecimation = 1000000;
inline constexpr double MinLineWidth = 0.1, MaxLineWidth = 100;
inline constexpr double MaxPointSize = 100;
inline constexpr float DefaultPointSize = 3;

// The display-name tables, one entry per value in ordinal order, built once on first use.
const TStringArray& ResultPlotStyleNames();
const TStringArray& TrajectoryPlotStyleNames();
const TStringArray& ResultBoundaryStyleNames();
const TStringArray& ResultOperationNames();
const TStringArray& ParticleStateNames();
const TStringArray& NodeAnalysisNames();
// Builds the six tables (they are also built on first use); safe to call again.
void BuildResultNameTables();

// Caption lookups: the text as it stands, with its CamelCase words split, or without blanks,
// compared exactly. On failure the first four set the first value, TryStrToNodeAnalysis leaves
// its output as it was.
bool TryStrToResultPlotStyle(const std::string& text, TResultPlotStyle& style);
bool TryStrToTrajectoryPlotStyle(const std::string& text, TTrajectoryPlotStyle& style);
bool TryStrToResultBoundaryStyle(const std::string& text, TResultBoundaryStyle& style);
bool TryStrToParticleState(const std::string& text, TParticleState& state);
bool TryStrToNodeAnalysis(const std::string& text, TNodeAnalysis& analysis);

// Particle states and their counters.
void AddParticleStateCount(TParticleState state, std::int32_t count, TParticleTrajectoryStatistic& statistic);
void CountParticleStates(TParticleTrajectoryState states, TParticleTrajectoryStatistic& statistic);
// "[Simple,Detected]"; "[]" for no state.
std::string ParticleStatesToString(TParticleTrajectoryState states);
// "Not Run = 1, Simple = 2, ..." (or one state per line with linebreak), all eight states.
std::string ParticleStatisticToString(const TParticleTrajectoryStatistic& statistic, bool linebreak);
TInt64Array ParticleStatisticToArray(const TParticleTrajectoryStatistic& statistic);
TParticleTrajectoryStatistic CopyParticleStatistic(const TParticleTrajectoryStatistic& statistic);

// The components of the auxiliary tensor of tensor results, row by row: principal values on the
// diagonal, principal shears below it, the intensity in row 1 column 3; "_" marks the two places
// that carry no value.
inline constexpr std::array<std::array<const char*, 3>, 3> AuxiliaryComponentNames{{
    {"1", "_", "I"},
    {"t12", "2", "_"},
    {"t13", "t23", "3"},
}};
// The first place (row and column from 1, in row order) of an auxiliary component name.
bool FindAuxiliaryComponent(const std::string& name, int& row, int& column);

// Reads an Integer item stored under key into a one-byte enumeration field; an ordinal outside the
// type is refused, naming the key, and the field keeps its value.
template <class E>
bool ReadEnumOrdinal(TUntypedDataIO& untyped, const std::string& key, E& value);

// Reads an object by class name into an owning field: the old object is freed only when the new
// one was read whole; a half-read object is freed. Read back in place (a change given back), a record
// of the held object's class is read into it as it stands. lookup must answer classes of T's family
// only.
template <class T>
bool ReadOwnedObject(TUntypedDataIO& untyped, const TGetClassFunction& lookup, T*& field) {
  TObject* read = nullptr;
  const bool ok = TUntypedDataIO::TryReadHeldObjectByClass(untyped, lookup, field, read);
  if (field && read == field) return ok;
  auto* object = static_cast<T*>(read);
  if (!ok) {
    Free(object);
    return false;
  }
  Free(field);
  field = object;
  return true;
}

template <class E>
bool ReadEnumOrdinal(TUntypedDataIO& untyped, const std::string& key, E& value) {
  return TryReadOrdinalByAttribute(untyped, key, int(TypeInfo<E>()->EnumNames.size()), value);
}

}  // namespace veltra

/*
 * Picks, compares and marks particle trajectories across several results, and turns node analysis
 * records into aligned text. The duplicate search fills one map per result, and the marking step
 * reads those maps by the same index, so both need the same trajectory array in the same order.
 * The search for energy rises needs no maps: it reads the stored value rows and marks the
 * attributes directly.
 */
#include "Viziv.Analyses.h"

#include <array>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "TextUtils.h"

namespace veltra {

TTrajectorySelect MakeAnalyseByState(TParticleState aState) {
  return [aState](TTrajectoryAttribute* attribute) {
    const auto* a = AsClass<TParticleTrajectoryAttribute>(attribute);
    return a && a->State().Contains(aState);
  };
}

// The comparison binds tighter than the &&, so the class test comes first. With include false, a
// particle trajectory lacking aState is chosen, while an attribute of another class is still
// refused.
TTrajectorySelect MakeSelectByState(TParticleState aState, bool include) {
  return [aState, include](TTrajectoryAttribute* attribute) {
    const auto* a = AsClass<TParticleTrajectoryAttribute>(attribute);
    return a && a->State().Contains(aState) == include;
  };
}

int FindDuplicatedTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState aState, bool weak,
                               TBoolMatrixArray& maps) {
  // Cleared before the early return, so that an empty input does not leave the caller with maps of
  // an earlier search.
  maps.clear();
  const std::size_t n = trajectories.size();
  if (n == 0) return 0;
  maps.reserve(n);
  // All maps must exist before the pairs are compared, because the first pass already writes into
  // the maps of later results.
  for (const TParticleTrajectories* t : trajectories) maps.push_back(t->InitDuplicateMap());
  const TTrajectorySelect analyse = MakeAnalyseByState(aState);
  int found = 0;
  // Starting k at j visits each pair once and includes the result itself: three results give
  // (0,0), (0,1), (0,2), (1,1), (1,2), (2,2). When k equals j, both map arguments are the same
  // object.
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t k = j; k < n; ++k)
      found += trajectories[j]->FindDuplicated(*trajectories[k], analyse, weak, maps[j], maps[k]);
  return found;
}

int MarkDuplicatedTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState markstate,
                               const TBoolMatrixArray& maps) {
  int marked = 0;
  // Bounded by both sizes: a result without a map stays unmarked.
  for (std::size_t i = 0; i < trajectories.size() && i < maps.size(); ++i)
    marked += trajectories[i]->MarkTrajectories(markstate, maps[i]);
  return marked;
}

int FindAndMarkDuplicated(const TParticleTrajectoryArray& trajectories, TParticleState aState, bool weak,
                          TParticleState markstate, bool mark, int& marked) {
  // Set first, so the caller reads zero when nothing is found or mark is false.
  marked = 0;
  TBoolMatrixArray maps;
  const int found = FindDuplicatedTrajectories(trajectories, aState, weak, maps);
  if (found > 0 && mark) marked = MarkDuplicatedTrajectories(trajectories, markstate, maps);
  return found;
}

namespace {

// Only a strict rise between neighbours counts: 5, 5, 3 gives false, while 5, 3, 4 gives true at
// the last step. Fewer than two energies give false.
bool EnergyIncreases(const TArray& energies) {
  for (std::size_t l = 1; l < energies.size(); ++l)
    if (energies[l] > energies[l - 1]) return true;
  return false;
}

}  // namespace

// The return value counts every trajectory with a rise, whatever its states, while marked counts
// only states newly added. A repeated run with the same markstate therefore finds the same number
// but marks none.
int MarkIncreasedEnergy(const TParticleTrajectoryArray& trajectories, TParticleState markstate, bool mark,
                        int& marked) {
  marked = 0;
  int n = 0;
  for (TParticleTrajectories* result : trajectories) {
    bool changed = false;
    for (const TTrajectoryPlotList* list : result->TrajectoryPlots()) {
      const TTrajectoryData* data = list ? list->Data() : nullptr;
      if (!data) continue;
      const TTrajectoryAttributes& attrs = data->Attributes();
      const TMatrix& values = data->Values();
      // Attribute k belongs to value row k. Attributes beyond the last row have no energies to
      // judge and are skipped.
      for (std::size_t k = 0; k < attrs.size(); ++k) {
        auto* a = AsClass<TParticleTrajectoryAttribute>(attrs[k]);
        if (!a || k >= values.size() || !EnergyIncreases(values[k])) continue;
        ++n;
        if (mark && !a->State().Contains(markstate)) {
          a->IncludeState(markstate);
          ++marked;
          changed = true;
        }
      }
    }
    // The result's statistic and filters follow the new states.
    if (changed) result->FinishTrajectories();
  }
  return n;
}

// The result holds the heading as a single entry, although it contains carriage returns, then the
// header, then the rows.
TStringArray NodeAnalysisReport(const TAnalysisData& data, const std::string& analysis, const TBaseSystem& csys) {
  TStringArray report;
  report.push_back("Trajectory Geometry Analysis: " + analysis + "\r" + csys.Information() + "\r");
  const std::size_t n = data.size();
  TStringArray index(n), nodes(n), directions(n), values(n), states(n);
  // Indexed by component first and record second, so that each component can be handed over as one
  // whole column.
  std::array<TStringArray, 3> local;
  for (TStringArray& c : local) c.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TNodeAnalysisData& r = *data[i];
    index[i] = std::to_string(i);
    nodes[i] = VectorToStr(r.Node());
    directions[i] = VectorToStr(r.Direction());
    values[i] = r.StringValue();
    states[i] = ParticleStatesToString(r.State());
    for (std::size_t c = 0; c < 3; ++c) local[c][i] = FloatToExpStr(r.AnalysisValue()[c], true);
  }
  // The first column opens the header and the rows; the others follow behind the separator.
  std::string header = "#";
  AlignColumn(1, header, index);
  // Copied after the alignment call, so the rows start from the index texts as that call left
  // them.
  TStringArray rows = index;
  AppendAlignedColumn(1, "Nodes", nodes, header, rows);
  AppendAlignedColumn(1, "Directions", directions, header, rows);
  AppendAlignedColumn(1, "Values", values, header, rows);
  AppendAlignedColumn(0, "States", states, header, rows);
  const TStringVector names = csys.VariableNames();
  for (std::size_t c = 0; c < 3; ++c)
    AppendAlignedColumn(0, names[c], local[c], header, rows);
  report.push_back(header);
  report.insert(report.end(), rows.begin(), rows.end());
  return report;
}

}  // namespace veltra

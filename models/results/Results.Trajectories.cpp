/*
 * Keeps trajectories as parallel arrays indexed by trajectory number (nodes, directions, values,
 * attributes), and compares, thins out, draws, writes and reads them. A TTrajectories result owns
 * plot lists, and a plot list owns one data object plus the colours, tangents and visibility signs
 * derived from it. Settings and plot limits flow down from the result to the lists, while
 * deletions are made in the data first and the derived arrays, limits, count and filters are
 * renewed afterwards. After lists have been added, FinishTrajectories has to run to bring the
 * totals up to date. The particle variant sets the visibility signs from the state sets in the
 * attributes.
 */
#include "Results.Trajectories.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ClassUtils.h"
#include "Conversions.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Results.Assembly.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// One tolerance serves positions and directions alike in the duplicate search; a larger value
// makes more trajectories count as duplicates.
constexpr TFloat NodeTolerance = 1e-14;

// Accepts 0 to size - 1: with size 3, the indices 0 and 2 pass, -1 and 3 do not. Size 0 accepts
// nothing, which turns the row helpers below into no-ops on arrays that were not filled.
bool Inside(int index, std::size_t size) { return index >= 0 && std::size_t(index) < size; }

// The pointers are copied out and the vector is emptied before anything is freed. Code that runs
// during the freeing therefore finds no half-destroyed object through this vector, and a second
// call has nothing left to free.
template <class T>
void FreeObjects(std::vector<T*>& objects) {
  TObjectArray all(objects.begin(), objects.end());
  objects.clear();
  std::string dropped;
  FreeObjectArray(all, dropped);
}

// Moves row from to row to where both lie inside the array.
template <class A>
void MoveRow(A& rows, int from, int to) {
  // The source row is left moved-from, not erased, so the array keeps its length. A row moved onto
  // itself could lose its content; callers rule out from == to.
  if (Inside(from, rows.size()) && Inside(to, rows.size())) rows[std::size_t(to)] = std::move(rows[std::size_t(from)]);
}

// Cuts an array of owned objects, freeing what the tail still owns.
template <class T>
void CutOwned(std::vector<T*>& objects, int count) {
  // An array may be shorter than the trajectory count, so a count at or past its end means there
  // is nothing to cut.
  if (count < 0 || std::size_t(count) >= objects.size()) return;
  // With 5 slots and count 3 the tail takes slots 3 and 4. The array is cut before they are freed,
  // so it holds no pointer to a freed object at any time.
  std::vector<T*> tail(objects.begin() + count, objects.end());
  objects.resize(std::size_t(count));
  FreeObjects(tail);
}

// The counterpart of CutOwned for rows held by value. It shortens only: resizing upward would
// invent empty rows in an array that is allowed to be shorter than the trajectory count.
template <class A>
void Cut(A& rows, int count) {
  if (count >= 0 && std::size_t(count) < rows.size()) rows.resize(std::size_t(count));
}

// Frees the object of one slot and leaves the slot empty.
template <class T>
void FreeSlot(std::vector<T*>& objects, int index) {
  if (!Inside(index, objects.size())) return;
  T* object = objects[std::size_t(index)];
  // The slot is emptied before the object goes, and it stays in place, so the numbers of the other
  // trajectories do not shift.
  objects[std::size_t(index)] = nullptr;
  Free(object);
}

// Moves an owning pointer: the old slot no longer owns the object.
template <class T>
void MoveOwned(std::vector<T*>& objects, int from, int to) {
  if (!Inside(from, objects.size()) || !Inside(to, objects.size())) return;
  // The target is overwritten and not freed, so it must be empty by now or its object is lost.
  // DeleteTrajectories meets this by clearing the marked slots before it moves kept ones into
  // them.
  objects[std::size_t(to)] = objects[std::size_t(from)];
  // With from == to this line would wipe out the sole pointer to the object, so that case must be
  // excluded by the caller.
  objects[std::size_t(from)] = nullptr;
}

// Empties the row but keeps its place, so the parallel arrays stay aligned until the compaction.
template <class A>
void ClearRow(A& rows, int index) {
  if (Inside(index, rows.size())) rows[std::size_t(index)].clear();
}

// There is no bounds check: k must lie below both sizes. StrictlyEqual ensures it by its size
// tests, WeaklyEqual by running to the smaller size.
bool NodesEqual(const TVectorArray& a, const TVectorArray& b, std::size_t k) {
  return VectorsNearlyEqual(a[k], b[k], NodeTolerance);
}

// Equal means the same number of nodes, with nodes and directions matching pairwise in the same
// order; a track run backwards does not match. Two trajectories without nodes are equal.
bool StrictlyEqual(const TVectorArray& na, const TVectorArray& da, const TVectorArray& nb, const TVectorArray& db) {
  if (na.size() != nb.size()) return false;
  for (std::size_t k = 0; k < na.size(); ++k) {
    if (!NodesEqual(na, nb, k)) return false;
    // A direction row shorter than its nodes has nothing to compare past its end.
    const bool ha = k < da.size(), hb = k < db.size();
    // A direction present on one side alone counts as a difference: with 3 equal nodes but 2 and 3
    // directions, k = 2 gives ha false and hb true, hence unequal.
    if (ha != hb) return false;
    if (ha && !NodesEqual(da, db, k)) return false;
  }
  return true;
}

// Looks for one shared segment, that is two neighbouring nodes equal at the same index in both
// rows. A B C D and X B C Y match at k = 1, whereas A B C and X A B do not, as the shared segment
// is shifted by one. Directions and differing lengths play no part.
bool WeaklyEqual(const TVectorArray& a, const TVectorArray& b) {
  const std::size_t n = std::min(a.size(), b.size());
  // A segment needs two nodes, so a trajectory with one node or none matches nothing here, unlike
  // in the strict comparison.
  if (n < 2) return false;
  for (std::size_t k = 0; k + 1 < n; ++k)
    if (NodesEqual(a, b, k) && NodesEqual(a, b, k + 1)) return true;
  return false;
}

// Replaces the owned objects in target by those of the record. The objects held so far are offered
// to the reader, which may take them up again; the result in read can thus mix old and new
// pointers, and ownership has to be sorted out before target is refilled.
template <class T>
bool ReadObjectArray(TUntypedDataIO& untyped, const TGetClassFunction& lookup, std::vector<T*>& target) {
  TObjectArray read;
  // Read back in place (a change given back), each object takes its own record as it stands.
  const bool ok =
      TUntypedDataIO::TryReadHeldObjectsByClass(untyped, lookup, TObjectArray(target.begin(), target.end()), read);
  // An old object that is missing from read has no owner left and is freed. One that is in read
  // must survive, since target is about to hold it again.
  std::vector<T*> dropped;
  for (T* o : target)
    if (o && std::find(read.begin(), read.end(), static_cast<TObject*>(o)) == read.end()) dropped.push_back(o);
  FreeObjects(dropped);
  // Refilled even when the read failed, so that whatever did arrive has an owner; the caller
  // learns of the failure from the result alone.
  target.clear();
  // The lookup answers classes of T's family only; nil entries are absent objects.
  for (TObject* o : read) target.push_back(static_cast<T*>(o));
  return ok;
}

// The lambda refers to objects by reference and so has to run before this call returns. The vector
// is copied into one of base pointers because the writer takes TObject pointers.
template <class T>
bool WriteObjectArray(TUntypedDataIO& untyped, const std::string& name, const std::vector<T*>& objects) {
  return untyped.WriteNamedDataByMethod(name, [&objects](TUntypedDataIO& io) {
    return TUntypedDataIO::TryLoadObjectsByClass(io, TObjectArray(objects.begin(), objects.end()), false, nullptr);
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attributes

bool TTrajectoryAttribute::ReadByNames(TUntypedDataIO& untyped) {
  // The reader works through the record by name and hands each name to ReadByName, which answers
  // false for a name it does not know or a value it could not read.
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

bool TNodeAttribute::ReadByNames(TUntypedDataIO& untyped) {
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

// The copy belongs to the caller, who has to free it or pass it to an owner such as a data
// object's attribute array.
TTrajectoryAttribute* TParticleTrajectoryAttribute::CreateCopy() const {
  auto* copy = new TParticleTrajectoryAttribute();
  copy->Create(fState);
  return copy;
}

// A value at or above ParticleStateCount is ignored without a message, so it cannot enter the set
// as a state that does not exist.
void TParticleTrajectoryAttribute::IncludeState(TParticleState s) {
  if (s < ParticleStateCount) fState.Include(s);
}

void TParticleTrajectoryAttribute::ExcludeState(TParticleState s) {
  if (s < ParticleStateCount) fState.Exclude(s);
}

bool TParticleTrajectoryAttribute::LoadByNames(TUntypedDataIO& untyped) {
  // One byte is stored and ReadByName rebuilds the set from one byte, so a state kept above the
  // low eight bits would not survive writing and reading.
  untyped.WriteNamedData("State", Byte(fState.Bits() & 0xFF));
  return true;
}

bool TParticleTrajectoryAttribute::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname != "State") return false;
  Byte b = 0;
  // Read into a local first: a failed read leaves fState as it was.
  if (!untyped.TryReadDataByAttribute(b)) return false;
  fState = TParticleTrajectoryState::FromBits(b);
  return true;
}

// An index outside the states gives an empty text instead of an error.
std::string TParticleNodeAttribute::GetNodeDescriptor(int index) const {
  return Inside(index, fStates.size()) ? ParticleStatesToString(fStates[std::size_t(index)]) : std::string();
}

TNodeAttribute* TParticleNodeAttribute::CreateCopy() const {
  auto* copy = new TParticleNodeAttribute();
  copy->Create(fStates);
  return copy;
}

bool TParticleNodeAttribute::LoadByNames(TUntypedDataIO& untyped) {
  // One 32-bit integer is written per node although its low byte carries the states. The
  // trajectory attribute stores a single byte instead, so the two record forms cannot be read by
  // each other's code.
  TIntArray bits(fStates.size());
  for (std::size_t i = 0; i < fStates.size(); ++i) bits[i] = std::int32_t(fStates[i].Bits() & 0xFF);
  untyped.WriteNamedData("States", bits);
  return true;
}

bool TParticleNodeAttribute::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname != "States") return false;
  TIntArray bits;
  if (!untyped.TryReadDataByAttribute(bits)) return false;
  // The number of nodes is not stored separately; the length of the array read sets it. Nothing is
  // resized before the read has succeeded.
  fStates.resize(bits.size());
  // Each entry's low byte is one set of states.
  for (std::size_t i = 0; i < bits.size(); ++i) fStates[i] = TParticleTrajectoryState::FromBits(bits[i] & 0xFF);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TTrajectoryData

void TTrajectoryData::Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                             TNodeAttributes nattrs) {
  // The arrays are moved in, and the attribute objects belong to this object from here on. It must
  // not hold attributes yet, because the assignments would drop the old pointers without freeing
  // them.
  fNodes = std::move(nodes);
  fDirections = std::move(directions);
  fAttributes = std::move(attrs);
  fNodeAttributes = std::move(nattrs);
  // The limits stay undefined until CalculateLimits runs; a class that fills fValues has to call
  // it after this method.
  fLimits = UndefinedLimits;
}

// Leaves both attribute arrays empty, so the destructor that follows finds nothing to delete a
// second time.
void TTrajectoryData::BeforeDestruction() {
  FreeObjects(fAttributes);
  FreeObjects(fNodeAttributes);
}

// Catches attributes still held when the object is deleted without BeforeDestruction having run.
TTrajectoryData::~TTrajectoryData() {
  for (TTrajectoryAttribute* a : fAttributes) delete a;
  for (TNodeAttribute* a : fNodeAttributes) delete a;
}

int TTrajectoryData::NodeCount() const {
  int n = 0;
  for (const TVectorArray& row : fNodes) n += int(row.size());
  return n;
}

// Works from fValues alone: without value rows the limits remain undefined, and
// TTrajectories::GatherLimits passes over such data. The last argument marks the first row, which
// starts the limits instead of widening them. A value row without a node row is taken with no
// positions.
void TTrajectoryData::CalculateLimits() {
  fLimits = UndefinedLimits;
  for (std::size_t i = 0; i < fValues.size(); ++i)
    UpdateQuantityLimits(fValues[i], i < fNodes.size() ? fNodes[i] : TVectorArray{}, fLimits, i == 0);
}

// Frees the attributes and empties the rows, but leaves the trajectory's slot standing. The
// trajectory count and the numbers of the others change only in SetTrajectoryCount and
// MoveTrajectory.
void TTrajectoryData::ClearTrajectory(int index) {
  ClearRow(fNodes, index);
  ClearRow(fDirections, index);
  FreeSlot(fAttributes, index);
  FreeSlot(fNodeAttributes, index);
  ClearRow(fValues, index);
  ClearRow(fVectors, index);
}

// Fills slot to from slot from. The target should have been cleared before: where an array is too
// short to contain from, nothing is moved and the target would keep the data of the old
// trajectory.
void TTrajectoryData::MoveTrajectory(int from, int to) {
  if (from == to) return;
  MoveRow(fNodes, from, to);
  MoveRow(fDirections, from, to);
  MoveRow(fValues, from, to);
  MoveRow(fVectors, from, to);
  MoveOwned(fAttributes, from, to);
  MoveOwned(fNodeAttributes, from, to);
}

// Shrinks and does not grow; a count that is negative or not below the present one changes
// nothing. Attributes still held past the cut are freed.
void TTrajectoryData::SetTrajectoryCount(int count) {
  if (count >= TrajectoryCount() || count < 0) return;
  Cut(fNodes, count);
  Cut(fDirections, count);
  CutOwned(fAttributes, count);
  CutOwned(fNodeAttributes, count);
  Cut(fValues, count);
  Cut(fVectors, count);
}

// An empty select picks nothing, the opposite of an empty analyse in FindDuplicated. So a
// forgotten condition passed on to DeleteTrajectories deletes nothing.
int TTrajectoryData::SelectTrajectories(const TTrajectorySelect& select, TBoolArray& selected) const {
  selected.assign(fNodes.size(), false);
  int n = 0;
  for (std::size_t i = 0; i < fNodes.size(); ++i) {
    // The condition is called with null for a trajectory without attribute and has to cope with
    // that.
    TTrajectoryAttribute* a = i < fAttributes.size() ? fAttributes[i] : nullptr;
    selected[i] = select && select(a);
    if (selected[i]) ++n;
  }
  return n;
}

// Works through ClearTrajectory, MoveTrajectory and SetTrajectoryCount, which the vector and
// tensor classes extend for their fData. A class with a further array per trajectory has to extend
// these three too, or its rows fall out of step with the nodes.
int TTrajectoryData::DeleteTrajectories(const TTrajectorySelect& select) {
  TBoolArray marks;
  const int d = SelectTrajectories(select, marks);
  // With nothing selected the limits stay untouched, and the caller takes the 0 as a sign that
  // derived data is still valid.
  if (d == 0) return 0;
  const int count = TrajectoryCount();
  // Clearing comes before compaction, since moving an attribute overwrites its target slot and
  // would leak an object still there.
  for (int i = 0; i < count; ++i)
    if (marks[std::size_t(i)]) ClearTrajectory(i);
  // Stable compaction in one pass: p runs ahead to the next kept trajectory.
  int p = 0;
  // Example with 5 trajectories and 1 and 3 marked: for i = 1, p stops at 2 and 2 moves to 1; for
  // i = 2, now a gap, p runs to 4 and 4 moves to 2; for i = 3, p reaches 5 and the loop ends. The
  // order is now 0, 2, 4 and the count is cut to 3.
  for (int i = 0; i < count; ++i) {
    if (!marks[std::size_t(i)]) continue;
    // The source must lie behind the gap. As p does not go back, the whole pass stays linear in
    // the number of trajectories.
    p = std::max(p, i + 1);
    while (p < count && marks[std::size_t(p)]) ++p;
    if (p >= count) break;
    MoveTrajectory(p, i);
    // The slot just emptied becomes a gap itself, to be filled later or cut off at the end.
    marks[std::size_t(p)] = true;
    marks[std::size_t(i)] = false;
  }
  SetTrajectoryCount(count - d);
  // The deleted trajectories may have held the smallest or largest value, so the limits are made
  // anew from what is left.
  CalculateLimits();
  return d;
}

int TTrajectoryData::FindDuplicated(const TTrajectoryData& data, const TTrajectorySelect& analyse, bool weakcompare,
                                    const TBoolArray& duplicates, TBoolArray& dataduplicates) const {
  // Compares the trajectories here, as originals, with those of data, marks the matches in
  // dataduplicates and returns how many marks were added. A trajectory marked in duplicates no
  // longer serves as an original.
  const bool same = &data == this;
  // An empty analyse takes in every trajectory. A given one is called with null where the
  // attribute is absent.
  auto selected = [&analyse](const TTrajectoryData& d, std::size_t i) {
    return !analyse || analyse(i < d.fAttributes.size() ? d.fAttributes[i] : nullptr);
  };
  auto marked = [](const TBoolArray& map, std::size_t i) { return i < map.size() && map[i]; };
  // The map is only enlarged; marks from earlier calls stay, so one map can collect the findings
  // of several searches.
  if (dataduplicates.size() < data.fNodes.size()) dataduplicates.resize(data.fNodes.size(), false);
  // A lasting empty row lets the choices below bind references, where a temporary would force a
  // copy of the direction row.
  static const TVectorArray none;
  int count = 0;
  for (std::size_t i = 0; i < fNodes.size(); ++i) {
    // Read through the caller's map at each step: it may be the very map being marked.
    if (marked(duplicates, i) || !selected(*this, i)) continue;
    const TVectorArray& na = fNodes[i];
    const TVectorArray& da = i < fDirections.size() ? fDirections[i] : none;
    // Within the same data the search starts behind i, so a trajectory is not compared with itself
    // and the first of several equal ones remains. For three equal trajectories and one shared
    // map, i = 0 marks 1 and 2, which are then skipped as originals; the count is 2.
    for (std::size_t j = same ? i + 1 : 0; j < data.fNodes.size(); ++j) {
      // A trajectory already marked is passed over, so it is counted once however many originals
      // it matches.
      if (dataduplicates[j] || !selected(data, j)) continue;
      const TVectorArray& nb = data.fNodes[j];
      const TVectorArray& db = j < data.fDirections.size() ? data.fDirections[j] : none;
      const bool equal = weakcompare ? WeaklyEqual(na, nb) : StrictlyEqual(na, da, nb, db);
      if (!equal) continue;
      dataduplicates[j] = true;
      ++count;
    }
  }
  return count;
}

// An index out of range or a missing attribute gives an empty list, on which Details leaves out
// the States column. The length follows the attribute's own count and not the number of nodes.
TStringArray TTrajectoryData::GetNodeDescriptors(int index) const {
  if (!Inside(index, fNodeAttributes.size()) || !fNodeAttributes[std::size_t(index)]) return {};
  const TNodeAttribute* a = fNodeAttributes[std::size_t(index)];
  TStringArray r;
  for (int k = 0; k < a->Count(); ++k) r.push_back(a->GetNodeDescriptor(k));
  return r;
}

TStringArray TTrajectoryData::Details() const {
  TStringArray text;
  // Builds one text table per trajectory: numbers, nodes and directions first, then values and
  // states where there are any. The number in the title is the index in the arrays, so it can
  // change when trajectories are deleted.
  for (int i = 0; i < TrajectoryCount(); ++i) {
    std::string title = "Trajectory #" + std::to_string(i);
    if (Inside(i, fAttributes.size()) && fAttributes[std::size_t(i)])
      title += " (" + fAttributes[std::size_t(i)]->ToString() + ")";
    const TVectorArray& nodes = fNodes[std::size_t(i)];
    std::string header;
    TStringArray rows;
    TStringArray numbers;
    for (std::size_t k = 0; k < nodes.size(); ++k) numbers.push_back(" " + std::to_string(k));
    std::string numberTitle = "№";
    AlignColumn(1, numberTitle, numbers);
    AppendColumnWithSeparator(numberTitle, numbers, "", header, rows);
    TStringArray texts;
    VectorArrayToStringArray(nodes, texts);
    AppendAlignedColumn(0, "Nodes", texts, header, rows);
    VectorArrayToStringArray(Inside(i, fDirections.size()) ? fDirections[std::size_t(i)] : TVectorArray{}, texts);
    AppendAlignedColumn(0, "Directions", texts, header, rows);
    const TStringArray values = GetValueStrings(i);
    if (!values.empty()) AppendAlignedColumn(0, "Values", values, header, rows);
    const TStringArray states = GetNodeDescriptors(i);
    if (!states.empty()) AppendAlignedColumn(0, "States", states, header, rows);
    text.push_back(title);
    AddLines(header, rows, text);
  }
  return text;
}

// Writes the record, despite its name; ReadByName takes the same names back. A failure in one of
// the attribute arrays ends the writing at that point.
bool TTrajectoryData::LoadByNames(TUntypedDataIO& untyped) {
  untyped.WriteNamedData("Nodes", fNodes);
  untyped.WriteNamedData("Directions", fDirections);
  if (!WriteObjectArray(untyped, "Attributes", fAttributes)) return false;
  if (!WriteObjectArray(untyped, "NodeAttributes", fNodeAttributes)) return false;
  untyped.WriteNamedData("Values", fValues);
  untyped.WriteNamedData("Vectors", fVectors);
  // The bare name is written first, and the limits follow as named fields of their own. ReadByName
  // mirrors this by passing the reader on to ReadLimitsByNames once it meets the name.
  untyped.WriteData(std::string("Limits"));
  return TLimitsIO::WriteLimitsByNames(untyped, fLimits);
}

// False stands for an unknown name as well as for a failed read. Derived classes build on this:
// they ask here first and try their own names on false.
bool TTrajectoryData::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Nodes") return untyped.TryReadDataByAttribute(fNodes);
  if (dataname == "Directions") return untyped.TryReadDataByAttribute(fDirections);
  if (dataname == "Attributes") return ReadObjectArray(untyped, FindTrajectoryAttributeClass, fAttributes);
  if (dataname == "NodeAttributes") return ReadObjectArray(untyped, FindNodeAttributeClass, fNodeAttributes);
  if (dataname == "Values") return untyped.TryReadDataByAttribute(fValues);
  if (dataname == "Vectors") return untyped.TryReadDataByAttribute(fVectors);
  if (dataname == "Limits") return TLimitsIO::ReadLimitsByNames(untyped, fLimits);
  return false;
}

bool TTrajectoryData::ReadByNames(TUntypedDataIO& untyped) {
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

void TScalarTrajectoryData::Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                   TNodeAttributes nattrs, TMatrix data) {
  TTrajectoryData::Create(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs));
  fValues = std::move(data);
  // Comes last because it needs both nodes and values, and because the base Create has just reset
  // the limits.
  CalculateLimits();
}

void TScalarTrajectoryData::UpdateVectors() {
  fVectors.assign(fDirections.size(), {});
  for (std::size_t i = 0; i < fDirections.size(); ++i) {
    const TVectorArray& d = fDirections[i];
    const TArray empty;
    const TArray& v = i < fValues.size() ? fValues[i] : empty;
    fVectors[i].resize(d.size(), ZeroVector);
    for (std::size_t k = 0; k < d.size() && k < v.size(); ++k)
      fVectors[i][k] = {d[k][0] * v[k], d[k][1] * v[k], d[k][2] * v[k]};
  }
}

// An index without a value row gives an empty list, and Details then leaves out the Values column.
TStringArray TScalarTrajectoryData::GetValueStrings(int index) const {
  TStringArray r;
  if (Inside(index, fValues.size())) ArrayToStringArray(fValues[std::size_t(index)], r);
  return r;
}

void TVectorTrajectoryData::Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                   TNodeAttributes nattrs, TVectorMatrix data) {
  TTrajectoryData::Create(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs));
  // The vectors are not turned into fValues here, so the limits stay undefined after creation.
  fData = std::move(data);
}

TStringArray TVectorTrajectoryData::GetValueStrings(int index) const {
  TStringArray r;
  if (Inside(index, fData.size())) VectorArrayToStringArray(fData[std::size_t(index)], r);
  return r;
}

void TVectorTrajectoryData::ClearTrajectory(int index) {
  TTrajectoryData::ClearTrajectory(index);
  ClearRow(fData, index);
}

void TVectorTrajectoryData::MoveTrajectory(int from, int to) {
  TTrajectoryData::MoveTrajectory(from, to);
  // The early return of the base method does not end this one, so from == to has to be excluded
  // here again before the row is moved.
  if (from != to) MoveRow(fData, from, to);
}

void TVectorTrajectoryData::SetTrajectoryCount(int count) {
  // Cut before the base call: afterwards the trajectory count already equals count, the test would
  // fail and the surplus rows of fData would stay.
  if (count < TrajectoryCount()) Cut(fData, count);
  TTrajectoryData::SetTrajectoryCount(count);
}

bool TVectorTrajectoryData::LoadByNames(TUntypedDataIO& untyped) {
  if (!TTrajectoryData::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("Data", fData);
  return true;
}

bool TVectorTrajectoryData::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // The base class does not know the name Data, so the field reaches the line below after the base
  // has refused it.
  if (TTrajectoryData::ReadByName(dataname, untyped)) return true;
  if (dataname == "Data") return untyped.TryReadDataByAttribute(fData);
  return false;
}

void TTenzorTrajectoryData::Create(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                   TNodeAttributes nattrs, TTenzorMatrix data) {
  TTrajectoryData::Create(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs));
  fData = std::move(data);
}

TStringArray TTenzorTrajectoryData::GetValueStrings(int index) const {
  TStringArray r;
  if (Inside(index, fData.size())) TenzorArrayToStringArray(fData[std::size_t(index)], r);
  return r;
}

void TTenzorTrajectoryData::ClearTrajectory(int index) {
  TTrajectoryData::ClearTrajectory(index);
  ClearRow(fData, index);
}

void TTenzorTrajectoryData::MoveTrajectory(int from, int to) {
  TTrajectoryData::MoveTrajectory(from, to);
  if (from != to) MoveRow(fData, from, to);
}

void TTenzorTrajectoryData::SetTrajectoryCount(int count) {
  // As in the vector class, fData has to be cut while the trajectory count is still the old one.
  if (count < TrajectoryCount()) Cut(fData, count);
  TTrajectoryData::SetTrajectoryCount(count);
}

bool TTenzorTrajectoryData::LoadByNames(TUntypedDataIO& untyped) {
  TTrajectoryData::LoadByNames(untyped);
  throw ENotImplemented(ClassName() + ": LoadByNames");
}

bool TTenzorTrajectoryData::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TTrajectoryData::ReadByName(dataname, untyped)) return true;
  throw ENotImplemented(ClassName() + ": ReadByName");
}

// ---------------------------------------------------------------------------------------------
// TTrajectoryPlotList

void TTrajectoryPlotList::Create() {
  // Sets the drawing settings alone; the data comes in through Adopt. The vector scale of 1 holds
  // until the result passes its own in UpdateVectorScale.
  fPlotStyle = tpsColorTrack;
  fPlotPalett = TRGBPalett::rpClassic;
  fPlotDefaultColor = RGBGray;
  fLineWidth = 1;
  fPointSize = 3;
  fAlpha = 1;
  fVectorScaleValue = 1;
  fPlotLimits = ZeroLimits;
}

void TTrajectoryPlotList::BeforeDestruction() {
  TTrajectoryData* data = fData;
  // Detached before it is freed, so the delete in the destructor meets a null pointer.
  fData = nullptr;
  Free(data);
}

TTrajectoryPlotList::~TTrajectoryPlotList() { delete fData; }

// Takes ownership of data and frees what was held. It must not be given the object already held,
// which would be freed and then kept. The signs are made anew to fit the new trajectories.
void TTrajectoryPlotList::Adopt(TTrajectoryData* data) {
  Free(fData);
  fData = data;
  ResetPlotSigns();
}

void TTrajectoryPlotList::CreateScalar(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                       TNodeAttributes nattrs, TMatrix data) {
  // The settings return to their defaults on each call, so settings made on the list before are
  // lost.
  Create();
  auto* d = new TScalarTrajectoryData();
  d->Create(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs), std::move(data));
  Adopt(d);
}

void TTrajectoryPlotList::CreateVector(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                       TNodeAttributes nattrs, TVectorMatrix data) {
  Create();
  auto* d = new TVectorTrajectoryData();
  d->Create(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs), std::move(data));
  Adopt(d);
}

void TTrajectoryPlotList::CreateTenzor(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                       TNodeAttributes nattrs, TTenzorMatrix data) {
  Create();
  auto* d = new TTenzorTrajectoryData();
  d->Create(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs), std::move(data));
  Adopt(d);
}

// Turns on every trajectory and node, one sign for each. Whatever a filter had hidden is visible
// again, so the filters have to be applied after this call.
void TTrajectoryPlotList::ResetPlotSigns() {
  fPlotSigns.assign(std::size_t(TrajectoryCount()), true);
  fNodePlotSigns.clear();
  if (fData)
    for (const TVectorArray& row : fData->Nodes()) fNodePlotSigns.emplace_back(row.size(), true);
}

// Colours and tangents are rows by trajectory number, and after a deletion those numbers mean
// other trajectories. They are dropped here, and the plot methods make them again when they need
// them.
void TTrajectoryPlotList::AfterTrajectoriesChanged() {
  fColors.clear();
  fTangents.clear();
  ResetPlotSigns();
}

// Maps the value rows onto the range of fPlotLimits, one row of colours for each row of values.
// The limits should therefore have been passed in before.
void TTrajectoryPlotList::UpdateColors() {
  fColors.clear();
  if (!fData) return;
  for (const TArray& row : fData->Values()) {
    TRGBArray colors;
    ValuesToRGBArray(row, fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value, fPlotLimits.Delta, fPlotDefaultColor,
                     fPlotPalett, false, colors);
    fColors.push_back(std::move(colors));
  }
}

void TTrajectoryPlotList::UpdateTangents() {
  fTangents.clear();
  if (!fData) return;
  // The tangents are perpendiculars to the vectors, so the vectors are brought up to date first;
  // PlotVectors draws both together.
  fData->UpdateVectors();
  for (const TVectorArray& row : fData->Vectors()) {
    TVectorArray t(row.size());
    for (std::size_t k = 0; k < row.size(); ++k) t[k] = PerpendicularVector(NormalizedVector(row[k]), true);
    fTangents.push_back(std::move(t));
  }
}

// Prepares what the new style draws with: the vector styles need colours and tangents, the track
// and node styles colours alone. Any other style leaves the derived arrays as they are.
void TTrajectoryPlotList::SetPlotStyle(TTrajectoryPlotStyle value) {
  fPlotStyle = value;
  switch (value) {
    case tpsColorVectors:
    case tpsColorNodesVectors:
      UpdateColors();
      UpdateTangents();
      break;
    case tpsColorTrack:
    case tpsColorNodes:
    case tpsColorTrackNodes:
      UpdateColors();
      break;
    default:
      break;
  }
}

void TTrajectoryPlotList::SetPlotPalett(TRGBPalett value) {
  fPlotPalett = value;
  UpdateColors();
}

void TTrajectoryPlotList::SetPlotDefaultColor(const TRGB& value) {
  fPlotDefaultColor = value;
  UpdateColors();
}

// The colours place the values within these limits, so new limits make them outdated even if no
// value has changed.
void TTrajectoryPlotList::SetPlotLimits(const TQuantityLimits& value) {
  fPlotLimits = value;
  UpdateColors();
}

// Covers visible trajectories only, so a filter changes the result. NaN stands for no extent: it
// remains when nothing visible has nodes, and callers have to test for it.
TBoundingBox TTrajectoryPlotList::CalculateBoundingBox() const {
  TBoundingBox box;
  box.Min = box.Max = box.Delta = NaNVector;
  if (!fData) return box;
  const TVectorMatrix& nodes = fData->Nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (i < fPlotSigns.size() && fPlotSigns[i] && !nodes[i].empty())
      box = UniteBoundingBoxes(box, BoundingBoxOfPoints(nodes[i]));
  return box;
}

// Relies on fData being set: Plot calls the drawing methods only when there are trajectories.
// Colours are made here if those at hand do not suffice.
void TTrajectoryPlotList::PlotTracks() {
  if (!Ready(fColors.size())) UpdateColors();
  PlotTrajectoryLines(fData->Nodes(), {}, fPlotSigns, fLineWidth, fAlpha, fColors, fPlotDefaultColor, true, true);
}

void TTrajectoryPlotList::PlotNodes() {
  if (!Ready(fColors.size())) UpdateColors();
  PlotTrajectoryPoints(fData->Nodes(), {}, fPlotSigns, fNodePlotSigns, fPointSize, fAlpha, fColors, fPlotDefaultColor,
                       true);
}

void TTrajectoryPlotList::PlotVectors() {
  if (!Ready(fColors.size())) UpdateColors();
  // Also renews the vectors in fData, which are drawn below, and therefore has to come before the
  // loop.
  if (!Ready(fTangents.size())) UpdateTangents();
  const TVectorMatrix& nodes = fData->Nodes();
  const TVectorMatrix& vectors = fData->Vectors();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // The signs and vectors can be shorter than the nodes, as they are read from the record
    // separately; a trajectory without either is left out.
    if (i >= fPlotSigns.size() || !fPlotSigns[i] || i >= vectors.size()) continue;
    PlotArrows(nodes[i], vectors[i], i < fTangents.size() ? fTangents[i] : TVectorArray{}, fVectorScaleValue,
               i < fColors.size() ? fColors[i] : TRGBArray{}, fPlotDefaultColor, fLineWidth, false, true);
  }
}

// Leaves at once when there are no trajectories, which spares the methods called below a test for
// missing data. The combined styles draw the nodes after the tracks or vectors.
void TTrajectoryPlotList::Plot() {
  if (TrajectoryCount() == 0) return;
  switch (fPlotStyle) {
    case tpsColorTrack:
      PlotTracks();
      break;
    case tpsColorNodes:
      PlotNodes();
      break;
    case tpsColorVectors:
      PlotVectors();
      break;
    case tpsColorTrackNodes:
      PlotTracks();
      PlotNodes();
      break;
    case tpsColorNodesVectors:
      PlotVectors();
      PlotNodes();
      break;
    default:
      break;
  }
}

bool TTrajectoryPlotList::LoadByNames(TUntypedDataIO& untyped) {
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "Data", fData)) return false;
  untyped.WriteNamedData("PlotSigns", fPlotSigns);
  untyped.WriteNamedData("NodePlotSigns", fNodePlotSigns);
  // The enumerations are stored as ordinals, so reordering their values would change the meaning
  // of existing records.
  untyped.WriteNamedData("PlotStyle", std::int32_t(fPlotStyle));
  untyped.WriteNamedData("PlotPalett", std::int32_t(fPlotPalett));
  untyped.WriteNamedData("PlotDefaultColor", fPlotDefaultColor);
  untyped.WriteNamedData("LineWidth", fLineWidth);
  untyped.WriteNamedData("PointSize", fPointSize);
  untyped.WriteNamedData("Alpha", fAlpha);
  untyped.WriteNamedDataFloat("VectorScaleValue", fVectorScaleValue);
  untyped.WriteData(std::string("PlotLimits"));
  if (!TLimitsIO::WriteLimitsByNames(untyped, fPlotLimits)) return false;
  // Derived data is stored along with the rest, so a list that was read can be drawn without
  // computing it again.
  untyped.WriteNamedData("Colors", fColors);
  untyped.WriteNamedData("Tangents", fTangents);
  return true;
}

// Values go straight into the fields and not through the setters, which would rebuild the colours
// at each name and before the remaining fields have arrived.
bool TTrajectoryPlotList::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Data") return ReadOwnedObject(untyped, FindTrajectoryDataClass, fData);
  if (dataname == "PlotSigns") return untyped.TryReadDataByAttribute(fPlotSigns);
  if (dataname == "NodePlotSigns") return untyped.TryReadDataByAttribute(fNodePlotSigns);
  if (dataname == "PlotStyle") return ReadEnumOrdinal(untyped, dataname, fPlotStyle);
  if (dataname == "PlotPalett") return ReadEnumOrdinal(untyped, dataname, fPlotPalett);
  if (dataname == "PlotDefaultColor") return untyped.TryReadDataByAttribute(fPlotDefaultColor);
  if (dataname == "LineWidth") return untyped.TryReadDataByAttribute(fLineWidth);
  if (dataname == "PointSize") return untyped.TryReadDataByAttribute(fPointSize);
  if (dataname == "Alpha") return untyped.TryReadDataByAttribute(fAlpha);
  if (dataname == "VectorScaleValue") return untyped.TryReadDataByAttributeFloat(fVectorScaleValue);
  if (dataname == "PlotLimits") return TLimitsIO::ReadLimitsByNames(untyped, fPlotLimits);
  if (dataname == "Colors") return untyped.TryReadDataByAttribute(fColors);
  if (dataname == "Tangents") return untyped.TryReadDataByAttribute(fTangents);
  return false;
}

bool TTrajectoryPlotList::ReadByNames(TUntypedDataIO& untyped) {
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
}

// ---------------------------------------------------------------------------------------------
// TTrajectories

void TTrajectories::Create(const std::string& aName, TBaseSystem* RCS) {
  // The base comes first, so that the settings below prevail over its own.
  TBaseResult::Create(aName, RCS);
  fBoundaryStyle = rbsFilled;
  fAlphaBoundary = 0.333f;
  fAlphaNondeformed = 0.333f;
  fPlotPalett = TRGBPalett::rpClassic;
  fIsolineNumber = 10;
  fPlotStyle = tpsColorTrack;
  fPointSize = DefaultPointSize;
}

void TTrajectories::BeforeDestruction() {
  // The lists are freed before the base class takes its own parts down; the array is empty
  // afterwards, so the destructor does not delete them again.
  FreeObjects(fTrajectoryPlots);
  TBaseResult::BeforeDestruction();
}

TTrajectories::~TTrajectories() {
  for (TTrajectoryPlotList* l : fTrajectoryPlots) delete l;
}

// Creates a list, lets make fill it and appends it if that succeeded. An exception from make
// becomes false, and the array of lists then stays unchanged.
template <class Make>
bool TTrajectories::AddList(Make make) {
  std::unique_ptr<TTrajectoryPlotList> list(new TTrajectoryPlotList());
  try {
    make(*list);
  } catch (...) {
    // A list that could not be made is dropped with whatever it holds.
    TTrajectoryPlotList* failed = list.release();
    // A second exception, raised while the failed list is freed, is swallowed too, so the caller
    // gets false in this case as well.
    try {
      Free(failed);
    } catch (...) {
    }
    return false;
  }
  fTrajectoryPlots.push_back(list.release());
  return true;
}

bool TTrajectories::AddScalarTrajectories(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                          TNodeAttributes nattrs, TMatrix data) {
  // The lambda moves the arguments out, so AddList may call it once at most. Limits and trajectory
  // count do not yet include the new list; FinishTrajectories sees to that after the last one is
  // added.
  return AddList([&](TTrajectoryPlotList& l) {
    l.CreateScalar(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs), std::move(data));
  });
}

bool TTrajectories::AddVectorTrajectories(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                          TNodeAttributes nattrs, TVectorMatrix data) {
  return AddList([&](TTrajectoryPlotList& l) {
    l.CreateVector(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs), std::move(data));
  });
}

bool TTrajectories::AddTenzorTrajectories(TVectorMatrix nodes, TVectorMatrix directions, TTrajectoryAttributes attrs,
                                          TNodeAttributes nattrs, TTenzorMatrix data) {
  return AddList([&](TTrajectoryPlotList& l) {
    l.CreateTenzor(std::move(nodes), std::move(directions), std::move(attrs), std::move(nattrs), std::move(data));
  });
}

// To be called after a series of Add calls; DeleteTrajectories calls it itself. Without it the
// limits and the count shown by Information and written to the record would still describe the
// earlier lists.
void TTrajectories::FinishTrajectories() {
  UpdateLimits();
  fTrajectoryCount = 0;
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) fTrajectoryCount += l->TrajectoryCount();
}

// Deletes list by list and returns the total. The order matters: data first, then the list's
// derived arrays, then the totals of the result and finally the filters.
int TTrajectories::DeleteTrajectories(const TTrajectorySelect& select) {
  int total = 0;
  for (TTrajectoryPlotList* l : fTrajectoryPlots) {
    if (!l || !l->Data()) continue;
    const int deleted = l->Data()->DeleteTrajectories(select);
    // A list that lost nothing keeps its colours and its signs.
    if (deleted > 0) l->AfterTrajectoriesChanged();
    total += deleted;
  }
  if (total > 0) {
    FinishTrajectories();
    // AfterTrajectoriesChanged has made everything in the changed lists visible, so both filters
    // have to hide their part again.
    ApplyTrajectoryFilter();
    ApplyNodeFilter();
  }
  return total;
}

// A missing list gets an empty row, so row numbers in the map agree with list numbers.
// FindDuplicated and MarkTrajectories rely on that.
TBoolMatrix TTrajectories::InitDuplicateMap() const {
  TBoolMatrix map;
  for (TTrajectoryPlotList* l : fTrajectoryPlots) map.emplace_back(std::size_t(l ? l->TrajectoryCount() : 0), false);
  return map;
}

int TTrajectories::FindDuplicated(const TTrajectories& data, const TTrajectorySelect& analyse, bool weakcompare,
                                  const TBoolMatrix& dupmap, TBoolMatrix& datadupmap) const {
  // For a search within one result, pass one map as both arguments. Say list 0 holds A and list 1
  // an equal B: A marks B, and B is then skipped as an original. With two separate maps B would in
  // turn mark A, and both would count as duplicates.
  if (datadupmap.size() < data.fTrajectoryPlots.size()) datadupmap.resize(data.fTrajectoryPlots.size());
  static const TBoolArray none;
  int total = 0;
  for (std::size_t i = 0; i < fTrajectoryPlots.size(); ++i) {
    const TTrajectoryPlotList* a = fTrajectoryPlots[i];
    if (!a || !a->Data()) continue;
    for (std::size_t j = 0; j < data.fTrajectoryPlots.size(); ++j) {
      const TTrajectoryPlotList* b = data.fTrajectoryPlots[j];
      if (!b || !b->Data()) continue;
      total += a->Data()->FindDuplicated(*b->Data(), analyse, weakcompare, i < dupmap.size() ? dupmap[i] : none,
                                         datadupmap[j]);
    }
  }
  return total;
}

int TTrajectories::NodeCount() const {
  int n = 0;
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) n += l->NodeCount();
  return n;
}

// The lists receive fAlpha, the value the base class has kept, rather than the argument;
// SetLineWidth does the same with fLineWidth.
void TTrajectories::SetAlpha(float value) {
  TBaseResult::SetAlpha(value);
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetAlpha(fAlpha);
}

void TTrajectories::SetPlotPalett(TRGBPalett value) {
  TBaseResult::SetPlotPalett(value);
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetPlotPalett(value);
}

void TTrajectories::SetLineWidth(float value) {
  TBaseResult::SetLineWidth(value);
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetLineWidth(fLineWidth);
}

void TTrajectories::SetPDColor(const TRGB& value) {
  TBaseResult::SetPDColor(value);
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetPlotDefaultColor(value);
}

// Trajectories have no components to choose from: an empty label is accepted without effect, any
// other raises EConvertError.
void TTrajectories::SetResultLabel(const std::string& value) {
  if (!value.empty())
    throw EConvertError("The result " + Quoted(fName) + " has no component " + Quoted(value) + ".");
}

void TTrajectories::SetPointSize(float value) {
  // Checked before the assignment, so a value that is refused here reaches neither the result nor
  // its lists.
  RequireResultSetting(*this, "PointSize", value);
  fPointSize = value;
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetPointSize(value);
}

void TTrajectories::SetPlotStyle(TTrajectoryPlotStyle value) {
  fPlotStyle = value;
  // The automatic scale depends on limits and extent, which may have changed since vectors were
  // last shown, so it is renewed when a vector style is chosen.
  if (value == tpsColorVectors || value == tpsColorNodesVectors) UpdateVectorScale();
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetPlotStyle(value);
}

void TTrajectories::SetVectorScale(TResultVectorScale value) {
  fVectorScale = value;
  UpdateVectorScale();
}

void TTrajectories::SetVectorScaleValue(TFloat value) {
  RequireResultSetting(*this, "VectorScaleValue", value);
  fVectorScaleValue = value;
  UpdateVectorScale();
}

// In automatic mode the longest arrow becomes fVectorScaleValue times the diagonal of the bounding
// box. With limits -4 to 2, a box of 3 by 4 by 0 and a value of 0.1: a = 4, b = 5, scale = 0.1 * 5
// / 4 = 0.125, and a vector of length 4 is drawn 0.5 long, a tenth of the diagonal.
void TTrajectories::UpdateVectorScale() {
  TFloat scale = 1;
  switch (fVectorScale) {
    case rvsAutomatic: {
      const TFloat a = MaxAbs(fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value);
      // With both limits at 0 there is nothing to relate to; the scale stays 1 and no division by
      // zero occurs.
      if (a != 0) {
        const TBoundingBox box = CalculateBoundingBox(false);
        // A box with NaN means nothing visible has an extent; 1 takes the place of the diagonal,
        // as NaN would otherwise pass into the scale of the lists.
        const TFloat b = box.HasNaN() ? 1 : VectorNorm(box.Delta);
        scale = fVectorScaleValue * b / a;
      }
      break;
    }
    case rvsReal:
      scale = 1;
      break;
    case rvsSpecified:
      scale = fVectorScaleValue;
      break;
  }
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetVectorScaleValue(scale);
}

// The first list with defined limits starts fLimits and the following ones widen it. The flag is
// cleared only after such a list, so undefined ones at the front do not disturb this. If no list
// has limits, fLimits is left as it is.
void TTrajectories::GatherLimits() {
  bool first = true;
  for (TTrajectoryPlotList* l : fTrajectoryPlots) {
    if (!l || !l->Data() || QuantityLimitsUndefined(l->Data()->Limits())) continue;
    UniteQuantityLimits(l->Data()->Limits(), fLimits, first);
    first = false;
  }
}

// Each list recolours itself on receiving the limits, so all lists share one colour scale.
void TTrajectories::PassPlotLimits() {
  TBaseResult::PassPlotLimits();
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->SetPlotLimits(fPlotLimits);
}

std::string TTrajectories::GetPStyle() const { return TrajectoryPlotStyleNames().at(fPlotStyle); }

// A name that is not recognised is ignored and the present style stays.
void TTrajectories::SetPStyle(const std::string& value) {
  TTrajectoryPlotStyle style = tpsNone;
  if (TryStrToTrajectoryPlotStyle(value, style)) SetPlotStyle(style);
}

// Hands the boundary settings to the element sets. The undeformed mesh is switched off whatever
// the result's own setting says. These setters just store their values, so nothing is rebuilt.
void TTrajectories::ApplyBoundaryStyleToElements() {
  ForEachSet([this](TBaseResultElems& e) {
    if (e.BoundaryStyle() != fBoundaryStyle) e.SetBoundaryStyle(fBoundaryStyle);
    if (e.AlphaBoundary() != fAlphaBoundary) e.SetAlphaBoundary(fAlphaBoundary);
    if (e.AlphaNondeformed() != fAlphaNondeformed) e.SetAlphaNondeformed(fAlphaNondeformed);
    e.SetBoundaryColor(fBoundaryColor);
    e.SetNonDeformedStyle(rbsNone);
    e.SetNonDeformedColor(fBoundaryColor);
  });
}

std::string TTrajectories::Information() const {
  return TBaseResult::Information() + CR + CR + "Total Trajectory count: " + std::to_string(fTrajectoryCount);
}

TStringArray TTrajectories::Details() const {
  TStringArray text = TBaseResult::Details();
  text.push_back(std::string(1, CR) + std::string(50, '-') + CR);
  text.push_back("Trajectory Data: Total Trajectory Count = " + std::to_string(fTrajectoryCount));
  for (std::size_t i = 0; i < fTrajectoryPlots.size(); ++i) {
    const TTrajectoryPlotList* l = fTrajectoryPlots[i];
    // Empty lists are left out, but the number shown is the place in the array, so gaps in the
    // numbering are possible.
    if (!l || l->TrajectoryCount() < 1) continue;
    text.push_back(std::string(1, CR) + "Trajectory data #" + std::to_string(i) +
                   " Trajectory Count = " + std::to_string(l->TrajectoryCount()) + CR);
    const TStringArray details = l->Data()->Details();
    text.insert(text.end(), details.begin(), details.end());
  }
  return text;
}

// Tracks are drawn before the parts of the base class. Blending needs what lies behind a
// translucent surface to be drawn already, and the boundary alpha is 0.333 by default.
void TTrajectories::Plot() {
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) l->Plot();
  TBaseResult::Plot();
}

// The deformed mesh concerns the base part alone; trajectories enter with their visible nodes in
// either case.
TBoundingBox TTrajectories::CalculateBoundingBox(bool includedeformed) const {
  TBoundingBox box = TBaseResult::CalculateBoundingBox(includedeformed);
  for (TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) box = UniteBoundingBoxes(box, l->CalculateBoundingBox());
  return box;
}

int TTrajectories::PlotResultPalett(int x0, int y0, const std::string& title) {
  // Without a plot style there is nothing to explain, and the height of 0 tells the caller that no
  // space was used.
  if (fPlotStyle == tpsNone) return 0;
  std::string text = DisplayName();
  if (!title.empty()) text = title + CR + CR + text;
  const std::string info = fShowLimitsInfo ? QuantityLimitsText(fLimits) : std::string();
  const int height = PlotPaletteLegend(text, info, fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value,
                                       fIsolineNumber, fFloatPrecision, fPlotDefaultColor, fPlotPalett, CurrentScreen,
                                       x0, y0);
  DrawMinMaxMarks();
  return height;
}

bool TTrajectories::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseResult::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("PlotStyle", std::int32_t(fPlotStyle));
  if (!WriteObjectArray(untyped, "TrajectoryPlots", fTrajectoryPlots)) return false;
  untyped.WriteNamedData("TrajectoryCount", fTrajectoryCount);
  untyped.WriteNamedData("PointSize", fPointSize);
  return true;
}

// The style and point size are not passed on to the lists here, as each list reads its own from
// its record.
bool TTrajectories::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseResult::ReadByName(dataname, untyped)) return true;
  if (dataname == "PlotStyle") return ReadEnumOrdinal(untyped, dataname, fPlotStyle);
  if (dataname == "TrajectoryPlots")
    return ReadObjectArray(untyped, FindTrajectoryPlotListClass, fTrajectoryPlots);
  if (dataname == "TrajectoryCount") return untyped.TryReadDataByAttribute(fTrajectoryCount);
  if (dataname == "PointSize") return untyped.TryReadDataByAttribute(fPointSize);
  return false;
}

bool TTrajectories::JudgeStoredSettings(TUntypedDataIO& untyped) {
  // The checks are joined with &=, which does not stop at the first failure, so each setting is
  // judged and can report its own problem.
  bool good = TBaseResult::JudgeStoredSettings(untyped);
  // A point size an older release took as no number is drawn at the default size, named.
  const auto judge = [&](TUntypedDataIO& io, const std::string& property, float& value) {
    if (property == "PointSize") RepairStoredNonFinite(io, *this, property, fName, value, DefaultPointSize);
    return StoredSettingWithin(io, *this, property, fName, value);
  };
  good &= judge(untyped, "PointSize", fPointSize);
  // Each list keeps the drawing settings of the result, judged by the same ranges; a repair named
  // for the result is not named again for each list.
  for (TTrajectoryPlotList* l : fTrajectoryPlots) {
    if (!l) continue;
    // Judged as copies, since a repair changes the value; the result goes back through the setters
    // below.
    float width = l->LineWidth(), size = l->PointSize(), alpha = l->Alpha();
    TFloat scale = l->VectorScaleValue();
    TRGB color = l->PlotDefaultColor();
    TSettingsJudgement lists;
    const bool judged[] = {judge(lists, "LineWidth", width), judge(lists, "PointSize", size),
                           judge(lists, "Alpha", alpha),
                           StoredSettingWithin(lists, *this, "PlotDefaultColor", fName, color)};
    // The settings have been judged when the array above was filled, so no check is skipped by the
    // short-circuit here.
    good = std::all_of(std::begin(judged), std::end(judged), [](bool taken) { return taken; }) && good;
    // The list's vector scale is the result's relative to the list's largest vector: only no number
    // is repaired, to the result's own.
    RepairStoredNonFinite(lists, *this, "VectorScaleValue", fName, scale, fVectorScaleValue);
    lists.HandOn(untyped);
    l->SetLineWidth(width);
    l->SetPointSize(size);
    l->SetAlpha(alpha);
    // NaN equals nothing, itself included, so a scale repaired from NaN passes this test and is
    // taken over.
    if (!(scale == l->VectorScaleValue())) l->SetVectorScaleValue(scale);
    // This setter rebuilds the colours, so it is called only on a change; otherwise the colours
    // read from the record stay.
    if (color != l->PlotDefaultColor()) l->SetPlotDefaultColor(color);
  }
  return good;
}

bool TTrajectories::ReadByNames(TUntypedDataIO& untyped) {
  if (!TBaseResult::ReadByNames(untyped)) return false;
  // Tested once the whole record is in, as the bound comes from the lists actually read. The
  // stored count may lie between 0 and their total, which is summed in 64 bits so that many large
  // lists cannot overflow it.
  std::int64_t held = 0;
  for (const TTrajectoryPlotList* l : fTrajectoryPlots)
    if (l) held += l->TrajectoryCount();
  return StoredValueWithinLimits(untyped, "TrajectoryCount", fTrajectoryCount, 0, held);
}

// ---------------------------------------------------------------------------------------------
// TParticleTrajectories

void TParticleTrajectories::Create(const std::string& aName, TBaseSystem* RCS) {
  TTrajectories::Create(aName, RCS);
  fVisibleTrajectories = psSimple;
  fVisibleNodes = psSimple;
  fTrajectoryStatistic = {};
}

// Calls f with the list, the trajectory number and the attribute, passing over missing lists and
// attributes of another class. f may change the attribute but must not add or delete trajectories,
// as the attribute array is being walked.
template <class F>
void TParticleTrajectories::ForEachParticle(F f) {
  for (TTrajectoryPlotList* l : fTrajectoryPlots) {
    if (!l || !l->Data()) continue;
    const TTrajectoryAttributes& attrs = l->Data()->Attributes();
    for (std::size_t k = 0; k < attrs.size(); ++k)
      if (auto* a = AsClass<TParticleTrajectoryAttribute>(attrs[k])) f(*l, k, *a);
  }
}

// Counts from zero, as needed when trajectories have come or gone. MarkTrajectories and
// IncludeParticleState adjust the counters step by step instead.
void TParticleTrajectories::RecountStatistic() {
  fTrajectoryStatistic = {};
  ForEachParticle([this](TTrajectoryPlotList&, std::size_t, TParticleTrajectoryAttribute& a) {
    CountParticleStates(a.State(), fTrajectoryStatistic);
  });
}

// A trajectory is visible when its state set contains fVisibleTrajectories. One without a particle
// attribute keeps the sign it has.
void TParticleTrajectories::ApplyTrajectoryFilter() {
  ForEachParticle([this](TTrajectoryPlotList& l, std::size_t k, TParticleTrajectoryAttribute& a) {
    if (k < l.PlotSigns().size()) l.PlotSigns()[k] = a.State().Contains(fVisibleTrajectories);
  });
}

void TParticleTrajectories::ApplyNodeFilter() {
  for (TTrajectoryPlotList* l : fTrajectoryPlots) {
    if (!l || !l->Data()) continue;
    const TNodeAttributes& nattrs = l->Data()->NodeAttributes();
    const std::size_t n = std::size_t(l->TrajectoryCount());
    // Attributes and signs are matched by trajectory number, so a list where either count differs
    // is left as it is rather than filtered by the wrong rows.
    if (nattrs.size() != n || l->NodePlotSigns().size() != n) continue;
    for (std::size_t k = 0; k < n; ++k) {
      auto* a = AsClass<TParticleNodeAttribute>(nattrs[k]);
      if (!a) continue;
      TBoolArray& signs = l->NodePlotSigns()[k];
      // A short row of signs is tolerated: only the nodes it covers are set.
      for (int j = 0; j < a->Count() && std::size_t(j) < signs.size(); ++j)
        signs[std::size_t(j)] = a->States()[std::size_t(j)].Contains(fVisibleNodes);
    }
  }
}

// Extends the base step by the statistic and the trajectory filter. Node signs are not touched
// here; DeleteTrajectories applies the node filter itself.
void TParticleTrajectories::FinishTrajectories() {
  TTrajectories::FinishTrajectories();
  RecountStatistic();
  ApplyTrajectoryFilter();
}

void TParticleTrajectories::SetVisibleTrajectories(TParticleState value) {
  fVisibleTrajectories = value;
  ApplyTrajectoryFilter();
}

void TParticleTrajectories::SetVisibleNodes(TParticleState value) {
  fVisibleNodes = value;
  ApplyNodeFilter();
}

// Adds state to the trajectories set in map, whose rows are lists and columns trajectories, as
// InitDuplicateMap lays them out and FindDuplicated fills them. Entries beyond the map count as
// not set. The state has to lie below ParticleStateCount, as IncludeState ignores anything higher.
int TParticleTrajectories::MarkTrajectories(TParticleState state, const TBoolMatrix& map) {
  int count = 0;
  for (std::size_t j = 0; j < fTrajectoryPlots.size(); ++j) {
    TTrajectoryPlotList* l = fTrajectoryPlots[j];
    if (!l || !l->Data() || j >= map.size()) continue;
    const TTrajectoryAttributes& attrs = l->Data()->Attributes();
    for (std::size_t k = 0; k < attrs.size() && k < map[j].size(); ++k) {
      auto* a = AsClass<TParticleTrajectoryAttribute>(attrs[k]);
      // A trajectory that already has the state is passed over; otherwise the statistic would
      // count it twice.
      if (!a || !map[j][k] || a->State().Contains(state)) continue;
      a->IncludeState(state);
      AddParticleStateCount(state, 1, fTrajectoryStatistic);
      ++count;
    }
  }
  if (count > 0) ApplyTrajectoryFilter();
  return count;
}

// Adds the state to all particle trajectories or removes it, and returns how many changed. If 3 of
// 10 already have it, adding changes 7, raises the counter by 7 and returns 7.
int TParticleTrajectories::IncludeParticleState(TParticleState state, bool action) {
  int count = 0;
  ForEachParticle([&](TTrajectoryPlotList&, std::size_t, TParticleTrajectoryAttribute& a) {
    if (a.State().Contains(state) == action) return;
    if (action)
      a.IncludeState(state);
    else
      a.ExcludeState(state);
    AddParticleStateCount(state, action ? 1 : -1, fTrajectoryStatistic);
    ++count;
  });
  // The state changed may be the one the filter shows, so visibility is worked out again.
  if (count > 0) ApplyTrajectoryFilter();
  return count;
}

// Names the state shown at present in brackets, so the palette legend, which uses this text,
// changes with the filter.
std::string TParticleTrajectories::DisplayName() const {
  return fName + " (" + Quantity() + ") [" + ParticleStateNames().at(fVisibleTrajectories) + "]";
}

std::string TParticleTrajectories::Information() const {
  return TTrajectories::Information() + CR + "Trajectory Statistic:" + CR +
         ParticleStatisticToString(fTrajectoryStatistic, true);
}

bool TParticleTrajectories::LoadByNames(TUntypedDataIO& untyped) {
  if (!TTrajectories::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("VisibleTrajectories", std::int32_t(fVisibleTrajectories));
  untyped.WriteNamedData("VisibleNodes", std::int32_t(fVisibleNodes));
  untyped.WriteNamedDataInt64Array("TrajectoryStatistic", ParticleStatisticToArray(fTrajectoryStatistic));
  return true;
}

bool TParticleTrajectories::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TTrajectories::ReadByName(dataname, untyped)) return true;
  if (dataname == "VisibleTrajectories") return ReadEnumOrdinal(untyped, dataname, fVisibleTrajectories);
  if (dataname == "VisibleNodes") return ReadEnumOrdinal(untyped, dataname, fVisibleNodes);
  if (dataname == "TrajectoryStatistic") {
    TInt64Array counters;
    if (!untyped.TryReadAnyInt64ArrayByAttribute(counters)) return false;
    TParticleTrajectoryStatistic statistic{};
    // The stored array may differ in length from the statistic: missing counters stay 0, surplus
    // ones are ignored.
    for (std::size_t i = 0; i < counters.size() && i < statistic.size(); ++i) statistic[i] = counters[i];
    fTrajectoryStatistic = CopyParticleStatistic(statistic);
    return true;
  }
  return false;
}

bool TParticleTrajectories::ReadByNames(TUntypedDataIO& untyped) {
  if (!TTrajectories::ReadByNames(untyped)) return false;
  // A trajectory has a state once or not at all, so no counter can exceed the number of particle
  // trajectories, and that number serves as the upper bound. It is known only after the lists have
  // been read.
  std::int64_t particles = 0;
  ForEachParticle([&particles](TTrajectoryPlotList&, std::size_t, TParticleTrajectoryAttribute&) { ++particles; });
  bool within = true;
  for (Int64 counter : fTrajectoryStatistic)
    within &= StoredValueWithinLimits(untyped, "TrajectoryStatistic", counter, 0, particles);
  return within;
}

// ---------------------------------------------------------------------------------------------
// Node analysis records

std::string TScalarAnalysisData::StringValue() const { return FloatToExpStr(fValue, true); }
std::string TVectorAnalysisData::StringValue() const { return VectorToStr(fValue); }
std::string TTenzorAnalysisData::StringValue() const { return TenzorToStr(fValue); }

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TTrajectoryAttribute)
    .Method("LoadByNames", &TTrajectoryAttribute::LoadByNames)
    .Method("ReadByNames", &TTrajectoryAttribute::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TNodeAttribute)
    .Method("LoadByNames", &TNodeAttribute::LoadByNames)
    .Method("ReadByNames", &TNodeAttribute::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParticleTrajectoryAttribute)
    .RecordKeys({"State"})
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParticleNodeAttribute)
    .RecordKeys({"States"})
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TTrajectoryData)
    .RecordKeys({"Nodes", "Directions", "Attributes", "NodeAttributes", "Values", "Vectors", "Limits"})
    .Method("LoadByNames", &TTrajectoryData::LoadByNames)
    .Method("ReadByNames", &TTrajectoryData::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TScalarTrajectoryData)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TVectorTrajectoryData)
    .RecordKeys({"Data"})
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TTenzorTrajectoryData)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TTrajectoryPlotList)
    .RecordKeys({"Data", "PlotSigns", "NodePlotSigns", "PlotStyle", "PlotPalett", "PlotDefaultColor", "LineWidth",
                 "PointSize", "Alpha", "VectorScaleValue", "PlotLimits", "Colors", "Tangents"})
    .Method("LoadByNames", &TTrajectoryPlotList::LoadByNames)
    .Method("ReadByNames", &TTrajectoryPlotList::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TTrajectories)
    .RecordKeys({"PlotStyle", "TrajectoryPlots", "TrajectoryCount", "PointSize"})
    .Property("VectorScale", &TTrajectories::VectorScale,
              [](TTrajectories& t, TResultVectorScale v) { t.SetVectorScale(v); })
    .Property("VectorScaleValue", &TTrajectories::VectorScaleValue,
              [](TTrajectories& t, TFloat v) { t.SetVectorScaleValue(v); })
        .Range(1e-30, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("PlotStyle", &TTrajectories::PlotStyle, &TTrajectories::SetPlotStyle)
    // A point of no size is none: an older file's 0 is drawn at size 1.
    .Property("PointSize", &TTrajectories::PointSize, [](TTrajectories& t, float v) { t.SetPointSize(v); })
        .Range(0, MaxPointSize, TOutOfRangeOnRead::NearestBound, TRangeEnds::AboveLo)
    .Property("TrajectoryCount", &TTrajectories::TrajectoryCount)
    .Property("NodeCount", &TTrajectories::NodeCount)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParticleTrajectories)
    .RecordKeys({"VisibleTrajectories", "VisibleNodes", "TrajectoryStatistic"})
    .Property("TrajectoryStatistic", &TParticleTrajectories::TrajectoryStatistic)
    .Property("VisibleTrajectories", &TParticleTrajectories::VisibleTrajectories,
              [](TParticleTrajectories& t, TParticleState v) { t.SetVisibleTrajectories(v); })
    .Property("VisibleNodes", &TParticleTrajectories::VisibleNodes, &TParticleTrajectories::SetVisibleNodes)
VELTRA_END_CLASS

}  // namespace veltra

/*
 * Keeps the list of boundary element sets, the meshes laid on surfaces of an associated geometry,
 * and runs the commands that read, bind, create, refresh, refine and remove them or give them
 * conditions. The selection commands work through per-object steps, and every surface mesh made
 * here goes through CreateMeshOnSurface, which lays the set, puts it in fBoundaries and welds it
 * to the meshes of the same solid. The steps that evaluate surfaces run in small wrappers that
 * turn an arithmetic fault into text, with the old mesh put back when an existing set was being
 * remeshed. Results come back as a count, a flag or a pointer, and the text in error may also hold
 * mere notices. Commands that use fGeometry need it assigned first, and those that report skipped
 * or failed faces leave the details in fUnmeshed and fRefreshFaceFaults.
 */
#include "Models.Boundary.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Analytics.h"
#include "Boundary.Assembly.h"
#include "Boundary.SharedLines.h"
#include "Boundary.Watertight.h"
#include "Boundary.ClassLibrary.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "FloatFaults.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Graphix.OGL.h"
#include "IO.KeptStoredForms.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "ObjectIDs.h"
#include "ObjectNames.h"
#include "RunTimeErrors.h"
#include "Selection.h"
#include "TextUtils.h"

namespace veltra {

namespace {

const std::string SurfaceWord = GeomBasicNames[std::size_t(TGeomBasic::gbSurface)];

// Builds a new array of the same pointers, so fBoundaries may be cleared or changed while the
// result is still in use.
TGeomObjectArray AsGeomArray(const TBoundaryArray& sets) { return TGeomObjectArray(sets.begin(), sets.end()); }

// Closes every message with a line break and leaves empty ones out: adding "a", "" and "b" gives
// "a\rb\r". Commands over a selection gather one message per object this way.
void AppendLine(std::string& error, const std::string& message) {
  if (!message.empty()) error += message + "\r";
}

// Runs a step that evaluates surfaces. A face whose formula holds where the face was drawn can fail
// at a node of a mesh (a point the drawing never took): that arithmetic fault, which names the
// face, its solid and the formula, is the step's refusal, added to error, and nothing is thrown.
template <class Step>
bool SurfacesEvaluated(std::string& error, Step step) {
  // Only EMathError becomes text. Any other exception passes on to the caller, which must then
  // clean up by itself, as CreateMeshOnSurface does.
  try {
    step();
    return true;
  } catch (const EMathError& e) {
    // The break goes between messages here, not after each as in AppendLine, so a single fault
    // stands in error without a trailing break.
    if (!error.empty()) error += "\r";
    error += e.what();
    return false;
  }
}

// Runs a step that remeshes the set; when a face fails at one of its new nodes the set is given
// back as it stood, and the fault is the refusal in error.
template <class Step>
bool RemeshedOrKept(TBaseBoundaryElements& set, std::string& error, Step step) {
  // The stored form has to be taken before the step runs: once the step has changed the set there
  // is nothing left to go back to.
  TKeptStoredForms kept;
  kept.Keep(&set);
  // Two outcomes are kept apart. The step may return false without a fault; then false is
  // returned, error gets no text and the set is not put back. Only a fault leads to the restore,
  // so callers tell the two cases by whether error is empty.
  bool ok = false;
  if (SurfacesEvaluated(error, [&] { ok = step(); })) return ok;
  kept.Restore({&set});
  return false;
}

// Formulas of the model: its translator, or a plain one while the model has none.
struct TFormulaSource {
  TTranslator* translator;
  // Filled only when the model has no translator. A translator that came from the model stays out
  // of it and so is not freed with this object.
  std::unique_ptr<TTranslator, void (*)(TObject*)> own{nullptr, Free};
  explicit TFormulaSource(TTranslator* t) : translator(t) {
    if (!translator) {
      own.reset(NewObject<TTranslator>());
      translator = own.get();
    }
  }
};

// The value of a count formula; False with the translator's description in error.
bool CountValue(TTranslator* modelTranslator, const std::string& formula, TFloat& value, std::string& error) {
  // Must live until the end of the function, since the translator used for both the check and the
  // evaluation may be the one it owns.
  TFormulaSource source(modelTranslator);
  std::string description;
  // The formula is checked before it is evaluated. The description replaces what error held, and
  // value is left as the caller set it.
  if (source.translator->FindError(formula, description)) {
    error = description;
    return false;
  }
  return FormulaValueWithoutFault(*source.translator, formula, value, error);
}

// Drops the fraction, so callers round first; 3.0 gives "3", where std::to_string on the floating
// value would give "3.000000". The conversion is undefined for NaN and for values outside the
// integer range, so limits have to be tested before the call.
std::string IntText(TFloat value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The model protocol

TBoundaryModel::~TBoundaryModel() { TBaseBoundaryElements::IDCounter().Release(this); }

// Needs no reset of its own, as the recount in UpdateIDCounters starts again from the sets the
// model holds.
void TBoundaryModel::ResetIDCounters() { UpdateIDCounters(); }

void TBoundaryModel::UpdateIDCounters() {
  TObjectIDCounter& ids = TBaseBoundaryElements::IDCounter();
  // The function is stored in the counter and reads fBoundaries when it is called, not now, so
  // sets added later are covered. It holds a bare pointer to this model, which is why the
  // destructor has to release it.
  ids.Hold(this, [this] { return TGeomObject::GetMaxID(TGeomObjectArray(fBoundaries.begin(), fBoundaries.end())); });
  ids.Recount();
}

void TBoundaryModel::ReleaseIDCounters() {
  // The release comes before the recount, so that the sets of this model no longer take part in
  // the new maximum.
  TBaseBoundaryElements::IDCounter().Release(this);
  TBaseBoundaryElements::IDCounter().Recount();
}

namespace {

// The name a mesh's repair falls back on when nothing is left of the stored one.
std::string MeshFallbackName(const TBaseBoundaryElements& set) { return "Mesh" + std::to_string(set.ID()); }

}  // namespace

// Works in stages so that a refused file leaves the model as it was: read all objects, check
// classes and IDs, drop sets without a target, repair names, and only then add the sets to
// fBoundaries. False means nothing was added.
bool TBoundaryModel::ReadObjects(TUntypedDataIO& untyped) {
  TObjectArray read;
  const bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindBoundaryClassByName, true, read);
  TBoundaryArray sets;
  bool allSets = true;
  for (TObject* o : read) {
    auto* s = AsClass<TBaseBoundaryElements>(o);
    // A null entry is skipped without making the read fail; an object of a class that is not a
    // boundary set makes the whole read fail.
    if (o && !s) allSets = false;
    if (s) sets.push_back(s);
  }
  // Compares the sets just read with one another, not with those already in the model. It runs
  // only after a good read of sets alone, so an earlier failure is not covered by a second
  // message.
  const std::string shared =
      ok && allSets ? SharedObjectIDError(
                          sets, [](const TGeomObject& o) { return o.ID(); }, [](const TGeomObject& o) { return o.Name(); })
                    : std::string();
  if (!shared.empty()) untyped.FailRead(shared);
  // Objects are freed through read and not through sets, because an object of a foreign class
  // stands only in read.
  if (!ok || !allSets || !shared.empty()) {
    // A damaged file leaves nothing half-built behind.
    for (TObject* o : read) Free(o);
    return false;
  }
  // A set that names no object to lie on (an older release left the meshes of a deleted solid so)
  // could never be bound again: it is left out, and the open names it; the rest of the file is the
  // user's work.
  std::erase_if(sets, [&untyped](TBaseBoundaryElements* s) {
    if (s->NamesTarget()) return false;
    // The note needs the name, so it comes before the set is freed. The predicate runs once for
    // each element, so freeing inside it cannot hit the same set twice.
    untyped.NoteRepair("Mesh " + Quoted(s->Name()) + " without a target object is left out.");
    Free(s);
    return true;
  });
  // An older release took any name for a mesh: one the rule refuses (empty, two lines, another
  // mesh's) gets the nearest free one, named.
  std::vector<std::string> stored;
  // Gathered after the sets without a target are gone, so that stored[i], given[i] and sets[i]
  // speak of the same mesh in the steps below.
  for (const TBaseBoundaryElements* s : sets) stored.push_back(s->Name());
  // The names of the meshes already in the model are taken first, so in a clash it is the mesh
  // being read that gets another name.
  TObjectNameRepair names;
  for (const TBaseBoundaryElements* b : fBoundaries)
    if (b) names.Take(b->Name());
  const std::vector<std::string> given =
      RepairReadNames(untyped, names, std::vector<const TObject*>(sets.begin(), sets.end()), stored,
                      [&](std::size_t i) { return MeshFallbackName(*sets[i]); });
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (given[i] != stored[i]) {
      // The check for taken names is lifted before the repaired name is set; AddBoundary below
      // puts in the one that belongs to this model.
      sets[i]->SetNameTaken(nullptr);
      sets[i]->SetName(given[i]);
    }
  for (TBaseBoundaryElements* s : sets) AddBoundary(s);
  return true;
}

bool TBoundaryModel::WriteObjects(TUntypedDataIO& untyped) {
  // This object has to stay alive until the sets are written, so it needs a name: a temporary
  // would be destroyed at the end of its own statement.
  const TGeometryModel::TLinkStampsForWrite stamps(fGeometry, AsGeomArray(fBoundaries), untyped);
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, TObjectArray(fBoundaries.begin(), fBoundaries.end()), true,
                                               nullptr);
}

TObjectArray TBoundaryModel::GetBasicModelObjects() { return TObjectArray(fBoundaries.begin(), fBoundaries.end()); }

std::string TBoundaryModel::Statistics() {
  std::string s = TBaseModel::Statistics();
  // Each kind gets its own block of text with its own sums, even when the model has no set of that
  // kind; the counts then read 0.
  for (TBoundaryBasic basic : {bbPointBoundary, bbLineBoundary, bbSurfaceBoundary}) {
    TBoundaryArray items;
    GetBasicObjects(basic, items);
    long long nodes = 0, funcs = 0, elements = 0;
    TFloat measure = 0;
    for (TBaseBoundaryElements* b : items) {
      nodes += b->GeomNodesCount();
      funcs += b->FuncNodesCount();
      elements += b->ElementsCount();
    }
    s += std::string("\r\r") + BoundaryBasicNames[basic] + " count: " + std::to_string(items.size()) +
         " (selected:" + std::to_string(GetSelectedObjectCount(TObjectArray(items.begin(), items.end()))) + ")";
    s += "\rGeometry Node count   = " + std::to_string(nodes);
    s += "\rFunctional Node count = " + std::to_string(funcs);
    s += "\rElement count         = " + std::to_string(elements);
    // An empty measure name marks a kind for which no total is printed, and GetMeasure is then not
    // called on its sets.
    if (*BoundaryMeasureNames[basic]) {
      for (TBaseBoundaryElements* b : items) measure += b->GetMeasure();
      s += std::string("\rTotal ") + BoundaryMeasureNames[basic] + ": " + FloatToStr(measure);
    }
  }
  return s;
}

// This command and the three below are not available on this model: a call throws and gives no
// false or null result to test for.
bool TBoundaryModel::JustDeleteObjects() { throw EAbstractError(); }
bool TBoundaryModel::AddObjectsFromModelFile(const std::string&, std::string&, std::string&) {
  throw EAbstractError();
}
bool TBoundaryModel::CompressObjectIDs() { throw EAbstractError(); }
PObject TBoundaryModel::FindObjectByName(const std::string&) { throw EAbstractError(); }

bool TBoundaryModel::DestroyAllObjects(std::string& error) {
  TGeomObjectArray all = AsGeomArray(fBoundaries);
  // The list is emptied before the sets are destroyed, so that code run by their destruction finds
  // no pointer to a set already gone. The model therefore ends up empty even when
  // DestroyGeomObjects returns false.
  fBoundaries.clear();
  return DestroyGeomObjects(all, error);
}

bool TBoundaryModel::MergeAndRemoveConnections(std::string& error) {
  error.clear();
  // The links are stamped while the geometry and the targets are still there; after the loop below
  // the sets no longer have a target to take them from.
  if (fGeometry) fGeometry->StampLinks(AsGeomArray(fBoundaries));
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b) b->MergeTargetAttributesAndRemoveConnection();
  // From here on the commands that ask CheckGeometryAssociated refuse until a geometry is assigned
  // again.
  fGeometry = nullptr;
  return true;
}

bool TBoundaryModel::NeedRestoreConnections() { return TGeomObject::NeedRestoreObjects(AsGeomArray(fBoundaries)); }

// Binds the sets to objects of the geometry in passes over the whole list: judge the links, find
// the solids that do not fit, mark their meshes, then bind. One set that finds no target makes the
// result false, but the rest are still bound. Text already in error is added to, except when there
// is no geometry.
bool TBoundaryModel::RestoreConnections(bool trylater, std::string& error) {
  if (!fGeometry) {
    error = "No Geometry associated";
    return false;
  }
  bool result = true;
  fGeometry->JudgeLinks(AsGeomArray(fBoundaries));
  TGeomObjectArray objects;
  for (TObject* o : fGeometry->BasicModelObjects())
    if (auto* g = AsClass<TGeomObject>(o)) objects.push_back(g);
  // A solid one of whose faces a mesh bound by ID and name does not lie on is not the solid the
  // meshes of that name were made on: none of them binds it so.
  std::set<std::string> misfits;
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b && b->MisfitsFaceByIDAndName(objects)) misfits.insert(b->TargetSolid());
  // A pass of its own, because a misfit found on the last mesh must also mark the first ones
  // before any is bound. With three meshes on a solid named "A" of which only the third misfits,
  // all three are marked. The flag is written for the others too, which clears an old mark.
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b) b->SetSolidMisfits(!b->TargetSolid().empty() && misfits.count(b->TargetSolid()) > 0);
  for (TBaseBoundaryElements* b : fBoundaries) {
    if (!b) continue;
    // A call that reports success but leaves the set without a target counts as a connection not
    // found.
    if (!b->RestoreConnections(trylater, objects) || !b->Target()) {
      result = false;
      error += "Connection not found for " + b->Name() + "\r";
    }
    // Asked for every set, bound or not, since its refusal is separate from a missing connection
    // and adds its own text to error.
    if (!b->RefuseEveryOwner(error)) result = false;
  }
  return result;
}

TPlotMethod TBoundaryModel::GetAdditionalObjectPlot() {
  // The returned method keeps a pointer to this model and must not be called after the model is
  // gone.
  return [this] { PlotConditions(); };
}

TVisualizeProcedure TBoundaryModel::GetBasicObjectVisualization() const {
  // Captures nothing, so unlike the plot method above it does not depend on the model staying
  // alive.
  return [](TObject* theobject, bool visualize) {
    if (auto* b = AsClass<TBaseBoundaryElements>(theobject)) b->SetFocused(visualize);
  };
}

void TBoundaryModel::Plot() { PlotGeomObjects(AsGeomArray(fBoundaries), false); }
void TBoundaryModel::PlotAfterAll() { PlotFocusedObjects(AsGeomArray(fBoundaries)); }

TBoundingBox TBoundaryModel::CalculateBoundingBox() {
  // Starts from NaN and not from zero, which would pull the origin into the box. A model without
  // sets returns this NaN box, so the caller has to be ready for it.
  TBoundingBox box{NaNVector, NaNVector, NaNVector};
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b) box = UniteBoundingBoxes(box, b->CalculateBoundingBox());
  return box;
}

void TBoundaryModel::UpdateConditionsPlotLimits() {
  // Cleared before the early return, so that a model whose last condition was removed does not
  // keep showing the old limits in its palette.
  fPlotLimits.clear();
  TConditionsArray all;
  if (CollectBoundaryConditions(fBoundaries, all) == 0) return;
  // The limits are first merged over the conditions of all sets and then handed back to the
  // conditions, so sets with the same quantity are drawn on a common scale. The other order would
  // hand out empty limits.
  MergeConditionsLimits(all, fPlotLimits);
  SetConditionsPlotLimits(fPlotLimits, all);
}

int TBoundaryModel::PlotConditionsPalett() { return PlotConditionsPalett(CurrentScreen); }

// Stacks one legend per quantity that has limits and returns the height used, with the top margin
// of 20. Legends of height 100 and 50 move y from 20 to 140 and then 210, and the result is 190.
// Without a screen or without limits it is 0.
int TBoundaryModel::PlotConditionsPalett(T3DScreen* screen) {
  if (!screen) return 0;
  int y = 20;
  bool first = true;
  // The index is the quantity itself, so entries without limits are skipped and must not be
  // removed from the array.
  for (std::size_t q = 0; q < fPlotLimits.size(); ++q) {
    const TQuantityLimits& l = fPlotLimits[q];
    if (QuantityLimitsUndefined(l)) continue;
    std::string title = PhysicalQuantityName(TPhysicalQuantity(q), true);
    // The heading belongs to the first legend drawn, which need not be the first quantity of the
    // array.
    if (first) title = "Boundary Conditions\r\r" + title;
    first = false;
    const int h = PlotPaletteLegend(title, "", l.MinData.Value, l.MaxData.Value, 5, 5, ConditionsDefaultColor,
                                    TRGBPalett::rpClassic, screen, 20, y);
    y += h + 20;
  }
  return first ? 0 : y - 20;
}

void TBoundaryModel::PlotConditions() {
  // Must come first: both the drawing of the sets and the palette depend on the limits worked out
  // here.
  UpdateConditionsPlotLimits();
  PlotBoundaryConditions(fBoundaries);
  PlotConditionsPalett();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool TBoundaryModel::CheckGeometryAssociated(std::string& error) const {
  if (fGeometry) return true;
  error = "No Geometry associated";
  return false;
}

// Takes a set into the model, which from then on frees it in RemoveBoundary. Null and a set
// already in the list are ignored, so a second call does no harm. The name is made unique, and the
// set gets two questions it can later put to the model: whether a name is taken and whether its
// target is still held.
void TBoundaryModel::AddBoundary(TBaseBoundaryElements* set) {
  if (!set) return;
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b == set) return;
  // Added before the name is checked. The test for taken names leaves the set itself out, so it
  // does not clash with its own name.
  fBoundaries.push_back(set);
  // A mesh is found by its name in the lists and by-name commands as every named object is: its name
  // is its own within the model. A new mesh's name made from its ID may be one the user gave another.
  const auto taken = [this, set](const std::string& name) {
    // The function is kept by the set after this method returns, so it holds the set by value and
    // looks through fBoundaries afresh at each call.
    return std::any_of(fBoundaries.begin(), fBoundaries.end(),
                       [&](const TBaseBoundaryElements* b) { return b && b != set && b->Name() == name; });
  };
  if (!ObjectNameRefusal(set->Name(), set->NameKind(), taken).empty()) {
    // A set that comes from elsewhere may still carry a check for taken names, which could refuse
    // the repaired name.
    set->SetNameTaken(nullptr);
    set->SetName(RepairedObjectName(set->Name(), MeshFallbackName(*set), taken));
  }
  // Installed only after the repair, so that later renames of the set are judged against this
  // model.
  set->SetNameTaken(taken);
  // What the set lies on is looked up in the assigned geometry when the file is opened.
  set->SetReferenceHeld([this](const TObject* referred) {
    // With no geometry assigned there is nothing to look in, and the reference counts as held. The
    // search compares addresses only, so the object referred to is not touched.
    return !fGeometry ||
           std::find(fGeometry->Objects().begin(), fGeometry->Objects().end(), referred) != fGeometry->Objects().end();
  });
}

// Picks by class and keeps the order of fBoundaries. The array is emptied first and holds no null
// entry afterwards, which lets callers use the items without a test.
int TBoundaryModel::GetBasicObjects(TBoundaryBasic basic, TBoundaryArray& items) const {
  items.clear();
  const TClass cls = BoundaryBasicClass()[basic];
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b && b->InheritsFrom(cls)) items.push_back(b);
  return int(items.size());
}

int TBoundaryModel::GetSurfaceElements(TBoundaryArray& items) const { return GetBasicObjects(bbSurfaceBoundary, items); }

bool TBoundaryModel::FindObject(TGeomObject* value, TBoundaryBasic& objectbasic) const {
  // The value left behind when nothing is found. The search compares addresses, so value may be
  // null or an object of another kind and is then simply not found.
  objectbasic = bbBase;
  for (TBoundaryBasic basic : {bbPointBoundary, bbLineBoundary, bbSurfaceBoundary}) {
    TBoundaryArray items;
    GetBasicObjects(basic, items);
    for (TBaseBoundaryElements* b : items)
      if (b == value) {
        objectbasic = basic;
        return true;
      }
  }
  return false;
}

int TBoundaryModel::SelectAllBasics(TBoundaryBasic basic, bool selected) {
  TBoundaryArray items;
  GetBasicObjects(basic, items);
  for (TBaseBoundaryElements* b : items) b->SetSelected(selected);
  return int(items.size());
}

int TBoundaryModel::SelectConnectedBasics(TBoundaryBasic basic, bool connected, bool selected) {
  TBoundaryArray items;
  GetBasicObjects(basic, items);
  // Writes the selection of every set of this kind, not only of those that match: the others get
  // the opposite value. With connected false and selected true, a set without a target is selected
  // and one with a target is deselected. The result counts all sets of the kind, not the selected
  // ones.
  for (TBaseBoundaryElements* b : items) b->SetSelected((b->Target() != nullptr) == connected ? selected : !selected);
  return int(items.size());
}

int TBoundaryModel::SelectedObjectsNumber(TBoundaryBasic basic) const {
  TBoundaryArray items;
  GetBasicObjects(basic, items);
  return GetSelectedObjectCount(TObjectArray(items.begin(), items.end()));
}

int TBoundaryModel::SelectingObjects(TBoundaryBasic basic, int& done, int& undone, const TBeginPickMethod& pickproc) {
  done = 0;
  undone = 0;
  TBoundaryArray items;
  // The value -1 tells the caller that there is nothing of this kind to pick from, and the pick is
  // not started.
  if (GetBasicObjects(basic, items) == 0) return -1;
  return SelectObjectsWithManager(TObjectArray(items.begin(), items.end()), done, undone,
                                  GetBasicObjectVisualization(), pickproc);
}

TBaseSurface* TBoundaryModel::FindSurface(const std::string& SurfaceName) const {
  if (!fGeometry) return nullptr;
  // An object that bears the name but is no surface gives null too, so callers cannot tell a wrong
  // kind from a missing name.
  return AsClass<TBaseSurface>(fGeometry->FindObjectByName(SurfaceName));
}

TBaseSurfaceBoundaryElements* TBoundaryModel::FindSurfaceBoundary(const TBaseSurface* surface) const {
  // Needed for more than safety: a detached set has a null target, so a null surface would
  // otherwise match the first detached surface mesh.
  if (!surface) return nullptr;
  for (TBaseBoundaryElements* b : fBoundaries)
    if (auto* s = AsClass<TBaseSurfaceBoundaryElements>(b); s && s->Target() == surface) return s;
  return nullptr;
}

// Gathers the meshes of a solid in two steps: first those on its faces, in the order of the faces,
// then the remaining sets that belong to it by their target's owner or, when detached, by the
// stored link. WeldSolidMeshes works on this list.
int TBoundaryModel::GetBoundariesForSolid(const TBaseSolid* solid, TBoundaryArray& boundaries) const {
  boundaries.clear();
  if (!solid) return 0;
  // A set found through its face usually passes the second test as well; without this check it
  // would stand in the list twice.
  auto listed = [&boundaries](const TBaseBoundaryElements* b) {
    for (const TBaseBoundaryElements* x : boundaries)
      if (x == b) return true;
    return false;
  };
  for (int i = 0; i < solid->SurfaceNumber(); ++i)
    if (TBaseSurfaceBoundaryElements* s = FindSurfaceBoundary(solid->GetSurfaces(i)); s && !listed(s))
      boundaries.push_back(s);
  // A set is the solid's by the object, never by a name another solid may bear: it lies on a face
  // the solid is built on, or, detached, it was last located on this very solid.
  auto ofTheSolid = [solid](const TBaseBoundaryElements* b) {
    // A set with a target is judged by that target alone; what it remembers of an earlier solid
    // does not count.
    if (b->Target()) return b->Target()->FindFirstOwnerOrGenerator(TBaseSolid::StaticClass()) == solid;
    // Both the ID and the name must match. A detached mesh last located on solid 7 "Box" is not
    // given to a solid 7 now named "Rod".
    return b->TargetSolidID() == solid->ID() && b->TargetSolid() == solid->Name();
  };
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b && ofTheSolid(b) && !listed(b)) boundaries.push_back(b);
  return int(boundaries.size());
}

int TBoundaryModel::RemoveGeometryConnections(const TGeomObjectArray& items) {
  int n = 0;
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b && b->Target() && IndexOfGeomObject(b->Target(), items) >= 0) {
      // The set only loses its target. It stays in the model and can be bound again by
      // RestoreConnections.
      b->AssignTarget(nullptr);
      ++n;
    }
  return n;
}

TBoundaryArray TBoundaryModel::BoundariesOn(const TGeomObjectArray& items) const {
  TBoundaryArray on;
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b && b->Target() && IndexOfGeomObject(b->Target(), items) >= 0) on.push_back(b);
  return on;
}

int TBoundaryModel::RemoveBoundaries(const TBoundaryArray& sets) {
  int n = 0;
  std::string ignored;
  // The list is searched by address before the set is used. A set that stands twice in the
  // argument is freed the first time and no longer found the second time, so the dead pointer is
  // not followed.
  for (TBaseBoundaryElements* b : sets)
    if (std::find(fBoundaries.begin(), fBoundaries.end(), b) != fBoundaries.end() && RemoveBoundary(b, ignored)) ++n;
  return n;
}

std::string TBoundaryModel::SurfaceNotFoundError(const std::string& SurfaceName) {
  return "Could not find (" + SurfaceWord + ") " + Quoted(SurfaceName) + ".";
}

std::string TBoundaryModel::BoundaryForSurfaceNotFoundError(const std::string& SurfaceName) {
  return "Could not find mesh for (" + SurfaceWord + ") " + Quoted(SurfaceName) + ".";
}

// The common entry test of the commands on one set. It clears error, so after a true result error
// is empty; a detached set passes unless requireTarget is given.
bool TBoundaryModel::CheckBoundaryObject(TBaseBoundaryElements* set, bool requireTarget, std::string& error) {
  error.clear();
  if (!set) {
    error = "Boundary object is not assigned";
    return false;
  }
  if (requireTarget && !set->Target()) {
    error = "Target object is not assigned for Boundary object " + set->Name();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// One set

bool TBoundaryModel::RemoveBoundary(TBaseBoundaryElements* set, std::string& error) {
  if (!CheckBoundaryObject(set, false, error)) return false;
  for (std::size_t i = 0; i < fBoundaries.size(); ++i)
    if (fBoundaries[i] == set) {
      // Taken out of the list before it is freed, so the model does not hold a dead pointer. After
      // a true result the caller's pointer is no longer valid either.
      fBoundaries.erase(fBoundaries.begin() + std::ptrdiff_t(i));
      set->Hide();
      Free(set);
      return true;
    }
  // A set that is not in this model is left alone and not freed; the result is false and error
  // stays empty.
  return false;
}

int TBoundaryModel::LeaveOutUnconnected(TStringArray& names) {
  names.clear();
  // Only a geometry that knows its objects tells what went: one standing in for a missing file
  // leaves every mesh as it was stored.
  if (!fGeometry || fGeometry->StandsInForMissingFile()) return 0;
  // A mesh whose target is gone went with it; a mesh made for a solid, on faces that bound no solid
  // left, went with that solid.
  TGeomObjectArray solids;
  fGeometry->GetBasicObjects(TGeomBasic::gbSolid, solids);
  auto boundsASolid = [&solids](const TGeomObject* face) {
    for (TGeomObject* o : solids)
      if (const auto* solid = AsClass<TBaseSolid>(o))
        for (int i = 0; i < solid->SurfaceNumber(); ++i)
          if (solid->GetSurfaces(i) == face) return true;
    return false;
  };
  // Sets to go are gathered first, because RemoveBoundaries changes fBoundaries and would upset a
  // loop still running over it.
  TBoundaryArray gone;
  // Two cases. A set with a target goes only if it names a solid and its face bounds none of the
  // present ones; a mesh made on a free surface stays. A set without a target goes only if the
  // geometry says that its link is gone, so a merely unbound mesh stays.
  for (TBaseBoundaryElements* b : fBoundaries)
    if (b && (b->Target() ? !b->TargetSolid().empty() && !boundsASolid(b->Target())
                          : fGeometry->IsGoneLink(*b))) {
      // The name is copied now, since the set is freed before the caller reads the list.
      names.push_back(b->Name());
      gone.push_back(b);
    }
  return RemoveBoundaries(gone);
}

bool TBoundaryModel::RefreshBoundary(TBaseBoundaryElements* set, std::string& error) {
  if (!CheckBoundaryObject(set, true, error)) return false;
  const bool ok = RefreshedWithConditions(*set, error);
  // The remade set has to meet the meshes of the other faces of its solid again, or gaps could
  // open along the common lines.
  if (ok) WeldSolidMeshes(set->Target());
  set->Show();
  return ok;
}

// Refines one set in three steps: ask whether the ratio is possible, remesh with a way back for a
// face fault, then look at the conditions on the new nodes. In each refusal the set ends with the
// divisions it had, and error tells why.
bool TBoundaryModel::IncreaseBoundary(TBaseBoundaryElements* set, TFloat ratio, std::string& error) {
  if (!CheckBoundaryObject(set, true, error)) return false;
  // A refinement to no element or past the limit would leave the surface without a usable mesh:
  // it is refused before anything changes, and the message names the mesh kept.
  const std::string refusal = set->IncreaseRefusal(ratio);
  if (!refusal.empty()) {
    error = "Mesh " + Quoted(set->Name()) + " is kept: " + refusal;
    return false;
  }
  bool ok = false;
  // Null for a set whose parameters are of another kind. Such a set has no divisions to go back to
  // here, so only a face fault can undo its refinement.
  auto* own = AsClass<TSurfaceMeshParameters>(set->Parameters());
  std::string fault;
  if (!own) {
    ok = RemeshedOrKept(*set, fault, [&] { return set->Increase(ratio); });
  } else {
    // The divisions before, to come back to when a condition fails at a node of the finer mesh.
    std::unique_ptr<TSurfaceMeshParameters, void (*)(TObject*)> before(NewObject<TSurfaceMeshParameters>(), Free);
    // Copied before the step, as own belongs to the set and may change with the refinement.
    before->CopyFrom(own);
    ok = RemeshedOrKept(*set, fault, [&] { return set->Increase(ratio); });
    // Looked at only after a good remesh; after a face fault the set has already been put back by
    // RemeshedOrKept.
    if (ok && !set->ConditionsFault().empty()) {
      error = set->ConditionsFault();
      set->AssignParameters(before.get());
      ok = false;
    }
  }
  // A face fault takes precedence and names the mesh, as the refusal above does.
  if (!fault.empty()) error = "Mesh " + Quoted(set->Name()) + " is kept: " + fault;
  // Also after a mesh put back: it was made again from its divisions and must meet its neighbours.
  WeldSolidMeshes(set->Target());
  set->Show();
  return ok;
}

// False covers two different end states. After a face fault the set is back as it was before;
// after a condition fault the new mesh stays in place and only the condition lacks its values.
bool TBoundaryModel::RefreshedWithConditions(TBaseBoundaryElements& set, std::string& error) {
  std::string fault;
  if (!RemeshedOrKept(set, fault, [&] { return set.Refresh(); })) {
    error = fault;
    // Only faults of faces are gathered here, not those of conditions. The refresh commands over a
    // selection empty this text before they start, so afterwards it speaks of that run alone.
    AppendLine(fRefreshFaceFaults, fault);
    return false;
  }
  // The mesh follows its target; a condition that fails at one of the new nodes is left without
  // values and reported.
  error = set.ConditionsFault();
  return error.empty();
}

bool TBoundaryModel::RemoveBoundaryConditions(TBaseBoundaryElements* set, std::string& error) {
  if (!CheckBoundaryObject(set, false, error)) return false;
  if (!set->Conditions1()) {
    error = "Boundary Conditions are not assigned for Boundary object " + set->Name();
    return false;
  }
  // True because nobody takes the conditions over. CreateMeshOnSurface passes false when it goes
  // on to hand them to the new set.
  set->DeleteConditions(true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Conditions on the selected sets

int TBoundaryModel::ForSelectedBoundaries(bool backwards,
                                          const std::function<bool(TBaseBoundaryElements&, std::string&)>& op,
                                          std::string& error) {
  error.clear();
  int count = 0, selected = 0;
  const TBoundaryArray sets = fBoundaries;  // an operation may remove the set it is given
  for (std::size_t k = 0; k < sets.size(); ++k) {
    // Backwards maps k to the far end: with three sets, k = 0, 1, 2 visits 2, 1, 0. The positions
    // belong to the copied list, so removals do not shift them.
    TBaseBoundaryElements* b = sets[backwards ? sets.size() - 1 - k : k];
    if (!b || !b->Selected()) continue;
    ++selected;
    // Deselected before the operation, since afterwards the set may be freed and must not be
    // touched.
    b->SetSelected(false);
    std::string message;
    // After a success the set is not used again. After a refusal it is looked up by address first,
    // in case the operation removed it all the same.
    if (op(*b, message))
      ++count;
    else if (std::find(fBoundaries.begin(), fBoundaries.end(), b) != fBoundaries.end())
      b->SetSelected(true);  // a set the operation refused stays selected for the next try
    AppendLine(error, message);
  }
  // An empty selection is reported as an error, so a count of 0 with an empty error does not come
  // from a forgotten selection.
  if (selected == 0) error = NoBoundarySelectedText;
  return count;
}

// Sets conditions on all selected sets or on none. In the first pass each set makes a trial
// condition that is only held here; the second pass places them if no set refused. On a refusal
// the trials are freed, the selection is given back and the result is 0.
int TBoundaryModel::ConditionsForSelectedBoundaries(
    const std::function<bool(TBaseBoundaryElements&, std::string&)>& creator, std::string& error) {
  error.clear();
  // Holds conditions that belong to no set yet. Each must end in one of two ways, freed after a
  // refusal or placed on its set, or it would leak.
  std::vector<std::pair<TBaseBoundaryElements*, TBaseConditions*>> made;
  bool refused = false;
  TBoundaryArray taken;
  for (TBaseBoundaryElements* b : fBoundaries) {
    if (!b || !b->Selected()) continue;
    taken.push_back(b);
    b->SetSelected(false);
    std::string message;
    if (TBaseConditions* c = b->TrialConditions(creator, message))
      made.emplace_back(b, c);
    else
      refused = true;
    // The loop goes on after a refusal, so that the user learns of every set that refuses and not
    // just of the first.
    AppendLine(error, message);
  }
  if (taken.empty()) error = NoBoundarySelectedText;
  if (refused) {
    for (auto& entry : made) Free(entry.second);
    // Nothing was set: the selection stays as it was given.
    for (TBaseBoundaryElements* b : taken) b->SetSelected(true);
    return 0;
  }
  // Reached only when no set refused. The sets stay deselected, which shows that the command has
  // dealt with them.
  for (auto& entry : made) entry.first->PlaceConditions(entry.second);
  return int(made.size());
}

// This method and the setters after it differ only in the set method they pass on. It runs as a
// trial inside ConditionsForSelectedBoundaries, so a bad formula on one set leaves the conditions
// of all the others as they were.
int TBoundaryModel::SetTemperatureIForSelectedBoundaries(const std::string& aName, const std::string& temperature,
                                                         std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetTemperatureI(aName, temperature, e); }, error);
}
int TBoundaryModel::SetTemperatureIIForSelectedBoundaries(const std::string& aName, const std::string& heatflow,
                                                          std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetTemperatureII(aName, heatflow, e); }, error);
}
int TBoundaryModel::SetTemperatureIIIForSelectedBoundaries(const std::string& aName, const std::string& httemperature,
                                                           const std::string& htcoefficient, std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetTemperatureIII(aName, httemperature, htcoefficient, e); },
      error);
}
int TBoundaryModel::SetElectricPotentialForSelectedBoundaries(const std::string& aName, const std::string& potential,
                                                              std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetElectricPotential(aName, potential, e); },
      error);
}
int TBoundaryModel::SetElectricFieldForSelectedBoundaries(const std::string& aName, const std::string& field,
                                                          std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetElectricField(aName, field, e); }, error);
}
int TBoundaryModel::SetDisplacementForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                                         const TStringVector& components, std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetDisplacement(aName, direction, components, e); },
      error);
}
int TBoundaryModel::SetForceForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                                  const TStringVector& components, std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetForce(aName, direction, components, e); },
      error);
}
int TBoundaryModel::SetRotationForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                                     const TStringVector& components, std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetRotation(aName, direction, components, e); },
      error);
}
int TBoundaryModel::SetMomentForSelectedBoundaries(const std::string& aName, const std::string& direction,
                                                   const TStringVector& components, std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetMoment(aName, direction, components, e); },
      error);
}
int TBoundaryModel::SetSymmetryForSelectedBoundaries(const std::string& aName, const std::string& aType,
                                                     std::string& error) {
  return ConditionsForSelectedBoundaries(
      [&](TBaseBoundaryElements& b, std::string& e) { return b.SetSymmetry(aName, aType, e); }, error);
}
int TBoundaryModel::RemoveConditionsForSelectedBoundaries(std::string& error) {
  // Works set by set, unlike the setters above: a set without conditions is refused and stays
  // selected, while the other selected sets lose theirs.
  return ForSelectedBoundaries(
      true, [&](TBaseBoundaryElements& b, std::string& e) { return RemoveBoundaryConditions(&b, e); }, error);
}

// ---------------------------------------------------------------------------------------------
// Surface mesh creation

TSurfaceMeshParameters* TBoundaryModel::GetSurfaceMeshParameters(const std::string& MeshUnit, const std::string& sd1,
                                                                 const std::string& sd2, const std::string& sd3,
                                                                 const std::string& sd4, const std::string& sr1,
                                                                 const std::string& sr2, const std::string& sr3,
                                                                 const std::string& sr4, std::string& error) {
  // Kept in a variable so that a translator made just for this call lives until the parameters are
  // built.
  TFormulaSource source(Translator());
  return TSurfaceMeshParameters::GetSurfaceMeshParameters(*source.translator, MeshUnit, sd1, sd2, sd3, sd4, sr1, sr2,
                                                          sr3, sr4, error);
}

// Lays a mesh on one surface. If the surface has a set of the same class, that set gets the new
// divisions; if it has one of another class, a new set is laid first and then takes over its
// conditions and its place. Null means refusal. A returned set may still come with text in error,
// so callers must go by the pointer.
TBaseSurfaceBoundaryElements* TBoundaryModel::CreateMeshOnSurface(
    TBaseSurface* surface, const std::string& ElementType, const std::string& MeshUnit, const std::string& sd1,
    const std::string& sd2, const std::string& sd3, const std::string& sd4, const std::string& sr1,
    const std::string& sr2, const std::string& sr3, const std::string& sr4, std::string& error) {
  error.clear();
  if (!surface) {
    error = "Target not assigned.";
    return nullptr;
  }
  std::string message;
  TSurfaceMeshParameters* parameters =
      GetSurfaceMeshParameters(MeshUnit, sd1, sd2, sd3, sd4, sr1, sr2, sr3, sr4, message);
  // Parameters can come with a message and still be usable; only a null pointer ends the command.
  if (!message.empty()) error += "\r" + message;
  if (!parameters) return nullptr;
  // Frees the parameters on every early return below. Ownership is given up in one place only,
  // where the new set is created.
  std::unique_ptr<TSurfaceMeshParameters, void (*)(TObject*)> owned(parameters, Free);

  const TClass cls = BoundaryLibrary().GetBoundaryClass(bbSurfaceBoundary, ElementType);
  if (!cls) {
    error = "Element type not found " + Quoted(ElementType);
    return nullptr;
  }
  // The class is found by its name in a library, so this test is what makes the cast to a surface
  // set further down hold.
  if (!cls->InheritsFrom(TBaseSurfaceBoundaryElements::StaticClass())) {
    error = "Element type not compatible " + Quoted(ElementType);
    return nullptr;
  }

  // A new set needs an ID of its own; without one nothing changes (a set of another type stays).
  if (const TBaseSurfaceBoundaryElements* existing = FindSurfaceBoundary(surface);
      (!existing || existing->ClassType() != cls) && TBaseBoundaryElements::IDCounter().Exhausted()) {
    error = EObjectIDsExhausted().what();
    return nullptr;
  }

  // Carry the conditions of a replaced set over its removal; both stay null when the surface had
  // no mesh.
  TBaseConditions* old1 = nullptr;
  TBaseConditions* old2 = nullptr;
  if (TBaseSurfaceBoundaryElements* existing = FindSurfaceBoundary(surface)) {
    if (!error.empty()) error += "\r";
    // A notice and not a refusal: the command goes on, and the text reaches the caller along with
    // the mesh.
    error += "\rMesh for (" + SurfaceWord + ") " + surface->Name() + " already exists.";
    if (existing->ClassType() == cls) {
      error += "\rThe element type is the same. Just The mesh parameters changed.";
      // The divisions before, to come back to when a condition fails at a node of the new mesh.
      std::unique_ptr<TSurfaceMeshParameters, void (*)(TObject*)> before(NewObject<TSurfaceMeshParameters>(), Free);
      const bool kept = before->CopyFrom(existing->Parameters());
      std::string faceFault;
      // A false result alone does not end the command here; only a fault of the face does. In that
      // case the old mesh is already back in place.
      if (!RemeshedOrKept(*existing, faceFault, [&] { return existing->AssignParameters(parameters); }) &&
          !faceFault.empty()) {
        error += "\r" + faceFault;
        existing->Show();
        return nullptr;
      }
      const std::string fault = existing->ConditionsFault();
      if (!fault.empty() && kept) {
        // Lays the mesh again with the old divisions. That makes its nodes anew, so it has to be
        // welded again on the next line.
        existing->AssignParameters(before.get());
        WeldSolidMeshes(surface);
        error += "\r" + fault;
        existing->Show();
        return nullptr;
      }
      WeldSolidMeshes(surface);
      existing->Show();
      return existing;
    }
  }

  // The new set is laid before the one it replaces goes: a face that fails at one of its nodes
  // refuses it, and the surface keeps the mesh it had.
  auto* set = AsClass<TBaseSurfaceBoundaryElements>(cls->NewBare());
  bool laid = false;
  try {
    // From release on, the parameters are no longer freed by this function. The pointer is given
    // up inside the step, so owned keeps them if anything fails before the call.
    laid = SurfacesEvaluated(error, [&] { set->Create(nullptr, owned.release(), surface); });
  } catch (...) {
    // Reached by exceptions other than an arithmetic fault, which SurfacesEvaluated has already
    // turned into text. The bare set belongs to nobody yet and would leak.
    Free(set);
    throw;
  }
  if (!laid) {
    Free(set);
    return nullptr;
  }
  // The search cannot find the new set, which is not in fBoundaries yet. What it finds is of
  // another class, as one of the same class has returned above.
  if (TBaseSurfaceBoundaryElements* existing = FindSurfaceBoundary(surface)) {
    error += "\rThe element type is NOT the same. Existing boundary deleted.";
    old1 = existing->Conditions1();
    old2 = existing->Conditions2();
    // False keeps the two conditions alive; otherwise the removal of the old set would leave old1
    // and old2 pointing at freed objects.
    existing->DeleteConditions(false);
    std::string removed;
    RemoveBoundary(existing, removed);
    if (!removed.empty()) error += "\r" + removed;
  }
  // The old order stays: the second goes in first and is pushed down by the first.
  if (old2) set->AssignConditions(old2);
  // Traced: after old2 alone the first place holds old2; then old1 takes the first place and old2
  // moves to the second, as on the replaced set.
  if (old1) set->AssignConditions(old1);
  // Must come before the weld, which finds the meshes of a solid through fBoundaries and would
  // pass over a set not yet added.
  AddBoundary(set);
  WeldSolidMeshes(surface);
  set->Show();
  return set;
}

// Joins the meshes along the faces of every solid that the surface bounds. A surface shared by two
// solids has both welded; one that bounds no solid, or a model without geometry, changes nothing.
void TBoundaryModel::WeldSolidMeshes(const TGeomObject* surface) {
  if (!fGeometry || !surface) return;
  TGeomObjectArray solids;
  fGeometry->GetBasicObjects(TGeomBasic::gbSolid, solids);
  for (TGeomObject* o : solids) {
    // The cast is unchecked and relies on the query above having asked for solids only.
    const auto* solid = static_cast<const TBaseSolid*>(o);
    bool bounds = false;
    for (int i = 0; i < solid->SurfaceNumber() && !bounds; ++i) bounds = solid->GetSurfaces(i) == surface;
    if (!bounds) continue;
    TBoundaryArray sets;
    GetBoundariesForSolid(solid, sets);
    WeldSurfaceBoundaries(sets);
  }
}

// Turns one wanted element count into divisions of the four sides and passes them on as text to
// CreateMeshOnSurface. The count is a target and not a promise: divisions are whole numbers, so
// the mesh may have somewhat more or fewer elements.
TBaseSurfaceBoundaryElements* TBoundaryModel::CreateUniformMeshOnSurface(TBaseSurface* surface,
                                                                         const std::string& ElementType,
                                                                         const std::string& MeshUnit,
                                                                         const std::string& elemcount,
                                                                         std::string& error) {
  if (!surface) {
    error = "Target not assigned.";
    return nullptr;
  }
  const TFloat L[4] = {surface->Length1(), surface->Length2(), surface->Length3(), surface->Length4()};
  // Sides 1 and 3 lie opposite each other, as do 2 and 4; their mean lengths stand for the width
  // and height of the surface when it is treated as a plain grid.
  const TFloat a = (L[0] + L[2]) / 2, b = (L[1] + L[3]) / 2, A = surface->SurfaceArea();
  if (a == 0 || b == 0 || A == 0) {
    error = "Zero geometry.";
    return nullptr;
  }
  const TSurfaceMeshUnit unit = SurfaceMeshUnitOfText(MeshUnit);
  TFloat value = 0;
  if (!CountValue(Translator(), elemcount, value, error)) return nullptr;
  // Rounded up, so 9.2 asks for 10 elements and 0.3 still asks for one.
  const TFloat n = std::ceil(value);
  // Divisions follow from the count by division and roots: a count below one (or not a number)
  // would make them undefined.
  if (!(n >= 1)) {
    error = "Element count must be at least 1.";
    return nullptr;
  }
  if (n > MaxSurfaceMeshElements) {
    error = SurfaceMeshLimitError();
    return nullptr;
  }
  TFloat d[4] = {0, 0, 0, 0};
  if (unit == smuTriangle) {
    const TFloat h = 2 * std::sqrt(std::sqrt(3.0) * A / n);
    // Provisional divisions, used for the proportions between the sides. They are either scaled to
    // the wanted count or dropped for the plain grid below.
    int k[4];
    for (int i = 0; i < 4; ++i) k[i] = int(std::nearbyint(L[i] / h));
    TFloat r = 0;
    const bool pair13 = MaxDivisionRatio(k[0], k[1], k[2], k[3], r);
    if (r >= 2) {
      const int B = pair13 ? TrapezoidTriangleCount(k[0], k[2]) : TrapezoidTriangleCount(k[1], k[3]);
      if (B <= 0) {
        error = "Zero geometry.";
        return nullptr;
      }
      // The number of triangles grows with the square of the divisions. With B = 4 provisional
      // triangles and n = 100 wanted, C is 5, and a side with 4 divisions gets 20.
      const TFloat C = std::sqrt(n / B);
      for (int i = 0; i < 4; ++i) d[i] = std::ceil(k[i] * C);
    } else {
      // Each grid cell is cut into two triangles, so a cell may have twice the area A / n. For a
      // 10 by 10 surface and n = 50, s is 2, which gives 5 by 5 cells and 50 triangles.
      const TFloat s = std::sqrt(A / n) * std::sqrt(2.0);
      d[0] = d[2] = std::max(1.0, std::ceil(a / s));
      d[1] = d[3] = std::max(1.0, std::ceil(b / s));
    }
  } else if (unit == smuQuad) {
    // The side of a square cell when n of them cover the area. Rounding both directions up can
    // overshoot by a lot, which the loop below takes back.
    const TFloat s = std::sqrt(A / n);
    TFloat m1 = std::ceil(a / s), m2 = std::ceil(b / s);
    // Lowers both directions until the product is at most a tenth above n. A 10 by 10 surface with
    // n = 10 starts at 4 by 4 = 16 and ends at 3 by 3 = 9. The loop stops at the latest when one
    // direction reaches 0, which the maximum below lifts back to 1.
    while (m1 * m2 > 1.1 * n) {
      m1 -= 1;
      m2 -= 1;
    }
    d[0] = d[2] = std::max(1.0, m1);
    d[1] = d[3] = std::max(1.0, m2);
  } else {
    error = "Mesh unit not supported by uniform mesh " + Quoted(MeshUnit) + ".";
    return nullptr;
  }
  // A very thin surface can ask for more divisions along its long side than any mesh may have.
  for (TFloat x : d)
    if (!std::isfinite(x) || x > MaxSurfaceMeshElements) {
      error = SurfaceMeshLimitError();
      return nullptr;
    }
  // By now each division is finite and within the limit, as IntText needs for its conversion to a
  // whole number.
  return CreateMeshOnSurface(surface, ElementType, MeshUnit, IntText(d[0]), IntText(d[1]), IntText(d[2]),
                             IntText(d[3]), "1", "1", "1", "1", error);
}

// Meshes a surface that is straight in one direction: one division along the straight sides and
// the wanted count along the curved ones. The count is thus per curved side and not for the whole
// surface, unlike in CreateUniformMeshOnSurface.
TBaseSurfaceBoundaryElements* TBoundaryModel::CreateZeroCurvatureMeshOnSurface(TBaseSurface* surface,
                                                                               const std::string& ElementType,
                                                                               const std::string& MeshUnit,
                                                                               const std::string& curveelementcount,
                                                                               std::string& error) {
  if (!surface) {
    error = "Target not assigned.";
    return nullptr;
  }
  int direction = 0;
  error.clear();
  // Finding the direction evaluates the surface, so a fault of its formula is returned as a
  // refusal and not thrown.
  if (!SurfacesEvaluated(error, [&] { direction = surface->ZeroCurvatureDirection(); })) return nullptr;
  if (direction == 0) {
    error = "Surface has no Zero curvature " + surface->Name();
    return nullptr;
  }
  const TFloat L[4] = {surface->Length1(), surface->Length2(), surface->Length3(), surface->Length4()};
  // Only the pair of sides that will be divided must have a length. One of the two may be 0, as on
  // a surface that runs to a point.
  if (surface->SurfaceArea() == 0 || (direction == 1 && (L[1] + L[3]) / 2 == 0) ||
      (direction == 2 && (L[0] + L[2]) / 2 == 0)) {
    error = "Zero geometry.";
    return nullptr;
  }
  const TSurfaceMeshUnit unit = SurfaceMeshUnitOfText(MeshUnit);
  TFloat value = 0;
  if (!CountValue(Translator(), curveelementcount, value, error)) return nullptr;
  // Rounded up like the uniform count; the negated comparison below also turns away NaN, which
  // would pass a plain test for less than 1.
  const TFloat m = std::ceil(value);
  if (!(m >= 1)) {
    error = "Element count must be at least 1.";
    return nullptr;
  }
  if (m > MaxSurfaceMeshElements) {
    error = SurfaceMeshLimitError();
    return nullptr;
  }
  if (unit != smuTriangle && unit != smuQuad) {
    error = "Mesh unit not supported by zero curvature mesh " + Quoted(MeshUnit) + ".";
    return nullptr;
  }
  // A curved side of length 0 is a point: with triangles it takes one division fewer.
  auto count = [&](int side) { return unit == smuTriangle && L[side] == 0 ? m - 1 : m; };
  std::string d[4];
  // Sides 2 and 4 are the curved ones here. With m = 12 the divisions are 1, 12, 1, 12; with
  // triangles and a second side of length 0 they become 1, 11, 1, 12. Direction 2 swaps the pairs.
  if (direction == 1) {
    d[0] = d[2] = "1";
    d[1] = IntText(count(1));
    d[3] = IntText(count(3));
  } else if (direction == 2) {
    d[0] = IntText(count(0));
    d[2] = IntText(count(2));
    d[1] = d[3] = "1";
  } else {
    error = "Zero curvature error.";
    return nullptr;
  }
  return CreateMeshOnSurface(surface, ElementType, MeshUnit, d[0], d[1], d[2], d[3], "1", "1", "1", "1", error);
}

TBaseSurfaceBoundaryElements* TBoundaryModel::CreateSurfaceMesh(
    const std::string& TargetName, const std::string& ElementType, const std::string& MeshUnit,
    const std::string& sd1, const std::string& sd2, const std::string& sd3, const std::string& sd4,
    const std::string& sr1, const std::string& sr2, const std::string& sr3, const std::string& sr4,
    std::string& error) {
  error.clear();
  if (!CheckGeometryAssociated(error)) return nullptr;
  // Gives null also when the name belongs to an object that is not a surface, so the same message
  // covers both cases.
  TBaseSurface* surface = FindSurface(TargetName);
  if (!surface) {
    error = SurfaceNotFoundError(TargetName);
    return nullptr;
  }
  return CreateMeshOnSurface(surface, ElementType, MeshUnit, sd1, sd2, sd3, sd4, sr1, sr2, sr3, sr4, error);
}

TBaseSurfaceBoundaryElements* TBoundaryModel::CreateUniformSurfaceMesh(const std::string& TargetName,
                                                                       const std::string& ElementType,
                                                                       const std::string& MeshUnit,
                                                                       const std::string& elemcount,
                                                                       std::string& error) {
  error.clear();
  if (!CheckGeometryAssociated(error)) return nullptr;
  TBaseSurface* surface = FindSurface(TargetName);
  if (!surface) {
    error = SurfaceNotFoundError(TargetName);
    return nullptr;
  }
  return CreateUniformMeshOnSurface(surface, ElementType, MeshUnit, elemcount, error);
}

int TBoundaryModel::GeometrySurfaces(TGeomObjectArray& surfaces, std::string& error) const {
  surfaces.clear();
  // Uses fGeometry without a test, so callers ask CheckGeometryAssociated first. The result holds
  // all surfaces, and the callers pick the selected ones themselves.
  fGeometry->GetBasicObjects(TGeomBasic::gbSurface, surfaces);
  if (surfaces.empty()) error = "No object selected.";
  return int(surfaces.size());
}

int TBoundaryModel::CreateSelectedSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                              const std::string& sd1, const std::string& sd2, const std::string& sd3,
                                              const std::string& sd4, const std::string& sr1, const std::string& sr2,
                                              const std::string& sr3, const std::string& sr4, std::string& error) {
  error.clear();
  // Emptied at the start, so that the list afterwards speaks of the latest command only, even when
  // that command stops early.
  fUnmeshed.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  TGeomObjectArray surfaces;
  if (GeometrySurfaces(surfaces, error) == 0) return 0;
  int count = 0;
  for (TGeomObject* o : surfaces) {
    if (!o->Selected()) continue;
    std::string message;
    // The message is added to error after a success too, because a mesh that replaced another
    // carries a notice.
    if (CreateMeshOnSurface(static_cast<TBaseSurface*>(o), ElementType, MeshUnit, sd1, sd2, sd3, sd4, sr1, sr2, sr3,
                            sr4, message))
      ++count;
    else
      NoteUnmeshed(*o, message);
    // Deselected whether or not the mesh was made; the surfaces that failed are found in
    // fUnmeshed.
    o->SetSelected(false);
    AppendLine(error, message);
  }
  return count;
}

int TBoundaryModel::CreateSelectedSurfaceUniformMesh(const std::string& ElementType, const std::string& MeshUnit,
                                                     const std::string& totalelementcount, std::string& error) {
  error.clear();
  fUnmeshed.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  TGeomObjectArray surfaces;
  if (GeometrySurfaces(surfaces, error) == 0) return 0;
  TFloat value = 0;
  if (!CountValue(Translator(), totalelementcount, value, error)) return 0;
  // Rounded to the nearest whole number here, as the shares below are rounded up again one by one.
  const TFloat N = std::nearbyint(value);
  TFloat S = 0;
  for (TGeomObject* o : surfaces)
    if (o->Selected()) S += static_cast<TBaseSurface*>(o)->SurfaceArea();
  // Also true when no surface is selected, since the sum then has no terms. It guards the division
  // in the loop below.
  if (S == 0) {
    error = "Zero surface area.";
    return 0;
  }
  int count = 0;
  for (TGeomObject* o : surfaces) {
    if (!o->Selected()) continue;
    auto* surface = static_cast<TBaseSurface*>(o);
    // Each surface gets elements in proportion to its area. Three equal surfaces and N = 100 give
    // 33.3 each, rounded up to 34, so 102 are asked for in all.
    const TFloat share = std::ceil(N * surface->SurfaceArea() / S);
    std::string message;
    bool made = false;
    // Catches a share of 0 from a surface without area, a negative count and NaN before the value
    // is turned into text.
    if (!(share >= 1))
      message = "Element count must be at least 1.";
    else if (share > MaxSurfaceMeshElements)
      message = SurfaceMeshLimitError();
    else if (CreateUniformMeshOnSurface(surface, ElementType, MeshUnit, IntText(share), message)) {
      ++count;
      made = true;
    }
    if (!made) NoteUnmeshed(*o, message);
    o->SetSelected(false);
    AppendLine(error, message);
  }
  return count;
}

int TBoundaryModel::CreateSelectedSurfaceZeroCurvatureMesh(const std::string& ElementType,
                                                           const std::string& MeshUnit,
                                                           const std::string& curveelementcount, std::string& error) {
  error.clear();
  fUnmeshed.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  TGeomObjectArray surfaces;
  if (GeometrySurfaces(surfaces, error) == 0) return 0;
  TFloat value = 0;
  // Evaluated here only so that a faulty formula is refused once, before any surface is touched.
  // Each surface later gets the formula itself and not this value.
  if (!CountValue(Translator(), curveelementcount, value, error)) return 0;
  TFloat sum = 0;
  TGeomObjectArray straight;
  for (TGeomObject* o : surfaces) {
    if (!o->Selected()) continue;
    auto* s = static_cast<TBaseSurface*>(o);
    int direction = 0;
    // A surface left out here or by the next test stays selected, as the loop that deselects runs
    // over the straight ones only.
    if (std::string fault; !SurfacesEvaluated(fault, [&] { direction = s->ZeroCurvatureDirection(); })) {
      AppendLine(error, fault);
      NoteUnmeshed(*o, fault);
      continue;
    }
    if (direction == 0) {
      error += "Surface have no zero curvature " + s->Name() + "\r";
      NoteUnmeshed(*o, "It has no straight direction.");
      continue;
    }
    // The mean length of the curved sides. The sum is only tested against zero; the element count
    // is not shared out by length but given in full to each surface.
    sum += direction == 1 ? (s->Length2() + s->Length4()) / 2 : (s->Length1() + s->Length3()) / 2;
    straight.push_back(o);
  }
  if (sum == 0) {
    error = "Zero line length.";
    return 0;
  }
  int count = 0;
  for (TGeomObject* o : straight) {
    std::string message;
    if (CreateZeroCurvatureMeshOnSurface(static_cast<TBaseSurface*>(o), ElementType, MeshUnit, curveelementcount,
                                         message))
      ++count;
    else
      NoteUnmeshed(*o, message);
    o->SetSelected(false);
    AppendLine(error, message);
  }
  return count;
}

// Adds one line to fUnmeshed for a face that stayed without a mesh. For a face "F1" and the
// message "\rToo\rmany" the line is "F1: Too many"; with an empty message it is just the name. The
// argument must be a surface, since it is cast without a check.
void TBoundaryModel::NoteUnmeshed(const TGeomObject& surface, const std::string& message) {
  // A surface of no area (an axis, a pole) bounds nothing: without a mesh nothing is missing.
  if (static_cast<const TBaseSurface&>(surface).SurfaceArea() == 0) return;
  // The model's messages start with a line break when they continue an earlier one.
  std::string why = message;
  while (!why.empty() && (why.front() == '\r' || why.front() == '\n')) why.erase(0, 1);
  // Breaks inside the message become spaces, so that each entry stays on one line.
  for (char& c : why)
    if (c == '\r' || c == '\n') c = ' ';
  fUnmeshed.push_back(surface.Name() + (why.empty() ? std::string() : ": " + why));
}

int TBoundaryModel::SelectSurfacesOfSelectedSolids() {
  // Deselects the mesh sets, not the surfaces of the geometry; surfaces selected before keep their
  // selection.
  SelectAllBasics(bbSurfaceBoundary, false);
  return SelectSurfacesOfSolids();
}

int TBoundaryModel::SelectSurfacesOfSolids() {
  int n = 0;
  TGeomObjectArray solids;
  fGeometry->GetBasicObjects(TGeomBasic::gbSolid, solids);
  for (TGeomObject* o : solids) {
    if (!o->Selected()) continue;
    auto* solid = static_cast<TBaseSolid*>(o);
    // The selection moves from the solid to its faces, since the mesh commands look only at
    // selected surfaces.
    solid->SelectSurfaces(true);
    solid->SetSelected(false);
    // A face shared by two selected solids is counted twice, so the result may exceed the number
    // of surfaces selected.
    n += solid->SurfaceNumber();
  }
  return n;
}

int TBoundaryModel::CreateSelectedSolidsSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                                    const std::string& sd1, const std::string& sd2,
                                                    const std::string& sd3, const std::string& sd4,
                                                    const std::string& sr1, const std::string& sr2,
                                                    const std::string& sr3, const std::string& sr4,
                                                    std::string& error) {
  error.clear();
  fUnmeshed.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  TGeomObjectArray solids;
  // Covers a geometry that has no solid at all. Solids of which none is selected are caught later,
  // when no surface turns out to be selected.
  if (fGeometry->GetBasicObjects(TGeomBasic::gbSolid, solids) == 0) {
    error = "No Solid selected.";
    return 0;
  }
  return MeshSurfacesOfSelectedSolids(false, error, [&](std::string& e) {
    return CreateSelectedSurfaceMesh(ElementType, MeshUnit, sd1, sd2, sd3, sd4, sr1, sr2, sr3, sr4, e);
  });
}

// Shared frame of the commands on solids: remember the selection, pass it from the solids to their
// faces, run mesh, and put the selection back if no mesh was made. The mesh function works on the
// selected surfaces and returns how many it meshed.
int TBoundaryModel::MeshSurfacesOfSelectedSolids(bool deselectSets, std::string& error,
                                                 const std::function<int(std::string&)>& mesh) {
  // A command that meshes nothing hands back the selection it took, so that the user can try
  // another count or other divisions on the same solids.
  TGeomObjectArray objects;
  fGeometry->GetBasicObjects(TGeomBasic::gbBase, objects);
  std::vector<bool> selected;
  // Kept by position, so selected[i] belongs to objects[i]. Only geometry objects are remembered;
  // mesh sets deselected just below are not selected again.
  for (const TGeomObject* o : objects) selected.push_back(o->Selected());
  const auto restore = [&] {
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->SetSelected(selected[i]);
  };
  if (deselectSets) SelectAllBasics(bbSurfaceBoundary, false);
  // Surfaces the user had selected by themselves stay selected and are meshed along with the faces
  // of the solids.
  SelectSurfacesOfSolids();
  TGeomObjectArray surfaces;
  fGeometry->GetBasicObjects(TGeomBasic::gbSurface, surfaces);
  if (std::none_of(surfaces.begin(), surfaces.end(), [](const TGeomObject* o) { return o->Selected(); })) {
    // Else the command would blame the area or the length of nothing.
    error = "No Solid selected.";
    restore();
    return 0;
  }
  const int n = mesh(error);
  // After even one mesh the selection is not put back, since the meshed surfaces have been dealt
  // with.
  if (n == 0) restore();
  return n;
}

int TBoundaryModel::CreateSelectedSolidsUniformSurfaceMesh(const std::string& ElementType,
                                                           const std::string& MeshUnit,
                                                           const std::string& totalelementcount, std::string& error) {
  error.clear();
  fUnmeshed.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  // A count that makes no element is refused before the solids' selection is handed to their
  // surfaces, so that the user can try another count on the same solids.
  TFloat value = 0;
  if (!CountValue(Translator(), totalelementcount, value, error)) return 0;
  const TFloat N = std::nearbyint(value);
  // The rounding before decides here: 0.4 becomes 0 and is refused, 0.6 becomes 1 and passes. NaN
  // fails the comparison too.
  if (!(N >= 1)) {
    error = "Element count must be at least 1.";
    return 0;
  }
  return MeshSurfacesOfSelectedSolids(
      true, error, [&](std::string& e) { return MeshSelectedSurfacesUniformly(ElementType, MeshUnit, N, e); });
}

// Meshes the selected surfaces together, with divisions worked out for all of them at once, so
// that neighbours agree on their common lines. CreateSelectedSurfaceUniformMesh, in contrast,
// gives each surface a share of its own without regard to its neighbours. N must be at least 1,
// which the caller has tested.
int TBoundaryModel::MeshSelectedSurfacesUniformly(const std::string& ElementType, const std::string& MeshUnit,
                                                  TFloat N, std::string& error) {
  TGeomObjectArray all;
  if (GeometrySurfaces(all, error) == 0) return 0;
  TSurfaceArray surfaces;
  TFloat S = 0;
  for (TGeomObject* o : all)
    if (o->Selected()) {
      surfaces.push_back(static_cast<TBaseSurface*>(o));
      S += surfaces.back()->SurfaceArea();
    }
  if (S == 0) {
    error = "Zero surface area.";
    return 0;
  }
  // The surfaces of a solid meet along their lines: each line is divided once for all the
  // surfaces it bounds (with the element side a grid of N elements over the whole area would
  // have), so that their meshes share its nodes.
  const TSurfaceMeshUnit unit = SurfaceMeshUnitOfText(MeshUnit);
  // With S = 200 and N = 50 the step is 2 for quads: 50 cells of area 4. For triangles it is about
  // 2.83: 25 cells of area 8, each cut into two triangles.
  const TFloat step = std::sqrt(S / N) * (unit == smuTriangle ? std::sqrt(2.0) : 1.0);
  std::vector<TSurfaceDivisions> divisions;
  // One call covers all surfaces, so a fault on a single face refuses the whole command before any
  // mesh is changed.
  if (!SurfacesEvaluated(error, [&] { divisions = SharedLineDivisions(surfaces, step); })) return 0;
  int count = 0;
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    TBaseSurface* surface = surfaces[i];
    // The divisions come in the order of the surfaces. Opposite sides get the same number below,
    // so each mesh is a regular grid.
    const TSurfaceDivisions& d = divisions[i];
    std::string message;
    bool made = false;
    if (unit != smuTriangle && unit != smuQuad)
      message = "Mesh unit not supported by uniform mesh " + Quoted(MeshUnit) + ".";
    else if (surface->SurfaceArea() == 0)
      made = true;  // a face of no area (an axis, a pole) bounds nothing: there is nothing to mesh
    else if (CreateMeshOnSurface(surface, ElementType, MeshUnit, IntText(d.Along1), IntText(d.Along2),
                                 IntText(d.Along1), IntText(d.Along2), "1", "1", "1", "1", message)) {
      ++count;
      made = true;
    }
    // A face without area counts as done but not as a mesh: it is neither in the result nor in the
    // list of unmeshed faces.
    if (!made) NoteUnmeshed(*surface, message);
    surface->SetSelected(false);
    AppendLine(error, message);
  }
  return count;
}

int TBoundaryModel::CreateSelectedSolidsZeroCurvatureSurfaceMesh(const std::string& ElementType,
                                                                 const std::string& MeshUnit,
                                                                 const std::string& curveelementcount,
                                                                 std::string& error) {
  error.clear();
  fUnmeshed.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  return MeshSurfacesOfSelectedSolids(true, error, [&](std::string& e) {
    return CreateSelectedSurfaceZeroCurvatureMesh(ElementType, MeshUnit, curveelementcount, e);
  });
}

// ---------------------------------------------------------------------------------------------
// Refreshing, removing and refining

bool TBoundaryModel::RefreshSurfaceBoundary(TBaseSurface* surface, std::string& error) {
  error.clear();
  // A null surface is allowed. No set is found for it, and the message then speaks of "NONE".
  const std::string name = surface ? surface->Name() : "NONE";
  TBaseSurfaceBoundaryElements* set = FindSurfaceBoundary(surface);
  if (!set) {
    error = BoundaryForSurfaceNotFoundError(name);
    return false;
  }
  const bool ok = RefreshedWithConditions(*set, error);
  if (ok) WeldSolidMeshes(surface);
  set->Show();
  return ok;
}

bool TBoundaryModel::RemoveSurfaceBoundary(TBaseSurface* surface, std::string& error) {
  error.clear();
  const std::string name = surface ? surface->Name() : "NONE";
  TBaseSurfaceBoundaryElements* set = FindSurfaceBoundary(surface);
  if (!set) {
    error = BoundaryForSurfaceNotFoundError(name);
    return false;
  }
  std::string ignored;
  // The set comes from fBoundaries itself, so the removal finds it and leaves no text worth
  // passing on.
  return RemoveBoundary(set, ignored);
}

// Runs one operation on each selected surface and returns how often it succeeded. Messages are
// kept only for failures. The surface is deselected in either case, whereas ForSelectedBoundaries
// leaves refused sets selected; an empty selection gives 0 without an error.
int TBoundaryModel::ForSelectedSurfaces(const std::function<bool(TBaseSurface*, std::string&)>& operation,
                                        std::string& error) {
  error.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  TGeomObjectArray surfaces;
  fGeometry->GetBasicObjects(TGeomBasic::gbSurface, surfaces);
  int count = 0;
  for (TGeomObject* o : surfaces) {
    if (!o->Selected()) continue;
    std::string message;
    if (operation(static_cast<TBaseSurface*>(o), message))
      ++count;
    else
      AppendLine(error, message);
    o->SetSelected(false);
  }
  return count;
}

int TBoundaryModel::RefreshSelectedSurfaceMesh(std::string& error) {
  fRefreshFaceFaults.clear();
  return ForSelectedSurfaces([this](TBaseSurface* s, std::string& e) { return RefreshSurfaceBoundary(s, e); }, error);
}

int TBoundaryModel::RemoveSelectedSurfaceMesh(std::string& error) {
  return ForSelectedSurfaces([this](TBaseSurface* s, std::string& e) { return RemoveSurfaceBoundary(s, e); }, error);
}

void TBoundaryModel::SelectMeshedSurfaces() {
  // A surface left without a mesh has none to refresh or remove: it is no failure of "all".
  TGeomObjectArray surfaces;
  fGeometry->GetBasicObjects(TGeomBasic::gbSurface, surfaces);
  // Writes the selection of every surface both ways, so whatever was selected before is replaced.
  // The callers have made sure that a geometry is assigned.
  for (TGeomObject* o : surfaces) o->SetSelected(FindSurfaceBoundary(static_cast<TBaseSurface*>(o)) != nullptr);
}

int TBoundaryModel::RefreshAllSurfaceMesh(std::string& error) {
  error.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  // Takes the place of the user's selection, which is not restored: the command that follows
  // deselects each surface it handles.
  SelectMeshedSurfaces();
  return RefreshSelectedSurfaceMesh(error);
}

int TBoundaryModel::RemoveAllSurfaceMesh(std::string& error) {
  error.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  SelectMeshedSurfaces();
  return RemoveSelectedSurfaceMesh(error);
}

int TBoundaryModel::RemoveDisconnectedSurfaceMesh(std::string& error) {
  error.clear();
  if (!CheckGeometryAssociated(error)) return 0;
  SelectAllBasics(bbBase, false);
  // Selects the surface sets without a target and leaves the others deselected. Point and line
  // sets stay out of it, as the line above has deselected them.
  SelectConnectedBasics(bbSurfaceBoundary, false, true);
  // None disconnected is no selection the user forgot.
  if (SelectedObjectsNumber(bbBase) == 0) return 0;
  return RemoveSelectedBoundaries(error);
}

int TBoundaryModel::RefreshSelectedBoundaries(std::string& error) {
  fRefreshFaceFaults.clear();
  // Goes forwards, since a refresh removes no set. A set whose face or condition fails stays
  // selected, so the same command can be repeated on just those.
  return ForSelectedBoundaries(
      false, [this](TBaseBoundaryElements& b, std::string& e) { return RefreshBoundary(&b, e); }, error);
}

int TBoundaryModel::RemoveSelectedBoundaries(std::string& error) {
  // The sets are freed one after another. ForSelectedBoundaries works on a copy of the list and
  // looks a set up by address before using it again, which makes this possible.
  return ForSelectedBoundaries(
      true, [this](TBaseBoundaryElements& b, std::string& e) { return RemoveBoundary(&b, e); }, error);
}

int TBoundaryModel::IncreaseSelectedSurfaceMesh(TFloat ratio, std::string& error) {
  // A refused set keeps its mesh and stays selected, so another ratio can be tried on the same
  // sets.
  return ForSelectedBoundaries(
      true, [this, ratio](TBaseBoundaryElements& b, std::string& e) { return IncreaseBoundary(&b, ratio, e); }, error);
}

// ---------------------------------------------------------------------------------------------
// The manager

int TBoundaryManager::GetSurfaceData(TVectorMatrix& nodes, TVectorMatrix& normals, TVectorMatrix& tangents1,
                                     TVectorMatrix& tangents2, TIntMatrixArray& elements) const {
  // The five arrays run in parallel, one entry per surface set, and are emptied together so that
  // their indexes match. Since other sets are skipped, an index here is not a position in
  // fBoundaries.
  nodes.clear();
  normals.clear();
  tangents1.clear();
  tangents2.clear();
  elements.clear();
  for (TBaseBoundaryElements* b : fBoundaries) {
    auto* s = AsClass<TBaseSurfaceBoundaryElements>(b);
    if (!s) continue;
    nodes.push_back(s->GlobalGeomNodes());
    normals.push_back(s->GlobalGeomNormals());
    // The entry is added first and then filled in place, which saves copying a whole matrix of
    // tangents.
    tangents1.emplace_back();
    s->GetGlobalPlotTangents1(tangents1.back());
    tangents2.emplace_back();
    s->GetGlobalPlotTangents2(tangents2.back());
    elements.push_back(s->ENNums());
  }
  return int(nodes.size());
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBoundaryModel)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TBoundaryManager)
VELTRA_END_CLASS

void RegisterBoundaryModelClasses() {
  RegisterBoundaryClasses();
  RegisterModelClasses();
  // Looks for the class first, so that a repeated call does not register the model twice.
  if (!FindModelClass(TBoundaryModel::StaticClass()->ClassName))
    ClassAssembly().RegisterClass(TBoundaryModel::StaticClass());
}

void UnregisterBoundaryModelClasses() {
  // Takes back only the model class; the boundary and general model classes registered alongside
  // it stay. If the factory does not exist, there is nothing to undo.
  if (TClassFactory* f = ClassAssembly().FindFactory(TBaseModel::StaticClass()))
    f->UnRegisterClass(TBoundaryModel::StaticClass());
}

}  // namespace veltra

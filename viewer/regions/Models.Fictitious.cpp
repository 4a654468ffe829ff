/*
 * Keeps the fictitious regions of a problem in one ordered list and ties them to solids of an
 * associated geometry. A region enters through ReadObjects or CreateFCR, and both link it to the
 * list and the geometry before appending it; on removal it leaves the list first and is freed
 * afterwards. WriteObjects and MergeAndRemoveConnections stamp the geometry's identity on the
 * attached regions, and RestoreConnections later judges that stamp when it looks for the solids
 * again. The operations on selected solids share ForSelectedSolids, which hands each solid to an
 * action, sums the counts and gathers the messages. SetGeometry has to come before them, or they
 * stop with the NoGeometry text.
 */
#include "Models.Fictitious.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Analytics.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "FCR.Assembly.h"
#include "FCR.ClassLibrary.h"
#include "Geometry.h"
#include "Geometry.Solids.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "Models.Connections.h"
#include "Models.Geometry.h"
#include "ObjectIDs.h"
#include "ObjectNames.h"
#include "RunTimeErrors.h"
#include "Selection.h"
#include "TextUtils.h"

namespace veltra {

namespace {

constexpr const char* NoGeometry = "No Geometry associated";
constexpr const char* FictitiousBasicNames[] = {"BASE", "FCR"};

// Copies the pointers, not the regions. DestroyAllObjects relies on this to clear its own list and
// still reach the regions it has to free.
TObjectArray AsObjectArray(const TRegionArray& regions) { return TObjectArray(regions.begin(), regions.end()); }

// Nil fails; a region without a target fails when one is needed. The error text is only set.
bool ValidateRegion(TFictitiousRegion* region, std::string& error, bool needTarget) {
  if (!region) {
    error = "Fictitious Region object is not assigned ";
    return false;
  }
  if (needTarget && !region->Target()) {
    error = "Target object is not assigned for Fictitious Region object " + region->Name();
    return false;
  }
  return true;
}

// The signature fits TRegionAction, so ForRegionsOfSolid takes this function directly. Nothing is
// refreshed or shown when the region is nil or has no target.
bool RefreshRegion(TFictitiousRegion* region, std::string& error) {
  if (!ValidateRegion(region, error, true)) return false;
  region->Refresh();
  region->Show();
  return true;
}

// An empty message adds nothing, so steps that went well leave no blank lines in the gathered
// text.
void AppendLine(std::string& error, const std::string& message) {
  if (!message.empty()) error += message + CR;
}

}  // namespace

void ShowRegionFocus(TObject* theobject, bool visualize) {
  // An object of another class is passed over without an error.
  if (auto* region = AsClass<TFictitiousRegion>(theobject)) region->SetFocused(visualize);
}

// --- the model protocol ---

TFictitiousModel::~TFictitiousModel() { TFictitiousRegion::IDCounter().Release(this); }

void TFictitiousModel::ResetIDCounters() { UpdateIDCounters(); }

void TFictitiousModel::UpdateIDCounters() {
  TObjectIDCounter& ids = TFictitiousRegion::IDCounter();
  // The lambda holds a pointer to this model and reads fRegions anew at each call, so the
  // registration must not outlive the model; the destructor and ReleaseIDCounters both end it.
  ids.Hold(this, [this] { return TFictitiousRegion::LargestID(fRegions); });
  ids.Recount();
}

void TFictitiousModel::ReleaseIDCounters() {
  TFictitiousRegion::IDCounter().Release(this);
  // Recounting after the release leaves this model's regions out of the new count; in the other
  // order they would still take part.
  TFictitiousRegion::IDCounter().Recount();
}

bool TFictitiousModel::ReadObjects(TUntypedDataIO& untyped) {
  TObjectArray read;
  const bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindRegionClass, true, read);
  bool kinds = true;
  for (TObject* o : read)
    if (o && !AsClass<TFictitiousRegion>(o)) kinds = false;
  // The casts in these lambdas are unchecked. They rely on kinds, which is why shared IDs are
  // looked for only once the loop above has found no object of another class.
  const std::string shared =
      ok && kinds ? SharedObjectIDError(
                        read, [](const TObject& o) { return static_cast<const TFictitiousRegion&>(o).ID(); },
                        [](const TObject& o) { return static_cast<const TFictitiousRegion&>(o).Name(); })
                  : std::string();
  if (!shared.empty()) untyped.FailRead(shared);
  // All or nothing: one fault frees the whole batch before fRegions is touched, so a failed read
  // leaves the regions the model already held in place.
  if (!ok || !kinds || !shared.empty()) {
    std::string ignored;
    FreeObjectArray(read, ignored);
    return false;
  }
  // An older release took any name: a region whose name the rule refuses gets the nearest free one.
  std::vector<TFictitiousRegion*> regions;
  std::vector<std::string> stored;
  for (TObject* o : read)
    if (o) {
      regions.push_back(static_cast<TFictitiousRegion*>(o));
      stored.push_back(regions.back()->Name());
    }
  TObjectNameRepair names;
  // The names already in the model are entered first, so that the repair of the read names counts
  // them as used.
  for (const TFictitiousRegion* r : fRegions) names.Take(r->Name());
  const std::vector<std::string> given =
      RepairReadNames(untyped, names, std::vector<const TObject*>(regions.begin(), regions.end()), stored,
                      [](std::size_t) { return "FictitiousRegion"; });
  for (std::size_t i = 0; i < regions.size(); ++i) {
    // regions, stored and given run in parallel by index; nil objects were left out of the first
    // two together, so index i means the same region in each.
    if (given[i] != stored[i]) regions[i]->SetStoredName(given[i]);
    LinkRegion(regions[i]);
    fRegions.push_back(regions[i]);
  }
  return true;
}

void TFictitiousModel::LinkRegion(TFictitiousRegion* region) {
  region->SetModelRegions(&fRegions);
  // The target is found again by ID and name among the geometry's objects when the file is opened.
  region->SetTargetHeld([this](const TObject* solid) {
    // fGeometry is looked at when the question is asked, so a geometry associated after the
    // linking counts, and without one the answer is false. Only addresses are compared; the solid
    // itself is not read.
    return fGeometry && std::find(fGeometry->Objects().begin(), fGeometry->Objects().end(), solid) !=
                            fGeometry->Objects().end();
  });
}

bool TFictitiousModel::WriteObjects(TUntypedDataIO& untyped) {
  // A region its target has moved or reshaped since it was placed (a geometry edit, then Refresh) may
  // make what the reader refuses: the save fails naming it, and the previous file stays.
  for (const TFictitiousRegion* r : fRegions)
    if (const std::string fault = r->PlacementFault(); !fault.empty()) {
      untyped.NoteReadError("The region " + Quoted(r->Name()) + " cannot be saved: " + fault + ".");
      return false;
    }
  // Stamped after the check of the whole list, so a refused save leaves the stored identities as
  // they were.
  StampTargets();
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, AsObjectArray(fRegions), true, nullptr);
}

void TFictitiousModel::StampTargets() {
  if (!fGeometry) return;
  // A region without a target keeps the identity it stored earlier, which RestoreConnections still
  // needs to judge its link. When IdentityGivenAtRead holds, an empty text is stored instead of
  // the identity.
  for (TFictitiousRegion* r : fRegions)
    if (r->Target()) r->SetStoredTargetGeometry(fGeometry->IdentityGivenAtRead() ? std::string() : fGeometry->Identity());
}

TObjectArray TFictitiousModel::GetBasicModelObjects() { return AsObjectArray(fRegions); }

std::string TFictitiousModel::Statistics() {
  int count = 0, selected = 0, t = 0, e = 0, u = 0;
  for (TFictitiousRegion* r : fRegions) {
    if (!AsClass<TFCR>(r)) continue;
    ++count;
    if (r->Selected()) ++selected;
    // The three numbers are taken as last indices counted from zero: a region whose TN() is 2 adds
    // 3 to the temperature total.
    t += r->TN() + 1;
    e += r->EN() + 1;
    u += r->UN() + 1;
  }
  return inherited::Statistics() + CR + CR + std::string(FictitiousBasicNames[fbFCR]) + " count: " + std::to_string(count) +
         " (selected:" + std::to_string(selected) + ")" + CR + "Temperature basis:     " + std::to_string(t) + CR +
         "Electromagnetic basis: " + std::to_string(e) + CR + "Elasticity basis:      " + std::to_string(u);
}

void TFictitiousModel::SelectAllBasicObjects(bool selected) {
  for (TFictitiousRegion* r : fRegions) r->SetSelected(selected);
}

bool TFictitiousModel::DestroyAllObjects(std::string& error) {
  // The list is emptied before the regions are freed, so fRegions holds no dangling pointer while
  // the freeing runs or after it fails.
  TObjectArray objects = AsObjectArray(fRegions);
  fRegions.clear();
  return FreeObjectArray(objects, error);
}

bool TFictitiousModel::MergeAndRemoveConnections(std::string& error) {
  error.clear();
  // Must precede the loop: StampTargets skips regions without a target, so a region that had
  // already let go of its solid would miss the identity of its geometry.
  StampTargets();
  for (TFictitiousRegion* r : fRegions) r->MergeAndRemoveTarget();
  return true;
}

bool TFictitiousModel::NeedRestoreConnections() {
  return std::any_of(fRegions.begin(), fRegions.end(), [](TFictitiousRegion* r) { return r->NeedRestoreTarget(); });
}

bool TFictitiousModel::RestoreConnections(bool /*trylater*/, std::string& error) {
  if (!fGeometry) {
    error = NoGeometry;
    return false;
  }
  // The match is judged inside the loop because each region carries its own stored identity; the
  // other inputs come from fGeometry. A region that finds no solid does not end the walk, so one
  // call attaches what it can and names the rest in error.
  bool result = true;
  for (TFictitiousRegion* r : fRegions) {
    // A target follows its ID alone only into the geometry that gave it (Geometry.h).
    const TLinkMatch match =
        JudgedLinkMatch(r->StoredTargetGeometry(), fGeometry->Identity(), fGeometry->StandsInForMissingFile(),
                        fGeometry->EarlierLinkMatch(), fGeometry->LinksInOwnFile(), fGeometry->IdentityGivenAtRead());
    const bool own = fGeometry->LinksInOwnFile() && !fGeometry->StandsInForMissingFile();
    if (!r->RestoreTarget(fGeometry->Objects(), match, own)) {
      result = false;
      error += "Connection not found for " + r->Name() + CR;
    }
  }
  return result;
}

TStringArray TFictitiousModel::UnconnectedObjectNames() const {
  TStringArray names;
  for (const TFictitiousRegion* r : fRegions)
    if (r->NeedRestoreTarget()) names.push_back(r->Name());
  return names;
}

TVisualizeProcedure TFictitiousModel::GetBasicObjectVisualization() const { return ShowRegionFocus; }

void TFictitiousModel::Plot() {
  for (TFictitiousRegion* r : fRegions) r->Plot();
}

void TFictitiousModel::PlotAfterAll() {
  for (TFictitiousRegion* r : fRegions)
    if (r->Focused()) r->PlotFocused();
}

TBoundingBox TFictitiousModel::CalculateBoundingBox() {
  // A model without regions returns this undefined box unchanged.
  TBoundingBox box = UndefinedBoundingBox;
  for (TFictitiousRegion* r : fRegions) box = UniteBoundingBoxes(box, r->CalculateBoundingBox());
  return box;
}

// --- operations ---

bool TFictitiousModel::CheckGeometryAssociated(std::string& error) const {
  if (fGeometry) return true;
  error = NoGeometry;
  return false;
}

TBaseSolid* TFictitiousModel::FindSolid(const std::string& SolidName) const {
  if (!fGeometry) return nullptr;
  return AsClass<TBaseSolid>(fGeometry->FindObjectByName(SolidName));
}

std::string TFictitiousModel::SolidNotFoundError(const std::string& SolidName) {
  return "Target " + SolidName + " (" + GeomBasicNames[std::size_t(TGeomBasic::gbSolid)] + ") not found.";
}

int TFictitiousModel::GetRegionsForSolid(const TBaseSolid* solid, TRegionArray& items) const {
  items.clear();
  // A null solid matches the regions that have no target, so a caller that means a real solid must
  // check the pointer first.
  for (TFictitiousRegion* r : fRegions)
    if (r->Target() == solid) items.push_back(r);
  return int(items.size());
}

int TFictitiousModel::GetBasicObjects(TFictitiousBasic basic, TRegionArray& items) const {
  items.clear();
  // fbFCR narrows the list to TFCR and the classes derived from it; another value takes the common
  // base class and so yields every region.
  const TClass kind = basic == fbFCR ? TFCR::StaticClass() : TFictitiousRegion::StaticClass();
  for (TFictitiousRegion* r : fRegions)
    if (r->InheritsFrom(kind)) items.push_back(r);
  return int(items.size());
}

TFictitiousRegion* TFictitiousModel::CreateFCR(TBaseSolid* TargetSolid, TRegionClass FCRClass,
                                               const std::string& aName, const TStringVector& sp0,
                                               const TStringVector& sr, std::string& error) {
  error.clear();
  error = ObjectNameRefusal(aName, "region", [this](const std::string& name) { return IndexOfRegion(name) >= 0; });
  if (!error.empty()) return nullptr;
  // Owns a translator only when the model has none and one is made here. It then frees it on each
  // way out, while the model's own translator is borrowed and left alone.
  std::unique_ptr<TTranslator, void (*)(TTranslator*)> own(nullptr, [](TTranslator* t) { Free(t); });
  TTranslator* translator = Translator();
  if (!translator) {
    own.reset(NewObject<TTranslator>());
    translator = own.get();
  }
  // Both vectors are checked before either is calculated. A calculation can still throw, and the
  // text of that exception then becomes the error.
  if (translator->FindError(sp0, error) || translator->FindError(sr, error)) return nullptr;
  TVector center{}, rotation{};
  try {
    center = translator->CalculateValue(sp0);
    rotation = translator->CalculateValue(sr);
  } catch (...) {
    error = CaughtExceptionMessage();
    return nullptr;
  }
  if (!FCRClass || !FCRClass->InheritsFrom(TFictitiousRegion::StaticClass())) return nullptr;
  // NewBare makes the object and Create fills it. Until push_back below, the region belongs to
  // this function, so a failing exit after this point has to free it.
  auto* region = AsClass<TFictitiousRegion>(FCRClass->NewBare());
  if (!region) return nullptr;
  try {
    region->Create(center, rotation, TargetSolid);
  } catch (...) {
    error = CaughtExceptionMessage();
    Free(region);
    return nullptr;
  }
  // A region no file could hold is not made: the save would write what the reader refuses.
  if (const std::string fault = region->PlacementFault(); !fault.empty()) {
    error = region->TypeName() + " not created: " + fault + ".";
    Free(region);
    return nullptr;
  }
  LinkRegion(region);
  region->SetName(aName);
  fRegions.push_back(region);
  return region;
}

TFictitiousRegion* TFictitiousModel::CreateFCR(const std::string& TargetSolid, const std::string& FCRClass,
                                               const std::string& aName, const TStringVector& sp0,
                                               const TStringVector& sr, std::string& error) {
  error.clear();
  // Geometry, solid and class are looked up in this order, and error names the first one missing.
  // The region's name and the two vectors are left to the other overload.
  if (!CheckGeometryAssociated(error)) return nullptr;
  TBaseSolid* solid = FindSolid(TargetSolid);
  if (!solid) {
    error = SolidNotFoundError(TargetSolid);
    return nullptr;
  }
  TRegionClass regionclass = RegionLibrary().GetFictitiousRegionClass(FCRClass);
  if (!regionclass) {
    error = "Region Class not found \"" + FCRClass + "\"";
    return nullptr;
  }
  return CreateFCR(solid, regionclass, aName, sp0, sr, error);
}

int TFictitiousModel::IndexOfRegion(const std::string& name) const {
  for (std::size_t i = 0; i < fRegions.size(); ++i)
    if (fRegions[i]->Name() == name) return int(i);
  return -1;
}

int TFictitiousModel::MoveRegion(int index, int delta, std::string& error) {
  error.clear();
  const int count = int(fRegions.size());
  if (index < 0 || index >= count) {
    error = "Region index \"" + std::to_string(index) + "\" out of bounds";
    return -1;
  }
  // In 64 bits so that a huge delta cannot wrap round.
  const int to = int(std::clamp<long long>(static_cast<long long>(index) + delta, 0, count - 1));
  // A move that changes nothing gives -1 with an empty error, for example delta 1 on the last
  // region.
  if (to == index) return -1;
  TFictitiousRegion* region = fRegions[std::size_t(index)];
  fRegions.erase(fRegions.begin() + index);
  // The target is the index in the finished list and needs no correction after the erase. With A,
  // B, C, D, index 1 and delta 5, the target is clamped to 3; erasing B leaves A, C, D, and
  // inserting at 3 gives A, C, D, B.
  fRegions.insert(fRegions.begin() + to, region);
  return to;
}

int TFictitiousModel::ReoderRegion(const std::string& name, int delta, std::string& error) {
  error.clear();
  const int index = IndexOfRegion(name);
  if (index < 0) {
    error = "Region not found \"" + name + "\"";
    return -1;
  }
  return MoveRegion(index, delta, error);
}

bool TFictitiousModel::DeleteRegion(TFictitiousRegion* region, std::string& error) {
  // No target is demanded, so a detached region can be deleted too.
  if (!ValidateRegion(region, error, false)) return false;
  auto it = std::find(fRegions.begin(), fRegions.end(), region);
  if (it == fRegions.end()) return false;
  // Out of the list before it is hidden and freed, so a walk over fRegions cannot meet a dead
  // region. One that is not in the list is refused above and not freed.
  fRegions.erase(it);
  region->Hide();
  Free(region);
  return true;
}

int TFictitiousModel::ForRegionsOfSolid(TBaseSolid* solid, const TRegionAction& action, std::string& error) {
  error.clear();
  TRegionArray items;
  // items is a separate list, which lets the action delete regions from fRegions during the loop
  // below.
  if (GetRegionsForSolid(solid, items) == 0) {
    error = "No Region found for solid " + (solid ? solid->Name() : std::string());
    return 0;
  }
  int count = 0;
  for (TFictitiousRegion* r : items) {
    std::string message;
    if (action(r, message)) ++count;
    AppendLine(error, message);
  }
  return count;
}

int TFictitiousModel::ForSelectedSolids(const TSolidAction& action, std::string& error) {
  error.clear();
  if (!fGeometry) {
    error = NoGeometry;
    return 0;
  }
  TGeomObjectArray solids;
  fGeometry->GetBasicObjects(TGeomBasic::gbSolid, solids);
  int total = 0;
  for (TGeomObject* o : solids) {
    if (!o->Selected()) continue;
    std::string message;
    const int done = action(static_cast<TBaseSolid*>(o), message);
    // The solid is deselected whatever the action returned, so a repeated call does not take it up
    // again unless it is selected anew.
    o->SetSelected(false);
    total += done;
    AppendLine(error, message);
  }
  return total;
}

int TFictitiousModel::RemoveRegionsForSelectedSolids(std::string& error) {
  return ForSelectedSolids(
      [this](TBaseSolid* solid, std::string& message) {
        return ForRegionsOfSolid(
            solid, [this](TFictitiousRegion* r, std::string& m) { return DeleteRegion(r, m); }, message);
      },
      error);
}

int TFictitiousModel::RefreshRegionsForSelectedSolids(std::string& error) {
  return ForSelectedSolids(
      [this](TBaseSolid* solid, std::string& message) { return ForRegionsOfSolid(solid, RefreshRegion, message); },
      error);
}

int TFictitiousModel::RemoveSelectedRegions(std::string& error) {
  error.clear();
  int count = 0;
  // Runs from the end, so deleting region i does not shift those still to be visited. The bounds
  // test covers a list that shrank by more than one entry.
  for (std::size_t i = fRegions.size(); i-- > 0;) {
    if (i >= fRegions.size() || !fRegions[i]->Selected()) continue;
    std::string message;
    if (DeleteRegion(fRegions[i], message))
      ++count;
    else
      AppendLine(error, message);
  }
  return count;
}

int TFictitiousModel::RefreshSelectedRegions(std::string& error) {
  error.clear();
  int count = 0;
  for (TFictitiousRegion* r : fRegions) {
    if (!r->Selected()) continue;
    std::string message;
    if (RefreshRegion(r, message))
      ++count;
    else
      AppendLine(error, message);
    // Deselected after a failure as well, whereas RemoveSelectedRegions leaves a region it could
    // not delete selected.
    r->SetSelected(false);
  }
  return count;
}

// Appends to error without clearing it, because RestoreBasisForSelectedRegions calls this once per
// region and collects the texts.
int TFictitiousModel::RestoreBasisOf(const TRegionArray& regions, TPhysicalQuantity q, std::string& error) {
  int count = 0;
  for (TFictitiousRegion* r : regions) {
    if (r->RestoreBasis(q) > 0)
      ++count;
    else
      error += "No basis functions restored for " + GetObjectTitle(r) + CR;
  }
  return count;
}

int TFictitiousModel::RestoreBasisForSelectedRegions(TPhysicalQuantity q, std::string& error) {
  error.clear();
  int count = 0;
  for (TFictitiousRegion* r : fRegions) {
    if (!r->Selected()) continue;
    count += RestoreBasisOf({r}, q, error);
    r->SetSelected(false);
  }
  return count;
}

int TFictitiousModel::RestoreBasisForSelectedSolidRegions(TPhysicalQuantity q, std::string& error) {
  return ForSelectedSolids(
      [this, q](TBaseSolid* solid, std::string& message) {
        TRegionArray items;
        // A solid without regions adds 0 and no message here, unlike in ForRegionsOfSolid, which
        // reports it.
        GetRegionsForSolid(solid, items);
        const int count = RestoreBasisOf(items, q, message);
        // The walk over the solids ends each message with its own carriage return.
        if (!message.empty()) message.pop_back();
        return count;
      },
      error);
}

int TFictitiousModel::RemoveGeometryConnections(const TGeomObjectArray& items) {
  int count = 0;
  for (TFictitiousRegion* r : fRegions)
    if (r->Target() && std::find(items.begin(), items.end(), r->Target()) != items.end()) {
      // The region stays in the model without a target; only the link to the listed object is cut.
      r->SetTarget(nullptr);
      ++count;
    }
  return count;
}

int TFictitiousModel::SelectingObjects(TFictitiousBasic basic, int& done, int& undone) {
  done = 0;
  undone = 0;
  TRegionArray items;
  // With no region of this kind the result is -1 and both counters stay 0, and the selection
  // manager is not called.
  if (GetBasicObjects(basic, items) == 0) return -1;
  return SelectObjectsWithManager(AsObjectArray(items), done, undone, ShowRegionFocus, nullptr);
}

VELTRA_BEGIN_CLASS(TFictitiousModel)
    .Method(UnconnectedObjectNamesMethod, &TFictitiousModel::UnconnectedObjectNames)
VELTRA_END_CLASS

void RegisterFictitiousModelClasses() {
  RegisterRegionClasses();
  RegisterModelClasses();
  // The lookup keeps a repeated call from registering the class a second time.
  if (!FindModelClass(TFictitiousModel::StaticClass()->ClassName))
    ClassAssembly().RegisterClass(TFictitiousModel::StaticClass());
}

}  // namespace veltra

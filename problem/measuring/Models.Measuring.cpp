#include "Models.Measuring.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "Analytics.h"
#include "ArrayUtils.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Geometry.Solids.h"
#include "IO.Untyped.h"
#include "Measuring.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "ObjectIDs.h"
#include "ObjectNames.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

namespace {

template <class T>
TGeomObjectArray AsGeomArray(const std::vector<T*>& objects) {
  return TGeomObjectArray(objects.begin(), objects.end());
}

template <class T>
TObjectArray AsObjectArray(const std::vector<T*>& objects) {
  return TObjectArray(objects.begin(), objects.end());
}

// Whether an object of objects other than self bears name.
template <class T>
bool NameTakenIn(const std::vector<T*>& objects, const TObjective* self, const std::string& name) {
  return std::any_of(objects.begin(), objects.end(), [&](const T* o) { return o && o != self && o->Name() == name; });
}

// Gives an object of the model the name rule: a source and a detector are both told by name (the
// lists, the by-name commands), so its name is judged against every other source and detector of
// the model. The solid it stands on must be one of the model's geometry, where the file's reader
// looks it up; with no geometry assigned there is nothing to judge it by.
template <class T>
void Adopt(const TMeasuringModel& model, T* o) {
  o->SetNameTaken([&model, o](const std::string& name) {
    return NameTakenIn<TSource>(model.Sources(), o, name) || NameTakenIn<TDetector>(model.Detectors(), o, name);
  });
  o->SetReferenceHeld([&model](const TObject* referred) {
    const TGeometryModel* geometry = model.Geometry();
    return !geometry ||
           std::find(geometry->Objects().begin(), geometry->Objects().end(), referred) != geometry->Objects().end();
  });
}

// Reads one object array of measuring objects of class T; anything else read is freed and fails.
template <class T>
bool ReadMeasuringArray(TUntypedDataIO& untyped, std::vector<T*>& target) {
  TObjectArray read;
  const bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindMeasuringClass, false, read);
  bool kinds = true;
  for (TObject* o : read)
    if (o && !AsClass<T>(o)) kinds = false;
  // Sources and detectors count apart, so one of each may share an ID; two of one kind may not.
  const std::string shared =
      ok && kinds ? SharedObjectIDError(
                        read, [](const TObject& o) { return static_cast<const T&>(o).ID(); },
                        [](const TObject& o) { return static_cast<const T&>(o).Name(); })
                  : std::string();
  if (!shared.empty()) untyped.FailRead(shared);
  if (!ok || !kinds || !shared.empty()) {
    std::string ignored;
    FreeObjectArray(read, ignored);
    return false;
  }
  for (TObject* o : read)
    if (o) target.push_back(static_cast<T*>(o));
  return true;
}

// Makes one object of kind for each selected solid of the geometry model, appends it and
// deselects the solid; solids for which none was made are listed in error.
template <class T, class Make>
int ForSelectedSolids(const TMeasuringModel& model, const TGeometryModel& geometry, const std::string& kind,
                      std::vector<T*>& target, Make make, std::string& error) {
  TGeomObjectArray solids;
  if (geometry.GetSelectedBasics(TGeomBasic::gbSolid, solids) == 0) {
    error = "No Solid selected.";
    return 0;
  }
  int count = 0;
  for (TGeomObject* o : solids) {
    auto* solid = static_cast<TBaseSolid*>(o);
    T* made = nullptr;
    std::string reason;
    try {
      made = make(solid);
    } catch (...) {
      made = nullptr;
      reason = CaughtExceptionMessage();  // no ID left, say
    }
    if (made) {
      target.push_back(made);
      Adopt(model, made);
      // The name made from the ID may be one the user gave another object.
      if (!ObjectNameRefusal(made->Name(), made->NameKind(), made->NameTaken()).empty())
        made->SetName(RepairedObjectName(made->Name(), made->Name(), made->NameTaken()));
      ++count;
      solid->SetSelected(false);
    } else {
      error = JoinLines(error, "Could not create " + kind + " for \"" + solid->Name() + "\"." +
                                   (reason.empty() ? std::string() : " " + reason));
    }
  }
  return count;
}

// Removes found from objects and frees it; false (with the line in error) when that fails.
template <class T>
bool DeleteFound(std::vector<T*>& objects, T* found, const std::string& kind, std::string& error) {
  const std::string name = found->Name();
  TObjectArray list = AsObjectArray(objects);
    bool removed = false;
    try {
      removed = RemoveFromObjectArray(found, true, list);
    } catch (...) {
      removed = false;
    }
  // The list lost the object whether or not freeing it raised.
  objects.clear();
  for (TObject* o : list) objects.push_back(static_cast<T*>(o));
  if (!removed) error = JoinLines(error, "Could not delete " + kind + " \"" + name + "\".");
  return removed;
}

template <class T>
int DeleteNamed(std::vector<T*>& objects, const TStringArray& names, const std::string& kind, std::string& error) {
  int count = 0;
  error.clear();
  for (const std::string& name : names) {
    TObject* found = nullptr;
    if (!FindNamedObject(AsObjectArray(objects), name, found)) {
      error = JoinLines(error, kind + " not found \"" + name + "\".");
      continue;
    }
    if (DeleteFound(objects, static_cast<T*>(found), kind, error)) ++count;
  }
  return count;
}

// The objects chosen, each by itself whatever its name. One the model no longer holds (already
// deleted, or of a model since replaced) is not followed: its address is only compared.
template <class T>
int DeleteChosen(std::vector<T*>& objects, const TObjectives& chosen, const std::string& kind, std::string& error) {
  int count = 0;
  error.clear();
  for (const TObjective* o : chosen) {
    const auto at = std::find_if(objects.begin(), objects.end(), [o](const T* x) { return x == o; });
    if (at == objects.end()) {
      error = JoinLines(error, kind + " not found.");
      continue;
    }
    if (DeleteFound(objects, *at, kind, error)) ++count;
  }
  return count;
}

// Frees the objects bound to a solid among gone, keeping the order of the others.
template <class T>
void DeleteBoundTo(std::vector<T*>& objects, const TGeomObjectArray& gone, TStringArray& names) {
  std::vector<T*> kept;
  for (T* o : objects) {
    const TGeomObject* solid = o ? o->Objective() : nullptr;
    if (!solid || std::find(gone.begin(), gone.end(), solid) == gone.end()) {
      kept.push_back(o);
      continue;
    }
    names.push_back(o->Name());
    // Nothing may follow the solid's address from here on.
    o->SetObjective(nullptr);
    Free(o);
  }
  objects = std::move(kept);
}

}  // namespace

void VisualizeMeasuringObject(TObject* theobject, bool visualize) {
  if (auto* o = AsClass<TObjective>(theobject)) o->SetFocused(visualize);
}

TMeasuringModel::~TMeasuringModel() {
  TSource::IDCounter().Release(this);
  TDetector::IDCounter().Release(this);
}

void TMeasuringModel::ResetIDCounters() { UpdateIDCounters(); }

// Sources and detectors count apart: one of each may have the same ID.
void TMeasuringModel::UpdateIDCounters() {
  TSource::IDCounter().Hold(this, [this] { return TGeomObject::GetMaxID(AsGeomArray(fSources)); });
  TDetector::IDCounter().Hold(this, [this] { return TGeomObject::GetMaxID(AsGeomArray(fDetectors)); });
  TSource::IDCounter().Recount();
  TDetector::IDCounter().Recount();
}

void TMeasuringModel::ReleaseIDCounters() {
  for (TObjectIDCounter* ids : {&TSource::IDCounter(), &TDetector::IDCounter()}) {
    ids->Release(this);
    ids->Recount();
  }
}

bool TMeasuringModel::WriteObjects(TUntypedDataIO& untyped) {
  TGeomObjectArray dependants = AsGeomArray(fSources);
  const TGeomObjectArray detectors = AsGeomArray(fDetectors);
  dependants.insert(dependants.end(), detectors.begin(), detectors.end());
  const TGeometryModel::TLinkStampsForWrite stamps(fGeometry, dependants, untyped);
  if (!TUntypedDataIO::TryLoadObjectsByClass(untyped, AsObjectArray(fSources), false, nullptr)) return false;
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, AsObjectArray(fDetectors), false, nullptr);
}

bool TMeasuringModel::ReadObjects(TUntypedDataIO& untyped) {
  const bool ok = ReadMeasuringArray(untyped, fSources) && ReadMeasuringArray(untyped, fDetectors);
  // A name the rule refuses (empty, with end blanks, one another source or detector bears, as an
  // older release wrote) is made free, sources and detectors in one name space, and the repair noted.
  TObjectives objects(fSources.begin(), fSources.end());
  objects.insert(objects.end(), fDetectors.begin(), fDetectors.end());
  std::vector<std::string> stored;
  for (const TObjective* o : objects) stored.push_back(o->Name());
  TObjectNameRepair names;
  const std::vector<std::string> given =
      RepairReadNames(untyped, names, std::vector<const TObject*>(objects.begin(), objects.end()), stored,
                      [&](std::size_t i) { return objects[i]->ClassTypeWord() + std::to_string(objects[i]->ID()); });
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (given[i] != stored[i]) objects[i]->SetStoredName(given[i]);
  for (TSource* s : fSources) Adopt(*this, s);
  for (TDetector* d : fDetectors) Adopt(*this, d);
  return ok;
}

TObjectArray TMeasuringModel::GetBasicModelObjects() {
  TObjectArray objects = AsObjectArray(fSources);
  objects.insert(objects.end(), fDetectors.begin(), fDetectors.end());
  return objects;
}

std::string TMeasuringModel::Statistics() {
  return inherited::Statistics() + CR + "Source Count: " + std::to_string(fSources.size()) + CR +
         "Detector Count: " + std::to_string(fDetectors.size());
}

void TMeasuringModel::SelectAllBasicObjects(bool selected) {
  for (TSource* s : fSources) s->SetSelected(selected);
  for (TDetector* d : fDetectors) d->SetSelected(selected);
}

bool TMeasuringModel::DestroyAllObjects(std::string& error) {
  TGeomObjectArray sources = AsGeomArray(fSources);
  TGeomObjectArray detectors = AsGeomArray(fDetectors);
  fSources.clear();
  fDetectors.clear();
  std::string first, second;
  const bool a = DestroyGeomObjects(sources, first);
  const bool b = DestroyGeomObjects(detectors, second);
  error = JoinLines(first, second);
  return a && b;
}

bool TMeasuringModel::MergeAndRemoveConnections(std::string& error) {
  error.clear();
  if (fGeometry) {
    fGeometry->StampLinks(AsGeomArray(fSources));
    fGeometry->StampLinks(AsGeomArray(fDetectors));
  }
  for (TSource* s : fSources) s->MergeObjectiveAttributesAndRemoveConnection();
  for (TDetector* d : fDetectors) d->MergeObjectiveAttributesAndRemoveConnection();
  fGeometry = nullptr;
  return true;
}

bool TMeasuringModel::NeedRestoreConnections() {
  return TGeomObject::NeedRestoreObjects(AsGeomArray(fSources)) ||
         TGeomObject::NeedRestoreObjects(AsGeomArray(fDetectors));
}

bool TMeasuringModel::RestoreConnections(bool trylater, std::string& error) {
  if (!fGeometry) {
    error = "No Geometry associated";
    return false;
  }
  bool result = true;
  const TGeomObjectArray objects = fGeometry->Objects();
  fGeometry->JudgeLinks(AsGeomArray(fSources));
  fGeometry->JudgeLinks(AsGeomArray(fDetectors));
  auto restore = [&](TObjective* o) {
    if (!o->RestoreConnections(trylater, objects)) {
      result = false;
      error += "Connection not found for " + o->Name() + CR;
    }
    if (!o->RefuseEveryOwner(error)) result = false;
  };
  for (TSource* s : fSources) restore(s);
  for (TDetector* d : fDetectors) restore(d);
  return result;
}

int TMeasuringModel::LeaveOutUnconnected(TStringArray& names) {
  names.clear();
  if (!fGeometry) return 0;
  // An object is left out only when its solid is known to be gone; the rest stay as stored.
  auto leaveOut = [&names, this](auto& objects) {
    std::erase_if(objects, [&names, this](auto* o) {
      if (o->Objective() || !fGeometry->IsGoneLink(*o)) return false;
      names.push_back(o->Name());
      Free(o);
      return true;
    });
  };
  leaveOut(fSources);
  leaveOut(fDetectors);
  return int(names.size());
}

TVisualizeProcedure TMeasuringModel::GetBasicObjectVisualization() const { return VisualizeMeasuringObject; }

void TMeasuringModel::Plot() {
  PlotGeomObjects(AsGeomArray(fSources), false);
  PlotGeomObjects(AsGeomArray(fDetectors), false);
}

void TMeasuringModel::PlotAfterAll() {
  PlotFocusedObjects(AsGeomArray(fSources));
  PlotFocusedObjects(AsGeomArray(fDetectors));
}

TBoundingBox TMeasuringModel::CalculateBoundingBox() {
  TBoundingBox box = UndefinedBoundingBox;
  for (TSource* s : fSources) box = UniteBoundingBoxes(box, s->CalculateBoundingBox());
  for (TDetector* d : fDetectors) box = UniteBoundingBoxes(box, d->CalculateBoundingBox());
  return box;
}

bool TMeasuringModel::CheckGeometryAssociated(std::string& error) const {
  error.clear();
  if (fGeometry) return true;
  error = "No Geometry associated";
  return false;
}

int TMeasuringModel::CreateSourcesForSelectedSolids(const std::string& SourceType, const std::string& Energy,
                                                    std::string& error) {
  if (!CheckGeometryAssociated(error)) return -1;
  int index = -1;
  if (!FindCaptionInArray(RadiationTypeCaptions(), SourceType, index) || index < 0) {
    error = "Unknown source type \"" + SourceType + "\".";
    return -1;
  }
  const auto type = TRadiationType(index);
  TFloat e = 0;
  {
    std::unique_ptr<TTranslator, void (*)(TTranslator*)> own(nullptr, [](TTranslator* t) { Free(t); });
    TTranslator* translator = Translator();
    if (!translator) {
      own.reset(NewObject<TTranslator>());
      translator = own.get();
    }
    if (translator->FindError(Energy, error)) return -1;
    try {
      e = translator->CalculateValue(Energy);
    } catch (...) {
      error = CaughtExceptionMessage();
      return -1;
    }
  }
  // Refused here, where it is typed, not first when a solve cannot run it.
  if (!SourceEnergyCovered(e)) {
    error = SourceEnergyRefusal("", e);
    return -1;
  }
  return ForSelectedSolids(*this, *fGeometry, "Source", fSources,
                           [type, e](TBaseSolid* solid) {
                             // A point source emits from the middle of its solid's body, which must
                             // be found, not stood in for. It is measured once for both.
                             const TSolidShapeHold shape(*solid);
                             if (type == TRadiationType::rtPoint)
                               if (const std::string fault = CentroidFault(*solid); !fault.empty())
                                 throw std::invalid_argument(fault);
                             return NewGeomObject<TSource>(solid, type, e);
                           },
                           error);
}

int TMeasuringModel::CreateDetectorsForSelectedSolids(std::string& error) {
  if (!CheckGeometryAssociated(error)) return -1;
  return ForSelectedSolids(*this, *fGeometry, "Detector", fDetectors,
                           [](TBaseSolid* solid) { return NewGeomObject<TDetector>(solid); }, error);
}

int TMeasuringModel::DeleteSources(const TStringArray& snames, std::string& error) {
  if (!CheckGeometryAssociated(error)) return -1;
  return DeleteNamed(fSources, snames, "Source", error);
}

int TMeasuringModel::DeleteDetectors(const TStringArray& dnames, std::string& error) {
  if (!CheckGeometryAssociated(error)) return -1;
  return DeleteNamed(fDetectors, dnames, "Detector", error);
}

int TMeasuringModel::DeleteChosenSources(const TObjectives& chosen, std::string& error) {
  if (!CheckGeometryAssociated(error)) return -1;
  return DeleteChosen(fSources, chosen, "Source", error);
}

int TMeasuringModel::DeleteChosenDetectors(const TObjectives& chosen, std::string& error) {
  if (!CheckGeometryAssociated(error)) return -1;
  return DeleteChosen(fDetectors, chosen, "Detector", error);
}

int TMeasuringModel::RefreshAll() {
  int count = 0;
  for (TSource* s : fSources) count += s->RefreshState() ? 1 : 0;
  for (TDetector* d : fDetectors) count += d->RefreshState() ? 1 : 0;
  return count;
}

int TMeasuringModel::DeleteObjectivesOf(const TGeomObjectArray& objects, TStringArray& sources,
                                        TStringArray& detectors) {
  sources.clear();
  detectors.clear();
  DeleteBoundTo(fSources, objects, sources);
  DeleteBoundTo(fDetectors, objects, detectors);
  return int(sources.size() + detectors.size());
}

TSource* TMeasuringModel::FindSource(const TBaseSolid* origin) const {
  for (TSource* s : fSources)
    if (s->Original() == origin) return s;
  return nullptr;
}

TSources TMeasuringModel::SourcesOf(const TBaseSolid* origin) const {
  TSources on;
  for (TSource* s : fSources)
    if (s->Original() == origin) on.push_back(s);
  return on;
}

TDetector* TMeasuringModel::FindDetector(const TBaseSolid* target) const {
  for (TDetector* d : fDetectors)
    if (d->Target() == target) return d;
  return nullptr;
}

TDetectors TMeasuringModel::DetectorsOf(const TBaseSolid* target) const {
  TDetectors on;
  for (TDetector* d : fDetectors)
    if (d->Target() == target) on.push_back(d);
  return on;
}

VELTRA_BEGIN_CLASS(TMeasuringModel)
VELTRA_END_CLASS

void RegisterMeasuringModelClasses() {
  RegisterMeasuringClasses();
  RegisterModelClasses();
  if (!FindModelClass(TMeasuringModel::StaticClass()->ClassName))
    ClassAssembly().RegisterClass(TMeasuringModel::StaticClass());
}

void UnregisterMeasuringModelClasses() {
  if (TClassFactory* f = ClassAssembly().FindFactory(TBaseModel::StaticClass()))
    f->UnRegisterClass(TMeasuringModel::StaticClass());
  UnregisterMeasuringClasses();
}

}  // namespace veltra

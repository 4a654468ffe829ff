#include "Models.Geometry.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Geometry.Identities.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Analytics.h"
#include "Geometry.Elemented.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.Lines.h"
#include "Geometry.LinesOnSurfaces.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.Points.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Geometry.Tests.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "IO.StoredLimits.h"
#include "ObjectIDs.h"
#include "ObjectNames.h"
#include "PlanesLinesBoxes.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

namespace {

TGeomObjectArray AsGeomObjects(const TObjectArray& objects) {
  TGeomObjectArray result;
  result.reserve(objects.size());
  for (TObject* o : objects)
    if (auto* g = AsClass<TGeomObject>(o)) result.push_back(g);
  return result;
}

// The kind the name rule's messages name for every geometry object.
constexpr const char* GeometryObjectKind = "geometry object";

// The name a repair falls back on when nothing is left of the stored one: the kind and the ID.
std::string DefaultObjectName(const TGeomObject& o) {
  static const char* const words[] = {"Object", "Point", "Line", "Surface", "Solid"};
  return words[std::size_t(o.GetGeomBasic())] + std::to_string(o.ID());
}

bool IsOfKind(const TGeomObject* object, TGeomBasic basic) {
  if (!object) return false;
  if (basic == TGeomBasic::gbBase) return true;
  const TClass cls = GetGeomBasicClass(basic);
  return cls && object->InheritsFrom(cls);
}

void FreeModelQuietly(TBaseModel*& model) {
  try {
    FreeAndNil(model);
  } catch (...) {
    model = nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the model protocol

void TGeometryModel::Create(TTranslator* aTranslator) {
  inherited::Create(aTranslator);
  fPrimitives = {TGeomBasic::gbBase};
}

void TGeometryModel::BeforeDestruction() {
  FreeTryObject();
  inherited::BeforeDestruction();
}

TGeometryModel::~TGeometryModel() { TGeomObject::IDCounter().Release(this); }

void TGeometryModel::ResetIDCounters() { UpdateIDCounters(); }

void TGeometryModel::UpdateIDCounters() {
  TObjectIDCounter& ids = TGeomObject::IDCounter();
  ids.Hold(this, [this] { return HighestGivenID(); });
  ids.Recount();
}

void TGeometryModel::ReleaseIDCounters() {
  TGeomObject::IDCounter().Release(this);
  TGeomObject::IDCounter().Recount();
}

bool TGeometryModel::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  if (const int highest = HighestGivenID(); highest >= 0) untyped.WriteNamedData("HighestID", std::int32_t(highest));
  untyped.WriteNamedData("Identity", Identity());
  if (fStandsInForMissingFile) untyped.WriteNamedData("StandsInForMissingFile", true);
  if (fEarlierLinks != TLinkMatch::lmIDAndName) untyped.WriteNamedData("EarlierLinks", std::int32_t(fEarlierLinks));
  // The identities given at the read are stored from now on: links saved afterwards may store them.
  // A write that only weighs the work stores nothing.
  if (untyped.WeighsWorkOnly()) return true;
  fIdentityGivenAtRead = false;
  for (TGeomObject* o : fObjects)
    if (o) {
      o->SetIdentityGivenAtRead(false);
      o->SetIdentityRenewedAtRead(false);
    }
  return true;
}

bool TGeometryModel::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "HighestID") {
    fReadHighestID = true;
    return untyped.TryReadObjectIDByAttribute(fHighestGivenID, Name(), dataname);
  }
  if (dataname == "Identity") {
    // An identity only ever compares equal: one that is not of the form made is no identity, and the
    // model is given one of its own (the links into it then bind by ID and name).
    fReadIdentity = true;
    if (!ReadStoredIdentity(untyped, dataname, Name(), "a new identity", fStoredIdentity, false)) return false;
    fIdentity = fStoredIdentity;
    return true;
  }
  if (dataname == "EarlierLinks") return TryReadOrdinalByAttribute(untyped, dataname, 4, fStoredEarlierLinks);
  if (dataname == "StandsInForMissingFile") {
    bool standsIn = false;
    if (!untyped.TryReadDataByAttribute(standsIn)) return false;
    fStandsInForMissingFile = fReadAsStandIn = standsIn;
    return true;
  }
  return inherited::ReadByName(dataname, untyped);
}

bool TGeometryModel::ReadByNames(TUntypedDataIO& untyped) {
  fStoredIdentity.clear();
  fReadIdentity = fReadHighestID = false;
  fStoredEarlierLinks = -1;
  if (!inherited::ReadByNames(untyped)) return false;
  // A highest ID below one the objects hold, or beyond what the model keeps, was damaged (or kept by
  // an earlier release's stand-in up to the last ID): the nearest the model can hold counts, and the
  // open says so.
  if (fHighestGivenID >= 0) {
    const int kept = std::clamp(fHighestGivenID, std::max(MaxObjectID(), 0), LastKeepableID());
    if (kept != fHighestGivenID) {
      untyped.NoteRepair(RepairText("HighestID", Name(), std::to_string(fHighestGivenID), std::to_string(kept)));
      fHighestGivenID = kept;
    }
  }
  if (fReadIdentity)
    fEarlierLinks = TLinkMatch::lmIDAndName;
  else
    fEarlierLinks = fReadHighestID ? TLinkMatch::lmID : TLinkMatch::lmIDAndNameInOwn;
  // Links that bind to nothing are a stand-in's, which its own mark says; no file stores them under
  // this key, so a stored one was damaged: the links bind as the rest of the file says, and the open
  // names it.
  if (fStoredEarlierLinks == int(TLinkMatch::lmNone))
    untyped.NoteRepair(RepairText("EarlierLinks", Name(), std::to_string(fStoredEarlierLinks),
                                  std::to_string(int(fEarlierLinks))));
  else if (fStoredEarlierLinks >= 0)
    fEarlierLinks = static_cast<TLinkMatch>(fStoredEarlierLinks);
  fOwnFile = true;
  fIdentityGivenAtRead = fStoredIdentity.empty();
  // An identity that is not stored is unknown: the object gets a new one, which no other object can
  // have, and is marked as read so (links of earlier releases bind only such an object). Two objects
  // stored with one identity (a damaged file, a copied record) cannot both keep it: the later gets a
  // new one, and links of that identity bind the one of their ID and name.
  std::unordered_set<std::string> given;
  for (TGeomObject* o : fObjects) {
    if (!o) continue;
    const std::string& storedName = o->NameAsRead().empty() ? o->Name() : o->NameAsRead();
    // The release before this one stored an identity it drew from the object's ID and name, which the
    // links that release's predecessors wrote do not store: the object was read without one. Nor is
    // that identity its own (a copy's object made apart under the same ID and name drew the same): it
    // gets a new one below.
    const bool drawnAtThisRead = IsDrawnEarlierIdentity(o->ObjectIdentity(), fStoredIdentity, o->ID(), storedName);
    if (drawnAtThisRead ||
        (o->ReadWithoutIdentity() &&
         IsDrawnEarlierIdentity(o->ObjectIdentity(), fStoredIdentity, o->EarlierID(), o->EarlierName()))) {
      if (!o->ReadWithoutIdentity()) o->MarkReadWithoutIdentity(o->ID(), storedName);
      o->SetObjectIdentity(std::string());
    }
    if (o->ObjectIdentity().empty()) {
      if (!o->ReadWithoutIdentity()) o->MarkReadWithoutIdentity(o->ID(), storedName);
      o->SetObjectIdentity(NewIdentity());
      o->SetIdentityGivenAtRead(true);
    }
    if (!given.insert(o->ObjectIdentity()).second) {
      untyped.NoteRepair(RepairText("ObjectIdentity", o->Name(), Quoted(o->ObjectIdentity()),
                                    "a new identity (another object of the file has it)"));
      o->SetSharedStoredIdentity(o->ObjectIdentity());
      o->SetIdentityRenewedAtRead(true);
      o->SetObjectIdentity(NewIdentity());
      given.insert(o->ObjectIdentity());
    }
  }
  return true;
}

const std::string& TGeometryModel::Identity() const {
  if (fIdentity.empty()) fIdentity = NewIdentity();
  return fIdentity;
}

void TGeometryModel::StampLinks(const TGeomObjectArray& dependants) const {
  // An identity only given at this read is not in the file: the link stores none, and binds at the
  // next open as the release that wrote the file bound it.
  const std::string stamp = fIdentityGivenAtRead ? std::string() : Identity();
  for (TGeomObject* d : dependants)
    if (d && d->LinkedGeometryObject()) d->SetRestoreGeometryIdentity(stamp);
}

TGeometryModel::TLinkStampsForWrite::TLinkStampsForWrite(const TGeometryModel* geometry,
                                                         const TGeomObjectArray& dependants,
                                                         const TUntypedDataIO& untyped) {
  if (!geometry) return;
  if (untyped.WeighsWorkOnly())
    for (TGeomObject* d : dependants)
      if (d) fKept.emplace_back(d, d->RestoreGeometryIdentity());
  geometry->StampLinks(dependants);
}

TGeometryModel::TLinkStampsForWrite::~TLinkStampsForWrite() {
  for (const auto& [dependant, identity] : fKept) dependant->SetRestoreGeometryIdentity(identity);
}

void TGeometryModel::JudgeLinks(const TGeomObjectArray& dependants) const {
  for (TGeomObject* d : dependants)
    if (d) d->JudgeRestoreGeometry(Identity(), fStandsInForMissingFile, fEarlierLinks, fOwnFile, fIdentityGivenAtRead);
}

void TGeometryModel::SetEarlierLinksForeign() {
  fEarlierLinks = TLinkMatch::lmIDAndName;
  // Another problem's objects: what links of this problem's earlier files name by ID is not among
  // them, and their identities are this problem's own from now on.
  fOwnFile = false;
  fIdentityGivenAtRead = false;
  for (TGeomObject* o : fObjects)
    if (o) o->ForgetReadWithoutIdentity();
}

TStringArray TGeometryModel::TakeIdentitiesTakenFromLinks() {
  TStringArray names;
  for (TGeomObject* o : fObjects)
    if (o && o->IdentityTakenFromLink()) {
      names.push_back(o->Name());
      o->SetIdentityTakenFromLink(false);
    }
  return names;
}

void TGeometryModel::KeepIDsGiven(int upTo) {
  if (upTo <= HighestGivenID()) return;
  fHighestGivenID = std::min(upTo, LastKeepableID());
  UpdateIDCounters();
}

int TGeometryModel::LastKeepableID() const {
  const int held = MaxObjectID();
  if (fStandsInForMissingFile) return std::max(held, LastKeptID);
  return int(std::min<std::int64_t>(std::int64_t(std::max(held, 0)) + LastKeptID, LastObjectID));
}

namespace {

// What a read tells of the solids it brought, each judged as its create command judges it, once its
// faces are at hand (a solid built on faces of its model has them once the model's links are restored;
// which tells the solids judged): a stored measure that is not the solid's is repaired and the repair
// told to repaired, and a shape the create command refuses is kept as read and named to faulty.
void JudgeReadSolids(const TGeomObjectArray& objects, const std::function<bool(const TBaseSolid&)>& which,
                     const std::function<void(std::string)>& repaired, const std::function<void(std::string)>& faulty) {
  // Each solid's faces are measured once for all the judgements below.
  const TSolidShapeHold hold(objects);
  for (TGeomObject* o : objects) {
    auto* solid = AsClass<TBaseSolid>(o);
    if (!solid || !which(*solid) || solid->SurfaceNumber() == 0) continue;
    const TSurfaceArray& faces = solid->SurfaceList();
    if (std::find(faces.begin(), faces.end(), nullptr) != faces.end()) continue;
    for (std::string& told : solid->RepairStoredMeasures()) repaired(std::move(told));
    // A generated solid stands where its generator's rows place it: they are judged, not it.
    if (solid->IsGenerated()) continue;
    bool named = false;
    const auto fault = [&](std::string text) {
      named = true;
      faulty(std::move(text));
    };
    // A solid of a built-in family written before its family judged its values keeps them, and the
    // open says so: a solve refuses it by the same rule until the value is changed.
    if (auto* parametric = AsClass<TBaseParametricSolid>(o))
      if (const std::string told = parametric->ParameterFault(); !told.empty())
        fault(told + " (kept as read: a solve refuses the solid until the value is changed)");
    // So too a solid placed beyond where it keeps its shape, in the words its Local System row refuses
    // such a place with.
    for (std::string& told : StoredPlacesBeyondShape(*solid)) fault(std::move(told));
    // And any other shape its create command refuses, in its words.
    if (named) continue;
    if (const std::string told = ShapeFault(*solid); !told.empty())
      fault(told + " (kept as read: a solve refuses the solid until it is changed)");
  }
}

// Whether the solid's faces are its own, read with it; those of a solid built on faces of its model
// are at hand once the model's links are restored.
bool FacesReadWith(const TBaseSolid& solid) {
  const TSurfaceArray& faces = solid.SurfaceList();
  return !faces.empty() && std::all_of(faces.begin(), faces.end(), [&](const TBaseSurface* f) {
    return f && f->Generator() == &solid;
  });
}

}  // namespace

bool TGeometryModel::ReadObjects(TUntypedDataIO& untyped) {
  TObjectArray read;
  bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindGeomObjectClassByName, true, read);
  TGeomObjectArray objects = AsGeomObjects(read);
  AddGeneratedObjects(objects);
  // Links go by ID (generated objects included), so two objects with one ID could not be told apart.
  if (ok) {
    const std::string shared = SharedObjectIDError(
        objects, [](const TGeomObject& o) { return o.ID(); }, [](const TGeomObject& o) { return o.Name(); });
    if (!shared.empty()) {
      untyped.FailRead(shared);
      ok = false;
    }
  }
  if (!ok) {
    // Nothing of a damaged list is kept. The solids read so far hold their faces, so each object
    // goes before what it is built on.
    std::string ignored;
    DestroyLinkedGeomObjects(objects, ignored);
    return false;
  }
  for (TGeomObject* o : objects) o->AddToObjects(false, fObjects);
  AdoptObjects(0, &untyped);
  JudgeReadSolids(
      objects, FacesReadWith, [&](std::string told) { untyped.NoteRepair(std::move(told)); },
      [&](std::string told) { untyped.NoteReadError(std::move(told)); });
  return true;
}

bool TGeometryModel::NameTakenByAnother(const std::string& name, const TGeomObject* self) const {
  return std::any_of(fObjects.begin(), fObjects.end(),
                     [&](const TGeomObject* o) { return o && o != self && o->Name() == name; });
}

TStringArray TGeometryModel::AdoptObjects(std::size_t first, TUntypedDataIO* untyped) {
  TStringArray repairs;
  // The objects held before stand; the names of those added are repaired together, in linear time
  // however many share a name. Objects of no kind (coordinate-system tests) keep the empty name they
  // are made with.
  TObjectNameRepair names;
  std::vector<TGeomObject*> named;
  std::vector<std::string> stored;
  for (std::size_t i = 0; i < fObjects.size(); ++i) {
    TGeomObject* o = fObjects[i];
    if (!o) continue;
    if (i < first)
      names.Take(o->Name());
    else if (!IsNonBasicObject(o)) {
      named.push_back(o);
      stored.push_back(o->Name());
    }
  }
  const auto fallback = [&](std::size_t i) { return DefaultObjectName(*named[i]); };
  const std::vector<std::string> given =
      untyped ? RepairReadNames(*untyped, names, std::vector<const TObject*>(named.begin(), named.end()), stored,
                                fallback)
              : names.RepairedTogether(stored, fallback);
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (given[i] == stored[i]) continue;
    // The links stored with the file name the object as it was stored.
    if (untyped) named[i]->SetNameAsRead(stored[i]);
    repairs.push_back(NameRepairText(stored[i], given[i]));
    named[i]->SetNameTaken(nullptr);
    named[i]->SetName(given[i]);
  }
  for (std::size_t i = first; i < fObjects.size(); ++i) {
    TGeomObject* o = fObjects[i];
    if (!o) continue;
    // An object made (not read) is given an identity if its making gave none; one read without gets
    // its file's (ReadByNames).
    if (!untyped && o->ObjectIdentity().empty()) o->SetObjectIdentity(NewIdentity());
    if (!IsNonBasicObject(o))
      o->SetNameTaken([this, o](const std::string& name) { return NameTakenByAnother(name, o); });
    // What the object is built on is looked up in this model when the file is opened.
    o->SetReferenceHeld([this](const TObject* referred) {
      return std::find(fObjects.begin(), fObjects.end(), referred) != fObjects.end();
    });
    if (auto* solid = AsClass<TBaseSolid>(o)) solid->SetMaterialHeld(SolidMaterialHeld());
  }
  return repairs;
}

TGeometryModel::TMaterialHeld TGeometryModel::SolidMaterialHeld() const {
  return [this](const std::string& name) { return !fMaterialHeld || fMaterialHeld(name); };
}

void TGeometryModel::RequireSolidMaterial(const std::string& aName, const std::string& aMaterialName) const {
  TBaseSolid::RequireMaterialName(aName, aMaterialName, SolidMaterialHeld());
}

TStringArray TGeometryModel::SolidMaterialRefusals(std::size_t first) const {
  if (first >= fObjects.size()) return {};
  return SolidMaterialRefusals(TGeomObjectArray(fObjects.begin() + std::ptrdiff_t(first), fObjects.end()));
}

TStringArray TGeometryModel::SolidMaterialRefusals(const TGeomObjectArray& objects) const {
  TStringArray refusals;
  const TMaterialHeld held = SolidMaterialHeld();
  for (TGeomObject* object : objects) {
    const auto* solid = AsClass<TBaseSolid>(object);
    if (!solid) continue;
    try {
      TBaseSolid::RequireMaterialName(solid->Name(), solid->MaterialName(), held);
    } catch (const std::exception& e) {
      refusals.push_back(std::string(e.what()) + " The solid keeps it as stored until it is given a material of the " +
                         "problem; the problem does not solve meanwhile.");
    }
  }
  return refusals;
}

bool TGeometryModel::WriteObjects(TUntypedDataIO& untyped) {
  TObjectArray stored;
  for (TGeomObject* o : fObjects)
    if (o && !o->IsGenerated()) stored.push_back(o);
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, stored, true, nullptr);
}

TObjectArray TGeometryModel::GetBasicModelObjects() { return TObjectArray(fObjects.begin(), fObjects.end()); }

namespace {

// Whether the surface is a face of some solid, and a wall within the body of each solid that holds it.
bool WallWithinItsSolids(const TBaseSurface& surface) {
  bool held = false;
  for (const TGeomObject* owner : surface.Owners())
    if (const auto* solid = dynamic_cast<const TBaseSolid*>(owner)) {
      if (!solid->IsInteriorFace(&surface)) return false;
      held = true;
    }
  return held;
}

}  // namespace

std::string TGeometryModel::Statistics() {
  std::string text = inherited::Statistics();
  const TGeomBasic kinds[] = {TGeomBasic::gbPoint, TGeomBasic::gbLine, TGeomBasic::gbSurface, TGeomBasic::gbSolid};
  for (TGeomBasic basic : kinds) {
    TGeomObjectArray items;
    const int count = GetBasicObjects(basic, items);
    text += std::string{CR, CR} + GeomBasicNames[std::size_t(basic)] + " count: " + std::to_string(count) +
            " (selected:" + std::to_string(SelectedObjectNumber(basic)) + ")";
    TFloat sum = 0;
    for (TGeomObject* o : items) {
      if (auto* l = AsClass<TBaseLine>(o)) sum += l->LineLength();
      // What each surface shows of itself, not the area of the polyhedron it is drawn with; a wall
      // within the body of each solid that holds it (the seam walls of a full revolution) bounds
      // nothing, and each solid's area is its own faces' once.
      if (auto* s = AsClass<TBaseSurface>(o); s && !WallWithinItsSolids(*s)) sum += s->MeasuredArea();
      if (auto* b = AsClass<TBaseSolid>(o)) sum += b->Volume();
    }
    if (basic == TGeomBasic::gbLine) text += CR + std::string("Total Line Length: ") + FloatToStr(sum);
    if (basic == TGeomBasic::gbSurface) text += CR + std::string("Total Surface Area: ") + FloatToStr(sum);
    if (basic == TGeomBasic::gbSolid) text += CR + std::string("Total Volume: ") + FloatToStr(sum);
  }
  return text;
}

bool TGeometryModel::JustDeleteObjects() {
  KeepHighestGivenID();
  // The objects leave the model, and its name rule with it.
  for (TGeomObject* o : fObjects)
    if (o) {
      o->SetNameTaken(nullptr);
      o->SetReferenceHeld(nullptr);
      if (auto* solid = AsClass<TBaseSolid>(o)) solid->SetMaterialHeld(nullptr);
    }
  fObjects.clear();
  return true;
}

void TGeometryModel::BeginHistoryInThisProblem() { fIdentity = NewIdentity(); }

bool TGeometryModel::CompressObjectIDs() {
  KeepHighestGivenID();
  // The IDs are given anew: what linked to the old ones by ID alone could find another object. A link
  // that stores its object's identity still finds it.
  fIdentity = NewIdentity();
  fEarlierLinks = TLinkMatch::lmIDAndName;
  return TGeomObject::CompressIDs(fObjects);
}

bool TGeometryModel::DestroyAllObjects(std::string& error) {
  // The preview is built on the model's objects and lets go of them when it is freed, so it must
  // go while they are still alive.
  FreeTryObject();
  // Every object goes before the objects it is built on, generated or not: freeing tells them that
  // it is gone (a generated edge of a surface tells the user's points it ran between), so they must
  // still be there. A generator that is built on what it generated (a parametric solid on its
  // faces) lets go of them first and releases them as ordinary objects, which go afterwards.
  KeepHighestGivenID();
  TGeomObjectArray objects = std::move(fObjects);
  fObjects.clear();
  return DestroyLinkedGeomObjects(objects, error);
}

PObject TGeometryModel::FindObjectByName(const std::string& aName) {
  const int i = IndexOfGeomObjectByName(aName, fObjects);
  return i < 0 ? nullptr : fObjects[std::size_t(i)];
}

bool TGeometryModel::IsGoneObjectID(int id) const {
  return !fStandsInForMissingFile && id >= 0 && id <= HighestGivenID() && IndexOfGeomObjectByID(id, fObjects) < 0;
}

bool TGeometryModel::IsGoneLink(const TGeomObject& dependant) const {
  // Linked within this model's history: stamped with its identity, or written by an earlier release
  // into the file this model was read from (such links bound by this file's IDs).
  const std::string& linked = dependant.RestoreGeometryIdentity();
  const bool ours = linked.empty() ? fEarlierLinks != TLinkMatch::lmIDAndName : linked == Identity();
  return ours && IsGoneObjectID(dependant.StoredGeometryID()) &&
         IndexOfGeomObjectByIdentity(dependant.RestoreObjectIdentity(), fObjects) < 0;
}

bool TGeometryModel::NeedRestoreConnections() {
  return TGeomObject::NeedRestoreObjects(fObjects) ||
         std::any_of(fObjects.begin(), fObjects.end(), [](TGeomObject* o) { return o && o->HoldsStoredOwners(); });
}

bool TGeometryModel::RestoreConnections(bool trylater, std::string& error) {
  error.clear();
  bool result = true;
  TGeomObjectArray restored;
  for (TGeomObject* o : fObjects) {
    if (!o || !o->NeedRestoreConnections()) continue;
    if (!o->RestoreConnections(trylater, fObjects)) {
      error += "Object(s) not found for " + o->Name() + CR;
      result = false;
    } else {
      restored.push_back(o);
    }
  }
  if (!TGeomObject::RefuseFalseOwners(fObjects, error)) result = false;
  // A solid built on faces of the model has them now, and is judged as the read judged the solids
  // whose faces are their own; what that tells is told with the restore.
  const auto tell = [&error](std::string told) { error += told + CR; };
  JudgeReadSolids(restored, [](const TBaseSolid& solid) { return !FacesReadWith(solid); }, tell, tell);
  return result;
}

bool TGeometryModel::AddObjectsFromModelFile(const std::string& filename, std::string& ModelAdded,
                                             std::string& error) {
  return AddObjectsFromModelFile(filename, ModelAdded, error, {});
}

bool TGeometryModel::AddObjectsFromModelFile(const std::string& filename, std::string& ModelAdded, std::string& error,
                                             const TSolidsAdmission& admit) {
  fAddedRepairs.clear();
  TLoadModelManager manager;
  std::string readError;
  const bool read = ReadUntypedDataFile(
      filename, ModelFileVersion, true, [&manager](TUntypedDataIO& io) { return manager.Read(io); }, readError, true);
  TBaseModel* loaded = manager.Model;
  manager.Model = nullptr;
  if (!read || !loaded) {
    FreeModelQuietly(loaded);
    if (!error.empty()) error += CR;
    error += readError.empty() ? "The file holds no model." : readError;
    return false;
  }
  auto* other = AsClass<TGeometryModel>(loaded);
  if (!other) {
    // Another kind of model would be taken apart as if it held geometry objects.
    if (!error.empty()) error += CR;
    error += "The file holds a model of class \"" + loaded->ClassName() + "\", not a geometry model.";
    FreeModelQuietly(loaded);
    return false;
  }
  fAddedRepairs = other->ReadRepairs();
  // What the read kept as read but names (a solid its create command refuses) is told with the
  // errors of the addition.
  for (const std::string& line : ReadErrorLines(readError)) {
    if (!error.empty()) error += CR;
    error += line;
  }
  bool result = false;
  try {
    if (other->NeedRestoreConnections()) {
      std::string restoreError;
      other->RestoreConnections(false, restoreError);
      if (!restoreError.empty()) {
        if (!error.empty()) error += CR;
        error += restoreError;
      }
    }
    TGeomObjectArray stored;
    TGeomObject::GetNotGenerated(other->fObjects, stored);
    // A solid of a material the problem lacks is told before anything is added, while it can still
    // stay out.
    if (const TStringArray refusals = SolidMaterialRefusals(stored); admit && !refusals.empty() && !admit(refusals)) {
      if (!error.empty()) error += CR;
      std::string told;
      for (const std::string& r : refusals) told += (told.empty() ? std::string() : std::string(1, CR)) + r;
      error += told + CR + "Nothing was added.";
      // The objects are still the other model's, and go with it.
      FreeModelQuietly(loaded);
      return false;
    }
    // The merged objects take IDs past those this model holds, whatever the other file held.
    UpdateIDCounters();
    // The objects now belong to this model: the other model must not free them.
    other->JustDeleteObjects();
    const std::size_t first = fObjects.size();
    try {
      result = AddObjectsWithNewIDs(stored, true, fObjects);
      // An added object whose name this model's objects already bear takes the next free one; the
      // renames are told with what the other file's read repaired.
      for (std::string& repair : AdoptObjects(first)) fAddedRepairs.push_back(std::move(repair));
    } catch (...) {
      // No ID left for them (nothing was added yet): they go with the other model.
      AddGeneratedObjects(stored);
      std::string ignored;
      DestroyLinkedGeomObjects(stored, ignored);
      throw;
    }
    if (result) for (TGeomObject* o : stored) o->Show();
    ModelAdded = other->Name();
  } catch (...) {
    if (!error.empty()) error += CR;
    error += CaughtExceptionMessage();
  }
  other->JustDeleteObjects();
  FreeModelQuietly(loaded);
  return result;
}

TVisualizeProcedure TGeometryModel::GetBasicObjectVisualization() const {
  return [](TObject* theobject, bool visualize) { FocusGeomObject(AsClass<TGeomObject>(theobject), visualize); };
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeometryModel::Plot() {
  const bool all = fPrimitives.Contains(TGeomBasic::gbBase);
  for (TGeomBasic basic : PlotOrder)
    if (all || fPrimitives.Contains(basic)) PlotBasicObjects(basic, fObjects, false);
  if (fTryObject) PlotFocusedObjects({fTryObject});
}

void TGeometryModel::PlotAfterAll() {
  PlotFocusedObjects(fObjects);
  PlotNonBasicObjects(fObjects);
}

TBoundingBox TGeometryModel::CalculateBoundingBox() {
  TStringArray leftOut;
  return DrawableBoundingBox(leftOut);
}

TBoundingBox TGeometryModel::DrawableBoundingBox(TStringArray& leftOut) const {
  leftOut.clear();
  TBoundingBox box = UndefinedBoundingBox;
  for (TGeomObject* o : fObjects) {
    // A solid's surfaces are in the model themselves.
    if (!o || AsClass<TBaseSolid>(o)) continue;
    const TBoundingBox own = o->CalculateBoundingBox();
    if (IsDrawableBox(own))
      box = box + own;
    else
      leftOut.push_back(o->Name());
  }
  return box;
}

// ---------------------------------------------------------------------------------------------
// Objects by kind

int TGeometryModel::GetBasicObjects(TGeomBasic basic, TGeomObjectArray& items) const {
  items.clear();
  for (TGeomObject* o : fObjects)
    if (IsOfKind(o, basic)) items.push_back(o);
  return int(items.size());
}

int TGeometryModel::SelectedObjectNumber(TGeomBasic basic) const {
  TGeomObjectArray items;
  return GetSelectedBasics(basic, items);
}

int TGeometryModel::GetSelectedBasics(TGeomBasic basic, TGeomObjectArray& objects) const {
  objects.clear();
  for (TGeomObject* o : fObjects)
    if (IsOfKind(o, basic) && o->Selected()) objects.push_back(o);
  return int(objects.size());
}

int TGeometryModel::SelectAllBasics(TGeomBasic basic, bool value) {
  TGeomObjectArray items;
  GetBasicObjects(basic, items);
  return SetObjectsSelected(value, items);
}

int TGeometryModel::SelectSelectionGenerated(bool selection, bool recursive) {
  int changed = 0;
  TGeomObjectArray selected;
  GetSelectedBasics(TGeomBasic::gbBase, selected);
  for (TGeomObject* o : selected) changed += o->SelectGenerated(selection, recursive);
  return changed;
}

int TGeometryModel::CopySelectedBasics(TGeomBasic basic, int& copiedwithgenerated, std::string& error) {
  error.clear();
  copiedwithgenerated = 0;
  TGeomObjectArray sources;
  if (GetSelectedBasics(basic, sources) == 0) {
    error = "No geometry object selected to copy.";
    return 0;
  }
  int sourceCount = 0;
  int added = 0;
  const std::size_t first = fObjects.size();
  try {
    CopyGeomObjects(sources, fObjects, sourceCount, added);
  } catch (const std::exception& e) {
    error = e.what();
    return 0;
  }
  AdoptObjects(first);
  SetObjectsSelected(false, sources);
  copiedwithgenerated = added;
  return int(sources.size());
}

int TGeometryModel::DeleteSelectedBasics(TGeomBasic basic, bool deletegenerated, std::string& error) {
  error.clear();
  TGeomObjectArray list;
  if (GetSelectedBasics(basic, list) == 0) {
    error = "No geometry object selected to delete.";
    return 0;
  }
  if (deletegenerated) AddGeneratedObjects(list);
  KeepHighestGivenID();
  // The names are taken first: what is deleted is freed.
  std::vector<std::pair<const TGeomObject*, std::string>> named;
  for (const TGeomObject* o : list) named.emplace_back(o, o->Name());
  const int deleted = DeleteGeomObjects(list, true, fObjects);
  if (deleted < int(list.size())) {
    // The objects that stay are named, so that the user learns which ones and need not look for them.
    std::string stayed;
    for (const auto& [object, name] : named)
      if (std::find(fObjects.begin(), fObjects.end(), object) != fObjects.end())
        stayed += (stayed.empty() ? "" : ", ") + Quoted(name);
    error = std::string("Some of objects cannot be deleted") + CR + "because they are connected with other ones: " +
            stayed + ".";
  }
  return deleted;
}

int TGeometryModel::SelectingObjects(TGeomBasic basic, int& done, int& undone, const TBeginPickMethod& pickproc) {
  done = 0;
  undone = 0;
  TGeomObjectArray items;
  if (GetBasicObjects(basic, items) == 0) return -1;
  return SelectObjectsWithManager(TObjectArray(items.begin(), items.end()), done, undone,
                                  GetBasicObjectVisualization(), pickproc);
}

bool TGeometryModel::FindObject(TGeomObject* value, TGeomBasic& objectbasic) const {
  objectbasic = TGeomBasic::gbBase;
  if (!value || IndexOfGeomObject(value, fObjects) < 0) return false;
  for (TGeomBasic basic : {TGeomBasic::gbPoint, TGeomBasic::gbLine, TGeomBasic::gbSurface, TGeomBasic::gbSolid})
    if (IsOfKind(value, basic)) {
      objectbasic = basic;
      return true;
    }
  return false;
}

bool TGeometryModel::TryFindObject(const std::string& TargetName, TGeomBasic basic, TGeomObject*& Target,
                                   std::string& error) const {
  Target = nullptr;
  if (TargetName.empty()) {
    // What a dialog passes for an object the user has not chosen yet.
    static constexpr const char* kinds[GeomBasicCount] = {"object", "point", "line", "surface", "solid"};
    error = std::string("No ") + kinds[static_cast<int>(basic)] + " is chosen.";
    return false;
  }
  const int i = IndexOfGeomObjectByName(TargetName, fObjects);
  if (i < 0) {
    error = "Object not found \"" + TargetName + "\".";
    return false;
  }
  Target = fObjects[std::size_t(i)];
  if (!IsOfKind(Target, basic)) {
    const TClass cls = GetGeomBasicClass(basic);
    error = "Object \"" + TargetName + "\" is not of class \"" + (cls ? cls->ClassName : std::string()) + "\".";
    return false;
  }
  return true;
}

bool TGeometryModel::TryCreateSystem(const std::string& LCSName, TBaseSystem*& aLCS, std::string& error) const {
  aLCS = nullptr;
  if (!CreateSystemOrDefault(LCSName, aLCS, error) || !aLCS) return false;
  if (fWorkingSpace && fWorkingSpace->LocalSystem()) fWorkingSpace->LocalSystem()->CopyParameters(*aLCS);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The preview object

void TGeometryModel::FreeTryObject() {
  if (!fTryObject) return;
  TGeomObject* o = fTryObject;
  fTryObject = nullptr;
  o->SetFocused(false);
  o->SetDestroyGenerated(true);
  Free(o);
}

void TGeometryModel::AssignTryObject(TGeomObject* instance) {
  FreeTryObject();
  fTryObject = instance;
  if (!instance) return;
  if (auto* solid = AsClass<TBaseSolid>(instance)) {
    for (int i = 0; i < solid->SurfaceNumber(); ++i)
      if (TBaseSurface* s = solid->GetSurfaces(i)) s->SetDirectioned(true);
  } else if (AsClass<TBaseSurface>(instance)) {
    instance->SetFilled(false);
    instance->SetLined(false);
    instance->SetPointed(false);
    instance->SetVectored(false);
    instance->SetEdged(true);
    instance->SetDirectioned(true);
  } else if (AsClass<TBaseLine>(instance)) {
    instance->SetQuality(TGraphicsQuality::gqMiddle);
  }
  instance->SetFocusedColor(TryObjectColour);
  instance->SetFColor(TryObjectColour);
  instance->SetLColor(TryObjectColour);
  instance->SetPColor(TryObjectColour);
  instance->SetFocused(true);
}

void TGeometryModel::AddObject(TGeomObject* instance) {
  if (!instance) return;
  const std::size_t first = fObjects.size();
  instance->AddToObjects(true, fObjects);
  AdoptObjects(first);
  instance->Show();
}

bool TGeometryModel::AddExternalObject(TGeomObject* instance) {
  if (!instance) return false;
  AddObject(instance);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Creation commands

namespace {

struct TFreeObject {
  void operator()(TObject* o) const { Free(o); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreeObject>;

// The model's translator, or an empty one for a model that has none yet.
class TFormulaTranslator {
 public:
  explicit TFormulaTranslator(TTranslator* shared) : fShared(shared) {
    if (!fShared) fOwn.reset(NewObject<TTranslator>());
  }
  TTranslator& operator*() const { return fShared ? *fShared : *fOwn; }
  TTranslator* operator->() const { return &**this; }

 private:
  TTranslator* fShared;
  TOwned<TTranslator> fOwn;
};

// Runs a builder; an exception (a failing constructor or evaluation) gives nil with its message.
template <class Build>
auto Guarded(std::string& error, Build build) -> decltype(build()) {
  try {
    return build();
  } catch (...) {
    error = CaughtExceptionMessage();
    return nullptr;
  }
}

// A solid's builder; a face whose formula raises a fault where it is evaluated is told by the
// solid's name, the face's number and the formula.
template <class Build>
TBaseSolid* GuardedSolid(const std::string& aName, std::string& error, Build build) {
  return Guarded(error, [&]() -> TBaseSolid* {
    try {
      return build();
    } catch (const EFaceFormulaError& e) {
      error = e.Refusal(aName);
      return nullptr;
    }
  });
}

// A formula object is taken only when it kept exactly the given formulas and understood them;
// otherwise it is freed and error tells why.
template <class T>
T* AcceptFormulaObject(T* object, bool accepted, const std::string& lastError, std::string& error) {
  if (accepted && lastError.empty()) return object;
  if (!error.empty()) error += CR;
  error += "Error in parameters : " + lastError;
  // What it generated was never handed out: it goes with it.
  object->SetDestroyGenerated(true);
  Free(object);
  return nullptr;
}

// A new object of class T made by its Create(args...). When that raises, the half-made object is
// freed together with whatever it generated before raising.
template <class T, class... Args>
T* BuildGeomObject(Args&&... args) {
  T* object = new T();
  try {
    object->Create(std::forward<Args>(args)...);
  } catch (...) {
    object->SetDestroyGenerated(true);
    Free(object);
    throw;
  }
  return object;
}

// A solid is made only with a shape every later change of it is judged by (ShapeFault): drawable
// and no number nowhere, and enclosing space. Faces that close are taken turned out of the solid
// whichever way they were drawn, so a volume that is not positive comes from faces that do not
// close; faces whose common edges contradict one another's orientation cannot be turned out at all;
// and a body of no thickness, or one thinner than the ray tracer can follow where it stands, bounds
// nothing the transport can see. The refused solid is freed with whatever it generated; given
// surfaces stay.
TBaseSolid* AcceptSolidVolume(TBaseSolid* solid, std::string& error) {
  error = ShapeFault(*solid);
  if (error.empty()) return solid;
  solid->SetDestroyGenerated(true);
  Free(solid);
  return nullptr;
}

// A line needs two places and a surface two (or four) lines: an object given twice leaves a
// line of no length or a surface of no area, which the screens and the meshes cannot use.
bool RefuseRepeatedLines(const std::vector<TGeomObject*>& lines, std::string& error) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = i + 1; j < lines.size(); ++j)
      if (lines[i] == lines[j]) {
        error = "Line \"" + lines[i]->Name() + "\" is given twice: a surface on it has no area.";
        return true;
      }
  return false;
}

bool RefuseCoincidentPoints(const TBasePoint& begin, const TBasePoint& end, std::string& error) {
  if (&begin == &end) {
    error = "Point \"" + begin.Name() + "\" is given twice: a line on it has no length.";
    return true;
  }
  if (begin.GlobalPosition() != end.GlobalPosition()) return false;
  error = "Points \"" + begin.Name() + "\" and \"" + end.Name() + "\" lie at one place: a line between them has no length.";
  return true;
}

template <class T>
T* Named(T* object, const std::string& aName) {
  object->SetName(aName);
  return object;
}

// The screens draw in single precision: a line or a surface that reaches where they cannot draw is
// refused as a point there is, and freed with what it generated.
template <class T>
T* AcceptDrawable(T* object, const char* kind, std::string& error) {
  if (!object || IsDrawableBox(object->CalculateBoundingBox())) return object;
  error = TooFarToDrawText(kind, object->Name(), false);
  object->SetDestroyGenerated(true);
  Free(object);
  return nullptr;
}

}  // namespace

template <class T, class Get>
T* TGeometryModel::TryCreateWith(const std::string& aName, std::string& error, Get get) {
  FreeTryObject();
  error = ObjectNameRefusal(aName, GeometryObjectKind, [this](const std::string& n) { return NameTakenByAnother(n, nullptr); });
  if (!error.empty()) return nullptr;
  T* object = get();
  AssignTryObject(object);
  return object;
}

template <class T, class Get>
T* TGeometryModel::CreateWith(const std::string& aName, std::string& error, Get get) {
  FreeTryObject();
  error = ObjectNameRefusal(aName, GeometryObjectKind, [this](const std::string& n) { return NameTakenByAnother(n, nullptr); });
  if (!error.empty()) return nullptr;
  T* object = get();
  if (object) AddObject(object);
  return object;
}

TBasePoint* TGeometryModel::GetPoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                     const std::string& sx3, const std::string& LCSName, std::string& error) {
  return Guarded(error, [&]() -> TBasePoint* {
    const TStringVector formulas{sx1, sx2, sx3};
    TFormulaTranslator translator(Translator());
    if (translator->FindError(formulas, error)) return nullptr;
    TBaseSystem* system = nullptr;
    if (!TryCreateSystem(LCSName, system, error)) return nullptr;
    TOwned<TBaseSystem> own(system);
    const TVector at = translator->CalculateValue(formulas);
    TBasePoint* point = Named(BuildGeomObject<TLocalPoint>(at, system), aName);
    if (IsDrawablePoint(point->GlobalPosition())) return point;
    error = TooFarToDrawText("Point", aName, true);
    Free(point);
    return nullptr;
  });
}

TBasePoint* TGeometryModel::GetPointAtLine(const std::string& aName, const std::string& TargetLineName,
                                           const std::string& lc, std::string& error) {
  return Guarded(error, [&]() -> TBasePoint* {
    TFormulaTranslator translator(Translator());
    if (translator->FindError(lc, error)) return nullptr;
    TGeomObject* line = nullptr;
    if (!TryFindObject(TargetLineName, TGeomBasic::gbLine, line, error)) return nullptr;
    const TFloat position = translator->CalculateValue(lc);
    return Named(BuildGeomObject<TPointAtLine>(static_cast<TBaseLine*>(line), position), aName);
  });
}

TBaseLine* TGeometryModel::GetStraightLine(const std::string& aName, const std::string& BeginPointName,
                                           const std::string& EndPointName, const std::string& LCSName,
                                           std::string& error) {
  return Guarded(error, [&]() -> TBaseLine* {
    TGeomObject* first = nullptr;
    TGeomObject* second = nullptr;
    if (!TryFindObject(BeginPointName, TGeomBasic::gbPoint, first, error)) return nullptr;
    if (!TryFindObject(EndPointName, TGeomBasic::gbPoint, second, error)) return nullptr;
    if (RefuseCoincidentPoints(*static_cast<TBasePoint*>(first), *static_cast<TBasePoint*>(second), error))
      return nullptr;
    TBaseSystem* system = nullptr;
    if (!TryCreateSystem(LCSName, system, error)) return nullptr;
    TOwned<TBaseSystem> own(system);
    return Named(BuildGeomObject<TStraightLine>(static_cast<TBasePoint*>(first), static_cast<TBasePoint*>(second),
                                              system),
                 aName);
  });
}

TBaseLine* TGeometryModel::GetParametric3DCurve(const std::string& aName, const std::string& s1,
                                                const std::string& s2, const std::string& s3,
                                                const std::string& LCSName, const TStringArray& pnames,
                                                const TStringArray& pvalues, std::string& error) {
  return Guarded(error, [&]() -> TBaseLine* {
    TBaseSystem* system = nullptr;
    if (!TryCreateSystem(LCSName, system, error)) return nullptr;
    TOwned<TBaseSystem> own(system);
    const TStringVector given{s1, s2, s3};
    auto* curve = BuildGeomObject<TParametric3DCurve>(system, pnames, pvalues, given);
    const TStringVector& kept = curve->Functions();
    const bool accepted = kept != TStringVector{} && kept == given;
    if (!AcceptFormulaObject(curve, accepted, curve->LastTransError(), error)) return nullptr;
    return AcceptDrawable(Named(curve, aName), "Line", error);
  });
}

TBaseLine* TGeometryModel::GetLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                                            const std::string& sf1, const std::string& sf2,
                                            const std::string& LCSName, const TStringArray& pnames,
                                            const TStringArray& pvalues, std::string& error) {
  return Guarded(error, [&]() -> TBaseLine* {
    TGeomObject* surface = nullptr;
    if (!TryFindObject(TargetSurfaceName, TGeomBasic::gbSurface, surface, error)) return nullptr;
    TBaseSystem* system = nullptr;
    if (!TryCreateSystem(LCSName, system, error)) return nullptr;
    TOwned<TBaseSystem> own(system);
    auto* line =
        BuildGeomObject<TLineOnSurface>(system, static_cast<TBaseSurface*>(surface), pnames, pvalues, sf1, sf2);
    const bool accepted = !line->GetLFunction(1).empty() && !line->GetLFunction(2).empty() &&
                          line->GetLFunction(1) == sf1 && line->GetLFunction(2) == sf2;
    if (!AcceptFormulaObject(line, accepted, line->LastTransError(), error)) return nullptr;
    return AcceptDrawable(Named(line, aName), "Line", error);
  });
}

TBaseSurface* TGeometryModel::GetParametric3DSurface(const std::string& aName, const std::string& s1,
                                                     const std::string& s2, const std::string& s3,
                                                     const std::string& LCSName, const TStringArray& pnames,
                                                     const TStringArray& pvalues, std::string& error) {
  return Guarded(error, [&]() -> TBaseSurface* {
    TBaseSystem* system = nullptr;
    if (!TryCreateSystem(LCSName, system, error)) return nullptr;
    TOwned<TBaseSystem> own(system);
    const TStringVector given{s1, s2, s3};
    auto* surface = BuildGeomObject<TParametric3DSurface>(system, pnames, pvalues, given);
    const TStringVector& kept = surface->Functions();
    const bool accepted = kept != TStringVector{} && kept == given;
    if (!AcceptFormulaObject(surface, accepted, surface->LastTransError(), error)) return nullptr;
    return AcceptDrawable(Named(surface, aName), "Surface", error);
  });
}

TBaseSurface* TGeometryModel::GetTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                                const std::string& SecondLineName, const std::string& LCSName,
                                                std::string& error) {
  return Guarded(error, [&]() -> TBaseSurface* {
    TGeomObject* first = nullptr;
    TGeomObject* second = nullptr;
    if (!TryFindObject(FirstLineName, TGeomBasic::gbLine, first, error)) return nullptr;
    if (!TryFindObject(SecondLineName, TGeomBasic::gbLine, second, error)) return nullptr;
    if (RefuseRepeatedLines({first, second}, error)) return nullptr;
    TBaseSystem* system = nullptr;
    if (!TryCreateSystem(LCSName, system, error)) return nullptr;
    TOwned<TBaseSystem> own(system);
    return Named(BuildGeomObject<TTwoLineSurface>(static_cast<TBaseLine*>(first), static_cast<TBaseLine*>(second),
                                                system),
                 aName);
  });
}

TBaseSurface* TGeometryModel::GetFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                                 const std::string& SecondLineName, const std::string& ThirdLineName,
                                                 const std::string& FourthLineName, std::string& error) {
  return Guarded(error, [&]() -> TBaseSurface* {
    TGeomObject* lines[4] = {};
    const std::string* names[4] = {&FirstLineName, &SecondLineName, &ThirdLineName, &FourthLineName};
    for (int i = 0; i < 4; ++i)
      if (!TryFindObject(*names[i], TGeomBasic::gbLine, lines[i], error)) return nullptr;
    if (RefuseRepeatedLines({lines[0], lines[1], lines[2], lines[3]}, error)) return nullptr;
    auto line = [&lines](int i) { return static_cast<TBaseLine*>(lines[i]); };
    // The constructor takes left, right, top, bottom.
    return Named(BuildGeomObject<TFourLineSurface>(line(0), line(2), line(1), line(3)), aName);
  });
}

TBaseSurface* TGeometryModel::GetExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                                 const std::string& DirectiveLineName, std::string& error) {
  return Guarded(error, [&]() -> TBaseSurface* {
    TGeomObject* extruded = nullptr;
    TGeomObject* directive = nullptr;
    if (!TryFindObject(ExtrudedLineName, TGeomBasic::gbLine, extruded, error)) return nullptr;
    if (!TryFindObject(DirectiveLineName, TGeomBasic::gbLine, directive, error)) return nullptr;
    if (RefuseRepeatedLines({extruded, directive}, error)) return nullptr;
    return Named(BuildGeomObject<TExtrudedSurface>(static_cast<TBaseLine*>(extruded),
                                                 static_cast<TBaseLine*>(directive)),
                 aName);
  });
}

TBaseSolid* TGeometryModel::GetSolid(const std::string& aName, const std::string& aMaterialName,
                                     std::string& error) {
  return Guarded(error, [&]() -> TBaseSolid* {
    RequireSolidMaterial(aName, aMaterialName);
    TGeomObjectArray selected;
    if (GetSelectedBasics(TGeomBasic::gbSurface, selected) == 0) {
      error = std::string("No selected object \"") + GeomBasicNames[std::size_t(TGeomBasic::gbSurface)] + "\" found.";
      return nullptr;
    }
    TSurfaceArray surfaces;
    for (TGeomObject* o : selected) surfaces.push_back(static_cast<TBaseSurface*>(o));
    auto* solid = BuildGeomObject<TSolidBody>(surfaces);
    solid->SetName(aName);
    solid->SetMaterialName(aMaterialName);
    if (!AcceptSolidVolume(solid, error)) return nullptr;
    SelectAllBasics(TGeomBasic::gbSurface, false);
    return solid;
  });
}

TBaseSolid* TGeometryModel::GetCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                                     const std::string& aMaterialName, const TStringArray& pvalues,
                                                     std::string& error) {
  error.clear();
  return GuardedSolid(aName, error, [&]() -> TBaseSolid* {
    RequireSolidMaterial(aName, aMaterialName);
    const TClass cls = ClassAssembly().FindClass(aClassName);
    if (!cls) {
      error = "Class not found \"" + aClassName + "\"";
      return nullptr;
    }
    if (!cls->InheritsFrom(TCustomParametricSolid::StaticClass())) {
      error = "Class \"" + aClassName + "\" is not a Custom Parametric Solid";
      return nullptr;
    }
    // The class functions are answered by a bare instance, which becomes the solid.
    TOwned<TCustomParametricSolid> solid(static_cast<TCustomParametricSolid*>(cls->NewBare()));
    const int n = solid->ParameterCount();
    if (int(pvalues.size()) != n) {
      error = "Wrong number of parameters - " + std::to_string(pvalues.size()) + " (expected " + std::to_string(n) +
              ")";
      return nullptr;
    }
    if (TBaseParametricSolid::FindError(solid->GetParameterNames(), pvalues, error)) return nullptr;
    const TBaseSystem* system = fWorkingSpace ? fWorkingSpace->LocalSystem() : nullptr;
    try {
      solid->Create(system, pvalues);
    } catch (...) {
      solid->SetDestroyGenerated(true);
      throw;
    }
    solid->SetName(aName);
    solid->SetMaterialName(aMaterialName);
    return AcceptSolidVolume(solid.release(), error);
  });
}

TBaseSolid* TGeometryModel::GetParametricSolid(const std::string& aName, const std::string& LCSName,
                                               const std::string& aMaterialName, const TStringArray& pnames,
                                               const TStringArray& pvalues, const TStringVectorArray& sfunctions,
                                               std::string& error) {
  error.clear();
  return GuardedSolid(aName, error, [&]() -> TBaseSolid* {
    RequireSolidMaterial(aName, aMaterialName);
    if (TBaseParametricSolid::FindError(pnames, pvalues, sfunctions, error)) return nullptr;
    TBaseSystem* system = nullptr;
    if (!TryCreateSystem(LCSName, system, error)) return nullptr;
    TOwned<TBaseSystem> own(system);
    auto* solid = BuildGeomObject<TParametricSolid>(system, pnames, pvalues, sfunctions);
    solid->SetName(aName);
    solid->SetMaterialName(aMaterialName);
    return AcceptSolidVolume(solid, error);
  });
}

TBasePoint* TGeometryModel::TryCreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                           const std::string& sx3, const std::string& LCSName, std::string& error) {
  return TryCreateWith<TBasePoint>(aName, error, [&] { return GetPoint(aName, sx1, sx2, sx3, LCSName, error); });
}
TBasePoint* TGeometryModel::CreatePoint(const std::string& aName, const std::string& sx1, const std::string& sx2,
                                        const std::string& sx3, const std::string& LCSName, std::string& error) {
  return CreateWith<TBasePoint>(aName, error, [&] { return GetPoint(aName, sx1, sx2, sx3, LCSName, error); });
}
TBasePoint* TGeometryModel::TryCreatePointAtLine(const std::string& aName, const std::string& TargetLineName,
                                                 const std::string& lc, std::string& error) {
  return TryCreateWith<TBasePoint>(aName, error, [&] { return GetPointAtLine(aName, TargetLineName, lc, error); });
}
TBasePoint* TGeometryModel::CreatePointAtLine(const std::string& aName, const std::string& TargetLineName,
                                              const std::string& lc, std::string& error) {
  return CreateWith<TBasePoint>(aName, error, [&] { return GetPointAtLine(aName, TargetLineName, lc, error); });
}
TBaseLine* TGeometryModel::TryCreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                                                 const std::string& EndPointName, const std::string& LCSName,
                                                 std::string& error) {
  return TryCreateWith<TBaseLine>(aName, error, [&] { return GetStraightLine(aName, BeginPointName, EndPointName, LCSName, error); });
}
TBaseLine* TGeometryModel::CreateStraightLine(const std::string& aName, const std::string& BeginPointName,
                                              const std::string& EndPointName, const std::string& LCSName,
                                              std::string& error) {
  return CreateWith<TBaseLine>(aName, error, [&] { return GetStraightLine(aName, BeginPointName, EndPointName, LCSName, error); });
}
TBaseLine* TGeometryModel::TryCreateParametric3DCurve(const std::string& aName, const std::string& s1,
                                                      const std::string& s2, const std::string& s3,
                                                      const std::string& LCSName, const TStringArray& pnames,
                                                      const TStringArray& pvalues, std::string& error) {
  return TryCreateWith<TBaseLine>(aName, error, [&] { return GetParametric3DCurve(aName, s1, s2, s3, LCSName, pnames, pvalues, error); });
}
TBaseLine* TGeometryModel::CreateParametric3DCurve(const std::string& aName, const std::string& s1,
                                                   const std::string& s2, const std::string& s3,
                                                   const std::string& LCSName, const TStringArray& pnames,
                                                   const TStringArray& pvalues, std::string& error) {
  return CreateWith<TBaseLine>(aName, error, [&] { return GetParametric3DCurve(aName, s1, s2, s3, LCSName, pnames, pvalues, error); });
}
TBaseLine* TGeometryModel::TryCreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                                                  const std::string& sf1, const std::string& sf2,
                                                  const std::string& LCSName, const TStringArray& pnames,
                                                  const TStringArray& pvalues, std::string& error) {
  return TryCreateWith<TBaseLine>(aName, error, [&] { return GetLineOnSurface(aName, TargetSurfaceName, sf1, sf2, LCSName, pnames, pvalues, error); });
}
TBaseLine* TGeometryModel::CreateLineOnSurface(const std::string& aName, const std::string& TargetSurfaceName,
                                               const std::string& sf1, const std::string& sf2,
                                               const std::string& LCSName, const TStringArray& pnames,
                                               const TStringArray& pvalues, std::string& error) {
  return CreateWith<TBaseLine>(aName, error, [&] { return GetLineOnSurface(aName, TargetSurfaceName, sf1, sf2, LCSName, pnames, pvalues, error); });
}
TBaseSurface* TGeometryModel::TryCreateParametric3DSurface(const std::string& aName, const std::string& s1,
                                                           const std::string& s2, const std::string& s3,
                                                           const std::string& LCSName, const TStringArray& pnames,
                                                           const TStringArray& pvalues, std::string& error) {
  return TryCreateWith<TBaseSurface>(aName, error, [&] { return GetParametric3DSurface(aName, s1, s2, s3, LCSName, pnames, pvalues, error); });
}
TBaseSurface* TGeometryModel::CreateParametric3DSurface(const std::string& aName, const std::string& s1,
                                                        const std::string& s2, const std::string& s3,
                                                        const std::string& LCSName, const TStringArray& pnames,
                                                        const TStringArray& pvalues, std::string& error) {
  return CreateWith<TBaseSurface>(aName, error, [&] { return GetParametric3DSurface(aName, s1, s2, s3, LCSName, pnames, pvalues, error); });
}
TBaseSurface* TGeometryModel::TryCreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                                      const std::string& SecondLineName, const std::string& LCSName,
                                                      std::string& error) {
  return TryCreateWith<TBaseSurface>(aName, error, [&] { return GetTwoLineSurface(aName, FirstLineName, SecondLineName, LCSName, error); });
}
TBaseSurface* TGeometryModel::CreateTwoLineSurface(const std::string& aName, const std::string& FirstLineName,
                                                   const std::string& SecondLineName, const std::string& LCSName,
                                                   std::string& error) {
  return CreateWith<TBaseSurface>(aName, error, [&] { return GetTwoLineSurface(aName, FirstLineName, SecondLineName, LCSName, error); });
}
TBaseSurface* TGeometryModel::TryCreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                                       const std::string& SecondLineName,
                                                       const std::string& ThirdLineName,
                                                       const std::string& FourthLineName, std::string& error) {
  return TryCreateWith<TBaseSurface>(aName, error, [&] {
    return GetFourLineSurface(aName, FirstLineName, SecondLineName, ThirdLineName, FourthLineName, error);
  });
}
TBaseSurface* TGeometryModel::CreateFourLineSurface(const std::string& aName, const std::string& FirstLineName,
                                                    const std::string& SecondLineName,
                                                    const std::string& ThirdLineName,
                                                    const std::string& FourthLineName, std::string& error) {
  return CreateWith<TBaseSurface>(aName, error, [&] {
    return GetFourLineSurface(aName, FirstLineName, SecondLineName, ThirdLineName, FourthLineName, error);
  });
}
TBaseSurface* TGeometryModel::TryCreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                                       const std::string& DirectiveLineName, std::string& error) {
  return TryCreateWith<TBaseSurface>(aName, error, [&] { return GetExtrudedSurface(aName, ExtrudedLineName, DirectiveLineName, error); });
}
TBaseSurface* TGeometryModel::CreateExtrudedSurface(const std::string& aName, const std::string& ExtrudedLineName,
                                                    const std::string& DirectiveLineName, std::string& error) {
  return CreateWith<TBaseSurface>(aName, error, [&] { return GetExtrudedSurface(aName, ExtrudedLineName, DirectiveLineName, error); });
}
TBaseSolid* TGeometryModel::CreateSolid(const std::string& aName, const std::string& aMaterialName,
                                        std::string& error) {
  return CreateWith<TBaseSolid>(aName, error, [&] { return GetSolid(aName, aMaterialName, error); });
}
TBaseSolid* TGeometryModel::TryCreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                                           const std::string& aMaterialName,
                                                           const TStringArray& pvalues, std::string& error) {
  return TryCreateWith<TBaseSolid>(aName, error, [&] { return GetCustomParametricSolid(aName, aClassName, aMaterialName, pvalues, error); });
}
TBaseSolid* TGeometryModel::CreateCustomParametricSolid(const std::string& aName, const std::string& aClassName,
                                                        const std::string& aMaterialName,
                                                        const TStringArray& pvalues, std::string& error) {
  return CreateWith<TBaseSolid>(aName, error, [&] { return GetCustomParametricSolid(aName, aClassName, aMaterialName, pvalues, error); });
}
TBaseSolid* TGeometryModel::TryCreateParametricSolid(const std::string& aName, const std::string& LCSName,
                                                     const std::string& aMaterialName, const TStringArray& pnames,
                                                     const TStringArray& pvalues,
                                                     const TStringVectorArray& sfunctions, std::string& error) {
  return TryCreateWith<TBaseSolid>(aName, error, [&] { return GetParametricSolid(aName, LCSName, aMaterialName, pnames, pvalues, sfunctions, error); });
}
TBaseSolid* TGeometryModel::CreateParametricSolid(const std::string& aName, const std::string& LCSName,
                                                  const std::string& aMaterialName, const TStringArray& pnames,
                                                  const TStringArray& pvalues, const TStringVectorArray& sfunctions,
                                                  std::string& error) {
  return CreateWith<TBaseSolid>(aName, error, [&] { return GetParametricSolid(aName, LCSName, aMaterialName, pnames, pvalues, sfunctions, error); });
}

TCSVTest* TGeometryModel::CreateCSVTest(const std::string& aName, const std::string& slpx, const std::string& slpy,
                                        const std::string& slpz, const std::string& slx, const std::string& sly,
                                        const std::string& slz, std::string& error) {
  error.clear();
  TFormulaTranslator translator(Translator());
  const std::string* formulas[6] = {&slpx, &slpy, &slpz, &slx, &sly, &slz};
  bool faulty = false;
  for (const std::string* f : formulas) {
    std::string description;
    if (translator->FindError(*f, description)) {
      error += description + CR;
      faulty = true;
    }
  }
  if (faulty) return nullptr;
  TCSVTest* test = Guarded(error, [&]() -> TCSVTest* {
    TFloat values[6];
    for (int i = 0; i < 6; ++i) values[i] = translator->CalculateValue(*formulas[i]);
    TOwned<TCSVTest> made(BuildGeomObject<TCSVTest>());
    for (int k = 1; k <= 3; ++k) {
      made->SetLocalPos(k, values[k - 1]);
      made->SetLocal(k, values[k + 2]);
    }
    made->SetName(aName);
    return made.release();
  });
  if (test) AddObject(test);
  return test;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TGeometryModel)
VELTRA_END_CLASS

void RegisterGeometryModelClasses() {
  RegisterModelClasses();
  if (!FindModelClass(TGeometryModel::StaticClass()->ClassName))
    ClassAssembly().RegisterClass(TGeometryModel::StaticClass());
}

void UnregisterGeometryModelClasses() {
  if (TClassFactory* f = ClassAssembly().FindFactory(TBaseModel::StaticClass()))
    f->UnRegisterClass(TGeometryModel::StaticClass());
}

}  // namespace veltra

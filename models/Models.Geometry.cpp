#include "Models.Geometry.h"

#include <exception>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Geometry.Elemented.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "RunTimeErrors.h"

namespace veltra {

namespace {

constexpr char CR = '\r';

TGeomObjectArray AsGeomObjects(const TObjectArray& objects) {
  TGeomObjectArray result;
  result.reserve(objects.size());
  for (TObject* o : objects)
    if (auto* g = AsClass<TGeomObject>(o)) result.push_back(g);
  return result;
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

void TGeometryModel::ResetIDCounters() { TGeomObject::ResetCurrentID(); }

void TGeometryModel::UpdateIDCounters() { TGeomObject::UpdateCurrentID(fObjects); }

bool TGeometryModel::ReadObjects(TUntypedDataIO& untyped) {
  TObjectArray read;
  const bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindGeomObjectClassByName, true, read);
  TGeomObjectArray objects = AsGeomObjects(read);
  AddGeneratedObjects(objects);
  if (!ok) {
    // Nothing of a damaged list is kept: generated objects first, so every object is freed once.
    std::string ignored;
    DestroyGeomObjects(objects, ignored);
    return false;
  }
  for (TGeomObject* o : objects) o->AddToObjects(false, fObjects);
  return true;
}

bool TGeometryModel::WriteObjects(TUntypedDataIO& untyped) {
  TObjectArray stored;
  for (TGeomObject* o : fObjects)
    if (o && !o->IsGenerated()) stored.push_back(o);
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, stored, true, nullptr);
}

TObjectArray TGeometryModel::GetBasicModelObjects() { return TObjectArray(fObjects.begin(), fObjects.end()); }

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
      if (auto* s = AsClass<TBaseSurface>(o)) sum += s->SurfaceArea();
      if (auto* b = AsClass<TBaseSolid>(o)) sum += b->Volume();
    }
    if (basic == TGeomBasic::gbLine) text += CR + std::string("Total Line Length: ") + FloatToStr(sum);
    if (basic == TGeomBasic::gbSurface) text += CR + std::string("Total Surface Area: ") + FloatToStr(sum);
    if (basic == TGeomBasic::gbSolid) text += CR + std::string("Total Volume: ") + FloatToStr(sum);
  }
  return text;
}

bool TGeometryModel::JustDeleteObjects() {
  fObjects.clear();
  return true;
}

bool TGeometryModel::CompressObjectIDs() { return TGeomObject::CompressIDs(fObjects); }

bool TGeometryModel::DestroyAllObjects(std::string& error) { return DestroyGeomObjects(fObjects, error); }

PObject TGeometryModel::FindObjectByName(const std::string& aName) {
  const int i = IndexOfGeomObjectByName(aName, fObjects);
  return i < 0 ? nullptr : fObjects[std::size_t(i)];
}

bool TGeometryModel::NeedRestoreConnections() { return TGeomObject::NeedRestoreObjects(fObjects); }

bool TGeometryModel::RestoreConnections(bool trylater, std::string& error) {
  error.clear();
  bool result = true;
  for (TGeomObject* o : fObjects) {
    if (!o || !o->NeedRestoreConnections()) continue;
    if (!o->RestoreConnections(trylater, fObjects)) {
      error += "Object(s) not found for " + o->Name() + CR;
      result = false;
    }
  }
  return result;
}

bool TGeometryModel::AddObjectsFromModelFile(const std::string& filename, std::string& ModelAdded,
                                             std::string& error) {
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
    // The objects now belong to this model: the other model must not free them.
    other->JustDeleteObjects();
    result = AddObjectsWithNewIDs(stored, true, fObjects);
    if (result) for (TGeomObject* o : stored) o->Show();
    ModelAdded = other->Name();
  } catch (...) {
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
  TBoundingBox box = UndefinedBoundingBox;
  for (TGeomObject* o : fObjects)
    // A solid's surfaces are in the model themselves.
    if (o && !AsClass<TBaseSolid>(o)) box = box + o->CalculateBoundingBox();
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
  SetObjectsSelected(false, sources);
  int sourceCount = 0;
  int added = 0;
  CopyGeomObjects(sources, fObjects, sourceCount, added);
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
  const int deleted = DeleteGeomObjects(list, true, fObjects);
  if (deleted < int(list.size()))
    error = std::string("Some of objects cannot be deleted") + CR + "because they are connected with other ones.";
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
  instance->AddToObjects(true, fObjects);
  instance->Show();
}

bool TGeometryModel::AddExternalObject(TGeomObject* instance) {
  if (!instance) return false;
  AddObject(instance);
  return true;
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

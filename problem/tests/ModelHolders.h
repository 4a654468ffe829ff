#pragma once
// Models that hold two objects of a class and open again from their file: each registered class that
// a model here holds gets a model of its own kind (geometry, measuring, boundary, material, result)
// with two objects of the class in it, each referring to objects the model holds as a user would make
// them, so that a test can drive a row of the first inside its model and reopen the saved file.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Boundary.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Geometry.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Measuring.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Reflection.h"
#include "Results.Base.h"
#include "SampleModels.h"

namespace veltra::testing {

class THolder {
 public:
  virtual ~THolder() = default;
  TObject* First() const { return fFirst; }
  TObject* Second() const { return fSecond; }
  // Objects the model holds that First may refer to through a row of type cls (First itself left out).
  virtual std::vector<TObject*> Held(TClass cls) const = 0;
  // Saves the model, frees it and opens the file again; the objects of the model opened, and why
  // not when it does not open or leaves a reference unfound.
  virtual bool Reopen(TObjectArray& objects, std::string& error) = 0;

 protected:
  TObject* fFirst = nullptr;
  TObject* fSecond = nullptr;
};

// The objects a user refers to: those no other object generated.
inline std::vector<TObject*> OfClass(const TGeomObjectArray& objects, TClass cls, const TObject* except) {
  std::vector<TObject*> found;
  for (TGeomObject* o : objects)
    if (o && o != except && !o->IsGenerated() && o->InheritsFrom(cls)) found.push_back(o);
  return found;
}

// Frees an object that stands in no model as its model would: with what it generated.
inline void FreeLoose(TObject* object) {
  if (auto* g = AsClass<TGeomObject>(object)) {
    TGeomObjectArray all{g};
    AddGeneratedObjects(all);
    std::string ignored;
    DestroyLinkedGeomObjects(all, ignored);
    return;
  }
  Free(object);
}
using TLoose = std::unique_ptr<TObject, void (*)(TObject*)>;

// A model file opened again, and the references its objects could not find.
inline bool OpenModel(const std::string& path, TBaseModel*& model, std::string& error) {
  model = nullptr;
  return TBaseModel::LoadModelFromFile(path, model, error);
}

class TGeometryHolder : public THolder {
 public:
  TGeometryHolder(TClass cls, std::string path) : fPath(std::move(path)) {
    TPlane* plane = nullptr;
    std::string error;
    TGeometryModel* geometry = sample::GeometryModel(plane, error);
    fModel = geometry;
    fFirst = cls->Create();
    fSecond = cls->Create();
    geometry->AddObject(static_cast<TGeomObject*>(fFirst));
    geometry->AddObject(static_cast<TGeomObject*>(fSecond));
    // As a user makes them: built on objects of the model, each row on the next one of its class.
    for (TObject* o : {fFirst, fSecond}) {
      std::size_t next = 0;
      for (PPropInfo p : GetPropList(o)) {
        if (!p->Invariants.Contains(piResolves) || !p->Writable() || GetObjectProp(o, p)) continue;
        const std::vector<TObject*> held = Held(p->PropType()->ClassType);
        if (!held.empty()) SetObjectProp(o, p, held[next++ % held.size()]);
      }
    }
  }
  ~TGeometryHolder() override {
    std::string ignored;
    TBaseModel::DestroyModel(fModel, ignored);
  }
  std::vector<TObject*> Held(TClass cls) const override {
    return OfClass(static_cast<TGeometryModel*>(fModel)->Objects(), cls, fFirst);
  }
  bool Reopen(TObjectArray& objects, std::string& error) override {
    if (!TBaseModel::UnLoadModel(true, true, fPath, fModel, error)) return false;
    if (!OpenModel(fPath, fModel, error)) return false;
    auto* geometry = AsClass<TGeometryModel>(fModel);
    if (!geometry || !geometry->RestoreConnections(false, error)) return false;
    for (TGeomObject* o : geometry->Objects())
      if (o && o->NeedRestoreConnections()) error += "\"" + o->Name() + "\" keeps a reference unfound. ";
    objects.assign(geometry->Objects().begin(), geometry->Objects().end());
    return error.empty();
  }

 private:
  std::string fPath;
  TBaseModel* fModel = nullptr;
};

// Three boxes: the objects stand on the first two, the third is free to be referred to.
class TMeasuringHolder : public THolder {
 public:
  TMeasuringHolder(TClass cls, std::string path) : fPath(std::move(path)) {
    fGeometry = sample::NewSampleModel<TGeometryModel>();
    std::vector<TGeomObject*> boxes;
    for (int i = 0; i < 3; ++i) {
      auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
      box->MoveTo({2.0 * i, 0, 0});
      fGeometry->AddObject(box);
      boxes.push_back(box);
    }
    fMeasuring = sample::NewSampleModel<TMeasuringModel>();
    fMeasuring->SetGeometry(fGeometry);
    std::string error;
    for (int i = 0; i < 2; ++i) {
      boxes[std::size_t(i)]->SetSelected(true);
      if (cls->InheritsFrom(TSource::StaticClass()))
        fMeasuring->CreateSourcesForSelectedSolids("Volume", "662000", error);
      else
        fMeasuring->CreateDetectorsForSelectedSolids(error);
    }

    const TObjectArray made = Objects();
    if (made.size() == 2 && made[0]->ClassType() == cls) {
      fFirst = made[0];
      fSecond = made[1];
    }
  }
  ~TMeasuringHolder() override {
    std::string ignored;
    TBaseModel* measuring = fMeasuring;
    TBaseModel::DestroyModel(measuring, ignored);
    TBaseModel* geometry = fGeometry;
    TBaseModel::DestroyModel(geometry, ignored);
  }
  std::vector<TObject*> Held(TClass cls) const override { return OfClass(fGeometry->Objects(), cls, fFirst); }
  bool Reopen(TObjectArray& objects, std::string& error) override {
    TBaseModel* model = fMeasuring;
    fMeasuring = nullptr;
    if (!TBaseModel::UnLoadModel(true, true, fPath, model, error)) return false;
    if (!OpenModel(fPath, model, error)) return false;
    fMeasuring = AsClass<TMeasuringModel>(model);
    if (!fMeasuring) return false;
    fMeasuring->SetGeometry(fGeometry);
    if (!fMeasuring->RestoreConnections(false, error)) return false;
    objects = Objects();
    return true;
  }

 private:
  TObjectArray Objects() const {
    TObjectArray all(fMeasuring->Sources().begin(), fMeasuring->Sources().end());
    all.insert(all.end(), fMeasuring->Detectors().begin(), fMeasuring->Detectors().end());
    return all;
  }

  std::string fPath;
  TGeometryModel* fGeometry = nullptr;
  TMeasuringModel* fMeasuring = nullptr;
};

// A model of one kind that holds the two objects itself and lists them again after a reopen.
template <class Model>
class TOwnModelHolder : public THolder {
 public:
  ~TOwnModelHolder() override {
    std::string ignored;
    TBaseModel::DestroyModel(fModel, ignored);
  }
  std::vector<TObject*> Held(TClass) const override { return {}; }
  bool Reopen(TObjectArray& objects, std::string& error) override {
    if (!TBaseModel::UnLoadModel(true, true, fPath, fModel, error)) return false;
    if (!OpenModel(fPath, fModel, error)) return false;
    auto* model = AsClass<Model>(fModel);
    if (!model) return false;
    objects = Listed(*model);
    return true;
  }

 protected:
  explicit TOwnModelHolder(std::string path) : fPath(std::move(path)), fModel(sample::NewSampleModel<Model>()) {}
  virtual TObjectArray Listed(Model& model) const = 0;
  Model& Own() const { return *static_cast<Model*>(fModel); }

 private:
  std::string fPath;
  TBaseModel* fModel = nullptr;
};

class TMaterialHolder : public TOwnModelHolder<TMaterialModel> {
 public:
  TMaterialHolder(TClass cls, std::string path) : TOwnModelHolder(std::move(path)) {
    for (const char* name : {"First material", "Second material"}) {
      auto* m = static_cast<TBaseMaterial*>(cls->Create());
      m->SetName(name);
      std::string error;
      if (!Own().AddMaterial(m, error)) {
        Free(m);
        return;
      }
    }
    fFirst = Own().MaterialList()[0];
    fSecond = Own().MaterialList()[1];
  }

 protected:
  TObjectArray Listed(TMaterialModel& model) const override {
    return {model.MaterialList().begin(), model.MaterialList().end()};
  }
};

class TResultHolder : public TOwnModelHolder<TResultModel> {
 public:
  TResultHolder(TClass cls, std::string path) : TOwnModelHolder(std::move(path)) {
    for (int i = 0; i < 2; ++i) {
      auto* r = static_cast<TBaseResult*>(cls->Create());
      if (!Own().AddResult(r)) {
        Free(r);
        return;
      }
    }
    fFirst = Own().Results()[0];
    fSecond = Own().Results()[1];
  }

 protected:
  TObjectArray Listed(TResultModel& model) const override { return {model.Results().begin(), model.Results().end()}; }
};

// Meshes on two planes of a geometry that holds more surfaces to lie on.
class TBoundaryHolder : public THolder {
 public:
  TBoundaryHolder(TClass cls, std::string path) : fPath(std::move(path)) {
    TPlane* plane = nullptr;
    std::string error;
    fGeometry = sample::GeometryModel(plane, error);
    auto* second = NewGeomObject<TPlane>();
    second->MoveTo({0, 0, 5});
    fGeometry->AddObject(second);
    fBoundary = sample::NewSampleModel<TBoundaryModel>();
    fBoundary->AssignGeometry(fGeometry);
    for (TPlane* p : {plane, second})
      fBoundary->CreateMeshOnSurface(p, "Constant (1 node)", "Quad", "2", "2", "2", "2", "1", "1", "1", "1", error);
    const TBoundaryArray& sets = fBoundary->Boundaries();
    if (sets.size() == 2 && sets[0]->ClassType() == cls) {
      fFirst = sets[0];
      fSecond = sets[1];
    }
  }
  ~TBoundaryHolder() override {
    std::string ignored;
    TBaseModel* boundary = fBoundary;
    TBaseModel::DestroyModel(boundary, ignored);
    TBaseModel* geometry = fGeometry;
    TBaseModel::DestroyModel(geometry, ignored);
  }
  std::vector<TObject*> Held(TClass cls) const override { return OfClass(fGeometry->Objects(), cls, fFirst); }
  bool Reopen(TObjectArray& objects, std::string& error) override {
    TBaseModel* model = fBoundary;
    fBoundary = nullptr;
    if (!TBaseModel::UnLoadModel(true, true, fPath, model, error)) return false;
    if (!OpenModel(fPath, model, error)) return false;
    fBoundary = AsClass<TBoundaryModel>(model);
    if (!fBoundary) return false;
    fBoundary->AssignGeometry(fGeometry);
    if (!fBoundary->RestoreConnections(false, error)) return false;
    objects.assign(fBoundary->Boundaries().begin(), fBoundary->Boundaries().end());
    return true;
  }

 private:
  std::string fPath;
  TGeometryModel* fGeometry = nullptr;
  TBoundaryModel* fBoundary = nullptr;
};

// The model that holds objects of the class; nullptr for a class no model here holds.
inline std::unique_ptr<THolder> HolderOf(TClass cls, const std::string& path) {
  std::unique_ptr<THolder> holder;
  if (cls->InheritsFrom(TObjective::StaticClass()))
    holder = std::make_unique<TMeasuringHolder>(cls, path);
  else if (cls->InheritsFrom(TBaseBoundaryElements::StaticClass()))
    holder = std::make_unique<TBoundaryHolder>(cls, path);
  else if (cls->InheritsFrom(TGeomObject::StaticClass()))
    holder = std::make_unique<TGeometryHolder>(cls, path);
  else if (cls->InheritsFrom(TBaseMaterial::StaticClass()))
    holder = std::make_unique<TMaterialHolder>(cls, path);
  else if (cls->InheritsFrom(TBaseResult::StaticClass()))
    holder = std::make_unique<TResultHolder>(cls, path);
  if (holder && (!holder->First() || !holder->Second())) holder.reset();
  return holder;
}

}  // namespace veltra::testing

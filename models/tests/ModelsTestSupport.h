#pragma once
// Fixtures of the models-layer tests: a small concrete model of geometry points (registered under
// TBaseModel by the test environment), two unregistered stand-ins that carry the class names of
// real model kinds for the name texts, and a temporary folder with byte-level file helpers.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ClassUtils.h"
#include "Geometry.Assembly.h"
#include "Geometry.h"
#include "IO.Untyped.h"
#include "Models.h"
#include "UntypedTestSupport.h"

namespace veltra::testing {

// A model of geometry objects stored as one object array under "Objects". Its writer and its
// destruction can be made to raise.
class TTestModel : public TBaseModel {
  VELTRA_CLASS(TTestModel, TBaseModel)

  TObjectArray Objects;
  bool ThrowOnWrite = false;
  bool ThrowOnDestroy = false;

  void ResetIDCounters() override { TGeomObject::ResetCurrentID(); }
  void UpdateIDCounters() override { TGeomObject::UpdateCurrentID(GeomObjects()); }
  bool ReadObjects(TUntypedDataIO& untyped) override {
    return TUntypedDataIO::TryReadObjectsByClass(untyped, FindGeomObjectClassByName, false, Objects);
  }
  bool WriteObjects(TUntypedDataIO& untyped) override {
    if (ThrowOnWrite) throw std::runtime_error("objects cannot be written");
    return TUntypedDataIO::TryLoadObjectsByClass(untyped, Objects, false, nullptr);
  }
  TObjectArray GetBasicModelObjects() override { return Objects; }
  void SelectAllBasicObjects(bool selected) override {
    for (TGeomObject* g : GeomObjects()) g->SetSelected(selected);
  }
  bool JustDeleteObjects() override {
    Objects.clear();
    return true;
  }
  bool AddObjectsFromModelFile(const std::string&, std::string&, std::string&) override { return false; }
  bool CompressObjectIDs() override { return true; }
  bool DestroyAllObjects(std::string& error) override {
    const bool ok = FreeObjectArray(Objects, error);
    if (ThrowOnDestroy) throw std::runtime_error("objects cannot be freed");
    return ok;
  }
  PObject FindObjectByName(const std::string& aName) override {
    for (TObject* o : Objects)
      if (GetObjectName(o) == aName) return o;
    return nullptr;
  }
  bool MergeAndRemoveConnections(std::string&) override { return true; }
  bool NeedRestoreConnections() override { return false; }
  bool RestoreConnections(bool, std::string&) override { return true; }

  TGeomObjectArray GeomObjects() const {
    TGeomObjectArray g;
    for (TObject* o : Objects)
      if (auto* p = AsClass<TGeomObject>(o)) g.push_back(p);
    return g;
  }
};

// Model classes under the names of real model kinds, never registered: they give the texts that
// depend on the class name only.
#define VELTRA_TEST_STAND_IN(Self, StoredName)                                      \
  class Self : public TTestModel {                                                  \
   public:                                                                          \
    using inherited = TTestModel;                                                   \
    static TClass StaticClass() {                                                   \
      static const TMetaClass* const meta = TClassBuilder<Self>(StoredName).Build(); \
      return meta;                                                                  \
    }                                                                               \
    TClass ClassType() const override { return StaticClass(); }                     \
  }
VELTRA_TEST_STAND_IN(TGeometryModelStandIn, "TGeometryModel");
VELTRA_TEST_STAND_IN(TMaterialModelStandIn, "TMaterialModel");
#undef VELTRA_TEST_STAND_IN

// A model made through its class's Create, freed at the end of the scope unless released.
struct TModelHolder {
  TBaseModel* Model = nullptr;
  TModelHolder() = default;
  explicit TModelHolder(TBaseModel* m) : Model(m) {}
  ~TModelHolder() { Free(Model); }
  TModelHolder(const TModelHolder&) = delete;
  TModelHolder& operator=(const TModelHolder&) = delete;
  TTestModel* Test() const { return AsClass<TTestModel>(Model); }
};

class ModelTest : public veltra::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    TGeomObject::ResetCurrentID();
  }
};

}  // namespace veltra::testing

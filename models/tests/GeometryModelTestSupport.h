#pragma once
// Fixtures of the geometry-model tests: a fresh model per test (with the model class and the
// coordinate systems registered), freed at the end, and a temporary folder for model files.

#include <gtest/gtest.h>

#include <string>

#include "CoordinateSystems.Registry.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Models.Geometry.h"
#include "ModelsTestSupport.h"

namespace veltra::testing {

class GeometryModelTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    model = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
  }
  void TearDown() override {
    Free(model);
    ModelTest::TearDown();
  }

  TLocalPoint* AddPoint(const std::string& name, const TVector& at = ZeroVector) {
    auto* p = NewGeomObject<TLocalPoint>(at);
    p->SetName(name);
    model->AddObject(p);
    return p;
  }
  TStraightLine* AddLine(const std::string& name, TBasePoint* a, TBasePoint* b) {
    auto* l = NewGeomObject<TStraightLine>(a, b, nullptr);
    l->SetName(name);
    model->AddObject(l);
    return l;
  }
  // Saves the model and reads it back as a new model (nil when reading failed).
  TGeometryModel* SaveAndLoad(TGeometryModel* m, const std::string& file) {
    std::string error;
    TBaseModel* saved = m;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf(file), saved, error)) << error;
    TBaseModel* loaded = nullptr;
    if (!TBaseModel::LoadModelFromFile(PathOf(file), loaded, error)) return nullptr;
    return AsClass<TGeometryModel>(loaded);
  }
  std::vector<std::string> Names(const TGeomObjectArray& objects) const {
    std::vector<std::string> names;
    for (TGeomObject* o : objects) names.push_back(o->Name());
    return names;
  }

  TGeometryModel* model = nullptr;
};

}  // namespace veltra::testing

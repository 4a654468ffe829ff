#pragma once
// Fixtures of the geometry-object tests: a small concrete geometry object with one stored reference,
// a generator of such objects, a temporary folder, and stored-form helpers (write an object to a
// data file, read it back bare, compare the bytes).

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "ClassTypes.h"
#include "Geometry.Assembly.h"
#include "Geometry.h"
#include "Graphix.GLDevice.h"
#include "IO.Untyped.h"

namespace veltra::testing {

// A point-like object with one reference ("Ref") to another geometry object, whose drawing can be
// made to raise and whose destruction can be made to raise.
class TTestGeom : public TGeomObject {
  VELTRA_CLASS(TTestGeom, TGeomObject)

  TVector Where = ZeroVector;
  TGeomObject* Ref = nullptr;
  bool ThrowOnPlot = false;
  int ThrowOnDestroy = 0;  // 1: a std::runtime_error, 2: an exception outside the family
  int Refreshes = 0;

  void Create() override {
    TGeomObject::Create();
    SetName("TestGeom" + std::to_string(ID()));
  }
  void BeforeDestruction() override {
    if (Ref) Ref->DeleteOwner(this);
    TGeomObject::BeforeDestruction();
    if (ThrowOnDestroy == 1) throw std::runtime_error("cannot free " + Name());
    if (ThrowOnDestroy == 2) throw 42;
  }
  void SetRef(TGeomObject* r) {
    if (Ref) Ref->DeleteOwner(this);
    Ref = r;
    if (Ref) Ref->AddOwner(this);
  }

  TVector Center() const override { return Where; }
  TBoundingBox CalculateBoundingBox() const override { return TBoundingBox::Create({Where}); }
  void ReFreshOnChange() override { ++Refreshes; }
  void PlotObject(bool useAlpha) override {
    PreparePointDrawing(useAlpha);
    GLDevice().Begin(GL_POINTS);
    sceneVertex(Where);
    GLDevice().End();
    if (ThrowOnPlot) throw std::runtime_error("drawing failed");
  }
  void RemoveReference(TGeomObject* object) override {
    if (Ref == object) Ref = nullptr;
  }
  bool AssignOwnership() override {
    if (!Ref) return false;
    Ref->AddOwner(this);
    return true;
  }
  bool LoadByNames(TUntypedDataIO& untyped) override {
    if (!TGeomObject::LoadByNames(untyped)) return false;
    untyped.WriteNamedData("Where", Where);
    untyped.WriteData("Ref");
    LoadGeometryIDAttributesToUntyped(Ref, untyped);
    return true;
  }
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override {
    if (TGeomObject::ReadByName(dataname, untyped)) return true;
    if (dataname == "Where") return untyped.TryReadDataByAttribute(Where);
    if (dataname == "Ref") {
      int id = -1;
      std::string name;
      if (!TryReadIDAttributesFromUntyped(untyped, id, name)) return false;
      SetRestoreGeometryInfo(name, id);
      fNeedRestoreConnections = true;
      return true;
    }
    return false;
  }
  bool RestoreGeometryConnections(const TGeomObjectArray& objects) override {
    if (RestoreGeometryIDs().empty() || RestoreGeometryIDs()[0] < 0) return true;
    TGeomObject* found = nullptr;
    if (!FindRestoreGeometry(objects, found)) return false;
    Ref = found;
    return AssignOwnership();
  }
};

// Makes two TTestGeom as its generated objects.
class TTestGenerator : public TTestGeom {
  VELTRA_CLASS(TTestGenerator, TTestGeom)

  TClass GeneratedObjectsClass() const override { return TTestGeom::StaticClass(); }
  int GeneratedObjectsNumber() const override { return 2; }
  void PlaceGeneratedObjects() override {}
};

// Registers the geometry classes and the two test classes, and starts every test with the ID
// counter at 0.
class GeomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGeometryClasses();
    ClassAssembly().RegisterClass(TTestGeom::StaticClass());
    ClassAssembly().RegisterClass(TTestGenerator::StaticClass());
    TGeomObject::ResetCurrentID();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fDir = std::filesystem::temp_directory_path() /
           ("veltra_geom_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(fDir);
    std::filesystem::create_directories(fDir);
  }
  void TearDown() override {
    // Generated objects go with their generator here, as a model frees them with it.
    for (std::size_t i = fOwned.size(); i-- > 0;) {
      if (auto* g = AsClass<TGeomObject>(fOwned[i])) g->SetDestroyGenerated(true);
      Free(fOwned[i]);
    }
    std::error_code ec;
    std::filesystem::remove_all(fDir, ec);
  }
  // Keeps the object until the end of the test (freed last made first).
  template <class T>
  T* Keep(T* object) {
    fOwned.push_back(object);
    return object;
  }
  void Forget(TObject* object) { std::erase(fOwned, object); }

  std::string PathOf(const std::string& name) const { return (fDir / name).string(); }
  static std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Writes the objects as an object array into a data file.
  bool WriteObjects(const std::string& path, const TGeomObjectArray& objects) {
    TUntypedDataFile io;
    io.SetName(path);
    if (!io.BeginWriting(u'A')) return false;
    const TObjectArray a(objects.begin(), objects.end());
    const bool ok = TUntypedDataIO::TryLoadObjectsByClass(io, a, false, nullptr);
    return io.EndWriting() && ok;
  }
  // Writes bytes as they stand into a file (an older release's or a damaged one).
  static void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Reads an object array back (bare instances, kept until the end of the test), with the reader's
  // errors and the repairs it named.
  bool ReadObjects(const std::string& path, TGeomObjectArray& objects, std::string* errors = nullptr,
                   std::vector<std::string>* repairs = nullptr) {
    TUntypedDataFile io;
    io.SetName(path);
    if (!io.BeginReading(u'A', true, true)) return false;
    TObjectArray a;
    const bool ok = TUntypedDataIO::TryReadObjectsByClass(io, FindGeomObjectClassByName, false, a);
    if (repairs) *repairs = io.Repairs();
    io.EndReading(true, true);
    if (errors) *errors = io.Errors();
    objects.clear();
    for (TObject* o : a) {
      if (o) Keep(o);
      objects.push_back(static_cast<TGeomObject*>(o));
    }
    return ok;
  }

  std::filesystem::path fDir;
  std::vector<TObject*> fOwned;
};

}  // namespace veltra::testing

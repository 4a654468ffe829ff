// Model containers and model files: the stored layout, round trips, the table of damaged and
// foreign files, unloading, destroying and the name texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Analytics.h"
#include "ClassTypes.h"
#include "DamagedModelFiles.h"
#include "Geometry.Points.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "ModelsTestSupport.h"
#include "Physics.Materials.h"

namespace veltra::testing {
namespace {

using veltra::test::TByteBuilder;
using veltra::test::TBytes;

// A test model with three points (IDs 0, 1, 2) under a name and a description.
TTestModel* MakeBox() {
  // NewModel hands back a base pointer, so the cast restores access to Objects and the Throw
  // flags. The caller owns the result and must either put it in a TModelHolder or let UnLoadModel
  // or DestroyModel free it.
  auto* m = static_cast<TTestModel*>(NewModel(TTestModel::StaticClass(), nullptr));
  m->SetName("Box");
  m->SetDescription("Three corners\rof a box");
  // The points get IDs 0, 1 and 2 because NewModel has just set the ID counter back to 0, which
  // leaves the counter at 3.
  for (int i = 0; i < 3; ++i) m->Objects.push_back(NewObject<TGlobalPoint>());
  return m;
}

// The whole file of a model kept in the test format: header, the model object, end marker.
TByteBuilder ModelFileStart(const std::string& className) {
  // The builder stops after the class name. Callers append the properties, the "_ENDOFD_" text
  // that closes the object, and End().
  TByteBuilder b;
  b.Header().Str("Model").Str(className);
  return b;
}

// Appends the stored form of an object list without entries, an integer 0 between the array tags.
// It returns the builder it was given, so the caller can go on chaining on the same bytes.
TByteBuilder& EmptyObjects(TByteBuilder& b) {
  return b.Str("Objects").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Ascii("_D_DYNARRAYEND__");
}

TEST_F(ModelTest, AnEmptyModelIsStoredAsOneNamedObjectOfVersionA) {
  TModelHolder h(NewModel(TTestModel::StaticClass(), nullptr));
  h.Model->SetName("Empty");
  h.Model->SetDescription("none");
  std::string error;
  const std::string path = PathOf("empty.mdl");
  // The first flag asks for saving and the second for freeing. With true and false the file is
  // written and the model stays with the holder, which the next check relies on.
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, path, h.Model, error)) << error;
  ASSERT_NE(h.Model, nullptr);

  TByteBuilder expected = ModelFileStart("TTestModel");
  expected.Str("Name").Str("Empty").Str("Description").Str("none");
  EmptyObjects(expected).Str("_ENDOFD_").End();
  EXPECT_EQ(ReadFile(path), expected.Bytes());
}

TEST_F(ModelTest, AModelRoundTripsItsClassNameDescriptionAndObjectsAndSavesAgainByteForByte) {
  TBaseModel* box = MakeBox();
  std::string error;
  const std::string first = PathOf("box.mdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, first, box, error)) << error;
  // The pointer is passed by reference, and freeing after the save clears it, so the caller keeps
  // no dangling pointer.
  EXPECT_EQ(box, nullptr);

  // MakeBox left the counter at 3. Without this reset the later check for 3 would pass even if
  // loading did not move the counter.
  TGeomObject::ResetCurrentID();
  TBaseModel* read = nullptr;
  // The stored class decides, whatever class the caller names.
  ASSERT_TRUE(TBaseModel::LoadModel(TGeometryModelStandIn::StaticClass(), first, read, error, false)) << error;
  TModelHolder h(read);
  EXPECT_TRUE(error.empty()) << error;
  ASSERT_NE(h.Test(), nullptr);
  EXPECT_EQ(read->ClassType(), TTestModel::StaticClass());
  EXPECT_EQ(read->Name(), "Box");
  EXPECT_EQ(read->Description(), "Three corners\rof a box");
  EXPECT_EQ(read->Translator(), nullptr);
  ASSERT_EQ(h.Test()->Objects.size(), 3u);
  EXPECT_EQ(TGeomObject::CurrentID(), 3) << "the counter stands past the highest stored ID";

  // Saving the loaded model to a second path and comparing bytes also covers stored details that
  // the single checks above do not look at.
  const std::string second = PathOf("again.mdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, second, h.Model, error)) << error;
  EXPECT_EQ(ReadFile(second), ReadFile(first));
}

TEST_F(ModelTest, AMissingFileFailsSilentlyUnlessANewModelIsAskedFor) {
  const std::string path = PathOf("absent.gmdl");
  TBaseModel* model = nullptr;
  // The text is filled beforehand so that the empty result below proves the call clears it and
  // does not merely leave it untouched.
  std::string error = "stale";
  EXPECT_FALSE(TBaseModel::LoadModel(TGeometryModelStandIn::StaticClass(), path, model, error, false));
  EXPECT_EQ(model, nullptr);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, model, error));
  EXPECT_EQ(model, nullptr);

  // Starting from 40 makes the later 0 meaningful: the counter was reset by creating the model.
  // The last argument of LoadModel, true here, is what turns a missing file into a new model.
  TGeomObject::SetCurrentID(40);
  ASSERT_TRUE(TBaseModel::LoadModel(TGeometryModelStandIn::StaticClass(), path, model, error, true)) << error;
  TModelHolder h(model);
  EXPECT_EQ(model->ClassName(), "TGeometryModel");
  EXPECT_EQ(model->Name(), "GeometryModel");
  EXPECT_EQ(model->Description(), "");
  EXPECT_EQ(model->Translator(), nullptr);
  EXPECT_TRUE(model->BasicModelObjects().empty());
  EXPECT_EQ(TGeomObject::CurrentID(), 0);
  EXPECT_FALSE(std::filesystem::exists(path)) << "creating a model writes nothing";
}

// Each damaged or foreign file: whether it loads, and a piece of the error text expected.
struct TFileCase {
  // One row of the table below. A row that does not load must also give a non-empty error,
  // whatever its ErrorPart.
  const char* Name;
  TBytes Bytes;
  bool Loads;
  const char* ErrorPart;  // "" when no particular text is expected
};

// The key "Colour" belongs to no property of the model, yet the file still loads and the message
// is reported beside the success. Truncated and WithoutEndMarker cut their bytes from this file,
// so a change here alters those cases too.
TBytes WithExtraKey() {
  TByteBuilder b = ModelFileStart("TTestModel");
  b.Str("Name").Str("Odd").Str("Colour").Ascii("_D_INT__").Int(7).Str("Description").Str("d");
  EmptyObjects(b).Str("_ENDOFD_").End();
  return b.Bytes();
}

// "_NOTASSIGNED_" stands where the class name would be, and the end follows at once without any
// properties.
TBytes Unassigned() { return TByteBuilder().Header().Str("Model").Str("_NOTASSIGNED_").End().Bytes(); }

// The object is stored under "Problem" where the other builders write "Model", while its class is
// a registered model class.
TBytes WrongFirstName() {
  TByteBuilder b;
  b.Header().Str("Problem").Str("TTestModel").Str("Name").Str("x");
  EmptyObjects(b).Str("_ENDOFD_").End();
  return b.Bytes();
}

TBytes ForeignClass() {
  // A geometry object where a model belongs: its class is not a model class.
  TByteBuilder b = ModelFileStart("TGlobalPoint");
  b.Str("Name").Str("P").Str("_ENDOFD_").End();
  return b.Bytes();
}

// Here the class name is registered nowhere. The expected text is the same as for a registered
// class of another family, because both fail in the search for a model class.
TBytes UnknownClass() {
  TByteBuilder b = ModelFileStart("TNoSuchModel");
  b.Str("Name").Str("P").Str("_ENDOFD_").End();
  return b.Bytes();
}

TBytes WrongHeader() { return TByteBuilder().Ascii("Name,Description\r\nBox,none\r\n").Bytes(); }

TBytes Truncated() {
  TBytes b = WithExtraKey();
  b.resize(b.size() / 2);
  return b;
}

TBytes WithoutEndMarker() {
  TBytes b = WithExtraKey();
  // The subtraction is unsigned and would wrap for a file under 16 bytes; the array tags alone
  // make this one longer.
  b.resize(b.size() - 16);
  return b;
}

TEST_F(ModelTest, DamagedAndForeignFilesGiveNoModel) {
  const TFileCase cases[] = {
      {"extra key", WithExtraKey(), true, "read out"},
      {"unassigned model", Unassigned(), false, ""},
      {"wrong first name", WrongFirstName(), false, ""},
      {"class of another family", ForeignClass(), false, "Class not found"},
      {"unknown class", UnknownClass(), false, "Class not found"},
      {"not a data file", WrongHeader(), false, "Wrong Long Attribute"},
      {"truncated", Truncated(), false, ""},
      {"no end marker", WithoutEndMarker(), false, ""},
  };
  for (const TFileCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case overwrites the same file, so a case must be written and loaded before the next one
    // starts.
    const std::string path = WriteFile("case.mdl", c.Bytes);
    TBaseModel* model = nullptr;
    std::string error;
    const bool loaded = TBaseModel::LoadModelFromFile(path, model, error);
    // The holder takes the model before the checks, so one that loads, expected or not, is freed
    // at the end of its turn.
    TModelHolder h(model);
    EXPECT_EQ(loaded, c.Loads);
    EXPECT_EQ(model != nullptr, c.Loads);
    if (!c.Loads) {
      EXPECT_FALSE(error.empty()) << "a failure says why";
    }
    // Searching for an empty ErrorPart finds it at position 0, so rows without a particular text
    // pass this check.
    EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << error;
    if (loaded) {
      // "Odd" is the name stored by WithExtraKey, the one row that loads. Another loading row
      // would need the same name or its own expected value.
      EXPECT_EQ(model->Name(), "Odd");
    }
  }
}

TEST_F(ModelTest, AFailedReadFreesWhatItHadBuilt) {
  // A model with objects read whole before the file breaks off: under the leak checker this shows
  // that neither the model nor its objects are left behind.
  TBaseModel* box = MakeBox();
  std::string error;
  const std::string path = PathOf("box.mdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, path, box, error)) << error;
  TBytes whole = ReadFile(path);
  // Both list entries must have the same type for the loop to compile, hence the explicit
  // std::size_t. For a file of 400 bytes the cuts would leave 384 and 200.
  for (std::size_t cut : {std::size_t(16), whole.size() / 2}) {
    SCOPED_TRACE(cut);
    TBytes bytes(whole.begin(), whole.end() - std::ptrdiff_t(cut));
    const std::string damaged = WriteFile("damaged.mdl", bytes);
    TBaseModel* model = nullptr;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(damaged, model, error));
    EXPECT_EQ(model, nullptr);
  }
}

TEST_F(ModelTest, AWriterThatRaisesKeepsTheModelAndThePreviousFile) {
  TModelHolder h(MakeBox());
  std::string error;
  const std::string path = PathOf("box.mdl");
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, path, h.Model, error)) << error;
  const TBytes before = ReadFile(path);

  h.Test()->ThrowOnWrite = true;
  // The new name makes the model differ from the saved file, so equal bytes afterwards show that
  // the failed save did not replace it.
  h.Model->SetName("Changed");
  // Freeing is requested here as well, but it depends on the save having succeeded.
  EXPECT_FALSE(TBaseModel::UnLoadModel(true, true, path, h.Model, error));
  ASSERT_NE(h.Model, nullptr) << "a model that was not saved is not freed";
  EXPECT_NE(error.find("objects cannot be written"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(ModelTest, UnloadingWithoutSavingFreesAndLeavesTheFileAlone) {
  const std::string path = PathOf("box.mdl");
  // These three bytes are no model file, so the call can succeed only if it does not depend on the
  // content at that path.
  const TBytes previous = {1, 2, 3};
  WriteFile("box.mdl", previous);
  TBaseModel* model = MakeBox();
  std::string error;
  EXPECT_TRUE(TBaseModel::UnLoadModel(false, true, path, model, error));
  EXPECT_EQ(model, nullptr);
  EXPECT_EQ(ReadFile(path), previous);

  // Neither saving nor freeing: nothing happens.
  TModelHolder h(MakeBox());
  EXPECT_TRUE(TBaseModel::UnLoadModel(false, false, path, h.Model, error));
  EXPECT_NE(h.Model, nullptr);
}

TEST_F(ModelTest, DestroyingAModelNeverRaisesAndAlwaysLeavesNil) {
  TBaseModel* model = nullptr;
  std::string error;
  // A null model counts as already destroyed, so the call reports success.
  EXPECT_TRUE(TBaseModel::DestroyModel(model, error));

  model = MakeBox();
  EXPECT_TRUE(TBaseModel::DestroyModel(model, error)) << error;
  EXPECT_EQ(model, nullptr);

  // The typed pointer is needed to set the flag, and the base pointer is needed for the call,
  // since a TTestModel pointer cannot bind to a reference to a TBaseModel pointer.
  auto* failing = MakeBox();
  failing->ThrowOnDestroy = true;
  model = failing;
  // The exception is turned into a false result with its text in error, and the pointer is cleared
  // even so.
  EXPECT_FALSE(TBaseModel::DestroyModel(model, error));
  EXPECT_EQ(model, nullptr);
  EXPECT_NE(error.find("objects cannot be freed"), std::string::npos) << error;
}

TEST_F(ModelTest, ANewModelResetsTheCountersAndIsNamedAfterItsClass) {
  TGeomObject::SetCurrentID(12);
  auto* translator = NewObject<TTranslator>();
  TModelHolder h(NewModel(TTestModel::StaticClass(), translator));
  EXPECT_EQ(TGeomObject::CurrentID(), 0);
  EXPECT_EQ(h.Model->Name(), "TestModel");
  EXPECT_EQ(h.Model->Translator(), translator);
  // The model goes first so that the next line can still read the translator; the test created the
  // translator and frees it itself.
  FreeAndNil(h.Model);  // a model never frees its translator
  EXPECT_EQ(translator->ClassType(), TTranslator::StaticClass());
  Free(translator);
  EXPECT_EQ(NewModel(TBaseModel::StaticClass(), nullptr), nullptr) << "the base class has no instances";
  EXPECT_EQ(NewModel(TGlobalPoint::StaticClass(), nullptr), nullptr);
}

TEST_F(ModelTest, NameAndTypeAndStatisticsUseTheClassCaption) {
  TModelHolder steel(NewModel(TMaterialModelStandIn::StaticClass(), nullptr));
  steel.Model->SetName("Steel");
  EXPECT_EQ(steel.Model->NameAndType(), "\"Steel\" (Material Model)");

  TModelHolder box(NewModel(TGeometryModelStandIn::StaticClass(), nullptr));
  box.Model->SetName("Box");
  box.Model->SetDescription("Two lines\rof text");
  EXPECT_EQ(box.Model->Statistics(), "Model Statistics (Box : Geometry Model)\rDescription:\rTwo lines\rof text");
}

// A model class answers to its class name, its caption with a space, and its name without the
// leading T, as the first three rows show.
TEST_F(ModelTest, ModelClassesAreFoundOnlyInTheirOwnFamily) {
  struct {
    const char* Name;
    TClass Expected;
  } cases[] = {
      {"TTestModel", TTestModel::StaticClass()},
      {"Test Model", TTestModel::StaticClass()},
      {"TestModel", TTestModel::StaticClass()},
      {"TGlobalPoint", nullptr},   // registered, but a geometry class
      {"TBaseModel", nullptr},     // the root is not a member
      {"TNoSuchModel", nullptr},   // a class that was never registered
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FindModelClass(c.Name), c.Expected);
  }
  // The general lookup does find this class, so the null in the table comes from the restriction
  // to model classes and not from a missing registration.
  EXPECT_NE(ClassAssembly().FindClass("TGlobalPoint"), nullptr);
}

TEST_F(ModelTest, TheDefaultExtensionIsAnsweredByABareInstance) {
  EXPECT_EQ(ModelClassDefaultExtension(TTestModel::StaticClass()), "mdl");
  EXPECT_EQ(ModelClassDefaultExtension(TGlobalPoint::StaticClass()), "");
  EXPECT_EQ(ModelClassDefaultExtension(nullptr), "");
}

TEST_F(ModelTest, ObjectPropertiesAreSetByObjectName) {
  TModelHolder h(MakeBox());
  auto* first = AsClass<TGeomObject>(h.Test()->Objects[0]);
  first->SetName("Corner");
  std::string error;
  // The object is looked up by its name and the text "True" is converted for the property. An
  // unknown name gives false and an error text.
  EXPECT_TRUE(h.Model->SetBasicObjectProperty("Corner", "Selected", "True", error)) << error;
  EXPECT_TRUE(first->Selected());
  EXPECT_FALSE(h.Model->SetBasicObjectProperty("Nowhere", "Selected", "True", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ModelTest, TheModelsPublishedPropertiesAreNameDescriptionAndTranslator) {
  TModelHolder h(MakeBox());
  std::string error;
  EXPECT_TRUE(SetPropertyText(h.Model, "Name", "Lid", error)) << error;
  EXPECT_EQ(h.Model->Name(), "Lid");
  EXPECT_NE(GetPropInfo(h.Model, "Description"), nullptr);
  EXPECT_NE(GetPropInfo(h.Model, "Translator"), nullptr);
}

// A model that reads a damaged "Objects" value, or a file whose end marker is wrong or followed by
// more bytes, is no model: the load fails instead of handing out an empty or short model.
TEST_F(ModelTest, EveryModelKindRefusesADamagedObjectListOrEnd) {
  // The three makers capture nothing and return the same base type, so each converts to the plain
  // function pointer held in the table; the unary plus there does the conversion.
  auto materials = [] {
    auto* m = static_cast<TMaterialModel*>(NewModel(TMaterialModel::StaticClass(), nullptr));
    auto* air = NewObject<TIdealGas>();
    air->SetName("Ambient air");
    std::string error;
    // A fatal ASSERT cannot be used here, because it returns without a value and this lambda must
    // return a model.
    EXPECT_TRUE(m->AddMaterial(air, error)) << error;
    return static_cast<TBaseModel*>(m);
  };
  auto geometry = [] {
    auto* g = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    auto* p = NewObject<TGlobalPoint>();
    p->SetName("Corner point");
    g->AddObject(p);
    return static_cast<TBaseModel*>(g);
  };
  auto test = [] {
    auto* t = static_cast<TTestModel*>(NewModel(TTestModel::StaticClass(), nullptr));
    auto* p = NewObject<TGlobalPoint>();
    p->SetName("Corner point");
    t->Objects.push_back(p);
    return static_cast<TBaseModel*>(t);
  };
  const struct {
    const char* Kind;
    TBaseModel* (*Make)();
    // Inner repeats the name the maker gives its single object and is passed on with the file
    // bytes, so the two texts must be changed together. IDs is true for the kinds that hold a
    // geometry point.
    const char* Inner;
    bool IDs;
  } kinds[] = {
      {"materials", +materials, "Ambient air", false},
      {"geometry", +geometry, "Corner point", true},
      {"any model", +test, "Corner point", true},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Kind);
    TModelHolder h(kind.Make());
    std::string error;
    const std::string good = PathOf("good.mdl");
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, good, h.Model, error)) << error;
    {
      // The undamaged file must load with its one object first; otherwise the refusals below could
      // have a cause other than the damage.
      TBaseModel* control = nullptr;
      ASSERT_TRUE(TBaseModel::LoadModelFromFile(good, control, error)) << error;
      TModelHolder hold(control);
      EXPECT_EQ(control->BasicModelObjects().size(), 1u);
    }
    for (const auto& damaged : veltra::test::DamagedModelFiles(ReadFile(good), kind.Inner, kind.IDs)) {
      SCOPED_TRACE(damaged.What);
      const std::string path = WriteFile("damaged.mdl", damaged.Bytes);
      TBaseModel* read = nullptr;
      EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, read, error));
      EXPECT_EQ(read, nullptr);
      EXPECT_FALSE(error.empty());
      EXPECT_NE(error.find(damaged.Error), std::string::npos) << error;
      // The checks above do not stop the test, so a model that was loaded against expectation is
      // released here.
      Free(read);
      // A refused load must also leave the damaged file exactly as it was.
      EXPECT_EQ(ReadFile(path), damaged.Bytes);
    }
  }
}

}  // namespace
}  // namespace veltra::testing

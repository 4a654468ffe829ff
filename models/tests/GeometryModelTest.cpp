// The geometry model: its file with generated objects, IDs, drawing by kind, lookups, deleting and
// copying selections, the preview object, restoring and merging, and the selection dialog hook.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "Geometry.Assembly.h"
#include "Geometry.Identities.h"
#include "Graphix.GLRecorder.h"
#include "GeometryModelTestSupport.h"
#include "Geometry.Simples.h"
#include "Geometry.Elemented.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.PlotElements.h"
#include "RunTimeErrors.h"
#include "Geometry.Solids.h"
#include "RecordKeys.h"
#include "ResultsTestSupport.h"

namespace veltra::testing {
namespace {

// The number of times the UTF-16 text occurs in the bytes: how often a class name was stored.
int CountStored(const veltra::test::TBytes& bytes, const std::string& ascii) {
  // The needle is the name as it lies in the file, each ASCII character followed by a zero byte:
  // "TGlobalPoint", 12 characters, becomes 24 bytes. It works for ASCII names only, and a longer
  // class name that contains the text would be counted as well.
  std::vector<std::uint8_t> needle;
  for (char c : ascii) {
    needle.push_back(std::uint8_t(c));
    needle.push_back(0);
  }
  int n = 0;
  // The step forward runs only after a match, so the iterator is never moved past the end: a
  // search without a result returns end and stops the loop first.
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), needle.begin(), needle.end())) != bytes.end(); ++it)
    ++n;
  return n;
}

TEST_F(GeometryModelTest, AFileKeepsGeneratedObjectsInsideTheirGeneratorAndIDsGoOnAfterTheHighest) {
  auto* a = AddPoint("A", {0, 0, 0});
  auto* b = AddPoint("B", {2, 0, 0});
  // The next object takes the ID set here, so the line gets 40 and its middle point 41. The gap to
  // A and B matters below: a counter derived from the number of objects, 4, could not pass for one
  // derived from the highest ID.
  TGeomObject::SetCurrentID(40);
  auto* line = AddLine("L", a, b);
  ASSERT_EQ(line->GeneratedObjectsNumber(), 1);
  ASSERT_EQ(model->Objects().size(), 4u);
  const int middleID = line->GetGeneratedObjects(0)->ID();
  ASSERT_EQ(model->MaxObjectID(), middleID) << "the generated point holds the highest ID";

  TGeometryModel* loaded = SaveAndLoad(model, "scene.gmdl");
  ASSERT_NE(loaded, nullptr);
  TModelHolder hold(loaded);
  // The model holds three points, but A and B are stored under another class; the one TGlobalPoint
  // is the generated middle point. A count of 2 would mean it was also written in the model's own
  // object list.
  EXPECT_EQ(CountStored(ReadFile(PathOf("scene.gmdl")), "TGlobalPoint"), 1)
      << "the generated point is stored once, inside its line";

  const TGeomObjectArray& objects = loaded->Objects();
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(Names({objects[0], objects[1], objects[2]}), (std::vector<std::string>{"A", "B", "L"}));
  EXPECT_TRUE(objects[3]->IsGenerated()) << "the stored objects come first, then what they generate";
  EXPECT_EQ(objects[3]->Generator(), objects[2]);
  // The line's links to A and B are stored as IDs, so the IDs must come back unchanged, those of
  // generated objects included, or the links would lead nowhere.
  EXPECT_EQ(objects[2]->ID(), line->ID());
  EXPECT_EQ(objects[3]->ID(), middleID);
  EXPECT_EQ(TGeomObject::CurrentID(), middleID + 1) << "loading moves the counter past the highest ID";
  EXPECT_TRUE(loaded->Primitives().Empty()) << "the owner sets what a read model draws";
  std::string error;
  EXPECT_TRUE(loaded->RestoreConnections(false, error)) << error;
  // The cast relies on the order checked above, where the third object is L. B stands at x = 2, so
  // a length of 2 shows that restoring has joined the line to both its points.
  EXPECT_EQ(static_cast<TStraightLine*>(objects[2])->LineLength(), 2);

  // Written again from what was read, the file is byte for byte the same.
  TBaseModel* again = loaded;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("again.gmdl"), again, error)) << error;
  EXPECT_EQ(ReadFile(PathOf("again.gmdl")), ReadFile(PathOf("scene.gmdl")));
}

// Two cuts are tried: half the file, where the reader stops amid the content, and 20 bytes short
// of the end, where nearly everything has been built already. Either way the caller must get a
// null pointer and a message, not a half-read model.
TEST_F(GeometryModelTest, ATruncatedFileLeavesNoModel) {
  AddLine("L", AddPoint("A"), AddPoint("B", {1, 1, 1}));
  std::string saveError;
  TBaseModel* saved = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("whole.gmdl"), saved, saveError)) << saveError;
  TBaseModel* loaded = nullptr;
  const auto bytes = ReadFile(PathOf("whole.gmdl"));
  for (std::size_t cut : {bytes.size() / 2, bytes.size() - 20}) {
    const std::string path = WriteFile("cut.gmdl", veltra::test::TBytes(bytes.begin(), bytes.begin() + long(cut)));
    std::string error;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, loaded, error)) << cut;
    EXPECT_EQ(loaded, nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// Links go by ID: a file with two objects of one ID, stored or generated, is refused naming both.
TEST_F(GeometryModelTest, TwoObjectsWithOneIDRefuseTheFileNamingBoth) {
  struct Case {
    const char* what;
    std::function<void()> build;
    // Only this part of the message is looked for. The second case begins after the opening of the
    // names, because one of them belongs to the generated point, whose name the test does not set.
    std::string shared;
  } cases[] = {
      {"two points",
       [this] {
         // Setting the counter back before each point is what gives both the ID 7; left alone, it
         // would have moved on after A.
         TGeomObject::SetCurrentID(7);
         AddPoint("A");
         TGeomObject::SetCurrentID(7);
         AddPoint("B", {1, 0, 0});
       },
       "Objects \"A\" and \"B\" have the same ID 7."},
      {"a point and the point a line generates",
       [this] {
         // A takes 30, B is put out of the way at 40, and the line starts at 29, so its generated
         // point takes the next number, 30, which A already has. The clash is thus between a
         // stored object and one that lies inside its generator.
         TGeomObject::SetCurrentID(30);
         TBasePoint* a = AddPoint("A");
         TGeomObject::SetCurrentID(40);
         TBasePoint* b = AddPoint("B", {2, 0, 0});
         TGeomObject::SetCurrentID(29);
         AddLine("L", a, b);
       },
       "\" have the same ID 30."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty model, as objects left from the case before would add clashes of
    // their own. The fixture's member is replaced, so whatever uses it later finds the new model.
    Free(model);
    model = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    c.build();
    std::string error;
    TBaseModel* saved = model;
    // Writing does not check for shared IDs, which is why the damaged file can be made by an
    // ordinary save. The refusal comes from reading.
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("shared.gmdl"), saved, error)) << error;
    TBaseModel* loaded = nullptr;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(PathOf("shared.gmdl"), loaded, error));
    EXPECT_EQ(loaded, nullptr);
    EXPECT_NE(error.find(c.shared), std::string::npos) << error;
  }
}

// A plane's plot mesh and the working space's are rebuilt from their stored divisions whenever
// they change, numbering (D1 + 1) x (D2 + 1) nodes with Integers: a plane's divisions whose grid could
// not be numbered refuse the object, naming the key; what the program itself may store still reads.
// The working space is only drawn: divisions beyond what its mesh may cost open repaired.
TEST_F(GeometryModelTest, StoredDivisionsWhoseGridCannotBeNumberedRefuseTheObject) {
  using veltra::test::TByteBuilder;
  using veltra::test::TBytes;
  auto* plane = NewGeomObject<TPlane>();
  plane->SetName("S");
  // Neither the plane nor the working space below is added to the model, so nothing else would
  // free them; the holder does it also when an ASSERT leaves the test early.
  const std::unique_ptr<TObject, void (*)(TObject*)> planeHold(plane, Free);
  auto* space = NewObject<TWorkingSpace>();
  const std::unique_ptr<TObject, void (*)(TObject*)> spaceHold(space, Free);
  constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
  // Builds the bytes put in place of a stored value: one number for Div1 or Div2, three for
  // Division, which keeps a working space's divisions together.
  const auto ints = [](std::initializer_list<std::int32_t> values) {
    TByteBuilder b;
    for (std::int32_t v : values) b.Int(v);
    return b.Bytes();
  };
  const struct {
    const char* what;
    TObject* object;
    std::vector<std::pair<const char*, TBytes>> stored;
    // Each division of 50000 would do alone, but the grid needs 50001 x 50001 = 2,500,100,001
    // nodes, above the 2,147,483,647 an Integer can count to, and the error then names Div1. The
    // working space cases carry no refused key although 70001 x 70001 is larger still: there the
    // object opens with other divisions.
    const char* refusedKey;  // nil: the object reads
  } cases[] = {
      {"a plane as written", plane, {}, nullptr},
      {"a plane of Div1 2^31-1", plane, {{"Div1", ints({big})}}, "Div1"},
      {"a plane of Div2 -1", plane, {{"Div2", ints({-1})}}, "Div2"},
      {"a plane of 50000 x 50000", plane, {{"Div1", ints({50000})}, {"Div2", ints({50000})}}, "Div1"},
      {"a working space as written", space, {}, nullptr},
      {"a working space with a plane left out", space, {{"Division", ints({-1, 5, 5})}}, nullptr},
      {"a working space of 2^31-1", space, {{"Division", ints({big, 10, 10})}}, nullptr},
      {"a working space of 70000 x 70000", space, {{"Division", ints({70000, 1, 70000})}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(WriteObjectFile(PathOf("object.dat"), c.object, error)) << error;
    // The file is written and read anew for each case, so the values put in for one case do not
    // carry over to the next.
    TBytes bytes = ReadFile(PathOf("object.dat"));
    for (const auto& [key, payload] : c.stored) veltra::test::PutStoredValue(bytes, key, payload);
    const std::string path = WriteFile("damaged.dat", bytes);
    const std::unique_ptr<TObject, void (*)(TObject*)> read(ReadObjectFile(path, FindGeometryClass, error), Free);
    // Both ways are checked at once: an object must come back exactly when no key is expected to
    // be refused.
    EXPECT_EQ(read != nullptr, c.refusedKey == nullptr) << error;
    if (c.refusedKey) {
      EXPECT_NE(error.find("of \"" + std::string(c.refusedKey) + "\" is out of range"), std::string::npos) << error;
    }
  }
}

// The inspector sets a working space's divisions one by one: a division whose planes could not be
// numbered is refused as the reader refuses it, and the space keeps its mesh.
TEST_F(GeometryModelTest, ADivisionWhoseGridCannotBeNumberedIsRefusedWhereItIsSet) {
  auto* space = NewObject<TWorkingSpace>();
  const std::unique_ptr<TObject, void (*)(TObject*)> spaceHold(space, Free);
  // All three divisions are set first, so the node count taken below belongs to a known 10 x 10 x
  // 10 mesh and does not depend on what a new working space starts with.
  space->SetDivision(1, 10);
  space->SetDivision(2, 10);
  space->SetDivision(3, 10);
  const std::size_t nodes = space->PlotElems()->LocalNodes().size();
  constexpr int big = std::numeric_limits<std::int32_t>::max();
  const struct {
    int k, value;
    // The order of the cases matters. Division 3 is at 1000 when 3000000 is tried for division 2,
    // and 3000001 x 1001 = 3,003,001,001 nodes pass the Integer limit. With division 3 still at 10
    // there would be 3000001 x 11 = 33,000,011, which fits.
    bool refused;
  } cases[] = {{1, big, true}, {3, 1000, false}, {2, 3000000, true}, {3, 10, false}, {2, -5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("Division" + std::to_string(c.k) + " = " + std::to_string(c.value));
    const int before = space->GetDivision(c.k);
    if (c.refused) {
      // A refused value must leave no trace: the exception has to come before the division is
      // stored, or the space would hold a number its mesh does not match.
      EXPECT_THROW(space->SetDivision(c.k, c.value), ERangeError);
      EXPECT_EQ(space->GetDivision(c.k), before);
    } else {
      space->SetDivision(c.k, c.value);
      EXPECT_EQ(space->GetDivision(c.k), c.value);
    }
  }
  // The fourth case has put division 3 back to 10 and both refusals left division 2 at 10, so
  // after this call the mesh must have as many nodes as at the start.
  space->SetDivision(2, 10);
  EXPECT_EQ(space->PlotElems()->LocalNodes().size(), nodes) << "the mesh is that of 10 x 10 x 10 again";
}

// An empty model reports -1 as its highest ID, so the usual rule, the counter goes to the highest
// plus one, gives 0 without a special case. Compression numbers from 1 in list order: 3, 7, 9
// become 1, 2, 3.
TEST_F(GeometryModelTest, IDsOfAnEmptyModelAndCompression) {
  EXPECT_EQ(model->MaxObjectID(), -1);
  model->UpdateIDCounters();
  EXPECT_EQ(TGeomObject::CurrentID(), 0);
  for (int id : {3, 7, 9}) {
    TGeomObject::SetCurrentID(id);
    AddPoint("P" + std::to_string(id));
  }
  EXPECT_EQ(model->MaxObjectID(), 9);
  EXPECT_TRUE(model->CompressObjectIDs());
  std::vector<int> ids;
  for (TGeomObject* o : model->Objects()) ids.push_back(o->ID());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}

// Records the order in which the model draws objects of each kind.
std::vector<std::string>* gDrawn = nullptr;

// Wraps a geometry class so that each drawing call leaves the object's tag before the real drawing
// runs. Focused drawing is logged with its own suffix, which lets a test tell the two ways apart.
// While gDrawn is null nothing is logged and the object just draws.
template <class Base>
class TLogged : public Base {
 public:
  std::string Tag;
  void Plot() override {
    if (gDrawn) gDrawn->push_back(Tag);
    Base::Plot();
  }
  void PlotFocused() override {
    if (gDrawn) gDrawn->push_back(Tag + " focus");
    Base::PlotFocused();
  }
};

// The tag is set after construction, so anything drawn while the object is being made would be
// logged with an empty tag.
template <class T>
T* Logged(const std::string& tag) {
  auto* o = NewGeomObject<T>();
  o->Tag = tag;
  return o;
}

// The objects are added with the points first and the solid after the surface, so drawing in list
// order could not give the expected sequence. Two classes of point carry one tag, as both count as
// the same kind.
TEST_F(GeometryModelTest, DrawsSolidsSurfacesLinesPointsThenThePreviewAndOnlyTheKindsAsked) {
  TGLRecorder gl;
  TScopedGLDevice use(gl);
  model->AddObject(Logged<TLogged<TLocalPoint>>("point"));
  model->AddObject(Logged<TLogged<TGlobalPoint>>("point"));
  model->AddObject(Logged<TLogged<TPlane>>("surface"));
  model->AddObject(Logged<TLogged<TSolidBody>>("solid"));
  model->AddObject(Logged<TLogged<TStraightLine>>("line"));
  // The preview is not part of the object list. It is drawn last, through PlotFocused, whatever
  // kinds are asked for, which is why it ends every expected list, even the one for no kinds.
  model->AssignTryObject(Logged<TLogged<TGlobalPoint>>("preview"));
  std::vector<std::string> drawn;
  gDrawn = &drawn;
  struct Case {
    TGeomBasics primitives;
    std::vector<std::string> expected;
  };
  // gbBase alone stands for all kinds. The third case names the point before the solid, yet the
  // solid is drawn first: the order belongs to the model, not to the caller's set.
  const Case cases[] = {
      {{TGeomBasic::gbBase}, {"solid", "surface", "line", "point", "point", "preview focus"}},
      {{TGeomBasic::gbSurface}, {"surface", "preview focus"}},
      {{TGeomBasic::gbPoint, TGeomBasic::gbSolid}, {"solid", "point", "point", "preview focus"}},
      {{}, {"preview focus"}},
  };
  for (const Case& c : cases) {
    drawn.clear();
    model->SetPrimitives(c.primitives);
    model->Plot();
    EXPECT_EQ(drawn, c.expected);
  }
  // The pointer leads to a vector that ends with this test, while the logged objects live on in
  // the fixture's model. Left set, a later Plot would write into a vector that is gone.
  gDrawn = nullptr;
}

TEST_F(GeometryModelTest, ANewModelDrawsEveryKind) {
  // A model made by NewModel starts with gbBase, unlike one read from a file, whose set of kinds
  // stays empty until its owner fills it.
  EXPECT_EQ(model->Primitives(), (TGeomBasics{TGeomBasic::gbBase}));
  EXPECT_EQ(model->DefaultExtension(), "gmdl");
}

TEST_F(GeometryModelTest, FindingObjectsByNameAndKind) {
  // The object looked for stands second, so a lookup that gives back the first object would not
  // pass.
  AddPoint("P0");
  auto* twin = AddPoint("P1", {1, 0, 0});
  struct Case {
    std::string name;
    TGeomBasic basic;
    bool found;
    TGeomObject* target;
    std::string error;
  };
  // The last case separates the two ways to fail: with an unknown name the target is null, while
  // an object of the wrong kind is still handed out along with the error. Callers must go by the
  // result, not by the target.
  const Case cases[] = {
      {"P1", TGeomBasic::gbPoint, true, twin, ""},
      {"P1", TGeomBasic::gbBase, true, twin, ""},
      {"X", TGeomBasic::gbPoint, false, nullptr, "Object not found \"X\"."},
      {"P1", TGeomBasic::gbLine, false, twin, "Object \"P1\" is not of class \"TBaseLine\"."},
  };
  for (const Case& c : cases) {
    // The target starts as a pointer that is neither null nor an object and is only compared,
    // never followed. The case without an object thus proves that the lookup itself writes null.
    TGeomObject* target = reinterpret_cast<TGeomObject*>(1);
    std::string error = "old text";
    EXPECT_EQ(model->TryFindObject(c.name, c.basic, target, error), c.found) << c.name;
    EXPECT_EQ(target, c.target) << c.name;
    if (!c.found) {
      EXPECT_EQ(error, c.error);
    }
  }
  EXPECT_EQ(model->FindObjectByName("P1"), twin);
  EXPECT_EQ(model->FindObjectByName("nobody"), nullptr);
  // The kind starts out wrong on purpose: FindObject takes it as an output and has to overwrite
  // gbSolid with the kind of the object found.
  TGeomBasic basic = TGeomBasic::gbSolid;
  EXPECT_TRUE(model->FindObject(twin, basic));
  EXPECT_EQ(basic, TGeomBasic::gbPoint);
}

TEST_F(GeometryModelTest, DeletionRunsInListOrderAndKeepsWhatOthersAreBuiltOn) {
  auto* a = AddPoint("A");
  auto* b = AddPoint("B", {1, 0, 0});
  auto* line = AddLine("L", a, b);
  a->SetSelected(true);
  line->SetSelected(true);
  std::string error;
  // A comes before L in the list, so at its turn the line is still built on it and it is refused;
  // then L goes. That makes one deletion and one name in the error. Had the line been taken first,
  // both could have gone in one call.
  EXPECT_EQ(model->DeleteSelectedBasics(TGeomBasic::gbBase, false, error), 1);
  EXPECT_EQ(error, "Some of objects cannot be deleted\rbecause they are connected with other ones: \"A\".");
  ASSERT_EQ(model->Objects().size(), 3u);
  EXPECT_EQ(model->Objects()[1], b);
  EXPECT_FALSE(model->Objects()[2]->IsGenerated()) << "the line's middle point stays as an ordinary point";
  EXPECT_TRUE(a->Selected());
  // A kept its selection when it was refused, so the same call now deletes it, since the line is
  // gone. The error text of the first call has to be cleared.
  EXPECT_EQ(model->DeleteSelectedBasics(TGeomBasic::gbBase, false, error), 1);
  EXPECT_EQ(error, "");
  EXPECT_EQ(model->Objects().size(), 2u);
  EXPECT_EQ(model->Objects()[0], b);
  EXPECT_EQ(model->DeleteSelectedBasics(TGeomBasic::gbBase, false, error), 0);
  EXPECT_EQ(error, "No geometry object selected to delete.");
}

// Four objects stand at the start of each pass: two points, the line and its middle point. With
// the generated object 2 are deleted and 2 remain; without it 1 is deleted and 3 remain.
TEST_F(GeometryModelTest, DeletingAGeneratorWithOrWithoutWhatItGenerated) {
  for (bool withGenerated : {true, false}) {
    std::string error;
    // The second pass starts with what the first one left over, and the sizes checked below hold
    // only for an empty start.
    model->DestroyAllObjects(error);
    // Which of the two points is made first is up to the compiler, as the order in which arguments
    // are evaluated is not fixed. Nothing below may therefore depend on their places in the list.
    auto* line = AddLine("L", AddPoint("A"), AddPoint("B", {1, 0, 0}));
    TGeomObject* middle = line->GetGeneratedObjects(0);
    line->SetSelected(true);
    ASSERT_EQ(model->Objects().size(), 4u);
    const int deleted = model->DeleteSelectedBasics(TGeomBasic::gbLine, withGenerated, error);
    EXPECT_EQ(deleted, withGenerated ? 2 : 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(model->Objects().size(), withGenerated ? 2u : 3u);
    // The middle point may be looked at only in this pass; in the other one it has been deleted
    // with its line and the pointer is stale.
    if (!withGenerated) {
      EXPECT_FALSE(middle->IsGenerated()) << "it stays as an ordinary object";
    }
  }
}

TEST_F(GeometryModelTest, CopiesAreNamedAndNumberedAnewAndTheSourcesDeselected) {
  std::string error = "old";
  int added = -1;
  EXPECT_EQ(model->CopySelectedBasics(TGeomBasic::gbBase, added, error), 0);
  EXPECT_EQ(error, "No geometry object selected to copy.");

  auto* a = AddPoint("A");
  auto* b = AddPoint("B", {1, 0, 0});
  AddLine("L", a, b);
  a->SetSelected(true);
  b->SetSelected(true);
  // Both points are selected, but the call asks for lines. It must leave the selection alone,
  // since the next copy relies on the points still being selected.
  EXPECT_EQ(model->CopySelectedBasics(TGeomBasic::gbLine, added, error), 0) << "no line is selected";
  const int before = model->MaxObjectID();
  EXPECT_EQ(model->CopySelectedBasics(TGeomBasic::gbPoint, added, error), 2);
  EXPECT_EQ(error, "");
  EXPECT_EQ(added, 2);
  ASSERT_EQ(model->Objects().size(), 6u);
  // Copies are appended in the order of their sources: four objects were there, so the copies of A
  // and B stand at 4 and 5, with rising IDs above the former highest.
  EXPECT_EQ(model->Objects()[4]->Name(), "Copy of A");
  EXPECT_EQ(model->Objects()[5]->Name(), "Copy of B");
  EXPECT_GT(model->Objects()[4]->ID(), before);
  EXPECT_GT(model->Objects()[5]->ID(), model->Objects()[4]->ID());
  EXPECT_FALSE(a->Selected());
  EXPECT_FALSE(b->Selected());
}

// Every object has an identity no other shares: the file keeps it, a rename and Compress IDs keep
// it (Compress IDs gives the model a new identity, since its IDs change meaning), a copy gets its own.
TEST_F(GeometryModelTest, EveryObjectKeepsAnIdentityOfItsOwnAndACopyGetsAnother) {
  auto* a = AddPoint("A");
  auto* b = AddPoint("B", {1, 0, 0});
  auto* line = AddLine("L", a, b);
  // Checks the form of each identity and that none occurs twice, then returns them by ID. Two
  // models whose objects have the same IDs can so be compared in one step, whatever order their
  // lists are in.
  const auto identities = [](const TGeomObjectArray& objects) {
    std::map<int, std::string> byID;
    std::set<std::string> distinct;
    for (const TGeomObject* o : objects) {
      EXPECT_TRUE(IsIdentityForm(o->ObjectIdentity())) << o->Name() << ": " << o->ObjectIdentity();
      EXPECT_TRUE(distinct.insert(o->ObjectIdentity()).second) << o->Name();
      byID[o->ID()] = o->ObjectIdentity();
    }
    return byID;
  };
  const std::map<int, std::string> made = identities(model->Objects());
  ASSERT_EQ(made.size(), 4u) << "two points, the line and its middle point";

  TGeometryModel* loaded = SaveAndLoad(model, "scene.gmdl");
  ASSERT_NE(loaded, nullptr);
  {
    TModelHolder hold(loaded);
    EXPECT_EQ(identities(loaded->Objects()), made) << "the file keeps them";
  }

  a->SetName("Renamed");
  EXPECT_EQ(identities(model->Objects()), made);
  // Compressing changes the IDs, so the map by ID cannot be compared afterwards. The places in the
  // list stay, and the identities are noted in that order instead.
  std::vector<std::string> inOrder;
  for (const TGeomObject* o : model->Objects()) inOrder.push_back(o->ObjectIdentity());
  const std::string identity = model->Identity();
  // Starting the copies at 100 leaves a gap in the numbering, which gives CompressObjectIDs IDs to
  // change.
  TGeomObject::SetCurrentID(100);
  line->SetSelected(true);
  std::string error;
  int added = 0;
  // The result counts the copied line only, but the model grows from 4 objects to 6, because the
  // copy generates a middle point of its own.
  ASSERT_EQ(model->CopySelectedBasics(TGeomBasic::gbLine, added, error), 1) << error;
  ASSERT_EQ(model->Objects().size(), 6u);
  identities(model->Objects());  // the copies' are new: none is shared
  ASSERT_TRUE(model->CompressObjectIDs());
  EXPECT_NE(model->Identity(), identity);
  for (std::size_t i = 0; i < inOrder.size(); ++i) EXPECT_EQ(model->Objects()[i]->ObjectIdentity(), inOrder[i]);
}

TEST_F(GeometryModelTest, StatisticsAndBoundingBox) {
  const std::string empty = model->Statistics();
  for (const char* part : {"\r\rPOINT count: 0 (selected:0)", "\r\rLINE count: 0 (selected:0)\rTotal Line Length: 0",
                           "\r\rSURFACE count: 0 (selected:0)\rTotal Surface Area: 0",
                           "\r\rSOLID count: 0 (selected:0)\rTotal Volume: 0"})
    EXPECT_NE(empty.find(part), std::string::npos) << part;
  // Without objects there is no extent, and the box says so with NaN rather than zeros, which
  // would pass for a point at the origin. NaN equals nothing, itself included, hence isnan instead
  // of a comparison.
  const TBoundingBox none = model->CalculateBoundingBox();
  EXPECT_TRUE(std::isnan(none.Min[0]) && std::isnan(none.Max[2]) && std::isnan(none.Delta[1]));

  // From (-1, 2, 0) to (2, 6, 0) the line runs 3 along x and 4 along y, so its length is exactly 5
  // and the text needs no rounding.
  auto* a = AddPoint("A", {-1, 2, 0});
  AddLine("L", a, AddPoint("B", {2, 6, 0}));
  a->SetSelected(true);
  const std::string stats = model->Statistics();
  EXPECT_NE(stats.find("POINT count: 3 (selected:1)"), std::string::npos) << "the line's middle point counts";
  EXPECT_NE(stats.find("LINE count: 1 (selected:0)\rTotal Line Length: 5"), std::string::npos) << stats;
  // A solid made without any surface has no extent to add. The box must stay that of the line and
  // its points and must not turn into NaN.
  model->AddObject(NewGeomObject<TSolidBody>());
  const TBoundingBox box = model->CalculateBoundingBox();
  EXPECT_EQ(box.Min, (TVector{-1, 2, 0}));
  EXPECT_EQ(box.Max, (TVector{2, 6, 0}));
}

// The total surface area adds the areas of the surfaces themselves, as their own rows show them,
// not those of the polyhedra they are drawn with.
TEST_F(GeometryModelTest, TheTotalSurfaceAreaIsThatOfTheSurfaces) {
  using std::numbers::pi;
  // The formulas run over L[1] and L[2] from 0 to 1 with A = 1.5 and B = 3. The sphere has 4 x pi
  // x 2.25, about 28.27, and the torus 4 x pi x pi x 4.5, about 177.65. The flat square, 2.25,
  // would come out right from its polygons too, so it is the curved ones that tell the two sums
  // apart.
  const struct {
    const char* what;
    TStringVector formulas;
    double area;
  } cases[] = {
      {"sphere of radius 1.5", {"A*sin(Pi*L[1])*cos(2*Pi*L[2])", "A*sin(Pi*L[1])*sin(2*Pi*L[2])", "A*cos(Pi*L[1])"},
       4 * pi * 1.5 * 1.5},
      {"torus of radii 3 and 1.5",
       {"(B+A*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(B+A*cos(2*Pi*L[2]))*sin(2*Pi*L[1])", "A*sin(2*Pi*L[2])"},
       4 * pi * pi * 3 * 1.5},
      {"square of side 1.5", {"A*L[1]", "A*L[2]", "0"}, 1.5 * 1.5},
  };
  const std::string head = "Total Surface Area: ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(model->DestroyAllObjects(error)) << error;
    model->AddObject(NewGeomObject<TCustomParametric3DSurface>(nullptr, TStringArray{"A", "B"},
                                                               TStringArray{"1.5", "3"}, c.formulas));
    const std::string stats = model->Statistics();
    const std::size_t at = stats.find(head);
    ASSERT_NE(at, std::string::npos) << stats;
    // Cuts the number out between the heading and the next carriage return. If the total is the
    // last line, the search gives npos and substr simply takes the rest of the text.
    const double total = std::stod(stats.substr(at + head.size(), stats.find('\r', at) - at - head.size()));
    EXPECT_NEAR(total, c.area, 1e-6 * c.area) << stats;
  }
}

TEST_F(GeometryModelTest, ThePreviewIsRedFocusedNeverSavedAndFreedWithWhatItGenerated) {
  auto* a = AddPoint("A");
  auto* b = AddPoint("B", {1, 0, 0});
  auto* preview = NewGeomObject<TStraightLine>(a, b, nullptr);
  model->AssignTryObject(preview);
  EXPECT_EQ(model->TryObject(), preview);
  EXPECT_TRUE(preview->Focused());
  EXPECT_EQ(preview->FocusedColor(), TryObjectColour);
  EXPECT_EQ(preview->StoredLColor(), (TRGB{1, 0, 0}));
  EXPECT_EQ(preview->Quality(), TGraphicsQuality::gqMiddle);
  // The preview stands outside the object list, yet it is entered as an owner of the points it is
  // built on, just like a line of the model. It must therefore be taken out of their owners when
  // it goes.
  EXPECT_EQ(a->Owners().size(), 1u);

  TGeometryModel* loaded = SaveAndLoad(model, "preview.gmdl");
  ASSERT_NE(loaded, nullptr);
  TModelHolder hold(loaded);
  EXPECT_EQ(Names(loaded->Objects()), (std::vector<std::string>{"A", "B"}));

  auto* plane = NewGeomObject<TPlane>();
  model->AssignTryObject(plane);  // frees the line and its middle point
  // The freed preview has left A's owners; an entry that stayed would lead to freed memory at A's
  // next move.
  EXPECT_TRUE(a->Owners().empty());
  // A surface as preview is shown by its edges and direction without a filling, unlike a line,
  // which is marked by its colour.
  EXPECT_FALSE(plane->Filled());
  EXPECT_TRUE(plane->Edged());
  EXPECT_TRUE(plane->Directioned());
  model->FreeTryObject();
  EXPECT_EQ(model->TryObject(), nullptr);
  EXPECT_EQ(model->Objects().size(), 2u);
}

// A straight line that counts how often it is told that an object it is built on went first.
class TWatchedLine : public TStraightLine {
  VELTRA_CLASS(TWatchedLine, TStraightLine)

  static int& Told() {
    // One counter serves all lines of the class, and it lives as long as the program, so a test
    // has to set it to zero before it counts.
    static int told = 0;
    return told;
  }
  void RemoveReference(TGeomObject* object) override {
    // Counting comes first, then the base class does its usual work, so the line behaves as any
    // straight line apart from the count.
    ++Told();
    TStraightLine::RemoveReference(object);
  }
};
VELTRA_BEGIN_CLASS(TWatchedLine)
VELTRA_END_CLASS

// Freeing the model lets every object go before what it is built on, whatever the order of the
// model's list (a file may list a line before its points): no object is ever left holding one
// that went first.
TEST_F(GeometryModelTest, DestroyingTheModelFreesEachObjectBeforeWhatItIsBuiltOn) {
  auto* a = NewGeomObject<TLocalPoint>(ZeroVector);
  auto* b = NewGeomObject<TLocalPoint>(TVector{1, 0, 0});
  auto* c = NewGeomObject<TLocalPoint>(TVector{0, 1, 0});
  // Each line stands before its points here. Freeing from the end of the list, which suits a list
  // with the points first, would let c go while the second line is still built on it, and the
  // count would no longer be 0.
  model->AddObject(NewGeomObject<TWatchedLine>(a, b, nullptr));
  model->AddObject(a);
  model->AddObject(NewGeomObject<TWatchedLine>(b, c, nullptr));
  model->AddObject(b);
  model->AddObject(c);
  TWatchedLine::Told() = 0;
  std::string error;
  EXPECT_TRUE(model->DestroyAllObjects(error)) << error;
  EXPECT_EQ(TWatchedLine::Told(), 0) << "a point went before a line on it";
  EXPECT_TRUE(model->Objects().empty());
}

TEST_F(GeometryModelTest, DestroyingTheModelFreesThePreviewBeforeTheObjectsItIsBuiltOn) {
  auto* a = AddPoint("A");
  auto* b = AddPoint("B", {1, 0, 0});
  model->AssignTryObject(NewGeomObject<TStraightLine>(a, b, nullptr));
  std::string error;
  EXPECT_TRUE(model->DestroyAllObjects(error)) << error;
  EXPECT_EQ(model->TryObject(), nullptr) << "a preview left behind would let go of freed points";
  EXPECT_TRUE(model->Objects().empty());

  // The whole teardown of a problem's model: objects first, then the model itself.
  auto* c = AddPoint("C");
  auto* d = AddPoint("D", {0, 1, 0});
  AddLine("L", c, d);
  model->AssignTryObject(NewGeomObject<TStraightLine>(c, d, nullptr));
  TBaseModel* whole = model;
  // DestroyModel frees the model, so the fixture's own pointer is cleared beforehand; otherwise it
  // would be left pointing at a freed model.
  model = nullptr;
  EXPECT_TRUE(TBaseModel::DestroyModel(whole, error)) << error;
  EXPECT_EQ(whole, nullptr);
}

TEST_F(GeometryModelTest, RestoringReportsEachObjectWhoseLinksAreGone) {
  auto* a = NewGeomObject<TLocalPoint>(ZeroVector);
  auto* b = NewGeomObject<TLocalPoint>(TVector{1, 0, 0});
  auto* line = NewGeomObject<TStraightLine>(a, b, nullptr);
  line->SetName("L");
  model->AddObject(line);  // its points stay outside the model
  TGeometryModel* loaded = SaveAndLoad(model, "orphan.gmdl");
  std::string error;
  // The line goes first, then the points it is built on. All of this is done before the ASSERT
  // below, since a failing ASSERT returns at once and the points, which no model holds, would stay
  // behind.
  model->DestroyAllObjects(error);
  Free(a);
  Free(b);
  ASSERT_NE(loaded, nullptr);
  TModelHolder hold(loaded);
  // Reading succeeds although the file holds no object with the IDs the line refers to: links are
  // looked up only by RestoreConnections, and the model reports that this is still to be done.
  ASSERT_TRUE(loaded->NeedRestoreConnections());
  error = "old";
  EXPECT_FALSE(loaded->RestoreConnections(false, error));
  EXPECT_EQ(error, "Object(s) not found for L\r");
  EXPECT_EQ(loaded->Statistics().find("nothing"), std::string::npos) << "the model stays usable";
}

TEST_F(GeometryModelTest, MergingAnotherGeometryFileGivesNewIDsAndRefusesOtherModelKinds) {
  auto* other = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
  TModelHolder holdOther(other);
  other->SetName("Parts");
  auto* p = NewGeomObject<TLocalPoint>(TVector{1, 2, 3});
  auto* q = NewGeomObject<TLocalPoint>(TVector{4, 5, 6});
  other->AddObject(p);
  other->AddObject(q);
  other->AddObject(NewGeomObject<TStraightLine>(p, q, nullptr));
  TBaseModel* saved = other;
  std::string error;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("parts.gmdl"), saved, error));

  // Counting starts again after the other model is made, so the two points added here can take IDs
  // that are stored in the file too. Merging has to renumber what it reads and carry the links
  // between the merged objects along.
  TGeomObject::ResetCurrentID();
  AddPoint("Mine");
  AddPoint("Mine too");
  std::string added = "-";
  error.clear();
  ASSERT_TRUE(model->AddObjectsFromModelFile(PathOf("parts.gmdl"), added, error)) << error;
  EXPECT_EQ(added, "Parts");
  EXPECT_EQ(error, "");
  ASSERT_EQ(model->Objects().size(), 6u);
  std::vector<int> ids;
  for (TGeomObject* o : model->Objects()) ids.push_back(o->ID());
  // Sorting brings equal IDs next to each other, so adjacent_find sees every duplicate, also one
  // between an own and a merged object.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no ID is taken twice";
  // The model's two points keep places 0 and 1, the merged points follow at 2 and 3, then the line
  // at 4 and its middle point. From (1, 2, 3) to (4, 5, 6) the line spans 3 in each direction,
  // hence the root of 27.
  auto* merged = AsClass<TStraightLine>(model->Objects()[4]);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->LineLength(), std::sqrt(27.0)) << "the merged line found its merged points";

  // A file of another model kind is refused and changes nothing.
  auto* foreign = static_cast<TTestModel*>(NewModel(TTestModel::StaticClass(), nullptr));
  foreign->Objects.push_back(NewObject<TGlobalPoint>());
  TBaseModel* f = foreign;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, PathOf("other.mmdl"), f, error));
  // The dash can only survive if the refusal leaves the name alone; it is filled in only after a
  // successful merge.
  added = "-";
  error.clear();
  EXPECT_FALSE(model->AddObjectsFromModelFile(PathOf("other.mmdl"), added, error));
  EXPECT_NE(error.find("\"TTestModel\""), std::string::npos) << error;
  EXPECT_EQ(added, "-");
  EXPECT_EQ(model->Objects().size(), 6u);

  error.clear();
  EXPECT_FALSE(model->AddObjectsFromModelFile(PathOf("missing.gmdl"), added, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(model->Objects().size(), 6u);
}

TEST_F(GeometryModelTest, SelectingGoesThroughTheInstalledDialog) {
  int done = 7, undone = 7;
  int dialogs = 0;
  TSelectionHooks hooks;
  // Plays a user who starts picking, has the first object shown and selects everything. Each
  // argument the model passes in is used once, so a callback that is missing or not connected
  // would show up here.
  hooks.SelectObjectsWithManager = [&](const TObjectArray& objects, int& d, int& u, const TVisualizeProcedure& show,
                                       const TBeginPickMethod& pick) {
    ++dialogs;
    EXPECT_TRUE(pick(true));
    show(objects[0], true);
    TBoolArray mask(objects.size(), true);
    SetSelectedFlags(mask, objects);
    d = 2;
    u = 0;
    return GetSelectionCount(mask);
  };
  TScopedSelectionHooks scoped(hooks);
  const TBeginPickMethod pick = [](bool) { return true; };
  // The result -1 means that nothing was chosen, the same as for a cancelled dialog. A list
  // without objects of the asked kind ends there, before the hook is called.
  EXPECT_EQ(model->SelectingObjects(TGeomBasic::gbPoint, done, undone, pick), -1);
  EXPECT_EQ(dialogs, 0) << "no object of the kind, no dialog";

  auto* a = AddPoint("A");
  AddPoint("B");
  // There are points now but still no line, so this call opens no dialog either; the count of 1
  // below belongs to the next call alone.
  EXPECT_EQ(model->SelectingObjects(TGeomBasic::gbLine, done, undone, pick), -1);
  EXPECT_EQ(model->SelectingObjects(TGeomBasic::gbPoint, done, undone, pick), 2);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(undone, 0);
  EXPECT_TRUE(a->Focused()) << "the dialog shows objects through the model's visualization";
  EXPECT_EQ(model->SelectedObjectNumber(TGeomBasic::gbPoint), 2);
}

TEST(SelectionHooks, TheHeadlessDialogsCancel) {
  int done = 3, undone = 3;
  TBoolArray mask;
  TObjectArray none;
  // Without an installed hook the call counts as cancelled. Both counters are still set to 0, so a
  // caller does not go on with its old numbers.
  EXPECT_EQ(SelectObjectsWithManager(none, done, undone, nullptr, nullptr), -1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(undone, 0);
  EXPECT_FALSE(ApplySelection(none, TSelection{TSelectionType::stUser, TSelectionMode::smFromAll, "", nullptr}, mask,
                              done, undone, nullptr, nullptr));
  {
    TSelectionHooks hooks;
    // Only this one of the hooks is filled in. The other stays empty and has to fall back to the
    // cancelling default instead of being called.
    hooks.ApplySelection = [](const TObjectArray&, const TSelection& s, TBoolArray& m, int& n, int&,
                              const TVisualizeProcedure&, const TBeginPickMethod&) {
      m.assign(2, true);
      n = 2;
      return s.Typ == TSelectionType::stUser;
    };
    TScopedSelectionHooks scoped(hooks);
    EXPECT_TRUE(ApplySelection(none, TSelection{TSelectionType::stUser, TSelectionMode::smFromAll, "", nullptr}, mask,
                               done, undone, nullptr, nullptr));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(SelectObjectsWithManager(none, done, undone, nullptr, nullptr), -1) << "left empty: the default";
  }
  EXPECT_FALSE(ApplySelection(none, TSelection{}, mask, done, undone, nullptr, nullptr)) << "the scope restores";
}

// Owner links read from a file that are false (leading back to where they start, or naming an object
// that is not built on the one they are stored with): restoring refuses them with one error naming
// the objects, and moving and freeing the model afterwards neither recurses without end nor lets
// an object go twice (the sanitizer build watches the second).
TEST_F(GeometryModelTest, RestoringRefusesFalseOwnerLinks) {
  auto* a = AddPoint("A");
  auto* b = AddPoint("B", {1, 0, 0});
  auto* line = AddLine("L", a, b);
  auto* other = AddLine("M", b, a);
  auto* plane = NewGeomObject<TPlane>();
  plane->SetName("S");
  model->AddObject(plane);
  const struct {
    const char* What;
    std::vector<std::pair<TGeomObject*, TGeomObject*>> Links;  // (object, owner)
    const char* Error;
  } cases[] = {
      {"a line among its own owners", {{line, line}}, "Owner links form a cycle: L\r"},
      {"two lines owning each other", {{line, other}, {other, line}}, "Owner links form a cycle: L, M\r"},
      // The plane keeps no references of its own; its stored owners are linked for the check all
      // the same, so the two lists make a cycle.
      {"a line and a plane owning each other", {{line, plane}, {plane, line}}, "Owner links form a cycle: L, S\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The false links are put in just for the save and taken out right after it, before anything
    // can leave the test. The source model must be clean for the next case and for its own
    // destruction.
    for (const auto& [object, owner] : c.Links) object->AddOwner(owner);
    TGeometryModel* loaded = SaveAndLoad(model, "cycle.gmdl");
    for (const auto& [object, owner] : c.Links) object->DeleteOwner(owner);
    ASSERT_NE(loaded, nullptr);
    TModelHolder hold(loaded);
    std::string error;
    EXPECT_FALSE(loaded->RestoreConnections(false, error));
    EXPECT_EQ(error, c.Error);
    const TGeomObjectArray& objects = loaded->Objects();
    // A read model lists the stored objects first and the generated ones after them, so 0 to 4 are
    // A, B, L, M and S, and the middle points follow.
    auto* readLine = static_cast<TStraightLine*>(objects[2]);
    EXPECT_TRUE(readLine->Owners().empty());
    EXPECT_TRUE(objects[3]->Owners().empty());
    EXPECT_TRUE(objects[4]->Owners().empty());
    // The lines are still owners of their points, as they are built on them.
    const TGeomObjectArray lines{readLine, objects[3]};
    EXPECT_EQ(objects[0]->Owners(), lines);
    EXPECT_EQ(objects[1]->Owners(), lines);
    // A move is passed on to the owners, so a cycle left in place would never end here. A goes
    // from the origin to (0, 1, 0) while B stays at (1, 0, 0), which makes the line's length the
    // root of 2.
    objects[0]->Move({0, 1, 0});
    EXPECT_DOUBLE_EQ(readLine->LineLength(), std::sqrt(2.0));
  }
}

// Owner entries stored with objects that restore no references of their own (a point, a curve and a
// surface given by formulas) were kept as read and written back by every save. They are checked
// like those of any other object: each false entry goes with an error line, the real owner (the
// line on the point) stays, and the next save writes the file as it was before the damage.
TEST_F(GeometryModelTest, FalseOwnersOfPointsCurvesAndSurfacesAreDroppedAndNotWrittenBack) {
  auto* p = AddPoint("P");
  auto* line = AddLine("L", p, AddPoint("Q", {1, 0, 0}));
  std::string error;
  // The parametric functions only build the object and return null with an error if they cannot;
  // adding it to the model is a separate step.
  TBaseLine* curve = model->GetParametric3DCurve("C", "k*l", "0", "0", "Cartesian", {"k"}, {"3"}, error);
  ASSERT_NE(curve, nullptr) << error;
  model->AddObject(curve);
  TBaseSurface* surface = model->GetParametric3DSurface("S", "L[1]", "0", "L[2]", "Cartesian", {}, {}, error);
  ASSERT_NE(surface, nullptr) << error;
  model->AddObject(surface);
  TBaseModel* saved = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("good.gmdl"), saved, error)) << error;
  // This undamaged file serves twice: each case is a copy of it with owner entries added, and the
  // file saved after restoring must match it to the byte.
  const veltra::test::TBytes good = ReadFile(PathOf("good.gmdl"));
  // A stored owner entry is given by the name and ID of the owning object, so the pairs take the
  // IDs the objects really have. The false links then lead to existing objects and are not refused
  // merely as unknown.
  const std::pair<std::string, std::int32_t> P{"P", p->ID()}, C{"C", curve->ID()}, S{"S", surface->ID()},
      L{"L", line->ID()};
  using veltra::test::WithExtraOwners;
  const struct {
    const char* What;
    veltra::test::TBytes Bytes;
    const char* Error;
  } cases[] = {
      {"a point owning itself", WithExtraOwners(good, "P", {P}), "Owner links form a cycle: P\r"},
      {"a curve owning itself", WithExtraOwners(good, "C", {C}), "Owner links form a cycle: C\r"},
      {"a surface owning itself", WithExtraOwners(good, "S", {S}), "Owner links form a cycle: S\r"},
      {"a point and a curve owning each other", WithExtraOwners(WithExtraOwners(good, "P", {C}), "C", {P}),
       "Owner links form a cycle: P, C\r"},
      {"a point, a curve and a surface in a ring",
       WithExtraOwners(WithExtraOwners(WithExtraOwners(good, "P", {C}), "C", {S}), "S", {P}),
       "Owner links form a cycle: P, C, S\r"},
      {"a surface owning a point", WithExtraOwners(good, "P", {S}), "Owners refused for P (not built on it): S\r"},
      // The cycle is named once, however often the file repeats the link.
      {"a line owning itself a thousand times", WithExtraOwners(good, "L", std::vector(1000, L)),
       "Owner links form a cycle: L\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBaseModel* read = nullptr;
    // The file is well formed, so reading accepts it. False owners come to light only when the
    // links are restored.
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("damaged.gmdl", c.Bytes), read, error)) << error;
    TModelHolder hold(read);
    auto* loaded = static_cast<TGeometryModel*>(read);
    // The problem restores only a model that says it needs it.
    ASSERT_TRUE(loaded->NeedRestoreConnections());
    error.clear();
    EXPECT_FALSE(loaded->RestoreConnections(false, error));
    EXPECT_EQ(error, c.Error);
    // Restoring counts as done even when it has refused entries: what was false is gone, and a
    // second run would have nothing left to refuse.
    EXPECT_FALSE(loaded->NeedRestoreConnections());
    const TGeomObjectArray& objects = loaded->Objects();
    EXPECT_EQ(Names(objects[0]->Owners()), std::vector<std::string>{"L"});
    TBaseModel* again = read;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("again.gmdl"), again, error)) << error;
    EXPECT_EQ(ReadFile(PathOf("again.gmdl")), good);
    // Moving P follows its owners; if one of the cycles were still linked, the call would not come
    // back.
    objects[0]->Move({0, 1, 0});
  }
}

// A "Generated" list on an object that generates nothing (or fewer objects than stored): what the
// object cannot hold is freed while reading, so nothing read is left without a holder (the leak
// checker of the sanitizer build watches this).
TEST_F(GeometryModelTest, GeneratedObjectsStoredOnAPointAreNotKept) {
  // The keys the test is not about, as the program writes them.
  const test::TBytes pointKeys = test::WrittenKeys(TGlobalPoint::StaticClass(), {"Name", "ID", "Generated"}, PathOf(""));
  const test::TBytes generatedKeys =
      test::WrittenKeys(TGlobalPoint::StaticClass(), {"Name", "LocalSystem"}, PathOf(""));
  const test::TBytes systemKeys = test::WrittenKeys(TCartesianSystem::StaticClass(), {}, PathOf(""));
  veltra::test::TByteBuilder b;
  b.Header().Str("Model").Str("TGeometryModel").Str("Name").Str("x").Str("Description").Str("");
  b.Str("Objects").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1);
  b.Str("TGlobalPoint").Append(pointKeys).Str("Name").Str("P").Str("ID").Ascii("_D_INT__").Int(0);
  // The list announces two objects on a point, which has no places for generated ones. The reader
  // still has to go through both to reach the keys after them.
  b.Str("Generated").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(2);
  for (const char* name : {"G1", "G2"}) {
    b.Str("TGlobalPoint").Append(generatedKeys).Str("Name").Str(name);
    // Each of the two brings an object of its own, its coordinate system, so freeing what cannot
    // be kept has to reach one level further down.
    b.Str("LocalSystem").Str("TCartesianSystem").Append(systemKeys).Str("_ENDOFD_");
    b.Str("_ENDOFD_");
  }
  // The ends are written from the inside out: the generated list, the record of P, the list of
  // objects, the record of the model, then the end of the file.
  b.Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_").Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_").End();
  TBaseModel* loaded = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(WriteFile("generated.gmdl", b.Bytes()), loaded, error)) << error;
  TModelHolder hold(loaded);
  const TGeomObjectArray& objects = static_cast<TGeometryModel*>(loaded)->Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->Name(), "P");
  EXPECT_EQ(objects[0]->GeneratedObjectsNumber(), 0);
}

// Where the first key of the record of an object of the class stands, the occurrence-th such record
// of the file (from 0).
std::size_t RecordOf(const test::TBytes& file, const std::string& className, int occurrence) {
  // Both texts are compared as the file stores a string, not as bare characters, so the name has
  // to match as a whole stored item.
  const test::TBytes name = test::StringItem(className), end = test::StringItem("_ENDOFD_");
  for (std::size_t at = test::FindBytes(file, name); at < file.size(); at = test::FindBytes(file, name, at + 1)) {
    const std::size_t first = at + name.size();
    // A class name directly before an end mark has no keys after it, so it does not open a record
    // of the kind looked for and is not counted.
    if (std::equal(end.begin(), end.end(), file.begin() + std::ptrdiff_t(first))) continue;
    if (occurrence-- == 0) return first;
  }
  ADD_FAILURE() << "the file holds no such record of " << className;
  // The position after the last byte stands for not found. The failure is already reported, and
  // the function needs some value to return.
  return file.size();
}

// A read refused at a record after the first solid frees what it had built on others first: a
// parametric solid's faces are read inside it and a solid of faces lists them, so freeing a face
// before its solid leaves the solid to call on it (the sanitizer build sees each such call).
TEST_F(GeometryModelTest, AReadRefusedAtALaterSolidFreesEachSolidBeforeItsFaces) {
  std::string error;
  // Puts an empty model in the fixture, lets the caller fill it, saves it and returns the file's
  // bytes. It uses EXPECT throughout, because ASSERT works only in functions without a result; the
  // filling functions passed in have none and may use it.
  const auto build = [&](const std::function<void()>& add, const std::string& file) {
    Free(model);
    model = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    add();
    TBaseModel* saved = model;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf(file), saved, error)) << error;
    return ReadFile(PathOf(file));
  };
  const test::TBytes cylinderAndBoxes = build(
      [&] {
        ASSERT_NE(model->CreateCustomParametricSolid("C", "TParametricCylinder", "Lead", {"1", "2", "1"}, error), nullptr)
            << error;
        for (const char* name : {"B1", "B2"})
          ASSERT_NE(model->CreateCustomParametricSolid(name, "TParametricParallelepiped", "Lead", {"1", "2", "3"}, error),
                    nullptr)
              << error;
      },
      "cylinder-and-boxes.gmdl");
  const test::TBytes boxAndItsFaces = build(
      [&] {
        TBaseSolid* box =
            model->CreateCustomParametricSolid("B", "TParametricParallelepiped", "Lead", {"1", "2", "3"}, error);
        ASSERT_NE(box, nullptr) << error;
        // CreateSolid takes the surfaces that are selected, so the six faces of the box must be
        // selected first. The new solid then lists faces that belong to the box.
        box->SelectSurfaces(true);
        ASSERT_NE(model->CreateSolid("S", "Lead", error), nullptr) << error;
      },
      "box-and-its-faces.gmdl");

  const struct {
    const char* What;
    // The file is held by reference, so both byte arrays must be built before this table and live
    // as long as it does.
    const test::TBytes& File;
    const char* Class;
    int Occurrence;
  } records[] = {
      {"the second solid, a box after a cylinder", cylinderAndBoxes, "TParametricParallelepiped", 0},
      {"the third solid, a box after a cylinder and a box", cylinderAndBoxes, "TParametricParallelepiped", 1},
      {"a solid of the six faces of a box", boxAndItsFaces, "TSolidBody", 0},
  };
  for (const auto& r : records) {
    const std::size_t first = RecordOf(r.File, r.Class, r.Occurrence);
    const std::vector<test::TKeySpan> spans = test::RecordKeySpans(r.File, first, PathOf(""));
    ASSERT_FALSE(spans.empty());
    // Damage to the last key lets the reader take in everything before it, so the faces and the
    // earlier solids exist already when the refusal comes. The check above is needed, as back() on
    // an empty list is undefined.
    const test::TKeySpan& last = spans.back();
    std::vector<std::pair<std::string, test::TBytes>> damaged;
    damaged.emplace_back("its last key \"" + last.Key + "\" removed", test::WithoutKey(r.File, last));
    test::TBytes twice = r.File;
    // The bytes to repeat are taken from the unchanged file, not from the copy, since inserting a
    // range of a vector into itself is not allowed.
    twice.insert(twice.begin() + std::ptrdiff_t(last.End), r.File.begin() + std::ptrdiff_t(last.Begin),
                 r.File.begin() + std::ptrdiff_t(last.End));
    damaged.emplace_back("its last key \"" + last.Key + "\" written twice", twice);
    for (const test::TKeySpan& span : spans) {
      if (span.Key != "Generated") continue;
      // The list's count follows its key, the list's begin tag and the count's own tag.
      test::TBytes counted = r.File;
      // The 24 bytes are the two tags, "_D_DYNARRAYBEGI_" with 16 and "_D_INT__" with 8. The
      // number itself starts right after them.
      const std::size_t count = span.Begin + test::StringItem("Generated").size() + 24;
      std::int32_t n = 0;
      // The number can stand at any address in the byte array, so it is copied out instead of
      // being read through an integer pointer. Written back one higher, it makes the reader look
      // for an object that is not there.
      std::memcpy(&n, counted.data() + count, sizeof n);
      test::PutInt(counted, count, n + 1);
      damaged.emplace_back("one generated object more counted than stored", counted);
    }
    if (last.Key == "Translator") {
      test::TBytes unknown = r.File;
      // Both names have 11 letters, so the exchange moves nothing else in the file and its only
      // damage is the class that cannot be found.
      const test::TBytes known = test::StringItem("TTranslator"), other = test::StringItem("TTranslatoQ");
      const std::size_t at = test::FindBytes(unknown, known, last.Begin);
      // The search runs on to the end of the file, so a hit outside the last key would damage some
      // other place than the one the case names.
      ASSERT_LT(at, last.End);
      std::copy(other.begin(), other.end(), unknown.begin() + std::ptrdiff_t(at));
      damaged.emplace_back("a translator of an unknown class", unknown);
    }
    for (const auto& [what, bytes] : damaged) {
      SCOPED_TRACE(std::string(r.What) + ", " + what);
      // The pointer starts as null for each case, and the refused read must leave it so. The order
      // in which the half-read objects are freed has no result to compare.
      TBaseModel* loaded = nullptr;
      error.clear();
      EXPECT_FALSE(TBaseModel::LoadModelFromFile(WriteFile("damaged.gmdl", bytes), loaded, error));
      EXPECT_EQ(loaded, nullptr);
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace veltra::testing

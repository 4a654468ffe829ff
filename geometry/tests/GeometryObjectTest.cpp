// The geometry object base: defaults, colours under selection, the focus highlight, state restored
// after a drawing that raises, ownership and generated objects, the ID counter, the stored form,
// restoring links, copying, destroying arrays, array searches and the information text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "BaseWrappers.h"
#include "CoordinateSystems.h"
#include "GeomTestSupport.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "HeadlessGL.h"
#include "RecordingSurface.h"
#include "TextUtils.h"

namespace veltra::testing {

// Exercises the geometry object base through two small test classes, on a GL recorder, on a
// headless surface and through data files in the fixture's folder. Objects usually pass from
// NewTest or NewObject to Keep, which leaves their freeing to TearDown; a test that destroys an
// object itself must not leave it in that list. Two pieces of global state link the tests: the ID
// counter, which SetUp puts back to 0 so that expected IDs can be written as numbers, and
// CurrentScreen, which a test with a screen must clear before the next one runs.
VELTRA_BEGIN_CLASS(TTestGeom)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TTestGenerator)
VELTRA_END_CLASS

namespace {

// Returns an object nobody owns yet: the caller passes it to Keep, frees it, or hands it to a call
// that destroys it. The ID is taken from the counter during creation, so the order of the calls
// decides the IDs.
TTestGeom* NewTest(TVector where = ZeroVector) {
  auto* g = NewObject<TTestGeom>();
  g->Where = where;
  return g;
}

// --- defaults and colours -------------------------------------------------------------------

TEST_F(GeomTest, ANewObjectHasTheDefaultLookAndTakesTheCounterValue) {
  TGeomObject::SetCurrentID(7);
  auto* g = Keep(NewTest());
  EXPECT_EQ(g->ID(), 7);
  // The counter moved by exactly one, so the local system made along with the object takes no ID
  // of its own.
  EXPECT_EQ(TGeomObject::CurrentID(), 8);
  EXPECT_EQ(g->PColor(), (TRGB{0, 0, 0}));
  EXPECT_EQ(g->LColor(), (TRGB{0, 0, 0}));
  EXPECT_EQ(g->FColor(), (TRGB{0, 0, 1}));
  EXPECT_EQ(g->FocusedColor(), (TRGB{1, 0, 0}));
  EXPECT_EQ(g->SColor(), (TRGB{1, 0, 0}));
  EXPECT_EQ(g->Alpha(), 1.0f);
  EXPECT_EQ(g->LineWidth(), 1.0f);
  EXPECT_TRUE(g->Filled() && g->Lined() && g->Pointed());
  EXPECT_FALSE(g->Edged() || g->Directioned() || g->Vectored() || g->Focused() || g->Selected());
  EXPECT_EQ(g->GetAngleUnits(), auDegree);
  ASSERT_NE(g->LocalSystem(), nullptr);
  EXPECT_TRUE(g->LocalSystem()->Is<TCartesianSystem>());
}

// The colour readers switch on the selected flag while the writers reach the stored colour. Green
// written during the selection reads back as the selection colour, and shows as green once the
// selection is gone.
TEST_F(GeomTest, SelectedObjectsAnswerTheSelectionColourButKeepTheirOwn) {
  auto* g = Keep(NewTest());
  g->SetSelected(true);
  EXPECT_EQ(g->PColor(), g->SColor());
  g->SetLColor({0, 1, 0});
  EXPECT_EQ(g->LColor(), g->SColor()) << "the reader still answers the selection colour";
  g->SetSelected(false);
  EXPECT_EQ(g->LColor(), (TRGB{0, 1, 0}));
  EXPECT_EQ(g->FColor(), (TRGB{0, 0, 1}));
}

TEST_F(GeomTest, ColourWrappersAreInThePropertyTableOfDescendantsAndWriteThroughTheWriters) {
  auto* g = Keep(NewTest());
  // The caller owns the wrapper that LineColor returns, hence the unique_ptr; it has to live until
  // SetLineColor has taken the value from it.
  std::unique_ptr<TRGBWrapper> w(g->LineColor());
  EXPECT_EQ(w->Value(), (TRGB{0, 0, 0}));
  w->SetValue({0.25f, 0.5f, 1});
  g->SetLineColor(w.get());
  EXPECT_EQ(g->LColor(), (TRGB{0.25f, 0.5f, 1}));
  // Published names of the base are found by the generic property access.
  ASSERT_NE(GetPropInfo(g, "Name"), nullptr);
  SetStrProp(g, GetPropInfo(g, "Name"), "Renamed");
  EXPECT_EQ(g->Name(), "Renamed");
  // The ID is published for reading only, so the generic property path cannot give two objects the
  // same one.
  EXPECT_EQ(GetPropInfo(g, "ID")->Writable(), false);
}

// --- drawing protocol on the recorder ---------------------------------------------------------

class GeomDrawTest : public GeomTest {
 protected:
  // The recorder is reset last, so calls made while the screen was being built do not count in a
  // test that expects an exact number of calls, or none.
  void SetUp() override {
    GeomTest::SetUp();
    screen = std::make_unique<TOGLScreen>(std::make_unique<TRecordingSurface>(gl), 800, 800);
    CurrentScreen = screen.get();
    gl.Reset();
  }
  // The kept objects are freed first, while the screen they may have been drawn on still exists;
  // clearing CurrentScreen keeps the next test from finding this one.
  void TearDown() override {
    GeomTest::TearDown();
    screen.reset();
    CurrentScreen = nullptr;
  }
  // The recorder is declared first because the device scope and the screen's surface both refer to
  // it; members are destroyed in reverse order, so it outlives both.
  TGLRecorder gl;
  TScopedGLDevice use{gl};
  std::unique_ptr<TOGLScreen> screen;
};

TEST_F(GeomDrawTest, FocusingDrawsTheInverseHighlightOnceForEachChange) {
  auto* g = Keep(NewTest({0.1, 0.2, 0.3}));
  g->SetFocused(false);
  EXPECT_TRUE(gl.Batches.empty()) << "writing the present value draws nothing";
  g->SetFocused(true);
  g->SetFocused(false);
  // Three writes but two batches: the first wrote the value already held. TTestGeom draws a single
  // vertex, so one batch stands for one highlight pass.
  ASSERT_EQ(gl.Batches.size(), 2u);
  for (const TGLBatch& b : gl.Batches) {
    ASSERT_EQ(b.Vertices.size(), 1u);
    EXPECT_EQ(b.Vertices[0].Color, (std::array<float, 4>{1, 0, 0, 1})) << "drawn in the focused colour";
    EXPECT_DOUBLE_EQ(b.Vertices[0].Position[2], -0.3) << "scene z is sent negated";
  }
  const auto blends = gl.Find("BlendFunc");
  ASSERT_FALSE(blends.empty());
  // With these factors the result is src*(1-dst) + dst*(1-src). A source channel of 1 gives 1-dst
  // and a channel of 0 leaves dst alone, so the same drawing done twice cancels itself: under the
  // red highlight a red value of 0.25 becomes 0.75 and then 0.25 again.
  EXPECT_EQ(blends.back().Args, (std::vector<double>{GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR}));
  EXPECT_EQ(gl.Count("Present"), 2) << "each change shows the picture";
  EXPECT_EQ(g->PColor(), (TRGB{0, 0, 0})) << "the colours come back";
}

// TTestGeom raises only after it has prepared the drawing and ended its batch, so colours, width
// and GL state have already been changed when the exception leaves PlotObject. Each entry point
// must undo its changes on that path as well.
TEST_F(GeomDrawTest, StateIsRestoredWhenDrawingRaises) {
  auto* g = Keep(NewTest());
  g->ThrowOnPlot = true;
  g->SetLineWidth(3);
  screen->SetLighting(true);
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Show", [&] { g->Show(); }},
      {"Hide", [&] { g->Hide(); }},
      {"PlotFocused", [&] { g->PlotFocused(); }},
  };
  for (const Case& c : cases) {
    // Each case starts from a cleared recorder, so state left by the case before cannot hide a
    // missing restore. The depth test is put in directly, as the state found before the drawing.
    gl.Reset();
    gl.EnabledCaps.insert(GL_DEPTH_TEST);
    EXPECT_THROW(c.run(), std::runtime_error) << c.name;
    EXPECT_TRUE(gl.Enabled(GL_DEPTH_TEST)) << c.name;
    EXPECT_EQ(g->PColor(), (TRGB{0, 0, 0})) << c.name;
    EXPECT_EQ(g->FColor(), (TRGB{0, 0, 1})) << c.name;
    EXPECT_EQ(g->LineWidth(), 3.0f) << c.name;
    EXPECT_TRUE(screen->Lighting()) << c.name;
    // A flag left set here would outlast the failed drawing and reach the next one.
    EXPECT_FALSE(g->BlockColor()) << c.name;
  }
}

// Hiding is a drawing too: one batch in the background colour at full opacity, after which the
// object must have its own black back.
TEST_F(GeomDrawTest, HideDrawsInTheScreenColour) {
  auto* g = Keep(NewTest());
  g->Hide();
  ASSERT_EQ(gl.Batches.size(), 1u);
  const TRGB bg = screen->ScreenColor();
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{bg[0], bg[1], bg[2], 1}));
  EXPECT_EQ(g->PColor(), (TRGB{0, 0, 0}));
}

TEST_F(GeomDrawTest, WithoutAScreenNothingIsDrawnButTheFlagIsStored) {
  auto* g = Keep(NewTest());
  // The fixture's screen still exists; only the global pointer is cleared, and that is what the
  // drawing methods have to check.
  CurrentScreen = nullptr;
  g->Show();
  g->Hide();
  g->SetFocused(true);
  g->SetSignMode(TSignMode::smShowID);
  g->DrawSign();
  // The whole call log is empty, so not even a state change was sent; the focus flag is still
  // stored for a later drawing.
  EXPECT_TRUE(gl.Calls.empty());
  EXPECT_TRUE(g->Focused());
}

// The three routines run one after another on the same recorder, so each check reads the latest
// state. Width 2 gives point size 4. Alpha is 0.5 throughout, yet blending stays off for the
// points, because the argument decides and not the alpha value.
TEST_F(GeomDrawTest, PrepareRoutinesSetTheirStates) {
  auto* g = Keep(NewTest());
  g->SetLineWidth(2);
  g->SetAlpha(0.5f);
  g->PreparePointDrawing(false);
  EXPECT_EQ(gl.PointSizeValue, 4.0f);
  EXPECT_FALSE(gl.Enabled(GL_BLEND));
  g->PrepareLineDrawing(true);
  EXPECT_EQ(gl.LineWidthValue, 2.0f);
  EXPECT_TRUE(gl.Enabled(GL_BLEND));
  EXPECT_TRUE(gl.Enabled(GL_POLYGON_OFFSET_LINE));
  EXPECT_EQ(gl.Find("PolygonOffset").back().Args, (std::vector<double>{-1, 1}));
  EXPECT_EQ(gl.Color[3], 0.5f);
  g->PrepareFillDrawing(false);
  EXPECT_EQ(gl.Find("PolygonMode").back().Args, (std::vector<double>{GL_FRONT_AND_BACK, GL_FILL}));
  // The offset factor is 1 for fills and -1 for lines, so on a sloped face the fill is pushed away
  // from the viewer and its lines are pulled nearer, which keeps them visible on the surface.
  EXPECT_EQ(gl.Find("PolygonOffset").back().Args, (std::vector<double>{1, 1}));
}

// --- the focus highlight on Mesa ---------------------------------------------------------------

TEST_F(GeomTest, FocusingTwiceLeavesThePictureAsItWas) {
  auto owned = std::make_unique<THeadlessSurface>(200, 200);
  // The screen takes the surface over, so a plain pointer is kept for reading the pixels; it is
  // valid as long as the screen is.
  THeadlessSurface* surface = owned.get();
  ASSERT_TRUE(surface->Valid()) << surface->Error();
  TOGLScreen screen(std::move(owned), 200, 200);
  auto* a = Keep(NewTest({0, 0, 0}));
  auto* b = Keep(NewTest({0.2, 0.1, 0}));
  a->SetLineWidth(4);
  b->SetLineWidth(4);
  b->SetPColor({0, 0.6f, 0.2f});
  // The procedure holds references to the local pointers a and b, so it must not be called after
  // this test body has ended.
  screen.SetPlotProcedure([&] {
    a->Plot();
    b->Plot();
  });
  ASSERT_TRUE(screen.MakeCurrent());
  const auto before = surface->ReadPixels(0, 0, 200, 200);
  b->SetFocused(true);
  const auto during = surface->ReadPixels(0, 0, 200, 200);
  b->SetFocused(false);
  const auto after = surface->ReadPixels(0, 0, 200, 200);
  // The context is released and the global pointer cleared while the screen still exists: it is a
  // local and dies at the end of this body, before TearDown frees the two objects.
  surface->DoneCurrent();
  CurrentScreen = nullptr;
  EXPECT_NE(before, during) << "the highlight shows";
  EXPECT_EQ(before, after);
}

// --- ownership and generated objects ------------------------------------------------------------

TEST_F(GeomTest, ObjectsWithOwnersOrGeneratorsCannotBeDeleted) {
  auto* base = Keep(NewTest());
  auto* user = Keep(NewTest());
  // SetRef enters the user as an owner of the base. The dependency blocks one direction only: the
  // base is held, and the user can go.
  user->SetRef(base);
  EXPECT_FALSE(base->CanBeDeleted());
  EXPECT_TRUE(user->CanBeDeleted());
  auto* gen = Keep(NewObject<TTestGenerator>());
  EXPECT_FALSE(gen->GetGeneratedObjects(0)->CanBeDeleted());
  auto* loose = Keep(NewTest());
  loose->SetIsGenerated(true);
  EXPECT_FALSE(loose->CanBeDeleted()) << "generated without a generator";
  loose->SetIsGenerated(false);
  // The generator is set while the object does not count as generated, then the flag is written
  // both ways: True must keep the link, False must clear it.
  loose->SetGenerator(gen);
  loose->SetIsGenerated(true);
  EXPECT_EQ(loose->Generator(), gen) << "writing True leaves the generator";
  loose->SetIsGenerated(false);
  EXPECT_EQ(loose->Generator(), nullptr);
  Free(user);
  // The object is already freed, so it has to leave the fixture's list or TearDown would free it a
  // second time.
  Forget(user);
  EXPECT_TRUE(base->Owners().empty()) << "a destroyed owner drops out";
}

// The generator is the first object after the reset and takes 0, its two objects take 1 and 2.
// Valid indexes are 0 and 1, so -1 and 2 probe the nearest index beyond each end.
TEST_F(GeomTest, GeneratedObjectsTakeTheirIDsAfterTheirGeneratorAndOutOfRangeIndexesAreNil) {
  auto* gen = Keep(NewObject<TTestGenerator>());
  EXPECT_EQ(gen->ID(), 0);
  EXPECT_EQ(gen->GetGeneratedObjects(0)->ID(), 1);
  EXPECT_EQ(gen->GetGeneratedObjects(1)->ID(), 2);
  EXPECT_EQ(gen->GetGeneratedObjects(-1), nullptr);
  EXPECT_EQ(gen->GetGeneratedObjects(2), nullptr);
  EXPECT_EQ(gen->GetGeneratedObjects(0)->Generator(), gen);
  EXPECT_NE(gen->GetGeneratedObjects(0)->LocalSystem(), gen->LocalSystem()) << "a private copy";
}

TEST_F(GeomTest, DestroyingAGeneratorFreesOrDetachesItsGeneratedObjects) {
  // The generator is not kept because the test frees it below. Its two objects are, since once
  // detached they have no generator to free them.
  auto* keep = NewObject<TTestGenerator>();
  Keep(keep->GetGeneratedObjects(0));
  TGeomObject* survivor = Keep(keep->GetGeneratedObjects(1));
  Free(keep);
  EXPECT_FALSE(survivor->IsGenerated());
  EXPECT_EQ(survivor->Generator(), nullptr);

  // With DestroyGenerated the generated objects go with their generator, and theirs with them.
  auto* top = NewObject<TTestGenerator>();
  top->SetDestroyGenerated(true);
  TGeomObject* forgotten = top->GetGeneratedObjects(0);
  Free(forgotten);  // a generated object destroyed alone tells its generator
  // The slot of the dead object becomes null and is not removed, so the index of the other
  // generated object does not shift and the generator holds no pointer to freed memory.
  EXPECT_EQ(top->GetGeneratedObjects(0), nullptr);
  EXPECT_EQ(top->GeneratedObjectsArray().size(), 2u) << "the array keeps its length";
  Free(top);  // frees the remaining one (the sanitizer build would see a leak otherwise)
}

// The child has a generator and an owner of the wanted class, so both would match and the answer
// shows which is preferred. The plain object has no generator and is answered through its owner; a
// class found on neither path gives null.
TEST_F(GeomTest, FindFirstOwnerOrGeneratorPrefersTheGeneratorChain) {
  auto* gen = Keep(NewObject<TTestGenerator>());
  TGeomObject* child = gen->GetGeneratedObjects(0);
  auto* owner = Keep(NewObject<TTestGenerator>());
  child->AddOwner(owner);
  EXPECT_EQ(child->FindFirstOwnerOrGenerator(TTestGenerator::StaticClass()), gen);
  auto* plain = Keep(NewTest());
  plain->AddOwner(owner);
  EXPECT_EQ(plain->FindFirstOwnerOrGenerator(TTestGenerator::StaticClass()), owner);
  EXPECT_EQ(plain->FindFirstOwnerOrGenerator(TCartesianSystem::StaticClass()), nullptr);
  // The owner holds no reference back: unlink before the objects go.
  child->DeleteOwner(owner);
  plain->DeleteOwner(owner);
}

TEST_F(GeomTest, SelectGeneratedCountsTheChanges) {
  auto* gen = Keep(NewObject<TTestGenerator>());
  gen->GetGeneratedObjects(1)->SetSelected(true);
  // One of the two objects is selected already, so only the other changes: 1. Deselecting then
  // changes both: 2. The generator, which is not selected itself, is not counted.
  EXPECT_EQ(gen->SelectGenerated(true, false), 1);
  EXPECT_EQ(gen->SelectGenerated(false, true), 2);
}

// --- the ID counter ------------------------------------------------------------------------------

TEST_F(GeomTest, CounterOperations) {
  // An empty array has the maximum -1, so UpdateCurrentID, which goes one past the maximum, brings
  // the counter from 9 to 0. A negative value written directly also ends at 0.
  TGeomObjectArray none;
  EXPECT_EQ(TGeomObject::GetMaxID(none), -1);
  TGeomObject::SetCurrentID(9);
  TGeomObject::UpdateCurrentID(none);
  EXPECT_EQ(TGeomObject::CurrentID(), 0);
  TGeomObject::SetCurrentID(-5);
  EXPECT_EQ(TGeomObject::CurrentID(), 0);
  TGeomObject::SetCurrentID(40);
  // A braced list is evaluated from left to right, so the IDs are 40, 41 and 42 in array order.
  TGeomObjectArray objects{Keep(NewTest()), Keep(NewTest()), Keep(NewTest())};
  EXPECT_EQ(TGeomObject::GetMaxID(objects), 42);
  TGeomObject::ResetCurrentID();
  EXPECT_EQ(TGeomObject::NextID(), 0);
  // The IDs are packed in array order, from 40, 41, 42 to 1, 2, 3. Updating the counter from the
  // array then places it after the largest, so the next ID is 4.
  EXPECT_TRUE(TGeomObject::CompressIDs(objects));
  EXPECT_EQ(objects[0]->ID(), 1);
  EXPECT_EQ(objects[2]->ID(), 3);
  TGeomObject::UpdateCurrentID(objects);
  EXPECT_EQ(TGeomObject::NextID(), 4);
}

// --- stored form --------------------------------------------------------------------------------

TEST_F(GeomTest, WriteReadWriteIsByteIdenticalAndReadObjectsAreBare) {
  auto* base = Keep(NewTest({1, 2, 3}));
  auto* gen = Keep(NewObject<TTestGenerator>());
  gen->SetRef(base);
  gen->SetQuality(TGraphicsQuality::gqFine);
  gen->SetSignMode(TSignMode::smShowName);
  // The selection is there to set a trap: the line colour reader would now answer the selection
  // colour, and writing that would lose the colour set on the next line.
  gen->SetSelected(true);
  gen->SetLColor({0.5f, 0.25f, 0.125f});
  gen->SetAlpha(0.75f);
  gen->LocalSystem()->SetTranslation({1, -2, 3});
  ASSERT_TRUE(WriteObjects(PathOf("a.dat"), {base, gen}));
  const int counter = TGeomObject::CurrentID();

  TGeomObjectArray read;
  std::string errors;
  ASSERT_TRUE(ReadObjects(PathOf("a.dat"), read, &errors)) << errors;
  EXPECT_TRUE(errors.empty()) << errors;
  EXPECT_EQ(TGeomObject::CurrentID(), counter) << "reading takes no ID";
  ASSERT_EQ(read.size(), 2u);
  auto* g = AsClass<TTestGenerator>(read[1]);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ID(), gen->ID());
  EXPECT_EQ(g->Name(), gen->Name());
  EXPECT_EQ(g->StoredLColor(), (TRGB{0.5f, 0.25f, 0.125f})) << "the stored colour, not the selection colour";
  EXPECT_EQ(g->Quality(), TGraphicsQuality::gqFine);
  EXPECT_EQ(g->LocalSystem()->Translation(), (TVector{1, -2, 3}));
  EXPECT_EQ(g->GeneratedObjectsArray().size(), 2u) << "only the stored generated objects";
  EXPECT_EQ(g->GetGeneratedObjects(0)->Generator(), g);
  EXPECT_TRUE(g->NeedRestoreConnections());
  EXPECT_EQ(AsClass<TTestGeom>(read[0])->Where, (TVector{1, 2, 3}));
  // The base is read before its owner and can hold only the owner's ID; the pointer follows when
  // the connections are restored.
  EXPECT_EQ(read[0]->RestoreOwnersIDs(), (TIntArray{gen->ID()}));

  ASSERT_TRUE(WriteObjects(PathOf("b.dat"), read));
  const auto a = Bytes(PathOf("a.dat")), b = Bytes(PathOf("b.dat"));
  // The sizes must agree first, because this form of std::mismatch reads the second range as far
  // as the first one goes.
  ASSERT_EQ(a.size(), b.size());
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
  EXPECT_TRUE(diff.first == a.end()) << "first difference at byte " << (diff.first - a.begin()) << " of " << a.size();
}

TEST_F(GeomTest, TheBaseKeysAreWrittenInTheirOrder) {
  auto* g = Keep(NewTest());
  TUntypedDataFile io;
  io.SetName(PathOf("keys.dat"));
  ASSERT_TRUE(io.BeginWriting(u'A'));
  // The qualified call bypasses the override in TTestGeom, so its own keys \"Where\" and \"Ref\"
  // do not follow the base keys.
  ASSERT_TRUE(g->TGeomObject::LoadByNames(io));
  ASSERT_TRUE(io.EndWriting());
  ASSERT_TRUE(io.BeginReading(u'A', true, true));
  const TStringArray expected{"Name", "ID", "ObjectIdentity", "LocalSystem", "Owners", "Quality", "SignMode",
                              "PColor", "LColor", "FColor", "FocusedColor", "SColor", "Vectored", "Edged",
                              "Directioned", "VectorPlotScale", "Filled", "Lined", "Pointed", "Focused",
                              "Selected", "AngleUnits", "Alpha", "AlphaEnabled", "LineWidth", "NeedReplot",
                              "Generated"};
  // Reading is sequential: after each name its value has to be consumed completely, or the next
  // read would meet the value instead of a key. Three keys hold compound values and need their own
  // reader; the rest are passed over as single values.
  for (const std::string& key : expected) {
    std::string name;
    ASSERT_TRUE(io.TryReadDataByAttribute(name)) << key;
    EXPECT_EQ(name, key);
    if (key == "LocalSystem") {
      TObject* sys = nullptr;
      ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(io, [](const std::string&) { return TCartesianSystem::StaticClass(); }, sys));
      // The object read belongs to the caller, and no fixture list knows it.
      Free(sys);
    } else if (key == "Owners") {
      TIntArray ids;
      TStringArray names;
      ASSERT_TRUE(TGeomObject::ReadIDAttributesArrayFromUntyped(io, ids, names));
    } else if (key == "Generated") {
      TObjectArray none;
      ASSERT_TRUE(TUntypedDataIO::TryReadObjectsByClass(io, FindGeomObjectClassByName, false, none));
    } else {
      TDataAttributeString tag;
      ASSERT_TRUE(io.TryReadOutNextDataByAttribute(tag)) << key;
    }
  }
  io.EndReading(true, true);
}

TEST_F(GeomTest, ReadByNameRefusesUnknownNamesAndEnumerationsOutOfRange) {
  auto* g = Keep(NewTest());
  TUntypedDataFile io;
  io.SetName(PathOf("v.dat"));
  ASSERT_TRUE(io.BeginWriting(u'A'));
  // The whole number counts: one whose low byte names a value names none.
  const struct {
    const char* key;
    std::int32_t stored;
    const char* range;
  } refused[] = {{"Quality", 9, "0..3"},
                 {"SignMode", 0x102, "0..3"},
                 {"AngleUnits", std::numeric_limits<std::int32_t>::min(), "0..1"},
                 {"SignMode", -1, "0..3"},
                 {"AngleUnits", 2, "0..1"}};
  // Only the values are stored, without keys; the test supplies the key to ReadByName. Both loops
  // must therefore walk the table in the same order, and a refused value must still be consumed,
  // or the next case would report the wrong number. For 0x102, which is 258, the low byte is 2, a
  // valid sign mode, so a reader that cut the number to a byte would accept it.
  for (const auto& c : refused) io.WriteData(c.stored);
  io.WriteData(std::int32_t(2));
  ASSERT_TRUE(io.EndWriting());
  ASSERT_TRUE(io.BeginReading(u'A', true, true));
  // The starting values are set explicitly so that a refused read that wrote something would show;
  // the valid 2 at the end is smShowName, different from smShowID.
  g->SetQuality(TGraphicsQuality::gqDefault);
  g->SetSignMode(TSignMode::smShowID);
  const TAngleUnit units = g->GetAngleUnits();
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // Errors accumulate in the reader, and the check below compares the whole list.
    io.FreeErrors();
    EXPECT_FALSE(g->ReadByName(c.key, io));
    EXPECT_EQ(io.ErrorList(), TStringArray{"Value " + std::to_string(c.stored) + " of \"" + c.key +
                                           "\" is out of range (" + c.range + ")."});
    EXPECT_EQ(g->Quality(), TGraphicsQuality::gqDefault);
    EXPECT_EQ(g->SignMode(), TSignMode::smShowID);
    EXPECT_EQ(g->GetAngleUnits(), units);
  }
  EXPECT_TRUE(g->ReadByName("SignMode", io));
  EXPECT_EQ(g->SignMode(), TSignMode::smShowName);
  EXPECT_FALSE(g->ReadByName("quality", io)) << "names are case-sensitive";
  EXPECT_FALSE(g->ReadByName("Unknown", io));
  io.EndReading(true, true);
}

// A missing system can be stored, but reading does not hand it on: the object read back has a
// Cartesian system, so code after a read finds one.
TEST_F(GeomTest, AnObjectStoredWithoutASystemGetsTheDefaultOne) {
  auto* g = Keep(NewTest());
  g->SetLocalSystem(nullptr);
  ASSERT_EQ(g->LocalSystem(), nullptr);
  ASSERT_TRUE(WriteObjects(PathOf("n.dat"), {g}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("n.dat"), read));
  ASSERT_NE(read[0]->LocalSystem(), nullptr);
  EXPECT_TRUE(read[0]->LocalSystem()->Is<TCartesianSystem>());
}

TEST_F(GeomTest, ATruncatedOwnerListIsAnError) {
  auto* g = Keep(NewTest());
  TUntypedDataFile io;
  io.SetName(PathOf("t.dat"));
  ASSERT_TRUE(io.BeginWriting(u'A'));
  // The array announces three entries and one follows, so the reader runs out of data at the
  // second and has to fail instead of accepting a short list.
  io.BeginDynamicArrayWriting(3);
  TGeomObject::TryLoadIDAttributesToUntyped(io, 4, "P4");
  ASSERT_TRUE(io.EndWriting());
  ASSERT_TRUE(io.BeginReading(u'A', true, true));
  EXPECT_FALSE(g->ReadByName("Owners", io));
  EXPECT_FALSE(io.ErrorList().empty());
}

// --- restoring links ------------------------------------------------------------------------------

TEST_F(GeomTest, OwnersAreRelinkedInStoredOrderSkippingMissingOnes) {
  auto* base = Keep(NewTest());
  auto* o1 = Keep(NewTest());
  auto* o2 = Keep(NewTest());
  auto* o3 = Keep(NewTest());
  o1->SetRef(base);
  o2->SetRef(base);
  o3->SetRef(base);
  ASSERT_TRUE(WriteObjects(PathOf("o.dat"), {base, o1, o2, o3}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("o.dat"), read));
  // The array read back has the stored order: the base at 0 and its owners o1, o2, o3 at 1, 2, 3.
  auto* rb = AsClass<TTestGeom>(read[0]);
  ASSERT_TRUE(rb->NeedRestoreConnections()) << "its (empty) reference was read";
  TGeomObjectArray without2{read[0], read[1], read[3]};
  // The owner o2 is not in the array.
  EXPECT_FALSE(rb->RestoreConnections(true, without2));
  EXPECT_EQ(rb->Owners(), (TGeomObjectArray{read[1], read[3]}));
  EXPECT_TRUE(rb->NeedRestoreConnections()) << "kept for another try";
  // All three IDs are kept, also those of the two owners already linked, so the later try starts
  // from the complete list. Passing false as the first argument below drops the list even though
  // o2 is missing again.
  EXPECT_EQ(rb->RestoreOwnersIDs().size(), 3u);
  EXPECT_FALSE(rb->RestoreConnections(false, without2));
  EXPECT_FALSE(rb->NeedRestoreConnections());
  EXPECT_TRUE(rb->RestoreOwnersIDs().empty());
  EXPECT_TRUE(rb->RestoreConnections(false, without2)) << "nothing left to restore";
  // The owners' own references link them back, as a model restores all its objects.
  EXPECT_TRUE(TGeomObject::RestoreObjectsConnections(false, read));
  // Restoring through the owners' references adds read[2], which comes last because it was linked
  // last. The other two call AddOwner again and still appear once each.
  EXPECT_EQ(rb->Owners(), (TGeomObjectArray{read[1], read[3], read[2]}));
}

TEST_F(GeomTest, AReferenceToAnObjectNotFoundKeepsItsDataForALaterTry) {
  auto* base = Keep(NewTest());
  auto* user = Keep(NewTest());
  user->SetRef(base);
  ASSERT_TRUE(WriteObjects(PathOf("r.dat"), {user}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("r.dat"), read));
  // Only the user was written, so the array it is restored from lacks the object it refers to. The
  // pending reference must survive this attempt for the second one, where the base is present.
  EXPECT_FALSE(TGeomObject::RestoreObjectsConnections(true, read));
  EXPECT_TRUE(TGeomObject::NeedRestoreObjects(read));
  TGeomObjectArray all{base, read[0]};
  EXPECT_TRUE(TGeomObject::RestoreObjectsConnections(true, all));
  EXPECT_EQ(AsClass<TTestGeom>(read[0])->Ref, base);
  // The original user and the one read from the file both refer to the base now.
  EXPECT_EQ(base->Owners().size(), 2u);
}

// --- copying --------------------------------------------------------------------------------------

TEST_F(GeomTest, CopiesGetNewIDsNamesAndLinksAmongThemselves) {
  auto* base = Keep(NewTest());
  auto* user = Keep(NewTest());
  user->SetRef(base);
  auto* gen = Keep(NewObject<TTestGenerator>());
  TGeomObjectArray model{base, user, gen};
  TGeomObject::UpdateCurrentID(model);

  // The user alone: its copy is built on the source object.
  {
    // The target starts as the model because the copy's reference is looked up there; the copies
    // are appended, and the caller has to keep or free them.
    TGeomObjectArray target = model;
    int sources = 0, added = 0;
    ASSERT_TRUE(CopyGeomObjects({user}, target, sources, added));
    EXPECT_EQ(sources, 1);
    EXPECT_EQ(added, 1);
    auto* copy = AsClass<TTestGeom>(target.back());
    Keep(copy);
    EXPECT_EQ(copy->Name(), "Copy of " + user->Name());
    EXPECT_GT(copy->ID(), gen->ID());
    EXPECT_EQ(copy->Ref, base);
    EXPECT_EQ(base->Owners().size(), 2u);
  }
  // The base and the user together: the copied user is built on the copied base.
  {
    TGeomObjectArray target = model;
    int sources = 0, added = 0;
    ASSERT_TRUE(CopyGeomObjects({base, user}, target, sources, added));
    ASSERT_EQ(added, 2);
    // The model has three entries, so the copies are at 3 and 4, in source order. The copied base
    // lists only the copied user as owner: the links of the originals are not carried over.
    auto* cbase = AsClass<TTestGeom>(target[3]);
    auto* cuser = AsClass<TTestGeom>(target[4]);
    Keep(cbase);
    Keep(cuser);
    EXPECT_EQ(cuser->Ref, cbase);
    EXPECT_EQ(cbase->Owners(), (TGeomObjectArray{cuser}));
    EXPECT_NE(cbase->ID(), base->ID());
  }
  // A generator: its generated copies join the target and get "Copy of " twice.
  {
    TGeomObjectArray target;
    int sources = 0, added = 0;
    ASSERT_TRUE(CopyGeomObjects({gen}, target, sources, added));
    ASSERT_EQ(added, 3) << "the generated copies join the target";
    auto* cgen = Keep(target[0]);
    // The generator's copy is kept ahead of its generated copies, so TearDown frees those first;
    // each tells its generator, whose slots are then null, and nothing is freed twice.
    Keep(target[1]);
    Keep(target[2]);
    EXPECT_EQ(target[1], cgen->GetGeneratedObjects(0));
    EXPECT_EQ(cgen->Name(), "Copy of " + gen->Name());
    EXPECT_EQ(cgen->GetGeneratedObjects(0)->Name(), "Copy of Copy of " + gen->GetGeneratedObjects(0)->Name());
    EXPECT_EQ(cgen->GetGeneratedObjects(0)->Generator(), cgen);
  }
}

TEST_F(GeomTest, CopyingLeavesNoFileAndSparesAUserFileOfTheOldName) {
  auto* g = Keep(NewTest());
  const auto cwd = std::filesystem::current_path();
  // With the test folder as the working folder, a file written under a relative name would land
  // here and be counted below.
  std::filesystem::current_path(fDir);
  {
    std::ofstream user("__geomobjects", std::ios::binary);
    user << "user data";
  }
  TGeomObjectArray target;
  int sources = 0, added = 0;
  const bool ok = CopyGeomObjects({g}, target, sources, added);
  // Restored before the result is asserted: a fatal failure would otherwise leave the process in a
  // folder that TearDown deletes.
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(ok);
  for (TGeomObject* c : target) Keep(c);
  const auto left = Bytes(PathOf("__geomobjects"));
  EXPECT_EQ(std::string(left.begin(), left.end()), "user data");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(fDir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(GeomTest, ACopyOfAnUnregisteredClassFailsAndAddsNothing) {
  auto* g = Keep(NewTest());
  // The copy has to find the class again by its registration, so without one it fails. SetUp
  // registers the class anew, so later tests are not affected.
  ClassAssembly().FindFactory(TGeomObject::StaticClass())->UnRegisterClass(TTestGeom::StaticClass());
  TGeomObjectArray target;
  int sources = -1, added = -1;
  EXPECT_FALSE(CopyGeomObjects({g}, target, sources, added));
  EXPECT_TRUE(target.empty());
}

// --- destroying, deleting and searching arrays -----------------------------------------------------

TEST_F(GeomTest, DestroyGeomObjectsCollectsMessagesFromLastToFirst) {
  auto* a = NewTest();
  auto* b = NewTest();
  auto* c = NewTest();
  a->SetName("A");
  c->SetName("C");
  a->ThrowOnDestroy = 1;
  c->ThrowOnDestroy = 1;
  // None of these were passed to Keep, because the call destroys them. The null entry must be
  // skipped, and b goes without a message between the two failures.
  TGeomObjectArray objects{a, nullptr, b, c};
  std::string errors;
  EXPECT_FALSE(DestroyGeomObjects(objects, errors));
  EXPECT_EQ(errors, std::string("cannot free C") + CR + "cannot free A" + CR);
  EXPECT_TRUE(objects.empty());

  auto* d = NewTest();
  auto* e = NewTest();
  d->ThrowOnDestroy = 2;
  // The failing object stands last and is therefore destroyed first. Its exception is an int,
  // outside std::exception, so it is not collected but ends the call before e is reached; e is
  // still alive and has to be freed here.
  TGeomObjectArray others{e, d};
  EXPECT_THROW(DestroyGeomObjects(others, errors), int);
  EXPECT_TRUE(others.empty()) << "emptied also when an exception passes";
  Free(e);
}

TEST_F(GeomTest, DeletingGeneratorsFirstAlsoDeletesTheirDetachedObjects) {
  auto* gen = NewObject<TTestGenerator>();
  TGeomObjectArray model{gen};
  AddGeneratedObjects(model);
  ASSERT_EQ(model.size(), 3u);
  TGeomObjectArray reversed{model[2], model[1], model[0]};
  TGeomObjectArray copy = model;
  // The order of the array decides. The two generated objects come first and are refused while
  // their generator stands, so only the generator counts. This run works on a copy of the model,
  // and the objects stay alive for the run below.
  EXPECT_EQ(DeleteGeomObjects(reversed, false, copy), 1) << "generated objects are refused first";
  TGeomObjectArray order = model;
  // Now the generator comes first: once it is gone its objects are detached and no longer count as
  // generated, so they can be deleted in the same pass, three in all.
  EXPECT_EQ(DeleteGeomObjects(order, true, model), 3);
  EXPECT_TRUE(model.empty());
}

TEST_F(GeomTest, SearchesAndPicking) {
  auto* a = Keep(NewTest({0, 1, 0}));
  auto* b = Keep(NewTest({0, -1, 0}));
  auto* c = Keep(NewTest({0, 0, 1}));
  auto* n = Keep(NewTest({NaN, 0, 0}));
  b->SetName(a->Name());
  TGeomObjectArray objects{n, a, b, c};
  // The names of a and b are equal, at indexes 1 and 2, so the search from the end meets b first.
  // Adding the ID singles out a again.
  EXPECT_EQ(IndexOfGeomObjectByName(a->Name(), objects), 2) << "searched from the end";
  EXPECT_EQ(IndexOfGeomObjectByIDAndName(a->ID(), a->Name(), objects), 1);
  EXPECT_EQ(IndexOfGeomObjectByIDAndName(a->ID(), "other", objects), 1) << "renamed since: found by its ID";
  EXPECT_EQ(IndexOfGeomObjectByIDAndName(c->ID() + 1000, c->Name(), objects), -1) << "a name alone finds nothing";
  EXPECT_EQ(IndexOfGeomObjectByIDAndName(-1, "", objects), -1);
  // The x axis is at distance 1 from all three: the first wins; NaN never does.
  const TCanonicLine xAxis = MakeCanonicLine({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(TGeomObject::NearestObject(objects, xAxis), a);
  EXPECT_EQ(TGeomObject::NearestObject({n}, xAxis), nullptr);
  EXPECT_EQ(TGeomObject::NearestObject({}, xAxis), nullptr);
  EXPECT_EQ(TGeomObject::RefocusObjects(9, objects), nullptr);
  // This object is valid but not in the array, so it gets no focus.
  EXPECT_EQ(TGeomObject::RefocusObjects(Keep(NewTest()), objects), nullptr);
  EXPECT_EQ(TGeomObject::RefocusObjects(xAxis, objects), a);
  EXPECT_TRUE(a->Focused());
  // Focus moves instead of adding up: a loses it when c takes it, which leaves one object for
  // UnfocusObjects to count.
  EXPECT_EQ(TGeomObject::RefocusObjects(c, objects), c);
  EXPECT_FALSE(a->Focused());
  EXPECT_EQ(TGeomObject::UnfocusObjects(objects), 1);
}

TEST_F(GeomTest, KindTablesAndKindOperations) {
  auto* a = Keep(NewTest());
  a->SetSelected(true);
  TGeomObjectArray objects{a};
  EXPECT_EQ(GetGeomBasicClass(TGeomBasic::gbBase), TGeomObject::StaticClass());
  // The base kind holds no objects of its own here: the selected object counts as non-basic, so
  // counting and plotting by gbBase pass it over and PlotNonBasicObjects draws it.
  EXPECT_EQ(CountSelectedBasicObjects(objects, TGeomBasic::gbBase), 0);
  EXPECT_EQ(CountSelectedObjects(objects), 1);
  EXPECT_EQ(a->GetGeomBasic(), TGeomBasic::gbBase);
  EXPECT_TRUE(IsNonBasicObject(a));
  TGLRecorder gl;
  TScopedGLDevice use(gl);
  PlotBasicObjects(TGeomBasic::gbBase, objects, false);
  EXPECT_TRUE(gl.Calls.empty());
  PlotNonBasicObjects(objects);
  EXPECT_EQ(gl.Batches.size(), 1u);
  // Spot checks on the text tables, which are indexed by position; inserting a kind without its
  // text would shift the entries after it.
  EXPECT_STREQ(GeomBasicNames[2], "LINE");
  EXPECT_STREQ(GeomBasicCaptions[0], "All");
}

// --- texts ----------------------------------------------------------------------------------------

TEST_F(GeomTest, InformationText) {
  // Starting at 7 gives the IDs 7, 8 and 9, which the expected text spells out. The owners are
  // listed in the order in which SetRef linked them, each as its name with the ID in brackets.
  TGeomObject::SetCurrentID(7);
  auto* g = Keep(NewTest());
  auto* o1 = Keep(NewTest());
  auto* o2 = Keep(NewTest());
  o1->SetRef(g);
  o2->SetRef(g);
  // The system's own text is asked for rather than written out, so a change to its wording does
  // not break this test.
  const std::string lcs = g->LocalSystem()->Information();
  EXPECT_EQ(g->Information(), std::string("ID = 7") + CR + CR + "LCS : " + lcs + CR + CR + "Owners : " + CR +
                                  o1->Name() + "(8)" + CR + o2->Name() + "(9)" + CR + CR);
  auto* gen = Keep(NewObject<TTestGenerator>());
  // A generated object's text carries an extra note that names its generator; only that part is
  // searched for, because the rest is covered by the comparison above.
  const std::string info = gen->GetGeneratedObjects(0)->Information();
  EXPECT_NE(info.find(std::string(1, CR) + "NOTE : OBJECT IS GENERATED" + CR + "GENERATOR = " + gen->Name() +
                      " : "),
            std::string::npos)
      << info;
  EXPECT_EQ(g->Details(), (TStringArray{g->Name() + " Details : "}));
}

}  // namespace
}  // namespace veltra::testing

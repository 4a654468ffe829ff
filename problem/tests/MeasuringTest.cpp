// Sources, detectors and the measuring model: defaults and setter ranges, their own ID counters,
// glyphs checked against closed forms, the nmdl file with restoring of solid links, and the texts
// of creating and deleting.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "BaseWrappers.h"
#include "Conversions.h"
#include "DamagedModelFiles.h"
#include "Geometry.ParametricSolids.h"
#include "Graphix.GLDevice.h"
#include "Graphix.GLRecorder.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "ObjectIDs.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "VectorMath.h"

namespace veltra::testing {
namespace {

using veltra::test::TBytes;

TFloat Dot(const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
TFloat Norm(const TVector& a) { return std::sqrt(Dot(a, a)); }
TVector Minus(const TVector& a, const TVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The tolerance is absolute and applies to every component alone, so the default 1e-12 suits
// coordinates around 1. Callers whose values come out of a solid's computed centre or volume pass
// 1e-9. A mismatch is recorded under the component's index and the test goes on.
void ExpectNear(const TVector& a, const TVector& b, TFloat tol = 1e-12) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[std::size_t(k)], b[std::size_t(k)], tol) << "component " << k;
}

// A geometry model with boxes (parametric parallelepipeds, each with its six generated faces) and
// a measuring model bound to it; a temporary folder for model files.
class MeasuringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder's name holds the running test's name and the process ID, so tests that run at the
    // same time in separate processes do not write into one another's model files.
    dir = std::filesystem::temp_directory_path() /
          ("veltra_measuring_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    geometry = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    measuring = static_cast<TMeasuringModel*>(NewModel(TMeasuringModel::StaticClass(), nullptr));
    // The creation, deletion and restoring commands work against this geometry. Without it they
    // stop with "No Geometry associated", so a test that wants that answer takes the binding away
    // again.
    measuring->SetGeometry(geometry);
  }
  void TearDown() override {
    // The measuring model goes first, because its sources and detectors are linked to solids that
    // the geometry holds.
    Free(measuring);
    Free(geometry);
    // With an error code passed, a folder that cannot be removed does not throw out of the
    // tear-down.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A box of sides a, b, c with a corner at the origin.
  TBaseSolid* AddBox(const std::string& name, TFloat a, TFloat b, TFloat c) {
    // The sides are handed over as text. std::to_string writes six decimals, so 2 becomes
    // "2.000000", and a side finer than a millionth would be rounded. The tests use whole numbers.
    auto* box = NewGeomObject<TParametricParallelepiped>(
        nullptr, TStringArray{std::to_string(a), std::to_string(b), std::to_string(c)});
    box->SetName(name);
    // From here the box belongs to the geometry model: the tests do not free it, it goes with the
    // model in TearDown.
    geometry->AddObject(box);
    return box;
  }
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  // A file that cannot be opened reads as no bytes at all, without an error. A caller that
  // compares two files must therefore have checked that both were written.
  static TBytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Writes m and reads the file into a second model, so that both can be compared. m stays alive
  // and with its owner. The model returned belongs to the caller, who frees it; when the file does
  // not read the result is nullptr and error holds the reason.
  TMeasuringModel* SaveAndLoad(TMeasuringModel* m, const std::string& file, std::string& error) {
    TBaseModel* saved = m;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf(file), saved, error)) << error;
    TBaseModel* loaded = nullptr;
    if (!TBaseModel::LoadModelFromFile(PathOf(file), loaded, error)) return nullptr;
    return AsClass<TMeasuringModel>(loaded);
  }

  // The model of one volume source, "Probe source" on the box A, saved as one.nmdl.
  void SaveProbeSource(TBaseSolid*& a) {
    // The box comes back through the parameter because ASSERT_ macros need a function that returns
    // void. A fatal failure leaves just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    a = AddBox("A", 1, 1, 1);
    a->SetSelected(true);
    std::string error;
    ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Volume", "1", error), 1);
    // The tests that damage the saved bytes find the object's record by this name, so it has to be
    // set before the file is written.
    measuring->Sources()[0]->SetName("Probe source");
    TBaseModel* saved = measuring;
    // The save leaves the model in place: tests go on to use measuring after this call, and
    // TearDown frees it.
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("one.nmdl"), saved, error));
  }

  std::filesystem::path dir;
  // Both models are owned by the fixture. A model that a test reads from a file is not among them,
  // and that test frees it itself.
  TGeometryModel* geometry = nullptr;
  TMeasuringModel* measuring = nullptr;
};

TEST_F(MeasuringTest, DefaultsAndTheirOwnCounters) {
  // The counters are static and outlive a test, so they are set rather than assumed. Three
  // different starts, 0 for sources, 5 for detectors and 40 for other geometry, make it visible if
  // a class draws from the wrong counter.
  TSource::ResetCurrentID();
  TDetector::SetCurrentID(5);
  TGeomObject::SetCurrentID(40);
  auto* source = NewObject<TSource>();
  auto* detector = NewObject<TDetector>();
  auto* second = NewObject<TSource>();
  EXPECT_EQ(source->Name(), "Source0");
  EXPECT_EQ(second->Name(), "Source1");
  EXPECT_EQ(detector->Name(), "Detector5");
  EXPECT_EQ(TGeomObject::CurrentID(), 40) << "the shared geometry counter stays where it was";
  EXPECT_EQ(TDetector::CurrentID(), 6);

  EXPECT_EQ(source->RadiationType(), TRadiationType::rtPoint);
  EXPECT_EQ(source->Energy(), 1000);
  EXPECT_EQ(source->EnergyOut(), 100);
  EXPECT_EQ(source->Activity(), 1);
  EXPECT_EQ(source->Direction(), (TVector{0, 0, 1}));
  EXPECT_EQ(source->StoredLColor(), (TRGB{1, 1, 0}));
  EXPECT_TRUE(source->Vectored());
  EXPECT_EQ(detector->Energy(), 662000);
  EXPECT_EQ(detector->EnergyResulution(), 10);
  EXPECT_EQ(detector->StoredLColor(), (TRGB{0, 0, 1}));
  EXPECT_EQ(detector->Objective(), nullptr);
  EXPECT_FALSE(detector->RefreshState()) << "nothing bound, nothing refreshed";

  // Copies of geometry take new IDs from their own class's counter too.
  TGeomObject::SetNewID(second);
  // The two sources took 0 and 1, so the next ID from the sources' counter is 2, although the call
  // is made through TGeomObject, whose own counter stays at 40.
  EXPECT_EQ(second->ID(), 2);
  EXPECT_EQ(TGeomObject::CurrentID(), 40);

  // A negative start is brought up to 0, the first valid ID.
  TSource::SetCurrentID(-3);
  EXPECT_EQ(TSource::CurrentID(), 0);
  // The counter is put one past the largest ID in the list: the sources hold 0 and 2, which gives
  // 3.
  TSource::UpdateCurrentID({source, second});
  EXPECT_EQ(TSource::CurrentID(), 3);
  // These objects were put into no model, so nothing else frees them.
  for (TGeomObject* o : TGeomObjectArray{source, detector, second}) Free(o);
}

// Every value is taken or refused with a box naming the property; nothing is dropped without a word.
// The table drives the published property's setter (the inspector's data path); the refused value
// leaves the one the object had.
TEST_F(MeasuringTest, ValuesOutsideTheDeclaredRangesAreRefusedNamingThePropertyAndTheOthersTaken) {
  auto* s = NewObject<TSource>();
  auto* d = NewObject<TDetector>();
  s->SetName("S");
  d->SetName("D");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    TObjective* object;
    const char* property;
    double value;
    const char* refusal;  // the text after '"P" of "O" '; empty: taken
  };
  // The bounds themselves are taken: 0 and 1 for Activity, 0 and 100 for EnergyOut, while 100.5
  // and -1 fall outside. Where the text stops at "is out of range", just that beginning of the
  // message is compared.
  const Case cases[] = {
      {s, "Activity", 17, "is out of range (0..1)."},
      {s, "Activity", -1, "is out of range (0..1)."},
      {s, "Activity", 1e308, "is out of range (0..1)."},
      {s, "Activity", 0, ""},
      {s, "Activity", 1, ""},
      {s, "EnergyOut", 100.5, "is out of range (0..100)."},
      {s, "EnergyOut", -1, "is out of range (0..100)."},
      {s, "EnergyOut", 100, ""},
      {s, "EnergyOut", 0, ""},
      {s, "CollimationAngle1", -0.1, "is out of range"},
      {s, "CollimationAngle2", -1, "is out of range"},
      {s, "CollimationAngle2", 0.2, ""},
      {d, "Energy", -5, "is out of range"},
      {d, "Energy", 0, ""},
      {d, "EnergyResulution", 101, "is out of range (0..100)."},
      {d, "EnergyResulution", -1, "is out of range (0..100)."},
      {d, "EnergyResulution", 100, ""},
  };
  const char* drawing[] = {"LineWidth", "Alpha", "VectorPlotScale"};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Both objects get the same three drawing properties with six values apiece, which adds 36 rows
  // to the 17 of the table; the four rows after the loop make 57.
  for (TObjective* o : {static_cast<TObjective*>(s), static_cast<TObjective*>(d)})
    for (const char* p : drawing) {
      // An infinity lies outside the range too, but must be reported as no finite number, so
      // finiteness has to be judged before the range.
      for (double bad : {nan, inf, -inf}) all.push_back({o, p, bad, "is not a finite number."});
      // 1e308 is a finite double that a single precision number cannot hold. It must be refused by
      // its range, not as a non-finite number.
      for (double bad : {-1.0, 1e308}) all.push_back({o, p, bad, "is out of range"});
      all.push_back({o, p, 1, ""});
    }
  all.push_back({s, "LineWidth", 0, "is out of range (0.1..100)."});
  all.push_back({d, "Alpha", 1.5, "is out of range (0..1)."});
  all.push_back({s, "Alpha", 0.5, ""});
  all.push_back({d, "VectorPlotScale", 2, ""});
  for (const Case& c : all) {
    SCOPED_TRACE(std::string(c.property) + " of " + c.object->Name() + " = " + std::to_string(c.value));
    PPropInfo prop = GetPropInfo(c.object, c.property);
    ASSERT_NE(prop, nullptr);
    ASSERT_TRUE(prop->Writable());
    // Read anew for every row, because the rows share two objects and an accepted value stays for
    // those after it. When the VectorPlotScale rows of d end with 1, for example, its later row
    // starts from that 1.
    const TValue before = prop->Getter(*c.object);
    try {
      prop->Setter(*c.object, TValue(c.value));
      // Reached when the setter did not throw, so the row must be one without a refusal text.
      EXPECT_EQ(*c.refusal, '\0') << "taken";
      // Exact equality holds for the drawing properties although they are kept in single
      // precision, because the accepted values 0.5, 1 and 2 have an exact binary form. A new row
      // with 0.1 would come back as 0.100000001 and fail.
      EXPECT_EQ(std::get<double>(prop->Getter(*c.object)), c.value);
    } catch (const std::exception& e) {
      const std::string start = "\"" + std::string(c.property) + "\" of \"" + c.object->Name() + "\" " + c.refusal;
      EXPECT_EQ(std::string(e.what()).substr(0, start.size()), start) << e.what();
      EXPECT_EQ(std::get<double>(prop->Getter(*c.object)), std::get<double>(before)) << "the value stays";
    }
  }
  // A setter called from code consults the same declaration.
  EXPECT_THROW(s->SetActivity(17), std::exception);
  EXPECT_THROW(d->SetEnergyResulution(101), std::exception);
  EXPECT_THROW(s->SetLineWidth(-1), std::exception);
  // A direction is stored with length 1: {0, 0, 2} comes back as {0, 0, 1}.
  s->SetDirection({0, 0, 2});
  EXPECT_EQ(s->Direction(), (TVector{0, 0, 1}));
  Free(s);
  Free(d);
}

// A file the previous release wrote with a drawing value its setters took opens with the value at
// its nearest bound, the repair named; the save writes what the read gave.
TEST_F(MeasuringTest, DrawingValuesAnOlderFileHoldsOutsideTheirRangesOpenAtTheNearestBound) {
  TBaseSolid* a = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveProbeSource(a));
  const TBytes good = ReadFile(PathOf("one.nmdl"));
  // Drawing values lie in the file as four raw bytes, so a stored value can be replaced without
  // moving anything behind it.
  const auto single = [](float v) { return test::TByteBuilder().Raw(v).Bytes(); };
  const struct {
    const char* key;
    float stored, used;
    // The beginning of the note that is expected. The rows for 0.1f and 1e30f stop before that
    // number, because neither has an exact single precision form and its printed digits are not
    // what is tested here.
    const char* repair;
  } cases[] = {
      {"LineWidth", 150, 100, "\"LineWidth\" of \"Probe source\": 150 read, 100 used."},
      {"LineWidth", 0, 0.1f, "\"LineWidth\" of \"Probe source\": 0 read, "},
      {"Alpha", 1.5, 1, "\"Alpha\" of \"Probe source\": 1.5 read, 1 used."},
      {"Alpha", -1, 0, "\"Alpha\" of \"Probe source\": -1 read, 0 used."},
      {"VectorPlotScale", -1, 0, "\"VectorPlotScale\" of \"Probe source\": -1 read, 0 used."},
      {"VectorPlotScale", 1e30f, 1000, "\"VectorPlotScale\" of \"Probe source\": "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    TBytes bytes = good;
    test::PutStoredValue(bytes, c.key, single(c.stored));
    const std::string path = PathOf("old.nmdl");
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the load below opens the same path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    TBaseModel* loaded = nullptr;
    std::string error;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, loaded, error)) << error;
    auto* m = AsClass<TMeasuringModel>(loaded);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->SourceCount(), 1);
    const TValue used = GetPropInfo(m->Sources()[0], c.key)->Getter(*m->Sources()[0]);
    // Compared with the single precision bound widened to double: the lower limit of LineWidth
    // shows as double(0.1f), which is not equal to 0.1.
    EXPECT_EQ(std::get<double>(used), double(c.used));
    // Exactly one note, since one value was changed in otherwise good bytes. More would mean that
    // the read had repaired something that was in order.
    ASSERT_EQ(m->ReadRepairs().size(), 1u);
    EXPECT_EQ(m->ReadRepairs()[0].substr(0, std::string(c.repair).size()), c.repair) << m->ReadRepairs()[0];
    TBaseModel* saved = m;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("again.nmdl"), saved, error)) << error;
    TBaseModel* reread = nullptr;
    ASSERT_TRUE(TBaseModel::LoadModelFromFile(PathOf("again.nmdl"), reread, error)) << error;
    EXPECT_TRUE(reread->ReadRepairs().empty()) << "what was written reads as it is";
    Free(reread);
    Free(loaded);
  }
}

// One rule for the names of sources and of detectors: not empty, no blank at either end, no other of
// the kind in the model bears it; the setter (the inspector's path) refuses, a creation takes a free
// name, and a reader makes the stored name free and notes it.
TEST_F(MeasuringTest, NamesAreNeverEmptyPaddedOrSharedByTwoOfAKind) {
  TBaseSolid* a = AddBox("A", 1, 1, 1);
  TBaseSolid* b = AddBox("B", 1, 1, 1);
  std::string error;
  // The names Source0, Source1 and Detector0 expected below are made from the IDs, so both
  // counters must start at 0.
  TSource::ResetCurrentID();
  TDetector::ResetCurrentID();
  a->SetSelected(true);
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "1000", error), 2) << error;
  // The creation of the sources cleared the selection, so both solids are selected again for the
  // detectors.
  a->SetSelected(true);
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 2) << error;
  TSource* second = measuring->Sources()[1];
  TDetector* detector = measuring->Detectors()[1];
  struct Case {
    TObjective* object;
    std::string name;
    std::string refusal;  // empty: taken
  } cases[] = {
      {second, "", "A source needs a name."},
      {second, "   ", "A source needs a name."},
      {second, " Lead", "The source name \" Lead\" begins or ends with a blank."},
      {second, "Lead ", "The source name \"Lead \" begins or ends with a blank."},
      {second, "Source0", "Another source or detector is named \"Source0\" already."},
      {detector, "Detector0", "Another source or detector is named \"Detector0\" already."},
      // Sources and detectors are found by name alike: they share one name space.
      {detector, "Source0", "Another source or detector is named \"Source0\" already."},
      {second, "Source1", ""},    // its own name
      {second, "Lead source", ""},
  };
  // The rows run in order on the same objects, and a name that is taken stays: "Source1" is still
  // the second source's own name when its row comes, and after the last row that source is called
  // "Lead source".
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name + "\"");
    const std::string before = c.object->Name();
    try {
      // The name goes in as text through the property table, the route of a typed value. The
      // setter called directly is checked after the loop.
      SetPropText(c.object, GetPropInfo(c.object, "Name"), c.name);
      EXPECT_EQ(c.refusal, "") << "taken";
      EXPECT_EQ(c.object->Name(), c.name);
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
      EXPECT_EQ(c.object->Name(), before);
    }
  }
  EXPECT_THROW(second->SetName("Source0"), std::exception) << "the setter called from code";

  // The name the next source would take from its ID is one the user gave: it takes a free one.
  measuring->Sources()[0]->SetName("Source2");
  a->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "1000", error), 1) << error;
  // Sources 0 and 1 exist, so the new one has ID 2 and would be called "Source2". The first source
  // was just given that name, so the new one gets the next free form of it.
  EXPECT_EQ(measuring->Sources()[2]->Name(), "Source2 (2)");
}

TEST_F(MeasuringTest, AFileWithTwoOfOneNameOrAPaddedNameOpensWithTheNamesMadeFreeAndSaid) {
  TBaseSolid* a = AddBox("A", 1, 1, 1);
  TBaseSolid* b = AddBox("B", 1, 1, 1);
  std::string error;
  a->SetSelected(true);
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "1000", error), 2) << error;
  a->SetSelected(true);
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 2) << error;
  // These names must differ, or the setter would refuse them, and they have four characters
  // because the stored text is overwritten in place below: "Twix" becomes "Twin" and "Detx"
  // becomes "Det " without shifting a byte that follows.
  measuring->Sources()[0]->SetName("Twin");
  measuring->Sources()[1]->SetName("Twix");
  measuring->Detectors()[0]->SetName("Detx");
  measuring->Detectors()[1]->SetName("Twiy");
  // Sources and detectors share one name space: a detector may not take a source's name.
  EXPECT_THROW(measuring->Detectors()[1]->SetName("Twin"), std::exception);
  EXPECT_THROW(measuring->Sources()[1]->SetName("Detx"), std::exception);
  TBaseModel* saved = measuring;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("names.nmdl"), saved, error)) << error;
  // As the previous release wrote them: two sources named alike, a detector's name ending in a blank,
  // a detector named as a source.
  TBytes bytes = ReadFile(PathOf("names.nmdl"));
  for (const auto& [from, to] : {std::pair{"Twix", "Twin"}, std::pair{"Detx", "Det "}, std::pair{"Twiy", "Twin"}}) {
    const std::size_t at = test::FindBytes(bytes, test::StringItem(from));
    // A position at the end of the bytes means that the text was not found; copying there would
    // write past the buffer.
    ASSERT_LT(at, bytes.size());
    const TBytes item = test::StringItem(to);
    std::copy(item.begin(), item.end(), bytes.begin() + std::ptrdiff_t(at));
  }
  // Every object's vector scale taken as no number, as that release did: each is repaired, and the
  // note of each names it as it opens, the two sources stored as "Twin" apart.
  const TBytes scale = test::StringItem("VectorPlotScale");
  // Each search starts one byte after the last hit, so the loop visits the key once for each of
  // the two sources and two detectors.
  for (std::size_t at = test::FindBytes(bytes, scale); at < bytes.size(); at = test::FindBytes(bytes, scale, at + 1))
    test::PutStoredValue(bytes, "VectorPlotScale",
                         test::TByteBuilder().Raw(std::numeric_limits<float>::quiet_NaN()).Bytes(), at);
  const std::string path = PathOf("old.nmdl");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              std::streamsize(bytes.size()));
  TBaseModel* loaded = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, loaded, error)) << error;
  // A failed ASSERT leaves the test at once. The holder frees the loaded model on that way out
  // too, which a Free at the end would not.
  std::unique_ptr<TBaseModel, void (*)(TBaseModel*)> hold(loaded, [](TBaseModel* m) { Free(m); });
  auto* m = AsClass<TMeasuringModel>(loaded);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->SourceCount(), 2);
  // Names are settled in the order of reading, sources before detectors. The first "Twin" keeps
  // its name, the second becomes "Twin (2)", "Det " loses its blank, and the detector stored as
  // "Twin" gets "(3)" because "(2)" is gone by then.
  EXPECT_EQ(m->Sources()[0]->Name(), "Twin");
  EXPECT_EQ(m->Sources()[1]->Name(), "Twin (2)");
  EXPECT_EQ(m->Detectors()[0]->Name(), "Det");
  EXPECT_EQ(m->Detectors()[1]->Name(), "Twin (3)");
  // Each note names the object by the name it opens with: the two "Twin" repaired are told apart.
  TStringArray names, scales;
  // The notes of both kinds come in one list. They are sorted into two, each keeping its order, so
  // the order can be checked within a kind without fixing how the kinds interleave.
  for (const std::string& r : m->ReadRepairs()) (r.starts_with("\"Name\"") ? names : scales).push_back(r);
  EXPECT_EQ(names, (TStringArray{"\"Name\" of \"Twin (2)\": \"Twin\" read, \"Twin (2)\" used.",
                                 "\"Name\" of \"Det\": \"Det \" read, \"Det\" used.",
                                 "\"Name\" of \"Twin (3)\": \"Twin\" read, \"Twin (3)\" used."}));
  ASSERT_EQ(scales.size(), 4u) << ::testing::PrintToString(m->ReadRepairs());
  const char* opened[] = {"Twin", "Twin (2)", "Det", "Twin (3)"};
  for (std::size_t i = 0; i < scales.size(); ++i)
    EXPECT_TRUE(scales[i].starts_with("\"VectorPlotScale\" of \"" + std::string(opened[i]) + "\": NAN read, "))
        << scales[i];
  // The read objects keep the rule: a second "Twin" is refused.
  EXPECT_THROW(m->Sources()[1]->SetName("Twin"), std::exception);

  // Deleting by name or by the object chosen removes that one, the source of B.
  m->SetGeometry(geometry);
  // A model just read has no links to solids. They must be restored before Original() can show
  // which source was left.
  ASSERT_TRUE(m->RestoreConnections(false, error)) << error;
  // The object chosen is the one opened as "Twin (2)", on box B, so the source that remains must
  // be the one on A.
  EXPECT_EQ(m->DeleteChosenSources(TObjectives{m->Sources()[1]}, error), 1) << error;
  ASSERT_EQ(m->SourceCount(), 1);
  EXPECT_EQ(m->Sources()[0]->Original(), a);
  EXPECT_EQ(m->DeleteChosenDetectors(TObjectives{m->Sources()[0]}, error), 0) << "a source is no detector";
  EXPECT_EQ(error, "Detector not found.");
  EXPECT_EQ(m->DetectorCount(), 2);
  // A source of another model is none of this model's, though a source here has its name: the file
  // read again holds a "Twin" too.
  TBaseModel* again = nullptr;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, again, error)) << error;
  std::unique_ptr<TBaseModel, void (*)(TBaseModel*)> holdAgain(again, [](TBaseModel* o) { Free(o); });
  auto* other = AsClass<TMeasuringModel>(again);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->Sources()[0]->Name(), m->Sources()[0]->Name());
  EXPECT_EQ(m->DeleteChosenSources(TObjectives{other->Sources()[0]}, error), 0);
  EXPECT_EQ(error, "Source not found.");
  EXPECT_EQ(m->SourceCount(), 1);
  EXPECT_EQ(other->SourceCount(), 2);
}

// A source's energy is refused where it is typed, with the reason, when the engine's tables do not
// cover it (whole electronvolts from 1 eV to 10 MeV): through its setter (the object inspector),
// a model's property text and the creation command. The value it had stays.
TEST_F(MeasuringTest, AnEnergyTheEngineDoesNotCoverIsRefusedWithItsReason) {
  TBaseSolid* a = AddBox("A", 1, 1, 1);
  a->SetSelected(true);
  std::string error;
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
  TSource* s = measuring->Sources()[0];
  struct Case {
    const char* text;
    TFloat energy;
    const char* shown;  // as the refusal shows it; empty: accepted
  };
  // 10000000.5 is taken and 0.5 is refused, which fits a range judged in whole electronvolts:
  // 10000000 is still covered and 0 is not. The refusal shows the number and not the typed text,
  // so 2e7 appears as 20000000.
  const Case cases[] = {
      {"-5", -5, "-5"},
      {"0", 0, "0"},
      {"0.5", 0.5, "0.5"},
      {"2e7", 2e7, "20000000"},
      {"10000001", 10000001, "10000001"},
      {"1", 1, ""},
      {"10000000.5", 10000000.5, ""},
      {"356000", 356000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string why = std::string("Energy OUT OF RANGE for Source0 : ") + c.shown +
                            " eV (the engine's tables cover 1 eV to 10 MeV)";
    // Every row starts from the same accepted energy, so a refused value that slipped in would
    // show as a change from 662000.
    s->SetEnergy(662000);
    if (*c.shown) {
      try {
        s->SetEnergy(c.energy);
        ADD_FAILURE() << "accepted";
      } catch (const EPropertyError& e) {
        EXPECT_EQ(e.what(), why);
      }
      EXPECT_EQ(s->Energy(), 662000);
      EXPECT_FALSE(measuring->SetBasicObjectProperty("Source0", "Energy", c.text, error));
      EXPECT_EQ(error, why);
      EXPECT_EQ(s->Energy(), 662000);
      // A solid has to be selected here, so that the refused energy is the one reason left for the
      // command to create nothing.
      a->SetSelected(true);
      EXPECT_EQ(measuring->CreateSourcesForSelectedSolids("Point", c.text, error), -1);
      // No source exists yet when the creation command judges the energy, so its text lacks the
      // "for Source0" that the setter and the property text give.
      EXPECT_EQ(error, std::string("Energy OUT OF RANGE : ") + c.shown + " eV (the engine's tables cover 1 eV to 10 MeV)");
      EXPECT_EQ(measuring->SourceCount(), 1);
    } else {
      s->SetEnergy(c.energy);
      EXPECT_EQ(s->Energy(), c.energy);
    }
  }
  for (TFloat odd : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_THROW(s->SetEnergy(odd), EPropertyError) << odd;
    // 356000 is what the last row of the table left behind. NaN and both infinities must not
    // replace it.
    EXPECT_EQ(s->Energy(), 356000);
  }
}

// The linear scale turns the size of a solid into one length, by which glyphs and bounding boxes
// are sized. The cases fit the cube root of the volume, the square root of the area when there is
// no volume, and 1 when both are 0.
TEST_F(MeasuringTest, TheLinearScaleOfASolid) {
  struct Case {
    TFloat volume, area, scale;
  };
  for (const Case& c : {Case{8, 24, 2}, Case{0, 9, 3}, Case{0, 0, 1}, Case{27, 0, 3}})
    EXPECT_DOUBLE_EQ(ObjectiveLinearScale(c.volume, c.area), c.scale) << c.volume << " " << c.area;

  TBaseSolid* box = AddBox("Box", 2, 2, 2);
  ASSERT_NEAR(box->Volume(), 8, 1e-9);
  // Built directly on the box and added to no model, so the test frees it at the end.
  auto* source = NewGeomObject<TSource>(box, TRadiationType::rtPoint, 662000.0);
  EXPECT_NEAR(source->LinearScale(), 2, 1e-9);
  ExpectNear(source->Center(), box->Center());
  // The bounding box reaches one linear scale to each side of the centre. For the box of side 2
  // the centre is (1, 1, 1) and the scale 2, so it runs from -1 to 3, wider than the solid itself.
  const TBoundingBox bb = source->CalculateBoundingBox();
  ExpectNear(bb.Min, Minus(box->Center(), {2, 2, 2}), 1e-9);
  ExpectNear(bb.Max, VectorSum(box->Center(), {2, 2, 2}), 1e-9);
  EXPECT_EQ(source->Volume(), box->Volume());
  EXPECT_EQ(source->SurfaceArea(), box->SurfaceArea());
  Free(source);
}

// Builds the arrows of a point, a volume and a surface source and of a detector on one box and
// checks them against closed forms. The sides 1, 2 and 3 differ, so that faces of unequal area and
// a scale that is no whole number are covered.
TEST_F(MeasuringTest, GlyphsOfEachKind) {
  TBaseSolid* box = AddBox("Box", 1, 2, 3);
  ASSERT_EQ(box->SurfaceNumber(), 6);
  const TVector c = box->Center();
  auto* point = NewGeomObject<TSource>(box, TRadiationType::rtPoint, 1000.0);
  // Without a collimation angle a point source gets six unit arrows along the positive and
  // negative axes, which start at the centre of the solid.
  ASSERT_EQ(point->Vectors().size(), 6u);
  const TVectorArray axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  EXPECT_EQ(point->Vectors(), axes);
  for (const TVector& n : point->Nodes()) EXPECT_EQ(n, c);

  // Setting an angle builds the glyph anew as two rings of eight arrows about the default
  // direction (0, 0, 1), one ring for each collimation angle. The first angle is still 0, so its
  // eight arrows fall together on the axis.
  point->SetCollimationAngle2(0.1);
  ASSERT_EQ(point->Vectors().size(), 16u) << "two rings of eight";
  for (int i = 0; i < 8; ++i) {
    ExpectNear(point->Vectors()[std::size_t(i)], {0, 0, 1});
    EXPECT_EQ(Norm(point->Tangents()[std::size_t(i)]), 0) << "the ring at angle 0 has no side";
    const TVector v = point->Vectors()[std::size_t(8 + i)];
    EXPECT_NEAR(std::acos(Dot(v, {0, 0, 1})), 0.1, 1e-12);
    EXPECT_NEAR(Dot(point->Tangents()[std::size_t(8 + i)], v), 0, 1e-12);
  }
  // The eight arrows of the outer ring are spaced by 45 degrees about the axis.
  const TVector v0 = point->Vectors()[8], v1 = point->Vectors()[9];
  // The z component of the cross product over the dot product in the xy plane is the tangent of
  // the angle between the projections. Their common length cancels, so the small cone angle does
  // not matter, and the positive sign fixes the sense of turning.
  EXPECT_NEAR(std::atan2(Dot(VectorProduct(v0, v1), {0, 0, 1}), v0[0] * v1[0] + v0[1] * v1[1]), std::numbers::pi / 4,
              1e-12);

  auto* volume = NewGeomObject<TSource>(box, TRadiationType::rtVolume, 1000.0);
  ASSERT_EQ(volume->Vectors().size(), 72u);
  // The arrows of a volume source start on a sphere about the centre with a third of the linear
  // scale as radius. For the volume 6 the scale is about 1.817 and the radius about 0.606.
  const TFloat r = volume->LinearScale() / 3;
  EXPECT_NEAR(volume->LinearScale(), std::cbrt(6.0), 1e-9);
  for (std::size_t i = 0; i < 72; ++i) {
    const TVector out = Minus(volume->Nodes()[i], c);
    EXPECT_NEAR(Norm(out), r, 1e-12);
    ExpectNear(volume->Vectors()[i], ScaledVector(out, 1 / r), 1e-12);
    EXPECT_NEAR(Dot(volume->Tangents()[i], volume->Vectors()[i]), 0, 1e-12) << "e_phi is across e_r";
    EXPECT_NEAR(volume->Tangents()[i][2], 0, 1e-12) << "e_phi lies in planes of constant z";
  }

  auto* surface = NewGeomObject<TSource>(box, TRadiationType::rtSurface, 1000.0);
  auto* detector = NewGeomObject<TDetector>(box);
  ASSERT_EQ(surface->Vectors().size(), 54u);
  ASSERT_EQ(detector->Vectors().size(), 54u);
  for (std::size_t i = 0; i < 54; ++i) {
    // Nine arrows belong to each of the six faces, stored face after face, so i / 9 is the index
    // of the face: arrows 18 to 26 lie on face 2.
    const TBaseSurface* face = box->GetSurfaces(int(i / 9));
    // The sides 1, 2 and 3 give a total area of 22, so an arrow on the face of 1 by 2 has the
    // length 2 / 22, about 0.091.
    EXPECT_NEAR(Norm(surface->Vectors()[i]), face->SurfaceArea() / box->SurfaceArea(), 1e-9)
        << "arrows carry the face's share of the area";
    ExpectNear(detector->Vectors()[i], ScaledVector(surface->Vectors()[i], -1));
    // The vector from the arrow's start to the centre points inward on every face of a box, so a
    // positive product means that the arrow does too.
    EXPECT_GT(Dot(detector->Vectors()[i], Minus(c, detector->Nodes()[i])), 0) << "detector arrows point inward";
  }
  // A face drawn the other way is taken turned out of the box: its arrows still point out.
  box->GetSurfaces(2)->SetInvertedDirection(true);
  // A new source is built after the face was turned, so that its arrows are computed from the
  // changed face. The glyphs checked above were built before the change.
  auto* turned = NewGeomObject<TSource>(box, TRadiationType::rtSurface, 1000.0);
  ASSERT_EQ(turned->Vectors().size(), 54u);
  for (std::size_t i = 0; i < 54; ++i)
    EXPECT_LT(Dot(turned->Vectors()[i], Minus(c, turned->Nodes()[i])), 0) << "arrow " << i;
  for (TGeomObject* o : TGeomObjectArray{point, volume, surface, detector, turned}) Free(o);
}

// Draws a source into a recorder instead of a window and measures the first arrow's shaft, so the
// size and the colour that reach OpenGL are checked without a context.
TEST_F(MeasuringTest, ArrowsAreDrawnAtTheLinearScale) {
  TBaseSolid* box = AddBox("Box", 2, 2, 2);
  auto* source = NewGeomObject<TSource>(box, TRadiationType::rtPoint, 1000.0);
  source->SetVectorPlotScale(1.5f);
  TGLRecorder gl;
  // The recorder is the drawing device as long as this object lives, so it has to be declared
  // before PlotObject is called.
  TScopedGLDevice use(gl);
  source->PlotObject(false);
  ASSERT_EQ(gl.Batches.size(), 1u);
  const TGLBatch& lines = gl.Batches[0];
  EXPECT_EQ(lines.Mode, GLenum(GL_LINES));
  // Six arrows with three line pieces each, and two vertices to a piece, make 36 vertices.
  ASSERT_EQ(lines.Vertices.size(), 6u * 6u) << "a shaft and two head strokes per arrow";
  const auto& a = lines.Vertices[0].Position;
  const auto& b = lines.Vertices[1].Position;
  // The arrow is a unit vector drawn at the linear scale times the plot scale: 1 * 2 * 1.5 = 3.
  EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), 2 * 1.5, 1e-6);
  EXPECT_EQ(lines.Vertices[0].Color, (std::array<float, 4>{1, 1, 0, 1}));
  Free(source);
}

// Follows the creation and deletion commands through their results: a count of what was done, 0
// when there was nothing to work on, and -1 when the request itself is refused. The steps build on
// one another, so their order matters.
TEST_F(MeasuringTest, CreatingAndDeletingReportTheirTexts) {
  auto* translator = NewObject<TTranslator>();
  measuring->SetTranslator(translator);
  TBaseSolid* a = AddBox("A", 1, 1, 1);
  TBaseSolid* b = AddBox("B", 2, 2, 2);
  std::string error;
  EXPECT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "1000", error), 0);
  EXPECT_EQ(error, "No Solid selected.");

  a->SetSelected(true);
  b->SetSelected(true);
  struct Case {
    std::string type, energy;
    int result;
    std::string error;
  };
  std::string energyError;
  // The expected text for the incomplete expression is asked from the translator, so the test does
  // not depend on its wording.
  translator->FindError("2*", energyError);
  const Case cases[] = {
      {"point", "1", -1, "Unknown source type \"point\"."},
      {"Point", "2*", -1, energyError},
  };
  for (const Case& c : cases) {
    // The kind is matched with its case, so "point" is unknown. A refused command leaves the
    // selection alone: the creation after this loop finds both solids still selected.
    EXPECT_EQ(measuring->CreateSourcesForSelectedSolids(c.type, c.energy, error), c.result) << c.type;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(measuring->SourceCount(), 0);

  TSource::ResetCurrentID();
  // The energy is an expression that the translator evaluates, 2 * 331000 = 662000. It applies to
  // both sources made by the command.
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "2*331000", error), 2) << error;
  EXPECT_EQ(error, "");
  EXPECT_FALSE(a->Selected());
  EXPECT_FALSE(b->Selected());
  EXPECT_EQ(measuring->Sources()[0]->Energy(), 662000);
  EXPECT_EQ(measuring->Sources()[1]->Name(), "Source1");
  EXPECT_EQ(measuring->FindSource(b), measuring->Sources()[1]);
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Volume", "5", error), 1);
  // B now carries two sources, and the search gives the one that was added first.
  EXPECT_EQ(measuring->FindSource(b), measuring->Sources()[1]) << "the first source on the solid";
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1);
  EXPECT_EQ(measuring->FindDetector(b), measuring->Detectors()[0]);
  EXPECT_EQ(measuring->FindDetector(a), nullptr);

  const std::string stats = measuring->Statistics();
  const std::string tail = "\rSource Count: 3\rDetector Count: 1";
  ASSERT_GT(stats.size(), tail.size());
  // Just the end of the text is compared, because what stands before the two counts is not this
  // test's subject. The lines are parted by a lone "\r".
  EXPECT_EQ(stats.substr(stats.size() - tail.size()), tail);

  // An unknown name does not stop the command: the sources it finds are deleted and counted, and
  // the missing name goes into the error text.
  EXPECT_EQ(measuring->DeleteSources({"Source0", "Nope"}, error), 1);
  EXPECT_EQ(error, "Source not found \"Nope\".");
  EXPECT_EQ(measuring->SourceCount(), 2);
  // The same name twice: the first deletes the detector, so the second no longer finds one and is
  // reported.
  EXPECT_EQ(measuring->DeleteDetectors({"Detector0", "Detector0"}, error), 1);
  EXPECT_EQ(error, "Detector not found \"Detector0\".");

  measuring->SetGeometry(nullptr);
  EXPECT_EQ(measuring->DeleteSources({"Source1"}, error), -1);
  EXPECT_EQ(error, "No Geometry associated");
  EXPECT_EQ(measuring->CreateDetectorsForSelectedSolids(error), -1);
  EXPECT_EQ(measuring->SourceCount(), 2);
  // The translator is taken out of the model before it is freed, because the model lives on until
  // TearDown.
  measuring->SetTranslator(nullptr);
  Free(translator);
}

TEST_F(MeasuringTest, AFileKeepsKeysAndGlyphsAndLinksComeBackToTheSameSolidRenamedOrNot) {
  TBaseSolid* a = AddBox("A", 1, 2, 3);
  TBaseSolid* b = AddBox("B", 2, 2, 2);
  std::string error;
  TSource::ResetCurrentID();
  a->SetSelected(true);
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Surface", "662000", error), 2) << error;
  // Direction and angle are moved off their defaults, so that a value lost in the file cannot pass
  // for one that was kept.
  measuring->Sources()[1]->SetDirection({1, 1, 0});
  measuring->Sources()[1]->SetCollimationAngle1(0.3);
  a->SetSelected(true);
  ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1);
  // The gap in the IDs shows that the counter follows the largest ID and not the number of
  // sources: three sources with 0, 1 and 7 lead to 8.
  TSource::SetCurrentID(7);
  b->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "1", error), 1);

  // The links to the solids are dissolved before the save, and the model lets go of its geometry.
  // The original keeps its glyphs, so they can still be compared with the loaded ones.
  ASSERT_TRUE(measuring->MergeAndRemoveConnections(error));
  EXPECT_EQ(measuring->Geometry(), nullptr);
  TMeasuringModel* loaded = SaveAndLoad(measuring, "scene.nmdl", error);
  ASSERT_NE(loaded, nullptr) << error;
  std::unique_ptr<TMeasuringModel, void (*)(TMeasuringModel*)> hold(loaded, [](TMeasuringModel* m) { Free(m); });
  EXPECT_EQ(TSource::CurrentID(), 8) << "sources 0, 1 and 7 make the next one Source8";

  ASSERT_EQ(loaded->SourceCount(), 3);
  ASSERT_EQ(loaded->DetectorCount(), 1);
  for (int i = 0; i < 3; ++i) {
    const TSource* was = measuring->Sources()[std::size_t(i)];
    const TSource* is = loaded->Sources()[std::size_t(i)];
    EXPECT_EQ(is->Name(), was->Name());
    EXPECT_EQ(is->RadiationType(), was->RadiationType());
    EXPECT_EQ(is->Energy(), was->Energy());
    EXPECT_EQ(is->Direction(), was->Direction());
    EXPECT_EQ(is->CollimationAngle1(), was->CollimationAngle1());
    // The loaded objects have no solid yet, as the checks below show, so equal nodes, vectors and
    // tangents must have come out of the file and were not computed again.
    EXPECT_EQ(is->Nodes(), was->Nodes());
    EXPECT_EQ(is->Vectors(), was->Vectors());
    EXPECT_EQ(is->Tangents(), was->Tangents());
    EXPECT_EQ(is->Objective(), nullptr);
    EXPECT_TRUE(is->NeedRestoreConnections());
  }
  EXPECT_EQ(loaded->Detectors()[0]->Vectors(), measuring->Detectors()[0]->Vectors());
  EXPECT_EQ(loaded->Detectors()[0]->EnergyResulution(), 10);

  // Written again from what was read, the file is byte for byte the same.
  TBaseModel* again = loaded;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("again.nmdl"), again, error));
  EXPECT_EQ(ReadFile(PathOf("again.nmdl")), ReadFile(PathOf("scene.nmdl")));

  error.clear();
  EXPECT_FALSE(loaded->RestoreConnections(false, error));
  EXPECT_EQ(error, "No Geometry associated");

  // A link follows its solid by ID: renamed while the model was stored, it is the same solid.
  b->SetName("Renamed");
  loaded->SetGeometry(geometry);
  error.clear();
  EXPECT_TRUE(loaded->RestoreConnections(false, error)) << error;
  EXPECT_EQ(loaded->Sources()[0]->Original(), a);
  EXPECT_EQ(loaded->Detectors()[0]->Target(), a);
  EXPECT_EQ(loaded->Sources()[1]->Original(), b);
  EXPECT_EQ(loaded->Sources()[2]->Original(), b);
  // Three sources and one detector are bound again, so four objects can be refreshed from their
  // solids.
  EXPECT_EQ(loaded->RefreshAll(), 4);
}

// Nothing is built on a source, so owners stored with one are false: restoring drops them with an
// error line, and the next save writes the source as it was before the damage.
TEST_F(MeasuringTest, OwnersStoredWithASourceAreDroppedAndNotWrittenBack) {
  TBaseSolid* a = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveProbeSource(a));
  std::string error;
  const TBytes good = ReadFile(PathOf("one.nmdl"));
  // The false owner is a solid that does exist, given with its true name and ID. The refusal
  // therefore rests on the solid not being built on the source and not on a missing object.
  const TBytes damaged = test::WithExtraOwners(good, "Probe source", {{"A", a->ID()}});
  TBaseModel* read = nullptr;
  const std::string path = PathOf("owned.nmdl");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                              std::streamsize(damaged.size()));
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, read, error)) << error;
  std::unique_ptr<TBaseModel, void (*)(TObject*)> hold(read, Free);
  auto* loaded = AsClass<TMeasuringModel>(read);
  ASSERT_NE(loaded, nullptr);
  loaded->SetGeometry(geometry);
  error.clear();
  // The result is false because owners were dropped, yet the rest of the work is done: the source
  // is linked to its solid again, as the checks below show.
  EXPECT_FALSE(loaded->RestoreConnections(false, error));
  EXPECT_EQ(error, "Owners refused for Probe source (not built on it): A\r");
  EXPECT_TRUE(loaded->Sources()[0]->Owners().empty());
  EXPECT_EQ(loaded->Sources()[0]->Original(), a);
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("again.nmdl"), read, error)) << error;
  EXPECT_EQ(ReadFile(PathOf("again.nmdl")), good);
}

// Changes the bytes of a good file in several ways and expects each load to fail and leave the
// model pointer null. Where a row gives an error text, it must occur in the reader's message.
TEST_F(MeasuringTest, DamagedFilesAreRefused) {
  TBaseSolid* a = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveProbeSource(a));
  std::string error;
  const TBytes bytes = ReadFile(PathOf("one.nmdl"));

  // The same file with the class name changed, and with the radiation type 2 changed to 3.
  auto utf16 = [](const std::string& s) {
    TBytes b;
    for (char ch : s) {
      b.push_back(static_cast<unsigned char>(ch));
      b.push_back(0);
    }
    return b;
  };
  // Overwrites bytes of a copy at skip bytes behind the start of the first match. The length stays
  // the same, so a refusal is due to the changed content and not to shifted data. The lambda
  // returns a value, which rules out ASSERT, so a missing match is recorded and the copying
  // skipped.
  auto replaced = [&](const TBytes& what, const TBytes& with, std::size_t skip) {
    TBytes out = bytes;
    auto it = std::search(out.begin(), out.end(), what.begin(), what.end());
    EXPECT_NE(it, out.end());
    if (it != out.end()) std::copy(with.begin(), with.end(), it + long(skip));
    return out;
  };
  TBytes typeKey = utf16("RadiationType");
  // After the key's text come the integer's tag (8 bytes) and its four bytes.
  const std::size_t valueAt = typeKey.size() + 8;
  const auto key = std::search(bytes.begin(), bytes.end(), typeKey.begin(), typeKey.end());
  ASSERT_NE(key, bytes.end());
  // Confirms that the computed position really holds the kind before a case overwrites it. If the
  // layout changed, the case would otherwise damage some other byte and be refused for the wrong
  // reason.
  ASSERT_EQ(*(key + long(valueAt)), 2) << "the stored kind of a volume source";
  struct Case {
    const char* name;
    TBytes bytes;
    // An empty text is found in any message, so such a row asks for the refusal alone.
    std::string error;  // a part of the reader's error text
  };
  std::vector<Case> cases = {
      {"unknown class", replaced(utf16("TSource"), utf16("TSourcX"), 0), "Class not found \"TSourcX\""},
      {"radiation type 3", replaced(typeKey, TBytes{3}, valueAt), ""},
      {"truncated", TBytes(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), ""},
  };
  // The list has to stay alive in a variable of its own, because the cases keep pointers into its
  // names and not copies of them.
  const auto damagedFiles = test::DamagedModelFiles(bytes, "Probe source", true);
  for (const auto& damaged : damagedFiles) cases.push_back({damaged.What.c_str(), damaged.Bytes, damaged.Error});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf("bad.nmdl");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                std::streamsize(c.bytes.size()));
    TBaseModel* loaded = nullptr;
    error.clear();
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, loaded, error));
    EXPECT_EQ(loaded, nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The engine runs with a source's and a detector's numbers as they stand: NaN or an infinity in the
// file refuses it, naming the key and the object, and the file stays as it was.
TEST_F(MeasuringTest, ANonFiniteSourceOrDetectorValueRefusesTheFileNamingTheKey) {
  TBaseSolid* a = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveProbeSource(a));
  TBaseSolid* b = AddBox("B", 1, 1, 1);
  // Just B may be selected, so that exactly one detector is created and the source and the
  // detector stand on different solids.
  a->SetSelected(false);
  b->SetSelected(true);
  std::string error;
  ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
  measuring->Detectors()[0]->SetName("Probe detector");
  TBaseModel* saved = measuring;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("two.nmdl"), saved, error)) << error;
  const TBytes good = ReadFile(PathOf("two.nmdl"));
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // These values are stored as eight bytes per number, unlike the drawing values with their four.
  // A direction needs three numbers, and one bad component among them is enough for the refusal.
  const auto floats = [](std::initializer_list<double> values) {
    test::TByteBuilder b;
    for (double v : values) b.Raw(v);
    return b.Bytes();
  };
  // The keys are those of the file, and they can differ from the names of the properties: the
  // detector's value is stored as "EnergyResolution" while its property is "EnergyResulution". The
  // refusal names the key.
  const struct {
    const char* key;
    TBytes payload;
    const char* object;
    std::size_t from;
  } cases[] = {
      {"Activity", floats({nan}), "Probe source", 0},
      {"Energy", floats({inf}), "Probe source", 0},
      {"EnergyOut", floats({-inf}), "Probe source", 0},
      {"Direction", floats({0, nan, 1}), "Probe source", 0},
      {"EnergyResolution", floats({-inf}), "Probe detector", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.object) + ", " + c.key);
    TBytes bytes = good;
    test::PutStoredValue(bytes, c.key, c.payload, c.from);
    const std::string path = PathOf("bad.nmdl");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    TBaseModel* loaded = nullptr;
    error.clear();
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(path, loaded, error));
    EXPECT_EQ(loaded, nullptr);
    EXPECT_NE(error.find("\"" + std::string(c.key) + "\" of \"" + c.object + "\" is not a finite number."),
              std::string::npos)
        << error;
    EXPECT_TRUE(ReadFile(path) == bytes) << "the file stays as it was";
  }
}

// The inspector sets the same numbers: NaN or an infinity raises, naming the property, and the value
// the object had stays.
TEST_F(MeasuringTest, SettersRefuseNonFiniteNumbersNamingTheProperty) {
  auto* s = NewObject<TSource>();
  auto* d = NewObject<TDetector>();
  s->SetName("S");
  d->SetName("D");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* property;
    // The setter and the getter are held as functions, so one loop can drive both objects and also
    // a single component of the direction. For the direction the message names the property,
    // RadiationDirection, and not the setter.
    std::function<void(TFloat)> set;
    std::function<TFloat()> get;
    const char* object;
  };
  const Case cases[] = {
      {"EnergyOut", [&](TFloat v) { s->SetEnergyOut(v); }, [&] { return s->EnergyOut(); }, "S"},
      {"Activity", [&](TFloat v) { s->SetActivity(v); }, [&] { return s->Activity(); }, "S"},
      {"CollimationAngle1", [&](TFloat v) { s->SetCollimationAngle1(v); }, [&] { return s->CollimationAngle1(); }, "S"},
      {"CollimationAngle2", [&](TFloat v) { s->SetCollimationAngle2(v); }, [&] { return s->CollimationAngle2(); }, "S"},
      {"RadiationDirection", [&](TFloat v) { s->SetDirection({0, v, 1}); }, [&] { return s->Direction()[1]; }, "S"},
      {"Energy", [&](TFloat v) { d->SetEnergy(v); }, [&] { return d->Energy(); }, "D"},
      {"EnergyResulution", [&](TFloat v) { d->SetEnergyResulution(v); }, [&] { return d->EnergyResulution(); }, "D"},
  };
  for (const Case& c : cases)
    for (TFloat bad : {nan, inf, -inf}) {
      SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(bad));
      const TFloat before = c.get();
      try {
        c.set(bad);
        ADD_FAILURE() << "accepted";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "\"" + std::string(c.property) + "\" of \"" + c.object + "\" is not a finite number.");
      }
      // NaN equals nothing, itself included, so this comparison also fails if a NaN had been
      // stored.
      EXPECT_EQ(c.get(), before);
    }
  Free(s);
  Free(d);
}

// A direction is a vector of some length: one of none, or of a length that overflows or underflows
// (it would normalise to the zero vector, a cone about no axis), is refused naming the row, through
// the property table as the inspector sets it and through the setter alike, and the direction stays.
TEST_F(MeasuringTest, ADirectionWithoutAUsableLengthIsRefusedNamingTheRow) {
  auto* s = NewObject<TSource>();
  s->SetName("S");
  s->SetDirection({0, 1, 0});
  PPropInfo prop = GetPropInfo(s, "RadiationDirection");
  ASSERT_NE(prop, nullptr);
  // The length comes from squares, which decides the extreme rows: 1e200 and 1e155 squared exceed
  // the largest double, about 1.8e308, and 1e-200 squared becomes 0. With 1e150 and 1e-150 the
  // squares 1e300 and 1e-300 can still be held, so these are taken.
  const struct {
    TVector typed;
    TVector kept;  // the direction after the value: typed normalised, or {0, 1, 0} when refused
  } cases[] = {
      {{0, 0, 0}, {0, 1, 0}},
      {{-0.0, 0, 0}, {0, 1, 0}},
      {{1e200, 0, 0}, {0, 1, 0}},
      {{0, 1e155, 1e155}, {0, 1, 0}},
      {{1e-200, 0, 0}, {0, 1, 0}},
      {{-4, 0, 0}, {-1, 0, 0}},
      {{1e150, 0, 0}, {1, 0, 0}},
      {{0, 0, 1e-150}, {0, 0, 1}},
  };
  for (const auto& c : cases)
    for (bool inspector : {true, false}) {
      SCOPED_TRACE(VectorToStr(c.typed) + (inspector ? " in the inspector" : " by the setter"));
      s->SetDirection({0, 1, 0});
      // A refused row is recognised by its unchanged direction. A new row that is to be taken must
      // therefore not point along (0, 1, 0).
      const bool refused = c.kept == TVector{0, 1, 0};
      try {
        if (inspector) {
          auto* w = NewObject<TVectorWrapper>();
          w->SetValue(c.typed);
          // The wrapper just carries the typed vector to the property. It stays with the test,
          // which frees it whether the property takes the value or throws.
          std::unique_ptr<TObject, void (*)(TObject*)> owner(w, [](TObject* o) { Free(o); });
          SetObjectProp(s, prop, w);
        } else {
          s->SetDirection(c.typed);
        }
        EXPECT_FALSE(refused) << "taken";
      } catch (const ERangeError& e) {
        EXPECT_TRUE(refused) << e.what();
        // The message goes on with the refused vector, so just its beginning is compared.
        EXPECT_EQ(std::string(e.what()).rfind("\"RadiationDirection\" of \"S\" is no direction: its length must be "
                                              "finite and above 0 ([", 0),
                  0u)
            << e.what();
      }
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(s->Direction()[k], c.kept[k], 1e-15) << k;
    }
  Free(s);
}

// Covers the model with nothing in it, whose bounding box is NaN instead of a box at the origin,
// and then the box around one detector. It also checks that the visualization callback moves the
// focus of measuring objects and leaves a solid alone.
TEST_F(MeasuringTest, BoundingBoxAndVisualization) {
  TBoundingBox none = measuring->CalculateBoundingBox();
  EXPECT_TRUE(std::isnan(none.Min[0]) && std::isnan(none.Max[2]));
  TBaseSolid* box = AddBox("Box", 2, 2, 2);
  box->SetSelected(true);
  std::string error;
  ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1);
  const TBoundingBox bb = measuring->CalculateBoundingBox();
  // The detector's box reaches one linear scale, 2, to each side of the solid's centre (1, 1, 1).
  ExpectNear(bb.Min, {-1, -1, -1}, 1e-9);
  ExpectNear(bb.Max, {3, 3, 3}, 1e-9);
  measuring->GetBasicObjectVisualization()(measuring->Detectors()[0], true);
  EXPECT_TRUE(measuring->Detectors()[0]->Focused());
  measuring->GetBasicObjectVisualization()(box, true);
  EXPECT_FALSE(box->Focused()) << "only measuring objects";
  EXPECT_EQ(measuring->GetBasicModelObjects().size(), 1u);
  EXPECT_EQ(measuring->DefaultExtension(), "nmdl");
}

// Sources and detectors count apart, each past the largest ID of its kind that a live model holds.
TEST_F(MeasuringTest, EachCounterStopsAtTheLastIDAndFollowsTheModelsThatHoldIt) {
  TBaseSolid* a = nullptr;
  ASSERT_NO_FATAL_FAILURE(SaveProbeSource(a));
  // Taken while the fixture's model holds its one source. The counter has to return to this value
  // once the second model is gone.
  const int sourcesBefore = TSource::CurrentID();
  const std::string path = PathOf("top.nmdl");
  // Same file, with the source's ID raised to the last one an object may have, so that no further
  // source can be numbered after the load.
  const TBytes top = test::WithObjectID(ReadFile(PathOf("one.nmdl")), "Probe source", LastObjectID);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(top.data()), std::streamsize(top.size()));
  TBaseModel* read = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModelFromFile(path, read, error)) << error;
  auto* loaded = AsClass<TMeasuringModel>(read);
  ASSERT_NE(loaded, nullptr);
  loaded->SetGeometry(geometry);
  ASSERT_TRUE(loaded->RestoreConnections(false, error)) << error;
  EXPECT_TRUE(TSource::IDCounter().Exhausted());
  EXPECT_FALSE(TDetector::IDCounter().Exhausted()) << "detectors count apart";

  a->SetSelected(true);
  error.clear();
  // The command does not fail as a whole: it reports that it created 0 sources and says why, and
  // the model keeps the one it had.
  EXPECT_EQ(loaded->CreateSourcesForSelectedSolids("Volume", "1", error), 0);
  EXPECT_NE(error.find("No ID is left for a new object"), std::string::npos) << error;
  EXPECT_EQ(loaded->Sources().size(), 1u);
  a->SetSelected(true);
  EXPECT_EQ(loaded->CreateDetectorsForSelectedSolids(error), 1);
  // An exhausted counter rests one past the last ID, and the refused creation has not moved it.
  EXPECT_EQ(TSource::CurrentID(), LastObjectID + 1);

  Free(read);
  EXPECT_EQ(TSource::CurrentID(), sourcesBefore) << "the IDs of the freed model are free again";
}

TEST_F(MeasuringTest, TwoSourcesWithOneIDAreRefusedButASourceAndADetectorMayShareOne) {
  TBaseSolid* a = AddBox("A", 1, 1, 1);
  std::string error;
  a->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Volume", "1", error), 1);
  // A creation clears the selection, so the box is selected before each of the three commands. Two
  // sources on one solid are allowed.
  a->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Volume", "1", error), 1);
  a->SetSelected(true);
  ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1);
  measuring->Sources()[0]->SetName("First");
  measuring->Sources()[1]->SetName("Second");
  measuring->Detectors()[0]->SetName("Probe");
  TBaseModel* saved = measuring;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("two.nmdl"), saved, error)) << error;
  const TBytes good = ReadFile(PathOf("two.nmdl"));
  struct Case {
    const char* what;
    TBytes bytes;
    std::string error;  // "" when the file is read
  };
  // Both rows write this ID into another object's record. It clashes with the second source but
  // not with the detector, because IDs have to differ within a kind only.
  const int first = measuring->Sources()[0]->ID();
  const Case cases[] = {
      {"a detector with the ID of a source", test::WithObjectID(good, "Probe", first), ""},
      {"two sources with one ID", test::WithObjectID(good, "Second", first),
       "Objects \"First\" and \"Second\" have the same ID " + std::to_string(first) + "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("shared.nmdl");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                std::streamsize(c.bytes.size()));
    TBaseModel* read = nullptr;
    error.clear();
    // An empty error text stands for a file that is read, so the same expression gives the
    // expected result and, below, whether there is a model.
    EXPECT_EQ(TBaseModel::LoadModelFromFile(path, read, error), c.error.empty()) << error;
    EXPECT_EQ(read != nullptr, c.error.empty());
    if (!c.error.empty()) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    Free(read);
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
}

}  // namespace
}  // namespace veltra::testing

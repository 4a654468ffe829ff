#include "Geometry.Tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "DamagedModelFiles.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.Lines.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "RecordingSurface.h"
#include "RunTimeErrors.h"

namespace veltra {
namespace {

using testing::GeomTest;
using testing::TFree;

double Prop(TObject* o, const char* name) {
  PPropInfo p = GetPropInfo(o, name);
  if (!p) throw std::runtime_error(std::string("no property ") + name);
  return GetFloatProp(o, p);
}
void SetProp(TObject* o, const char* name, double v) { SetFloatProp(o, GetPropInfo(o, name), v); }

template <class T>
T* NewSystem() {
  return NewObject<T>();
}

// ---- the point test object ----------------------------------------------------------------------

TEST_F(GeomTest, PointTestRecomputesTheOtherFormsFromTheOneWritten) {
  auto* t = Keep(NewGeomObject<TCSTest>());
  EXPECT_EQ(t->Name(), "") << "the test objects stay unnamed";
  ASSERT_NE(t->Space(), nullptr);

  // A cylindrical system moved to (1, 2, 3): relative = (r cos p, r sin p, z), global = relative + T.
  std::unique_ptr<TBaseSystem, TFree> cyl(NewSystem<TCylindricalSystem>());
  cyl->SetTranslation({1, 2, 3});
  t->SetLocalSystem(cyl.get());
  ASSERT_TRUE(t->LocalSystem()->Is<TCylindricalSystem>());
  ASSERT_TRUE(t->Space()->LocalSystem()->Is<TCylindricalSystem>()) << "the space takes the same system";

  SetProp(t, "GlobalX", 1);
  SetProp(t, "GlobalY", 4);
  SetProp(t, "GlobalZ", 5);
  EXPECT_NEAR(Prop(t, "RelativeX"), 0, 1e-15);
  EXPECT_NEAR(Prop(t, "RelativeY"), 2, 1e-15);
  EXPECT_NEAR(Prop(t, "RelativeZ"), 2, 1e-15);
  EXPECT_NEAR(Prop(t, "LocalX"), 2, 1e-15);
  EXPECT_NEAR(Prop(t, "LocalY"), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(Prop(t, "LocalZ"), 2, 1e-15);

  SetProp(t, "LocalY", std::numbers::pi);  // r = 2 at the angle pi
  EXPECT_NEAR(Prop(t, "RelativeX"), -2, 1e-15);
  EXPECT_NEAR(Prop(t, "RelativeY"), 0, 1e-15);
  EXPECT_NEAR(Prop(t, "GlobalX"), -1, 1e-15);
  EXPECT_NEAR(Prop(t, "GlobalY"), 2, 1e-15);
  EXPECT_NEAR(Prop(t, "GlobalZ"), 5, 1e-15);

  SetProp(t, "RelativeZ", -3);
  EXPECT_NEAR(Prop(t, "LocalZ"), -3, 1e-15);
  EXPECT_NEAR(Prop(t, "GlobalZ"), 0, 1e-15);
  EXPECT_NEAR(Prop(t, "LocalX"), 2, 1e-15);
}

// The float rows of a test object and their values, in list order.
std::vector<std::pair<std::string, double>> FloatRows(TObject* o) {
  std::vector<std::pair<std::string, double>> rows;
  for (PPropInfo p : GetPropList(o))
    if (p->PropType()->Kind == tkFloat) rows.emplace_back(p->Name, GetFloatProp(o, p));
  return rows;
}

// What the user types into a test object's rows stays through a save and a read, every form of the
// point or vector with it; a record an older release wrote holds none of it and opens at the origin.
TEST_F(GeomTest, TestObjectsKeepWhatWasTypedThroughASaveAndARead) {
  const struct {
    TClass cls;
    std::vector<std::pair<const char*, double>> typed;
    const char* firstKey;  // the first of the keys that hold what was typed
  } cases[] = {
      {TCSTest::StaticClass(), {{"GlobalX", 1.5}, {"GlobalY", 4}, {"LocalZ", -2.25}}, "Local"},
      {TCSTest::StaticClass(), {{"RelativeY", 0.125}}, "Local"},
      {TCSVTest::StaticClass(), {{"Local1", 0.5}, {"Local3", -1}, {"LocalPos2", 3}}, "Local"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls->ClassName);
    auto* made = Keep(static_cast<TGeomObject*>(c.cls->Create()));
    std::unique_ptr<TBaseSystem, TFree> cyl(NewSystem<TCylindricalSystem>());
    cyl->SetTranslation({1, 2, 3});
    made->SetLocalSystem(cyl.get());
    for (const auto& [row, value] : c.typed) SetProp(made, row, value);
    // Each value typed recomputes the other forms: the last one typed stands as typed.
    const auto& [lastRow, lastValue] = c.typed.back();
    ASSERT_EQ(Prop(made, lastRow), lastValue);

    ASSERT_TRUE(WriteObjects(PathOf("typed.dat"), {made}));
    TGeomObjectArray read;
    std::string errors;
    ASSERT_TRUE(ReadObjects(PathOf("typed.dat"), read, &errors)) << errors;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(Prop(read[0], lastRow), lastValue);
    EXPECT_EQ(FloatRows(read[0]), FloatRows(made));
    ASSERT_TRUE(WriteObjects(PathOf("again.dat"), read));
    EXPECT_EQ(Bytes(PathOf("again.dat")), Bytes(PathOf("typed.dat")));

    // The same record as an older release wrote it: without the typed values before its end.
    const std::vector<char> chars = Bytes(PathOf("typed.dat"));
    test::TBytes bytes(chars.begin(), chars.end());
    const std::size_t from = test::FindBytes(bytes, test::StringItem(c.firstKey));
    const std::size_t end = test::FindBytes(bytes, test::StringItem("_ENDOFD_"), from);
    ASSERT_LT(end, bytes.size());
    bytes.erase(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(end));
    {
      std::ofstream out(PathOf("older.dat"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    TGeomObjectArray older;
    ASSERT_TRUE(ReadObjects(PathOf("older.dat"), older, &errors)) << errors;
    ASSERT_EQ(older.size(), 1u);
    for (const auto& [row, value] : FloatRows(older[0])) {
      if (row.rfind("Local", 0) == 0) {
        EXPECT_EQ(value, 0) << row;
      }
    }
  }
}

// A coordinate the screens cannot draw, typed or made in another form by the system, is refused
// in the row's words and the object keeps every form it had.
TEST_F(GeomTest, TestObjectsRefuseACoordinateTheScreensCannotDrawInAnyForm) {
  const struct {
    TClass cls;
    const char* row;
    double value;
    std::string refusal;
  } cases[] = {
      {TCSTest::StaticClass(), "GlobalX", 1e31, "\"GlobalX\" of \"\" is out of range (-1e+30..1e+30)."},
      {TCSTest::StaticClass(), "LocalY", -2e30, "\"LocalY\" of \"\" is out of range (-1e+30..1e+30)."},
      // Local 0.5e30 moved by 0.9e30 lies at 1.4e30.
      {TCSTest::StaticClass(), "LocalX", 0.5e30, "\"GlobalX\" of \"\" is out of range (-1e+30..1e+30)."},
      {TCSVTest::StaticClass(), "LocalPos1", 0.5e30, "\"GlobalPos1\" of \"\" is out of range (-1e+30..1e+30)."},
      {TCSVTest::StaticClass(), "Local2", 1e300, "\"Local2\" of \"\" is out of range (-1e+30..1e+30)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls->ClassName) + "." + c.row);
    auto* made = Keep(static_cast<TGeomObject*>(c.cls->Create()));
    std::unique_ptr<TBaseSystem, TFree> moved(NewSystem<TCartesianSystem>());
    moved->SetTranslation({0.9e30, 0, 0});
    made->SetLocalSystem(moved.get());
    const auto before = FloatRows(made);
    try {
      SetProp(made, c.row, c.value);
      ADD_FAILURE() << "taken";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    EXPECT_EQ(FloatRows(made), before);
    EXPECT_TRUE(WriteObjects(PathOf("kept.dat"), {made}));
  }
}

// ---- the vector test object ---------------------------------------------------------------------

TEST_F(GeomTest, VectorTestGivesTheVectorInGlobalTerms) {
  struct TCase {
    const char* what;
    TClass (*system)();
    TVector translation;
    TVector local, localPos;
    TVector global, globalPos;  // closed form
  };
  const double h = std::numbers::pi / 2;
  const TCase cases[] = {
      {"Cartesian, unmoved", &TCartesianSystem::StaticClass, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      {"Cartesian, moved", &TCartesianSystem::StaticClass, {1, 2, 3}, {0, 2, 0}, {1, 0, 0}, {0, 2, 0}, {2, 2, 3}},
      // The radial direction at the angle pi/2 is the global y axis.
      {"cylindrical", &TCylindricalSystem::StaticClass, {0, 0, 1}, {1, 0, 0}, {2, h, 0}, {0, 1, 0}, {0, 2, 1}},
  };
  const char* names[] = {"1", "2", "3"};
  for (const TCase& c : cases) {
    auto* v = Keep(NewGeomObject<TCSVTest>());
    std::unique_ptr<TBaseSystem, TFree> sys(static_cast<TBaseSystem*>(c.system()->Create()));
    sys->SetTranslation(c.translation);
    v->SetLocalSystem(sys.get());
    for (int k = 0; k < 3; ++k) {
      SetProp(v, ("Local" + std::string(names[k])).c_str(), c.local[k]);
      SetProp(v, ("LocalPos" + std::string(names[k])).c_str(), c.localPos[k]);
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(Prop(v, ("Global" + std::string(names[k])).c_str()), c.global[k], 1e-15) << c.what << " " << k;
      EXPECT_NEAR(Prop(v, ("GlobalPos" + std::string(names[k])).c_str()), c.globalPos[k], 1e-15) << c.what << " " << k;
    }
    EXPECT_FALSE(GetPropInfo(v, "Global1")->Writable());
    EXPECT_FALSE(GetPropInfo(v, "Relative2")->Writable());
  }
}

// The vector test's point (0.9e30, 0.9e30, 0.9e30) lies 1.56e30 from its system's origin: a change
// of the system that carries its global form beyond 1e30 in any component, whichever way it comes,
// is refused naming the object and the form, and the object keeps its system and every form.
TEST_F(GeomTest, VectorTestRefusesASystemChangeThatCarriesItBeyondTheDrawableRange) {
  const double a = 0.9e30;
  const struct {
    const char* what;
    std::function<void(TCSVTest&)> change;
    const char* form;  // the pattern of the row named
  } cases[] = {
      {"moved", [](TCSVTest& v) { v.Move({0.2e30, 0, 0}); }, "GlobalPos1"},
      {"moved to", [](TCSVTest& v) { v.MoveTo({0, 0, 0.2e30}); }, "GlobalPos3"},
      // About any one axis by 45 degrees two components a become 0 and a * sqrt 2.
      {"rotated", [](TCSVTest& v) { v.Rotate({45, 0, 0}); }, "GlobalPos[123]"},
      {"given a scaled system",
       [](TCSVTest& v) {
         std::unique_ptr<TBaseSystem, TFree> scaled(NewSystem<TCartesianSystem>());
         scaled->SetScale({1, 1.2, 1});
         v.SetLocalSystem(scaled.get());
       },
       "GlobalPos2"},
      {"given a translated cylindrical system",
       [](TCSVTest& v) {
         std::unique_ptr<TBaseSystem, TFree> cyl(NewSystem<TCylindricalSystem>());
         cyl->SetTranslation({0, 0, 1e30});
         v.SetLocalSystem(cyl.get());
       },
       "GlobalPos3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* v = Keep(NewGeomObject<TCSVTest>());
    v->SetName("V");
    for (int k = 1; k <= 3; ++k) v->SetLocalPos(k, a);
    v->SetLocal(1, 1);
    const auto before = FloatRows(v);
    const TVector translation = v->LocalSystem()->Translation(), scale = v->LocalSystem()->Scale();
    const TVector angles = v->LocalSystem()->EulerAngles();
    const TClass systemClass = v->LocalSystem()->ClassType();
    const TVector spaceTranslation = v->Space()->LocalSystem()->Translation();
    try {
      c.change(*v);
      ADD_FAILURE() << "taken";
    } catch (const ERangeError& e) {
      EXPECT_TRUE(std::regex_match(
          e.what(), std::regex("\"" + std::string(c.form) + "\" of \"V\" is out of range \\(-1e\\+30\\.\\.1e\\+30\\)\\.")))
          << e.what();
    }
    EXPECT_EQ(FloatRows(v), before);
    EXPECT_EQ(v->LocalSystem()->ClassType(), systemClass);
    EXPECT_EQ(v->LocalSystem()->Translation(), translation);
    EXPECT_EQ(v->LocalSystem()->EulerAngles(), angles);
    EXPECT_EQ(v->LocalSystem()->Scale(), scale);
    EXPECT_EQ(v->Space()->LocalSystem()->Translation(), spaceTranslation);
    EXPECT_TRUE(WriteObjects(PathOf("kept.dat"), {v}));
  }
}

// A system change that is taken carries every global form with it, and the object saves and reads
// back as it stands.
TEST_F(GeomTest, VectorTestFollowsEveryTakenSystemChangeAndSavesAfterIt) {
  auto* v = Keep(NewGeomObject<TCSVTest>());
  v->SetName("V");
  v->SetLocalPos(1, 2);
  v->SetLocalPos(3, -1);
  v->SetLocal(2, 3);
  v->Move({1, 2, 3});
  // Cartesian and unturned: the point moves with the system, the vector does not.
  EXPECT_EQ(Prop(v, "GlobalPos1"), 3);
  EXPECT_EQ(Prop(v, "GlobalPos2"), 2);
  EXPECT_EQ(Prop(v, "GlobalPos3"), 2);
  EXPECT_EQ(Prop(v, "Global2"), 3);
  v->MoveTo({-4, 0, 0.5});
  EXPECT_EQ(Prop(v, "GlobalPos1"), -2);
  EXPECT_EQ(Prop(v, "GlobalPos3"), -0.5);
  v->Rotate({30, 0, 0});
  // A turn keeps the length of the vector (3) and the distance of the point from the origin (sqrt 5).
  const double length = std::hypot(Prop(v, "Global1"), Prop(v, "Global2"), Prop(v, "Global3"));
  EXPECT_NEAR(length, 3, 1e-14);
  const double distance =
      std::hypot(Prop(v, "GlobalPos1") + 4, Prop(v, "GlobalPos2"), Prop(v, "GlobalPos3") - 0.5);
  EXPECT_NEAR(distance, std::sqrt(5.0), 1e-14);
  EXPECT_NE(Prop(v, "Global2"), 3) << "the vector turned with the system";

  ASSERT_TRUE(WriteObjects(PathOf("changed.dat"), {v}));
  TGeomObjectArray read;
  std::string errors;
  ASSERT_TRUE(ReadObjects(PathOf("changed.dat"), read, &errors)) << errors;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(FloatRows(read[0]), FloatRows(v));
  ASSERT_TRUE(WriteObjects(PathOf("again.dat"), read));
  EXPECT_EQ(Bytes(PathOf("again.dat")), Bytes(PathOf("changed.dat")));
}

TEST_F(GeomTest, VectorTestSpaceKeepsUnitScale) {
  auto* v = Keep(NewGeomObject<TCSVTest>());
  EXPECT_EQ(v->StoredLColor(), (TRGB{0, 0, 1}));
  ASSERT_NE(v->Space(), nullptr);
  EXPECT_EQ(v->Space()->LineWidth(), 2);
  EXPECT_EQ(v->Space()->StoredLColor(), (TRGB{1, 0, 1}));
  EXPECT_EQ(v->Space()->StoredFColor(), (TRGB{0.5, 0.5, 0.5}));

  std::unique_ptr<TBaseSystem, TFree> sys(NewSystem<TCartesianSystem>());
  sys->SetScale({2, 3, 4});
  v->SetLocalSystem(sys.get());
  EXPECT_EQ(v->LocalSystem()->Scale(), (TVector{2, 3, 4}));
  EXPECT_EQ(v->Space()->LocalSystem()->Scale(), (TVector{1, 1, 1}));
  EXPECT_EQ(sys->Scale(), (TVector{2, 3, 4})) << "the given system is not changed";
}

TEST_F(GeomTest, TestObjectsTakeOverTheSpaceWrittenToThem) {
  auto* t = Keep(NewGeomObject<TCSTest>());
  TWorkingSpace* other = NewGeomObject<TWorkingSpace>();
  SetObjectProp(t, GetPropInfo(t, "Space"), other);
  EXPECT_EQ(t->Space(), other);
  SetObjectProp(t, GetPropInfo(t, "Space"), other);  // the same space again is kept, not freed
  EXPECT_EQ(t->Space(), other);
}

// ---- drawing ------------------------------------------------------------------------------------

class TestObjectsDrawTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    screen = std::make_unique<TOGLScreen>(std::make_unique<testing::TRecordingSurface>(gl), 800, 800);
    gl.Reset();
  }
  void TearDown() override {
    GeomTest::TearDown();
    CurrentScreen = nullptr;
    screen.reset();
  }
  TGLRecorder gl;
  TScopedGLDevice use{gl};
  std::unique_ptr<TOGLScreen> screen;
};

TEST_F(TestObjectsDrawTest, PointTestDrawsAnUnconvertedSquareOnlyOnAScreen) {
  auto* t = Keep(NewGeomObject<TCSTest>());
  SetProp(t, "GlobalX", 0.5);
  SetProp(t, "GlobalY", -0.25);
  SetProp(t, "GlobalZ", 2);
  CurrentScreen = nullptr;
  t->PlotObject(false);
  EXPECT_TRUE(gl.Calls.empty()) << "nothing without a current screen";

  CurrentScreen = screen.get();
  t->PlotObject(false);
  ASSERT_EQ(gl.Batches.size(), 1u);
  const TGLBatch& b = gl.Batches[0];
  EXPECT_EQ(b.Mode, GLenum(GL_POLYGON));
  const double s = screen->PlaneSize() / 400 * 5;
  ASSERT_GT(s, 0);
  const std::array<double, 3> corners[] = {
      {0.5 - s, -0.25 - s, 2}, {0.5 + s, -0.25 - s, 2}, {0.5 + s, -0.25 + s, 2}, {0.5 - s, -0.25 + s, 2}};
  ASSERT_EQ(b.Vertices.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(b.Vertices[i].Position[k], corners[i][k]) << i << " " << k;
    EXPECT_EQ(b.Vertices[i].Normal, (std::array<double, 3>{0, 0, -1}));
    EXPECT_EQ(b.Vertices[i].Color[0], 3.0f) << "the bright pink goes out unclamped";
    EXPECT_EQ(b.Vertices[i].Color[1], 1.0f);
    EXPECT_EQ(b.Vertices[i].Color[2], 3.0f);
  }
  EXPECT_EQ(gl.LineWidthValue, 1);
  const auto modes = gl.Find("PolygonMode");
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.back().Args, (std::vector<double>{GL_FRONT_AND_BACK, GL_FILL}));
}

TEST_F(TestObjectsDrawTest, VectorTestDrawsTheVectorAndTheLocalDirections) {
  auto* v = Keep(NewGeomObject<TCSVTest>());
  std::unique_ptr<TBaseSystem, TFree> cyl(NewSystem<TCylindricalSystem>());
  v->SetLocalSystem(cyl.get());
  v->SetLineWidth(3);
  // The vector (0, 0, 2) (along z) at r = 1, angle 0, height 1.
  v->SetLocalPos(1, 1);
  v->SetLocalPos(3, 1);
  v->SetLocal(3, 2);

  CurrentScreen = nullptr;
  v->PlotObject(false);
  ASSERT_EQ(gl.Batches.size(), 2u);
  EXPECT_EQ(gl.LineWidthValue, 3);
  const TGLBatch& line = gl.Batches[0];
  EXPECT_EQ(line.Mode, GLenum(GL_LINES));
  ASSERT_EQ(line.Vertices.size(), 2u);
  EXPECT_EQ(line.Vertices[0].Position, (std::array<double, 3>{1, 0, -1})) << "scene z goes out negated";
  EXPECT_EQ(line.Vertices[1].Position, (std::array<double, 3>{1, 0, -3}));
  EXPECT_EQ(line.Vertices[0].Color, (std::array<float, 4>{0, 0, 1, 1})) << "the stored line colour";
  EXPECT_EQ(line.Vertices[0].Normal, (std::array<double, 3>{0, 0, 1})) << "(0, 0, 1) without a screen";

  // At angle 0 the local directions (r, phi, z) are the global x, y and z axes (scaled by 0.1).
  const TGLBatch& axes = gl.Batches[1];
  ASSERT_EQ(axes.Vertices.size(), 6u);
  const std::array<double, 3> tips[] = {{1.1, 0, -1}, {1, 0.1, -1}, {1, 0, -1.1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(axes.Vertices[2 * i].Position, (std::array<double, 3>{1, 0, -1}));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(axes.Vertices[2 * i + 1].Position[k], tips[i][k], 1e-15) << i;
    EXPECT_EQ(axes.Vertices[2 * i].Color, (std::array<float, 4>{1, 0, 0, 1}));
  }

  // On a screen the normal is the view normal, sent as (-x, -y, z).
  CurrentScreen = screen.get();
  gl.Reset();
  v->PlotObject(false);
  const TVector n = screen->NormalDirection();
  ASSERT_FALSE(gl.Batches.empty());
  EXPECT_EQ(gl.Batches[0].Vertices[0].Normal, (std::array<double, 3>{-n[0], -n[1], n[2]}));
}

// ---- registration and stored form ----------------------------------------------------------------

// The geometry classes in the order the registry must hold them.
const char* const GeometryClassOrder[] = {
    "TLocalPoint", "TGlobalPoint", "TPointAtLine", "TLineElements", "TSurfaceElements", "TWorkingSpace",
    "TStraightLine", "TStraitLine", "TCustomParametric3DCurve", "TParametric3DCurve", "TLineOnSurface", "TPlane",
    "TCylindricalSurface", "TSphericalSurface", "TExtrudedSurface", "TTwoLineSurface", "TFourLineSurface",
    "TCustomParametric3DSurface", "TParametric3DSurface", "TSolidBody", "TParametricParallelepiped",
    "TParametricCylinder", "TParametricCylindricalSector", "TParametricSphericalSector", "TNativeSphericalSector",
    "TNativeCylinderWithHoleSymmetric", "TParametricSolid", "TParametricBlock"};

// The classes of the geometry hierarchy as registered, without the fixtures of these tests.
std::vector<TClass> RegisteredGeometryClasses() {
  std::vector<TClass> classes;
  TClassFactory* f = ClassAssembly().FindFactory(TGeomObject::StaticClass());
  if (!f) return classes;
  for (int i = 0; i < f->ClassCount(); ++i) {
    TClass c = f->GetClasses(i);
    if (c != testing::TTestGeom::StaticClass() && c != testing::TTestGenerator::StaticClass()) classes.push_back(c);
  }
  return classes;
}

TEST_F(GeomTest, GeometryClassesRegisterInTheirOrderThenTheTestClasses) {
  // The registry as the program sets it up: tests before this one may have added fixtures of their
  // own to the hierarchy.
  UnregisterGeometryClasses();
  RegisterGeometryClasses();
  const std::vector<TClass> classes = RegisteredGeometryClasses();
  ASSERT_EQ(classes.size(), std::size(GeometryClassOrder) + 2);
  for (std::size_t i = 0; i < std::size(GeometryClassOrder); ++i)
    EXPECT_EQ(classes[i]->ClassName, GeometryClassOrder[i]) << "place " << i + 1;
  EXPECT_EQ(classes[classes.size() - 2], TCSTest::StaticClass());
  EXPECT_EQ(classes.back(), TCSVTest::StaticClass());
  for (TClass c : classes) {
    EXPECT_EQ(FindGeomObjectClassByName(c->ClassName), c);
    EXPECT_EQ(FindGeomObjectClassByName(ClassNameToCaption(c->ClassName)), c) << "caption of " << c->ClassName;
  }
  EXPECT_EQ(FindGeomObjectClassByName("TStraitLine"), TStraitLine::StaticClass());
  EXPECT_EQ(FindGeomObjectClassByName("Straight Line"), TStraightLine::StaticClass());
  EXPECT_EQ(FindGeomObjectClassByName("TBaseLine"), nullptr) << "abstract bases are not registered";
  EXPECT_EQ(FindGeomObjectClassByName("TGeomObject"), nullptr);

  RegisterGeometryClasses();
  EXPECT_EQ(RegisteredGeometryClasses().size(), classes.size()) << "registering again adds nothing";

  UnregisterGeometryClasses();
  EXPECT_EQ(FindGeomObjectClassByName("TCSVTest"), nullptr);
  EXPECT_EQ(ClassAssembly().IndexOfRoot(TGeomObject::StaticClass()), -1) << "the hierarchy goes";
  RegisterGeometryClasses();
}

TEST_F(GeomTest, EveryRegisteredClassRewritesItsFileByteForByte) {
  for (TClass c : RegisteredGeometryClasses()) {
    SCOPED_TRACE(c->ClassName);
    TObject* made = c->Create();
    ASSERT_NE(made, nullptr);
    auto* g = Keep(static_cast<TGeomObject*>(made));
    const std::string first = PathOf(c->ClassName + "1"), second = PathOf(c->ClassName + "2");
    ASSERT_TRUE(WriteObjects(first, {g}));
    TGeomObjectArray read;
    std::string errors;
    ASSERT_TRUE(ReadObjects(first, read, &errors)) << errors;
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(read[0], nullptr);
    EXPECT_EQ(read[0]->ClassType(), c);
    ASSERT_TRUE(WriteObjects(second, read));
    EXPECT_EQ(Bytes(first), Bytes(second));
  }
}

}  // namespace
}  // namespace veltra

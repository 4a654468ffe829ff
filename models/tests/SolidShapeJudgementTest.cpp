// A solid's shape is judged alike whatever path gives it: its create command, its Parameters and
// SurfaceFunctions rows (and so the windows behind them), the read of a model file and Add model from
// file. Stored measures and placements that are not the solid's are repaired on read and named; the
// statistics add each face's area once, leaving out the walls within a body.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "Analytics.h"
#include "Analytics.Wrappers.h"
#include "BaseWrappers.h"
#include "ClassTypes.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "DamagedModelFiles.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.Solids.h"
#include "GeometryModelTestSupport.h"
#include "Models.Assembly.h"
#include "TextUtils.h"

namespace veltra::testing {
namespace {

constexpr double Pi = std::numbers::pi;

// A ball of radius R as two half spheres.
const TStringVectorArray BallFaces{
    {"R*sin(Pi/2*L[2])*cos(2*Pi*L[1])", "R*sin(Pi/2*L[2])*sin(2*Pi*L[1])", "R*cos(Pi/2*L[2])"},
    {"R*sin(Pi/2+Pi/2*L[2])*cos(2*Pi*L[1])", "R*sin(Pi/2+Pi/2*L[2])*sin(2*Pi*L[1])", "R*cos(Pi/2+Pi/2*L[2])"}};

class SolidShapeJudgementTest : public GeometryModelTest {
 protected:
  // The model saved and read back; the read's errors in readError (empty when none).
  TGeometryModel* Reopened(const std::string& file, std::string& readError) {
    std::string error;
    TBaseModel* saved = model;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf(file), saved, error)) << error;
    return Reread(file, readError);
  }
  TGeometryModel* Reread(const std::string& file, std::string& readError) {
    TBaseModel* loaded = nullptr;
    readError.clear();
    if (!TBaseModel::LoadModelFromFile(PathOf(file), loaded, readError)) return nullptr;
    return AsClass<TGeometryModel>(loaded);
  }
  static TBaseSolid* SolidOf(TGeometryModel& m, const std::string& name) {
    return AsClass<TBaseSolid>(static_cast<TObject*>(m.FindObjectByName(name)));
  }
  // The formula ball "B" of radius 1.
  TParametricSolid* MakeBall() {
    std::string error;
    auto* ball = static_cast<TParametricSolid*>(
        model->CreateParametricSolid("B", "Cartesian", "Lead", {"R"}, {"1"}, BallFaces, error));
    EXPECT_NE(ball, nullptr) << error;
    return ball;
  }
  // The model holding the box "Box" of the sizes, saved; the file's bytes.
  test::TBytes SavedBox(const TStringArray& sizes) {
    std::string error;
    EXPECT_NE(model->CreateCustomParametricSolid("Box", "TParametricParallelepiped", "Lead", sizes, error), nullptr)
        << error;
    TBaseModel* saved = model;
    EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("box.gmdl"), saved, error)) << error;
    return test::FileBytesAt(PathOf("box.gmdl"));
  }
  // The bytes with every value stored under key (the solid's and each face's) overwritten, read back.
  TGeometryModel* ReadWithEvery(test::TBytes bytes, const std::string& key, const test::TBytes& payload,
                                std::string& readError) {
    int stored = 0;
    for (std::size_t at = test::FindBytes(bytes, test::StringItem(key)); at < bytes.size();
         at = test::FindBytes(bytes, test::StringItem(key), at + 1), ++stored)
      test::PutStoredValue(bytes, key, payload, at);
    EXPECT_GT(stored, 0) << key;
    std::ofstream(PathOf("damaged.gmdl"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Reread("damaged.gmdl", readError);
  }
  static std::string ParameterText(const TBaseParametricSolid& solid) {
    TParameterWrapper* row = solid.Parameters();
    const std::string text = row->GetStringValue();
    Free(row);
    return text;
  }
  // The refusal of the Parameters row given text; "" when taken.
  static std::string ParametersRefusal(TBaseParametricSolid& solid, const std::string& text) {
    TParameterWrapper* row = solid.Parameters();
    row->SetStringValue(text);
    std::string refusal;
    try {
      SetObjectProp(&solid, GetPropInfo(&solid, "Parameters"), row);
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    Free(row);
    return refusal;
  }
};

// Every built-in family's Parameters row takes a value exactly when its create command takes the
// same values: a size of 1e200 (beyond the drawable limit), 0 (no body) or 1e-9 (thinner than its
// faces can be told apart, for some) in each parameter in turn. Refused, the row names the row, the
// solid and the value, gives the create command's reason, and the solid keeps its values and
// measures; taken, the solid measures as the one the create command makes. The solids read back as
// they stand, with nothing to tell.
TEST_F(SolidShapeJudgementTest, EveryFamilysParametersRowTakesExactlyWhatItsCreateCommandTakes) {
  const char* const hostile[] = {"1e200", "0", "1e-9"};
  TGeometryModel* scratch = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
  int families = 0, refusals = 0, taken = 0;
  std::vector<std::pair<std::string, std::string>> held;
  for (TClass cls : ClassAssembly().GetDescendants(TCustomParametricSolid::StaticClass())) {
    const TParametricSolidFamily* family = FindParametricSolidFamily(cls->ClassName);
    if (!cls->CanCreate() || !family) continue;
    ++families;
    const std::string name = "S" + std::to_string(families);
    std::string error;
    auto* solid = static_cast<TBaseParametricSolid*>(
        model->CreateCustomParametricSolid(name, cls->ClassName, "Lead", family->DefaultValues, error));
    ASSERT_NE(solid, nullptr) << cls->ClassName << ": " << error;
    for (std::size_t p = 0; p < family->ParameterNames.size(); ++p)
      for (const char* value : hostile) {
        const std::string& parameter = family->ParameterNames[p];
        SCOPED_TRACE(cls->ClassName + " " + parameter + "=" + value);
        TStringArray values = family->DefaultValues;
        values[p] = value;
        std::string created;
        TBaseSolid* made = scratch->TryCreateCustomParametricSolid(name, cls->ClassName, "Lead", values, created);
        const double madeVolume = made ? made->Volume() : 0;
        const std::string before = ParameterText(*solid);
        const double volume = solid->Volume(), area = solid->SurfaceArea();
        const std::string refusal = ParametersRefusal(*solid, parameter + "=" + value + ";");
        EXPECT_EQ(refusal.empty(), made != nullptr) << "row: " << refusal << "\ncreate: " << created;
        if (made) {
          ++taken;
          EXPECT_NEAR(solid->Volume(), madeVolume, 1e-12 * std::fabs(madeVolume));
          // Back to the values it held, for the next case.
          EXPECT_EQ(ParametersRefusal(*solid, before), "");
          continue;
        }
        ++refusals;
        const std::string named = "\"Parameters\" of \"" + name + "\" cannot take '" + parameter + "=" + value + "': ";
        EXPECT_EQ(refusal.rfind(named, 0), 0u) << refusal;
        EXPECT_NE(refusal.find(created), std::string::npos) << refusal << "\ncreate: " << created;
        EXPECT_EQ(ParameterText(*solid), before);
        EXPECT_EQ(solid->Volume(), volume);
        EXPECT_EQ(solid->SurfaceArea(), area);
        EXPECT_EQ(ShapeFault(*solid), "");
      }
    held.emplace_back(name, ParameterText(*solid));
  }
  Free(scratch);
  EXPECT_GE(families, 7);
  EXPECT_GT(refusals, 0);
  EXPECT_GT(taken, 0);

  std::string readError;
  TGeometryModel* read = Reopened("families.gmdl", readError);
  ASSERT_NE(read, nullptr) << readError;
  EXPECT_EQ(readError, "");
  EXPECT_TRUE(read->ReadRepairs().empty());
  for (const auto& [name, text] : held) {
    auto* solid = AsClass<TBaseParametricSolid>(SolidOf(*read, name));
    ASSERT_NE(solid, nullptr) << name;
    EXPECT_EQ(ParameterText(*solid), text);
  }
  Free(read);
}

// A formula solid's rows refuse what its create command refuses, each naming the row, the solid and
// the value: a ball R = 1e200 across (beyond the drawable limit), R = 0 (no body), a face of one
// point (faces that close around nothing). A ball of R = 2 is taken and measures 32 Pi / 3.
TEST_F(SolidShapeJudgementTest, AFormulaSolidsRowsRefuseTheShapesItsCreateCommandRefuses) {
  TParametricSolid* ball = MakeBall();
  ASSERT_NE(ball, nullptr);
  const double unit = 4 * Pi / 3;
  ASSERT_NEAR(ball->Volume(), unit, 1e-6 * unit);

  struct Case {
    const char* what;
    const char* text;
    const char* create;  // the value the create command is given
    const char* reason;
  } cases[] = {
      {"beyond the drawable limit", "R=1e200;", "1e200", "reaches too far to be drawn"},
      {"no body", "R=0;", "0", "Volume of solid B is not positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string created;
    TGeometryModel* scratch = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    EXPECT_EQ(scratch->TryCreateParametricSolid("B", "Cartesian", "Lead", {"R"}, {c.create}, BallFaces, created),
              nullptr);
    Free(scratch);
    const std::string refusal = ParametersRefusal(*ball, c.text);
    EXPECT_EQ(refusal.rfind("\"Parameters\" of \"B\" cannot take 'R=" + std::string(c.create) + "': ", 0), 0u)
        << refusal;
    // The create command's reason.
    EXPECT_EQ(refusal.substr(refusal.find("': ") + 3), created);
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    EXPECT_NEAR(ball->Volume(), unit, 1e-6 * unit);
    EXPECT_EQ(ShapeFault(*ball), "");
  }

  // A face squeezed to a point leaves one half sphere, which closes around nothing.
  TStringVectorArrayWrapper* faces = ball->SurfaceFunctions();
  (*faces->Value())[1] = {"0", "0", "0"};
  std::string refusal;
  try {
    SetObjectProp(ball, GetPropInfo(ball, "SurfaceFunctions"), faces);
  } catch (const std::exception& e) {
    refusal = e.what();
  }
  Free(faces);
  EXPECT_EQ(refusal.rfind("\"SurfaceFunctions\" of \"B\" cannot take face 2 'F1=0; F2=0; F3=0;': ", 0), 0u)
      << refusal;
  EXPECT_EQ(ball->CurrentSurfaceFunctions(), BallFaces);
  EXPECT_NEAR(ball->Volume(), unit, 1e-6 * unit);

  EXPECT_EQ(ParametersRefusal(*ball, "R=2;"), "");
  EXPECT_NEAR(ball->Volume(), 8 * unit, 8e-6 * unit);
  std::string readError;
  TGeometryModel* read = Reopened("ball.gmdl", readError);
  ASSERT_NE(read, nullptr) << readError;
  EXPECT_EQ(readError, "");
  TBaseSolid* readBall = SolidOf(*read, "B");
  ASSERT_NE(readBall, nullptr);
  EXPECT_NEAR(readBall->Volume(), 8 * unit, 8e-6 * unit);
  Free(read);
}

// A stored measure no body has (below or at 0, no number, infinite) or far off the measure of the
// solid's faces is replaced on read by the faces' measure and named; the box 1 x 2 x 3 reads back
// with volume 6 and area 22. Read again after a save, it tells nothing.
TEST_F(SolidShapeJudgementTest, AStoredMeasureThatIsNotTheSolidsIsRepairedFromItsFacesAndNamed) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* key;
    double stored;
  } cases[] = {{"Volume", -5}, {"Volume", 0}, {"Volume", 1e308}, {"Volume", -inf}, {"Volume", nan},
               {"Volume", 60}, {"SurfacesArea", -22}, {"SurfacesArea", 2.2}, {"SurfacesArea", inf}};
  const test::TBytes good = SavedBox({"1", "2", "3"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    std::string readError, error;
    TGeometryModel* read = ReadWithEvery(good, c.key, test::TByteBuilder().Raw(c.stored).Bytes(), readError);
    ASSERT_NE(read, nullptr) << readError;
    TBaseSolid* box = SolidOf(*read, "Box");
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->Volume(), 6, 1e-9);
    EXPECT_NEAR(box->SurfaceArea(), 22, 1e-9);
    ASSERT_EQ(read->ReadRepairs().size(), 1u);
    const std::string& note = read->ReadRepairs()[0];
    EXPECT_EQ(note.rfind("\"" + std::string(c.key) + "\" of \"Box\": ", 0), 0u) << note;
    // Written as measured, it reads back with nothing to tell.
    TBaseModel* saved = read;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("mended.gmdl"), saved, error)) << error;
    Free(read);
    read = Reread("mended.gmdl", readError);
    ASSERT_NE(read, nullptr) << readError;
    EXPECT_TRUE(read->ReadRepairs().empty());
    Free(read);
  }
}

// A solid built on faces of its model has them only once the model's links are restored: it is judged
// then, as the read judges a solid whose faces are its own, and what that tells is told with the
// restore (Add model from file tells it with the errors of the addition). A unit cube of six formula
// faces stored with a volume of 60 is added with its volume 1, the repair named.
TEST_F(SolidShapeJudgementTest, ASolidOnFacesOfItsModelIsJudgedOnceAddModelFromFileRestoresItsLinks) {
  const TStringVector faces[] = {{"0", "L[1]", "L[2]"}, {"1", "L[1]", "L[2]"}, {"L[1]", "0", "L[2]"},
                                 {"L[1]", "1", "L[2]"}, {"L[1]", "L[2]", "0"}, {"L[1]", "L[2]", "1"}};
  std::string error;
  for (std::size_t i = 0; i < std::size(faces); ++i)
    ASSERT_NE(model->CreateParametric3DSurface("F" + std::to_string(i + 1), faces[i][0], faces[i][1], faces[i][2],
                                               "Cartesian", {}, {}, error),
              nullptr)
        << error;
  model->SelectAllBasics(TGeomBasic::gbSurface, true);
  TBaseSolid* cube = model->CreateSolid("Cube", "Lead", error);
  ASSERT_NE(cube, nullptr) << error;
  ASSERT_NEAR(cube->Volume(), 1, 1e-12);
  TBaseModel* saved = model;
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, PathOf("cube.gmdl"), saved, error)) << error;
  test::TBytes bytes = test::FileBytesAt(PathOf("cube.gmdl"));
  test::PutStoredValue(bytes, "Volume", test::TByteBuilder().Raw(60.0).Bytes());
  std::ofstream(PathOf("cube60.gmdl"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  TGeometryModel* other = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
  std::string added, addError;
  EXPECT_TRUE(other->AddObjectsFromModelFile(PathOf("cube60.gmdl"), added, addError));
  TBaseSolid* read = SolidOf(*other, "Cube");
  ASSERT_NE(read, nullptr);
  EXPECT_NEAR(read->Volume(), 1, 1e-12);
  EXPECT_NE(addError.find("\"Volume\" of \"Cube\": 60 read, 1 used."), std::string::npos) << addError;
  Free(other);
}

// A solid's system stored with angles or a scale that are no number, or a scale of 0, is read as a
// place that is no number is: the angles brought to 0, the scale to 1, each named, and the solid
// stands where it stood unturned and unscaled, its shape one its create command takes.
TEST_F(SolidShapeJudgementTest, AStoredScaleOrAnglesThatAreNoNumberAreRepairedAndNamed) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* key;
    TVector stored;
    TVector used;
  } cases[] = {{"Scale", {nan, 1, 1}, {1, 1, 1}},
               {"Scale", {1, 0, -inf}, {1, 1, 1}},
               {"EulerAngles", {nan, 0, 0}, {0, 0, 0}},
               {"EulerAngles", {0, inf, -inf}, {0, 0, 0}}};
  const test::TBytes good = SavedBox({"1", "2", "3"});
  const TBoundingBox box = SolidOf(*model, "Box")->CalculateBoundingBox();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored[0]) + " " + std::to_string(c.stored[1]));
    const test::TBytes payload = test::TByteBuilder().Raw(c.stored[0]).Raw(c.stored[1]).Raw(c.stored[2]).Bytes();
    std::string readError;
    TGeometryModel* read = ReadWithEvery(good, c.key, payload, readError);
    ASSERT_NE(read, nullptr) << readError;
    TBaseSolid* solid = SolidOf(*read, "Box");
    ASSERT_NE(solid, nullptr);
    const TVector used = std::string(c.key) == "Scale" ? solid->LocalSystem()->Scale()
                                                       : solid->LocalSystem()->EulerAngles();
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(used[k], c.used[k]) << k;
    bool named = false;
    for (const std::string& note : read->ReadRepairs())
      named = named || note.rfind("\"" + std::string(c.key) + "\" of \"Box\": ", 0) == 0;
    EXPECT_TRUE(named) << StringArrayToText(read->ReadRepairs(), true);
    const TBoundingBox now = solid->CalculateBoundingBox();
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(now.Min[k], box.Min[k], 1e-12) << k;
      EXPECT_NEAR(now.Max[k], box.Max[k], 1e-12) << k;
    }
    EXPECT_EQ(ShapeFault(*solid), "");
    EXPECT_NEAR(solid->Volume(), 6, 1e-9);
    Free(read);
  }
}

// A place stored beyond the drawable limit is brought to it and named; the shape the solid keeps
// there (a unit cube at 1e30, far thinner than the ray tracer can follow so far out) is judged as its
// create command and its Local System row judge it, and named, and a solve's judgement refuses it.
TEST_F(SolidShapeJudgementTest, APlaceBroughtWithinOnReadIsJudgedForTheShapeItKeeps) {
  const test::TBytes good = SavedBox({"1", "1", "1"});
  std::string readError;
  TGeometryModel* read =
      ReadWithEvery(good, "Translation", test::TByteBuilder().Raw(1e308).Raw(0.0).Raw(0.0).Bytes(), readError);
  ASSERT_NE(read, nullptr) << readError;
  TBaseSolid* box = SolidOf(*read, "Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->LocalSystem()->GetTranslationComponent(1), 1e30);
  EXPECT_NE(StringArrayToText(read->ReadRepairs(), true).find("\"Translation\""), std::string::npos);
  EXPECT_NE(readError.find("solid Box"), std::string::npos) << readError;
  EXPECT_NE(FirstShapeFault(read->Objects()), "");
  Free(read);
}

// A solid whose shape its create command refuses (here a formula ball given a face of one point where
// nothing judged it) is kept as read, and both the open and Add model from file name it in the create
// command's words.
TEST_F(SolidShapeJudgementTest, ASolidOfAShapeItsCreateCommandRefusesIsKeptAsReadAndNamed) {
  TParametricSolid* ball = MakeBall();
  ASSERT_NE(ball, nullptr);
  ball->SetCurrentSurfaceFunctions({BallFaces[0], {"0", "0", "0"}});
  const std::string fault = ShapeFault(*ball);
  ASSERT_NE(fault, "");
  std::string readError;
  TGeometryModel* read = Reopened("open.gmdl", readError);
  ASSERT_NE(read, nullptr) << readError;
  EXPECT_NE(readError.find(fault + " (kept as read: a solve refuses the solid until it is changed)"), std::string::npos)
      << readError;
  auto* readBall = AsClass<TParametricSolid>(SolidOf(*read, "B"));
  ASSERT_NE(readBall, nullptr);
  EXPECT_EQ(readBall->CurrentSurfaceFunctions()[1], (TStringVector{"0", "0", "0"}));
  Free(read);

  TGeometryModel* other = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
  std::string added, addError;
  EXPECT_TRUE(other->AddObjectsFromModelFile(PathOf("open.gmdl"), added, addError));
  EXPECT_NE(addError.find(fault), std::string::npos) << addError;
  EXPECT_NE(other->FindObjectByName("B"), nullptr);
  Free(other);
}

// The statistics add each face's own area once and leave out the walls within a body: a ball and a
// hemisphere made as native spherical sectors over a full turn have two end faces lying on one another
// inside the body, which bound nothing (4 Pi and 3 Pi for radius 1); half a ball over half a turn has
// its end faces side by side on its flat face, which count (3 Pi).
TEST_F(SolidShapeJudgementTest, TheStatisticsAddEachSolidsOwnAreaOnce) {
  struct Case {
    const char* what;
    TStringArray values;  // R1, R2, P1, P2, T1, T2
    double area;
  } cases[] = {
      {"a ball", {"0", "1", "0", "2*Pi", "0", "Pi"}, 4 * Pi},
      {"a hemisphere", {"0", "1", "0", "2*Pi", "0", "Pi/2"}, 3 * Pi},
      {"half a ball", {"0", "1", "0", "Pi", "0", "Pi"}, 3 * Pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::string error;
    TBaseSolid* solid = model->CreateCustomParametricSolid("S", "TNativeSphericalSector", "Lead", c.values, error);
    ASSERT_NE(solid, nullptr) << error;
    EXPECT_NEAR(solid->SurfaceArea(), c.area, 1e-6 * c.area);
    const std::string text = model->Statistics();
    const std::string label = "Total Surface Area: ";
    const std::size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(at + label.size())), c.area, 1e-6 * c.area) << text;
  }
}

}  // namespace
}  // namespace veltra::testing

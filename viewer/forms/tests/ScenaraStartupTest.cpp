// The start-up of the viewer program with the possible command lines: the main form is made and
// the command-line file read into it before the window shows.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "Graphix.OGLHost.h"
#include "ClassTypes.h"
#include "IO.ReadNotes.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Models.Geometry.h"
#include "Models.h"
#include "Projects.Manager.h"
#include "Platform.Forms.h"
#include "Scenara.Startup.h"
#include "UnitFOGL3DViewer.h"
#include "UnitFTypeKindEditor.h"
#include "UnitInspector.h"
#include "Viewer.SampleFiles.h"
#include "ViewerTestSupport.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

struct TStartCase {
  const char* Label;
  // The command line's arguments, with files made in the folder.
  std::function<TStringArray(const fs::path& folder)> Arguments;
  std::string Caption;
  // The one error box expected once the window shows, empty for none; "store" stands for the
  // store's own first read error, and "%" in it for the command-line file.
  std::string Hint;
};
void PrintTo(const TStartCase& c, std::ostream* os) { *os << c.Label; }

std::string TruncatedRegionsFile(const fs::path& folder) {
  const std::string whole = samples::WriteFictitiousModelFile(folder);
  const fs::path cut = folder / "Cut.fmdl";
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) - 40);
  return cut.string();
}

class ScenaraStartup : public ::testing::TestWithParam<TStartCase> {};

TEST_P(ScenaraStartup, OpensTheCommandLineModel) {
  const TStartCase& c = GetParam();
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TApplicationManager manager;
  const TStringArray arguments = c.Arguments(folder.Path());
  manager.Create(arguments);

  QPointer<TFOGL3DViewer> form(CreateScenaraMainForm(manager.FileToOpen()));
  ASSERT_TRUE(form);
  QPointer<TFInspector> inspector(form->Inspector());
  EXPECT_EQ(ApplicationMainForm(), form.data());
  EXPECT_FALSE(form->isVisible()) << "the message loop shows the window";
  EXPECT_EQ(form->windowTitle().toStdString(), c.Caption);
  EXPECT_EQ(form->Model() != nullptr, c.Hint.empty() && !arguments.empty() && arguments[0] != "12");

  std::vector<std::string> expected;
  if (c.Hint == "store") {
    TBaseModel* model = nullptr;
    std::string error;
    EXPECT_FALSE(TBaseModel::LoadModelFromFile(arguments[0], model, error));
    expected.push_back("Could not read model data from \"" + arguments[0] + "\".\r" + FirstReadError(error));
  } else if (!c.Hint.empty()) {
    std::string hint = c.Hint;
    if (const std::size_t file = hint.find('%'); file != std::string::npos) hint.replace(file, 1, arguments[0]);
    expected.push_back(hint);
  }
  EXPECT_TRUE(prompts.Records().empty()) << "nothing before the window shows";
  form->show();
  const auto boxes = [&prompts] {
    std::vector<std::string> texts;
    for (const TPromptRecord& r : prompts.Records())
      if (r.Kind == TPromptKind::pkMessageBox && r.Icon == TPromptIcon::piError) texts.push_back(r.Text);
    return texts;
  };
  if (!expected.empty()) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes().empty(); }, 10000));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes(), expected);
  EXPECT_TRUE(Hints(prompts).empty());

  if (form->Model()) {
    // The view was fitted to the model when it was read: it no longer has a new screen's extent.
    TViewerFixture fresh;
    EXPECT_NE(form->Screen().HalfWidth(), fresh->Screen().HalfWidth());
  }

  // The main form leaves its inspector to the application.
  delete form.data();
  EXPECT_TRUE(inspector);
  delete inspector.data();
  SetApplicationMainForm(nullptr);
}

// The extent, in pixels, of what differs from the background (the colour of the top-left corner).
QRect DrawnExtent(const QImage& picture) {
  const QRgb background = picture.pixel(0, 0);
  QRect drawn;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != background) drawn |= QRect(x, y, 1, 1);
  return drawn;
}

// The command-line model is read before the window has its size; the view is fitted again once
// the window shows, so the first picture the user sees is the fitted one, not a speck.
TEST(ScenaraStartupPicture, TheFirstPictureOfTheCommandLineModelIsFitted) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  QPointer<TFOGL3DViewer> form(CreateScenaraMainForm(samples::WriteGeometryModelFile(folder.Path())));
  ASSERT_TRUE(form && form->Model());
  form->resize(600, 500);
  form->show();
  TOGLHostWidget* host = form->Host;
  ASSERT_TRUE(WaitUntil([&] { return host->isValid(); }));
  ServePostedEvents();  // the fit queued once the screen took its size
  const QRect first = DrawnExtent(host->grabFramebuffer());
  // The same view fitted by hand in the shown window (the popup's "Fit").
  form->Fit1->trigger();
  const QRect fitted = DrawnExtent(host->grabFramebuffer());
  EXPECT_GT(fitted.width(), host->width() / 5);
  EXPECT_NEAR(first.width(), fitted.width(), 2) << "first picture " << first.width() << " x " << first.height();
  EXPECT_NEAR(first.height(), fitted.height(), 2);
  EXPECT_TRUE(Hints(prompts).empty());
  QPointer<TFInspector> inspector(form->Inspector());
  delete form.data();
  delete inspector.data();
  SetApplicationMainForm(nullptr);
}

// At the program's end the viewer is freed first, then every window the application owns. The
// inspector frees its editors with it: none of them may be freed, or even asked about, again.
TEST(ScenaraEnd, FreesTheInspectorAndItsOpenEditorOnce) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TFOGL3DViewer* form = CreateScenaraMainForm(samples::WriteGeometryModelFile(folder.Path()));
  ASSERT_TRUE(form && form->Model());
  QPointer<TFInspector> inspector(form->Inspector());
  ASSERT_TRUE(inspector);
  inspector->show();
  // The inspector's editor of property kinds, a window of its own that the inspector owns.
  QPointer<TFTypeKindEditor> editor(inspector->findChild<TFTypeKindEditor*>());
  ASSERT_TRUE(editor);
  editor->show();
  ASSERT_TRUE(WaitUntil([&] { return inspector->isVisible() && editor->isVisible(); }));

  FreeScenaraWindows(form);
  EXPECT_FALSE(inspector);
  EXPECT_FALSE(editor);
  EXPECT_TRUE(TForm::ScreenForms().empty());
  SetApplicationMainForm(nullptr);
}

// A geometry model whose reader repairs a value, as the readers do with a value an older release
// accepted, and whose file holds a key this release does not know.
class TRepairingGeometryModel : public TGeometryModel {
  VELTRA_CLASS(TRepairingGeometryModel, TGeometryModel)
 public:
  bool LoadByNames(TUntypedDataIO& untyped) override {
    untyped.WriteNamedData("ComingFeature", std::int32_t(3));
    return TGeometryModel::LoadByNames(untyped);
  }
  bool ReadByNames(TUntypedDataIO& untyped) override {
    if (!TGeometryModel::ReadByNames(untyped)) return false;
    untyped.NoteRepair(RepairText("LineWidth", "Plate", "150", "100"));
    return true;
  }
};
VELTRA_BEGIN_CLASS(TRepairingGeometryModel)
VELTRA_END_CLASS

// What the read of the command-line model told without refusing, the values its reader repaired and
// the store's warnings, comes in one box once the window shows; the file is not written.
TEST(ScenaraReadNotes, RepairsAndWarningsOfTheOpenAreToldInOneBoxOnceTheWindowShows) {
  ClassAssembly().RegisterClass(TRepairingGeometryModel::StaticClass());
  TFixtureFolder folder;
  const std::string file = (fs::path(folder.Path()) / "Older.gmdl").string();
  {
    TBaseModel* model = NewModel(TRepairingGeometryModel::StaticClass(), nullptr);
    std::string error;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, file, model, error)) << error;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TScriptedPrompts prompts;
  QPointer<TFOGL3DViewer> form(CreateScenaraMainForm(file));
  if (TClassFactory* factory = ClassAssembly().MostDerivedFactory(TRepairingGeometryModel::StaticClass()))
    factory->UnRegisterClass(TRepairingGeometryModel::StaticClass());
  ASSERT_TRUE(form);
  EXPECT_NE(form->Model(), nullptr);
  EXPECT_TRUE(prompts.Records().empty()) << "nothing before the window shows";
  form->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.Records().empty(); }, 10000));
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piWarning);
  EXPECT_EQ(records[0].Text, RepairsBoxText(file, {RepairText("LineWidth", "Plate", "150", "100")}) + "\r" +
                                 "The file \"" + file +
                                 "\" was read with warnings:\rData \"ComingFeature\" (_D_INT__) read out");
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), bytes);
  QPointer<TFInspector> inspector(form->Inspector());
  delete form.data();
  delete inspector.data();
  SetApplicationMainForm(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ScenaraStartup,
    ::testing::Values(
        TStartCase{"NoArgument", [](auto&) { return TStringArray{}; }, "3D Model Viewer", ""},
        TStartCase{"AnInteger", [](auto&) { return TStringArray{"12"}; }, "3D Model Viewer", ""},
        TStartCase{"AGeometryModel", [](auto& f) { return TStringArray{samples::WriteGeometryModelFile(f)}; },
                   "3D Model Viewer - \"Parts\" (Geometry Model)", ""},
        TStartCase{"RegionsWithoutTheirGeometry",
                   [](auto& f) { return TStringArray{samples::WriteFictitiousModelFile(f)}; },
                   "3D Model Viewer - \"Regions\" (Fictitious Model)", ""},
        TStartCase{"AMaterialModel", [](auto& f) { return TStringArray{samples::WriteMaterialModelFile(f)}; },
                   "3D Model Viewer", "Could not read model data from \"%\".\rModel is not a Visual one."},
        TStartCase{"ATruncatedRegionsFile", [](auto& f) { return TStringArray{TruncatedRegionsFile(f)}; },
                   "3D Model Viewer", "store"},
        TStartCase{"AFileThatIsNotThere", [](auto& f) { return TStringArray{(f / "Missing.gmdl").string()}; },
                   "3D Model Viewer", "Could not read model data.\rCould not find file \"%\"."},
        TStartCase{"AFileOfAnotherKind",
                   [](auto& f) {
                     std::ofstream(f / "notes.txt") << "text";
                     return TStringArray{(f / "notes.txt").string()};
                   },
                   "3D Model Viewer", "store"}),
    [](const ::testing::TestParamInfo<TStartCase>& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace veltra::testing

// The start-up of the material editor with the possible command lines.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTextEdit>

#include "MaterialManagerTestSupport.h"
#include "Projects.Manager.h"
#include "Substel.Startup.h"

namespace veltra::testing {
namespace {

// One row of the start-up table. Arguments is a function, not a ready list, because the files it
// names are written into the folder of the running case, which exists only inside the loop. An
// ExpectedSelection of -1 is Qt's current row when no row is current.
struct TStartCase {
  const char* Label;
  std::function<TStringArray(const std::filesystem::path& folder)> Arguments;
  std::vector<TBox> ExpectedBoxes;
  std::vector<std::string> ExpectedList;
  int ExpectedSelection;
};

TEST(SubstelStartup, CommandLines) {
  const std::vector<TStartCase> cases = {
      {"no argument", [](auto&) { return TStringArray{}; }, {}, {}, -1},
      {"an integer", [](auto&) { return TStringArray{"12"}; }, {}, {}, -1},
      {"a material model",
       [](auto& folder) { return TStringArray{WriteMaterialModelFile(folder)}; },
       {},
       {"Steel : Isotropic Solid", "Copper : Isotropic Solid"},
       0},
      {"a geometry model",
       [](auto& folder) { return TStringArray{WriteGeometryModelFile(folder)}; },
       {Error("Model \"Parts\" (Geometry Model) is not a material one.")},
       {},
       -1},
      {"a missing file", [](auto& folder) { return TStringArray{(folder / "none.mmdl").string()}; }, {}, {}, -1},
  };
  for (const TStartCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TScopedCurrentDirectory here;
    // In place before the start-up begins, because the geometry model raises its error box before
    // the window is shown.
    TScriptedPrompts prompts;
    TApplicationManager manager;
    manager.Create(c.Arguments(here.Path()));
    TFormPtr<TFMaterialManager> form(CreateSubstelMainForm(manager.FileToOpen()));
    EXPECT_EQ(Boxes(prompts), c.ExpectedBoxes) << "boxes come before the window shows";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ApplicationMainForm(), form.get());
    // A refused or missing file still has to leave the window with a model, an empty one; the
    // checks below dereference it.
    ASSERT_NE(form->Model(), nullptr);
    if (c.ExpectedList.empty()) {
      EXPECT_TRUE(form->Model()->MaterialList().empty());
    }

    form->show();
    EXPECT_EQ(ListEntries(*form->ListBoxModel), c.ExpectedList);
    EXPECT_EQ(form->ListBoxModel->currentRow(), c.ExpectedSelection);
    // The information text is empty exactly when the list is. For the material model, row 0 is
    // selected and the text begins with "Steel : Isotropic Solid".
    EXPECT_EQ(form->RichEditInfo->toPlainText().isEmpty(), c.ExpectedList.empty());
    if (!c.ExpectedList.empty()) {
      EXPECT_TRUE(form->RichEditInfo->toPlainText().startsWith(QString::fromStdString(c.ExpectedList[0])));
    }
    // The same boxes as before show(), so showing the window added none.
    EXPECT_EQ(Boxes(prompts), c.ExpectedBoxes);
    form->hide();
    // Cleared while the form still lives, so that no pointer to this case's form is carried into
    // the next case.
    SetApplicationMainForm(nullptr);
  }
}

}  // namespace
}  // namespace veltra::testing

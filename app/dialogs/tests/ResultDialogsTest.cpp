#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CoordinateSystems.h"
#include "DialogTestKit.h"
#include "Multithreading.h"
#include "Results.Trajectories.h"
#include "UnitFDeleteResults.h"
#include "UnitFPlotResult.h"
#include "UnitFPrintResults.h"
#include "UnitFTextEditor.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

using testing::TPromptKind;
using testing::TScriptedAnswer;
using testing::TScriptedPrompts;

// The problem's result operations over a list of named entries; records what the dialogs ask.
class TFakeOperations : public TResultOperations {
 public:
  // Separate from Owned and Paths: Add() does not fill it, so a test of the plot dialog sets it by
  // hand.
  TResultInfoArray Info;
  // Owns the results whose plain pointers GetResults() hands out; such a pointer is valid only
  // until its result is deleted.
  std::vector<std::unique_ptr<TResult>> Owned;
  TStringArray Deleted;
  TStringArray Plotted;  // name, label, plot style, boundary style
  bool AllDeleted = false;

  std::vector<std::unique_ptr<TBaseResult>> Paths;  // trajectory results: no field values

  void AddPaths(const std::string& name) {
    auto r = std::make_unique<TParticleTrajectories>();
    r->Create(name, NewObject<TCartesianSystem>());
    Paths.push_back(std::move(r));
  }
  // With nodes the result gets one set: a single triangle on nodes 0, 1 and 2 with the
  // temperatures 1, 2 and 3. Without them it has a name and a coordinate system but no values,
  // which the export and information tests need.
  TResult* Add(const std::string& name, bool withNodes = true) {
    auto r = std::make_unique<TResult>();
    r->Create(name, NewObject<TCartesianSystem>());
    if (withNodes) {
      const TVectorMatrix nodes{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
      const TVectorMatrix normals{TVectorArray(3, TVector{0, 0, 1})};
      const TMatrix values{{1, 2, 3}};
      r->AddScalarResults(nodes, normals, normals, normals, TIntMatrixArray{{{0, 1, 2}}}, &values, nullptr,
                          pqTemperature, "");
    }
    Owned.push_back(std::move(r));
    return Owned.back().get();
  }

  // Overwrites the caller's array even when it returns false, which it does for an empty list.
  bool GetResultsInfo(TResultInfoArray& info) override {
    info = Info;
    return !info.empty();
  }
  // Field results come first and trajectories after them, each in the order added. Tests that
  // select by row rely on this order.
  TResultArray GetResults() override {
    TResultArray all;
    for (auto& r : Owned) all.push_back(r.get());
    for (auto& r : Paths) all.push_back(r.get());
    return all;
  }
  void PlotResult(const std::string& name, const std::string& label, const std::string& plotStyle,
                  const std::string& boundaryStyle) override {
    Plotted = {name, label, plotStyle, boundaryStyle};
  }
  // Records the name even if nothing matches, and removes every field result of that name, not
  // just the first. Trajectories are left alone.
  void DeleteResult(const std::string& name) override {
    Deleted.push_back(name);
    std::erase_if(Owned, [&](const auto& r) { return r->Name() == name; });
  }
  void DeleteAllResults() override {
    AllDeleted = true;
    Owned.clear();
  }
  std::size_t DetailLines = 0;  // when set, the details are that many numbered lines
  std::thread::id DetailsThread;  // where the details were last built
  std::function<void()> OnDetails;
  // Notes the thread and calls the hook before building anything, so a test can look at the state
  // of the windows at that moment. With DetailLines at 0 the names come back unchanged, which
  // shows what the dialog asked for.
  TStringArray ResultDetails(const TStringArray& names) override {
    DetailsThread = std::this_thread::get_id();
    if (OnDetails) OnDetails();
    if (DetailLines == 0) return names;
    TStringArray lines;
    for (std::size_t i = 0; i < DetailLines; ++i) lines.push_back(std::to_string(i));
    return lines;
  }
  // Gives at most one result for each name, the first in the order of GetResults(), and skips
  // unknown names. With two results "B", asking for "B" finds the one added first.
  TResultArray GetResultsByNames(const TStringArray& names) override {
    TResultArray found;
    for (const std::string& n : names)
      for (TBaseResult* r : GetResults())
        if (r->Name() == n) {
          found.push_back(r);
          break;
        }
    return found;
  }
  std::string ProblemName() const override { return "Demo"; }
  TLog* InformationLog() const override { return nullptr; }
};

TStringArray ItemTexts(const QComboBox* box) {
  TStringArray items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

TResultInfo Info(const std::string& name, TPhysicalQuantity q, TMathValue kind, bool auxiliary = false) {
  return {name, q, kind, TCartesianSystem::StaticClass(), auxiliary};
}

// The form holds a pointer to fOperations, which is declared first and so is destroyed after the
// form.
class PlotResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One entry for each value kind; Choose(0), Choose(1) and Choose(2) pick the scalar, the
    // vector and the tensor.
    fOperations.Info = {Info("T", pqTemperature, mvScalar), Info("EF", pqElectricField, mvVector),
                        Info("S", pqStress, mvTenzor, true)};
    fForm.reset(new TFPlotResult());
    fForm->FormCreate();
    fForm->SetOperations(&fOperations);
    fForm->RefreshResults();
  }
  // Qt sends no change signal when the index stays the same, so the handler is called by hand to
  // make sure that it runs.
  void Choose(int result) {
    fForm->ComboBoxResult->setCurrentIndex(result);
    fForm->ComboBoxResultChange();
  }
  void ChooseIndex1(const std::string& text) {
    fForm->ComboBoxIndex1->setCurrentText(QString::fromStdString(text));
    fForm->ComboBoxIndex1Change();
  }

  TFakeOperations fOperations;
  std::unique_ptr<TFPlotResult> fForm;
};

// A scalar has no index, and a vector has one that may stay empty. A tensor always has the first
// index, but the second opens only for an axis: "t12" is complete by itself, while "y" needs a
// second axis and gives "y:x".
TEST_F(PlotResultTest, IndexListsFollowTheValueKind) {
  const TStringArray tensorItems{"x", "y", "z", "1", "2", "3", "t12", "t13", "t23", "I"};
  const struct {
    int Result;
    const char* Index1;  // nullptr: keep the default entry
    bool Index1Enabled, Index2Enabled;
    TStringArray Index1Items;
    std::string Label;
  } cases[] = {
      {0, nullptr, false, false, {}, ""},
      {1, nullptr, true, false, {"", "x", "y", "z"}, ""},
      {1, "y", true, false, {"", "x", "y", "z"}, "y"},
      {2, "t12", true, false, tensorItems, "t12"},
      {2, "y", true, true, tensorItems, "y:x"},
  };
  for (const auto& c : cases) {
    Choose(c.Result);
    if (c.Index1) ChooseIndex1(c.Index1);
    EXPECT_EQ(fForm->ComboBoxIndex1->isEnabled(), c.Index1Enabled) << c.Result;
    EXPECT_EQ(fForm->ComboBoxIndex2->isEnabled(), c.Index2Enabled) << c.Result;
    EXPECT_EQ(ItemTexts(fForm->ComboBoxIndex1), c.Index1Items) << c.Result;
    EXPECT_EQ(fForm->ResultLabel(), c.Label) << c.Result;
  }
  // Goes on from the last case, the tensor with "y" chosen: row 2 of the second list turns the
  // label from "y:x" into "y:z".
  fForm->ComboBoxIndex2->setCurrentIndex(2);
  EXPECT_EQ(fForm->ResultLabel(), "y:z");
  EXPECT_EQ(fForm->LabelKindValue->text().toStdString(), "Tenzor");
}

TEST_F(PlotResultTest, ApplyPassesNameLabelAndStyleCaptions) {
  Choose(1);
  ChooseIndex1("z");
  fForm->FrameApply1ButtonApplyClick();
  EXPECT_EQ(fOperations.Plotted, (TStringArray{"EF", "z", "Color Contour", "Filled"}));
}

// The fixture never calls SetStylePreferences, so this is the form's behaviour without any
// preferences.
TEST_F(PlotResultTest, WithoutManagerEveryPlotStyleIsOffered) {
  EXPECT_EQ(ItemTexts(fForm->ComboBoxPlotStyle), ResultPlotStyleNames());
  EXPECT_EQ(fForm->ComboBoxPlotStyle->currentText().toStdString(), "Color Contour");
  EXPECT_EQ(fForm->ComboBoxBoundaryStyle->currentText().toStdString(), "Filled");
}

// With a problem manager the plot list holds only its preferred styles; a default that is not
// offered falls back to the first entry of its list.
TEST(PlotResultStylesTest, ManagerPreferencesChooseTheOfferedStyles) {
  const TStringArray& plot = ResultPlotStyleNames();
  const TStringArray& boundary = ResultBoundaryStyleNames();
  // The cases below use index 2 of both lists, so a shorter list must stop the test here.
  ASSERT_GE(plot.size(), 3u);
  ASSERT_GE(boundary.size(), 3u);
  // Deliberately not in the order of the full list, so the comparison also shows that the form
  // keeps the order of the preferences.
  const TStringArray preferred{plot[2], plot[0]};
  // In the second case plot[1] is not among the preferred styles, so the first preferred one,
  // plot[2], is selected. In the third the boundary name is unknown, so boundary[0] is selected.
  // Each list falls back by itself.
  const struct {
    std::string DefaultPlot, DefaultBoundary;
    std::string ExpectedPlot, ExpectedBoundary;
  } cases[] = {
      {plot[0], boundary[2], plot[0], boundary[2]},
      {plot[1], boundary[1], plot[2], boundary[1]},  // plot default not among the preferred
      {plot[2], "no such style", plot[2], boundary[0]},
  };
  for (const auto& c : cases) {
    const TResultStylePreferences preferences{preferred, c.DefaultPlot, c.DefaultBoundary};
    TFPlotResult form;
    form.SetStylePreferences(&preferences);
    form.FormCreate();
    EXPECT_EQ(ItemTexts(form.ComboBoxPlotStyle), preferred);
    EXPECT_EQ(ItemTexts(form.ComboBoxBoundaryStyle), boundary);
    EXPECT_EQ(form.ComboBoxPlotStyle->currentText().toStdString(), c.ExpectedPlot) << c.DefaultPlot;
    EXPECT_EQ(form.ComboBoxBoundaryStyle->currentText().toStdString(), c.ExpectedBoundary) << c.DefaultBoundary;
  }
}

// Rows 0 and 2 are selected and the names arrive as "C", "A": working from the end keeps the lower
// row numbers valid while rows go. The form stays open while "B" is left and closes once the list
// is empty.
TEST(DeleteResultsTest, DeletesLastToFirstAndClosesWhenEmpty) {
  TFakeOperations operations;
  for (const char* name : {"A", "B", "C"}) operations.Add(name);
  TFDeleteResults form;
  form.SetOperations(&operations);
  form.show();
  ASSERT_EQ(form.ListBoxResults->count(), 3);
  form.ListBoxResults->item(0)->setSelected(true);
  form.ListBoxResults->item(2)->setSelected(true);
  form.ButtonDeleteClick();
  EXPECT_EQ(operations.Deleted, (TStringArray{"C", "A"}));
  ASSERT_EQ(form.ListBoxResults->count(), 1);
  EXPECT_TRUE(form.isVisible());
  form.ListBoxResults->item(0)->setSelected(true);
  form.ButtonDeleteClick();
  EXPECT_FALSE(form.isVisible());
}

TEST(DeleteResultsTest, DeleteAllClosesFirst) {
  TFakeOperations operations;
  operations.Add("A");
  TFDeleteResults form;
  form.SetOperations(&operations);
  form.show();
  form.ButtonDeleteAllClick();
  EXPECT_TRUE(operations.AllDeleted);
  EXPECT_FALSE(form.isVisible());
}

// Three results share two names, so the list has two rows, and row 1 stands for both results
// called "B".
TEST(ResultListTest, SharedNameListedOnceAndShowsTheFirstResult) {
  TFakeOperations operations;
  operations.Add("A");
  operations.Add("B", false);
  operations.Add("B");
  TFPrintResults form;
  form.SetOperations(&operations);
  form.show();
  ASSERT_EQ(form.ListBoxResults->count(), 2);
  form.ListBoxResults->setCurrentRow(1);
  // setCurrentRow does not send itemPressed, which comes from a mouse press, so the signal is sent
  // by hand.
  emit form.ListBoxResults->itemPressed(form.ListBoxResults->item(1));
  // The first "B" has no sets and so no temperature; the second one would show "Temperature".
  QString expected = QString::fromStdString(operations.Owned[1]->Information());
  // The information text separates lines with a carriage return, while the text widget gives them
  // back with a line feed.
  expected.replace('\r', '\n');
  EXPECT_EQ(form.RichEditInfo->toPlainText(), expected);
  EXPECT_FALSE(form.RichEditInfo->toPlainText().contains("Temperature"));
}

// The form is shown while there are no results yet, so each test adds its own and then calls
// RefreshResults.
class PrintResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fForm.SetOperations(&fOperations);
    fForm.show();
  }
  TScriptedPrompts fPrompts;
  TFakeOperations fOperations;
  TFPrintResults fForm;
};

// Without a selection the export must end before the save prompt, so not even one prompt is
// recorded.
TEST_F(PrintResultsTest, ExportWithNothingSelectedAsksForNoFile) {
  fOperations.Add("A");
  fForm.RefreshResults();
  fForm.ExporttoFEM1Click();
  EXPECT_TRUE(fPrompts.Records().empty());
}

// The FEM file holds values on element sets: Export to FEM is offered only when every chosen
// result is a field result.
TEST_F(PrintResultsTest, ExportToFEMIsOfferedOnlyForFieldResults) {
  fOperations.Add("Field");
  fOperations.AddPaths("Paths");
  fForm.RefreshResults();
  ASSERT_EQ(fForm.ListBoxResults->count(), 2);
  // Row 0 is the field result and row 1 the trajectories. An empty choice is not offered either,
  // and one trajectory result in a mixed choice is enough to refuse it.
  const struct {
    std::vector<int> rows;
    bool offered;
  } cases[] = {{{}, false}, {{0}, true}, {{1}, false}, {{0, 1}, false}};
  for (const auto& c : cases) {
    fForm.ListBoxResults->clearSelection();
    for (int row : c.rows) fForm.ListBoxResults->item(row)->setSelected(true);
    fForm.UpdateExportState();
    EXPECT_EQ(fForm.ExporttoFEM1->isEnabled(), c.offered) << c.rows.size();
  }
}

// The result has no nodes, so the export fails after the file name was given: the first prompt
// asks for the file and the second is the warning. The file exists even so, which is why the test
// removes it.
TEST_F(PrintResultsTest, FailedExportWarns) {
  fOperations.Add("Empty", false);
  fForm.RefreshResults();
  fForm.ListBoxResults->item(0)->setSelected(true);
  const auto file = std::filesystem::temp_directory_path() / ("fem_dialog_" + std::to_string(::getpid()) + ".dat");
  // The answer has to be waiting before the click, since the handler asks for the file while it
  // runs.
  fPrompts.Answer(TScriptedAnswer::Enter(file.string()));
  fForm.ExporttoFEM1Click();
  const auto records = fPrompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkSaveFile);
  EXPECT_EQ(records[1].Text, "Could not export results.\rThe results hold no node or no element: the file has none.");
  EXPECT_EQ(records[1].Icon, TPromptIcon::piWarning);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
}

// Returns the first visible editor with this caption, or null. Visibility is checked because a
// closed window can still be among the top-level widgets, and one from an earlier test must not
// count.
TFTextEditor* OpenTextWindow(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* editor = qobject_cast<TFTextEditor*>(w); editor && editor->isVisible() && editor->windowTitle() == caption)
      return editor;
  return nullptr;
}

// Rows 0 and 2 are chosen, so "B" must be missing from the text. The form hides itself after
// printing, while the text window stays open by itself.
TEST_F(PrintResultsTest, PrintShowsTheDetailsOfTheSelectedResults) {
  for (const char* name : {"A", "B", "C"}) fOperations.Add(name);
  fForm.RefreshResults();
  fForm.ListBoxResults->item(0)->setSelected(true);
  fForm.ListBoxResults->item(2)->setSelected(true);
  fForm.Print1->trigger();
  EXPECT_FALSE(fForm.isVisible());
  TFTextEditor* window = OpenTextWindow("Result printing");
  ASSERT_NE(window, nullptr);
  // The fake's details are the names asked for, one line each.
  EXPECT_EQ(window->RichEdit->toPlainText().split('\n', Qt::SkipEmptyParts), (QStringList{"A", "C"}));
  window->close();
}

// The details of a large result are shown up to a limit, and the last line says how many more
// there are: a text window would lay out a million lines for many seconds.
TEST_F(PrintResultsTest, PrintShowsTheDetailsUpToALimitAndSaysHowManyMore) {
  fOperations.Add("A");
  fOperations.DetailLines = TFPrintResults::MaxShownLines + 7;
  fForm.RefreshResults();
  fForm.ListBoxResults->item(0)->setSelected(true);
  fForm.Print1->trigger();
  TFTextEditor* window = OpenTextWindow("Result printing");
  ASSERT_NE(window, nullptr);
  const QStringList shown = window->RichEdit->toPlainText().split('\n');
  ASSERT_EQ(std::size_t(shown.size()), TFPrintResults::MaxShownLines + 1);
  EXPECT_EQ(shown[0], "0");
  EXPECT_EQ(shown[shown.size() - 2].toStdString(), std::to_string(TFPrintResults::MaxShownLines - 1));
  EXPECT_EQ(shown.back(), "... and 7 more lines, not shown.");
  window->close();
}

// The details of a few hundred thousand trajectories take seconds: they are built on a worker
// thread while the wait window shows, or by the runner the main window gives.
TEST_F(PrintResultsTest, PrintBuildsTheDetailsOffTheWindowsThreadBehindTheWaitWindow) {
  fOperations.Add("A");
  fForm.RefreshResults();
  fForm.ListBoxResults->item(0)->setSelected(true);
  std::vector<std::string> titles;
  // Atomic because the details are built on another thread, which reads one flag and writes the
  // other while this thread owns the test.
  std::atomic<bool> open{false}, openDuringDetails{false};
  // Starts from a copy of the hooks in place, so only the wait window is replaced.
  TWindowHooks hooks = WindowHooks();
  // The function returned here is what closes the wait window, so open is true exactly from
  // showing the window until that call.
  hooks.ShowWaitWindow = [&](const std::string& title) {
    titles.push_back(title);
    open = true;
    return std::function<void()>([&open] { open = false; });
  };
  const TScopedWindowHooks scoped(hooks);
  // Copies the flag at the moment the details are built; looking at it after the print would only
  // show the window closed again.
  fOperations.OnDetails = [&] { openDuringDetails = open.load(); };
  fForm.Print1->trigger();
  EXPECT_EQ(titles, (std::vector<std::string>{"Result printing"}));
  EXPECT_TRUE(openDuringDetails);
  EXPECT_FALSE(open);
  // The first print has no task runner assigned, so the dialog itself must have moved the work to
  // another thread.
  EXPECT_NE(fOperations.DetailsThread, std::this_thread::get_id());
  TFTextEditor* window = OpenTextWindow("Result printing");
  ASSERT_NE(window, nullptr);
  window->close();

  // The main window's runner: it is asked, and a runner that refuses (a task is running) shows
  // nothing.
  for (const bool runs : {true, false}) {
    std::vector<std::string> asked;
    fForm.AssignTaskRunner([&](const std::string& title, const TSimplestThreadMethod& task) {
      asked.push_back(title);
      // When runs is false the task is never called, so no details are built and no window may
      // open. When it is true the task runs right here and its result is passed on.
      return runs && task();
    });
    fForm.Print1->trigger();
    EXPECT_EQ(asked, (std::vector<std::string>{"Result printing"}));
    TFTextEditor* shown = OpenTextWindow("Result printing");
    EXPECT_EQ(shown != nullptr, runs);
    // Closed before the next round, or the lookup there would find this window although the runner
    // refused.
    if (shown) shown->close();
  }
}

TEST_F(PrintResultsTest, PrintWithoutDetailsOpensNoWindow) {
  fOperations.Add("A");
  fForm.RefreshResults();
  fForm.ButtonPrintClick();
  EXPECT_EQ(OpenTextWindow("Result printing"), nullptr);
}

}  // namespace
}  // namespace veltra

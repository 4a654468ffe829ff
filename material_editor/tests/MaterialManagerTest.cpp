// The material manager windows: the flows of the buttons on the stand-alone model, its files,
// and the problem's manager with and without a problem.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "IO.ReadNotes.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "MaterialManagerTestSupport.h"
#include "Physics.Materials.Assembly.h"
#include "UnitFVeltraMaterialManager.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "Veltra.Prompts.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// Holds for isotropic solids alone, as the caption is fixed here: Title("Lead") is "Lead :
// Isotropic Solid".
std::string Title(const std::string& name) { return name + " : Isotropic Solid"; }

// What the information box shows for a material: title, line break, its own information text.
std::string InfoOf(TBaseMaterial* material) {
  QString text = QString::fromStdString(material->Name() + " : " +
                                        ClassNameToCaption(material->ClassName()) + "\n" + material->Information());
  // The text box gives its plain text with single line feeds, so the expected text is brought to
  // the same form. The pairs are replaced first; the other way round each pair would become two
  // line breaks.
  return text.replace("\r\n", "\n").replace('\r', '\n').toStdString();
}

// The box must list the kinds in the library's own order, and plus must make an object of exactly
// the class the chosen name stands for. Plus is pressed again and again without Add, so each new
// material has to push the one before it out of the inspector.
TEST(MaterialManager, CreationListsTheMaterialKindsAndPlusPreparesOne) {
  TScriptedPrompts prompts;
  auto form = ManagerWith({});
  const TStringArray names = TMaterialLibrary::GetMaterialNames();
  // An empty library would let both loops below pass without checking anything.
  ASSERT_FALSE(names.empty());
  // Asserted, not merely expected, because the loop indexes names up to the count of the box.
  ASSERT_EQ(form->ComboBoxType->count(), static_cast<int>(names.size()));
  for (int i = 0; i < form->ComboBoxType->count(); ++i)
    EXPECT_EQ(form->ComboBoxType->itemText(i).toStdString(), names[i]);
  EXPECT_EQ(form->ComboBoxType->currentIndex(), 0);
  EXPECT_EQ(form->windowTitle(), "Material Model Manager");

  for (const std::string& name : names) {
    form->ComboBoxType->setCurrentText(QString::fromStdString(name));
    form->SpeedButtonCreateClick();
    ASSERT_NE(form->Created(), nullptr);
    EXPECT_EQ(form->Created()->ClassType(), TMaterialLibrary::GetMaterialClass(name));
    EXPECT_EQ(form->MaterialInspector->ObjectsNumber(), 1) << "the previous material left the inspector";
  }
  EXPECT_TRUE(Boxes(prompts).empty());
}

// Follows one prepared material into the model, then a second one through refusal, renaming and
// acceptance.
TEST(MaterialManager, AddShowsTheNewLastMaterialAndADuplicateIsRefusedInOneBox) {
  TScriptedPrompts prompts;
  auto form = ManagerWith({"Lead"});
  form->ComboBoxType->setCurrentText("Isotropic Solid");
  form->SpeedButtonCreateClick();
  form->Created()->SetName("Steel");
  // Kept because Created() is nil once the model has accepted the material. The pointer stays
  // usable, since the model takes this very object.
  TBaseMaterial* steel = form->Created();
  form->ButtonAddClick();

  EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("Material added.")});
  EXPECT_EQ(ListEntries(*form->ListBoxModel), (std::vector<std::string>{Title("Lead"), Title("Steel")}));
  EXPECT_EQ(form->ListBoxModel->currentRow(), 1);
  EXPECT_EQ(form->RichEditInfo->toPlainText().toStdString(), InfoOf(steel));
  EXPECT_EQ(form->Created(), nullptr);
  EXPECT_EQ(form->MaterialInspector->ObjectsNumber(), 0);

  // Drops the box of the first Add, so the next comparison sees what the second one shows and
  // nothing else.
  prompts.Clear();
  form->SpeedButtonCreateClick();
  form->Created()->SetName("Steel");
  TBaseMaterial* again = form->Created();
  // One refusal, one box: the name's refusal tells why, and the command adds no box of its own.
  form->ButtonAdd->click();
  EXPECT_EQ(Boxes(prompts), (std::vector<TBox>{Error("Material already exists \"Steel\".")}));
  EXPECT_EQ(form->Created(), again) << "the refused material must stay for another try";
  EXPECT_EQ(form->MaterialInspector->ObjectsNumber(), 1);
  EXPECT_EQ(form->ListBoxModel->count(), 2);

  // Renamed, the same prepared material goes in.
  prompts.Clear();
  again->SetName("Steel 2");
  form->ButtonAddClick();
  EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("Material added.")});
  // Comparing pointers shows that the refused object itself went in, not a copy of it or a freshly
  // made one.
  EXPECT_EQ(form->Model()->MaterialList().back(), again);
}

// With nothing prepared there is nothing to hand to the model, so Add ends in one information box
// and the list stays empty.
TEST(MaterialManager, AddBeforePlusSaysItCouldNotAdd) {
  TScriptedPrompts prompts;
  auto form = ManagerWith({});
  form->ButtonAdd->click();
  EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("Could not add material.")});
  EXPECT_TRUE(form->Model()->MaterialList().empty());
}

// Each button in each state: the boxes shown and the list afterwards.
struct TButtonCase {
  // Names the case in the trace of a failed check.
  const char* Label;
  std::vector<std::string> Materials;
  // True takes the selection away before the press; otherwise the row chosen by the fresh window
  // stays chosen.
  bool ClearSelection;
  // The handlers are named through the base class, which declares them, so one table can hold them
  // all and call them on the derived window.
  void (TFMaterialModelManager::*Press)();
  std::vector<TBox> ExpectedBoxes;
  std::vector<std::string> ExpectedList;
};

// The stand-alone window has no solids to think of, so it deletes and clears without a question. A
// fresh window has its first row chosen: Delete on A, B, C therefore leaves B and C. Clear on an
// empty model says nothing, while Edit and Delete tell that there was no material.
TEST(MaterialManager, ButtonsAgainstTheModelState) {
  const std::vector<std::string> three{"A", "B", "C"};
  const std::vector<std::string> titles{Title("A"), Title("B"), Title("C")};
  const std::vector<TButtonCase> cases = {
      {"edit on empty model", {}, false, &TFMaterialModelManager::ButtonEditClick, {Info("No material found.")}, {}},
      {"delete on empty model", {}, false, &TFMaterialModelManager::ButtonDeleteClick, {Info("Material not found.")}, {}},
      {"clear on empty model", {}, false, &TFMaterialModelManager::ButtonClearClick, {}, {}},
      {"delete without selection", three, true, &TFMaterialModelManager::ButtonDeleteClick,
       {Info("Material not found.")}, titles},
      {"delete asks nothing", three, false, &TFMaterialModelManager::ButtonDeleteClick, {},
       {Title("B"), Title("C")}},
      {"clear asks nothing", three, false, &TFMaterialModelManager::ButtonClearClick, {}, {}},
  };
  for (const TButtonCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // Prompts and window are made anew for each case, so a deletion in one does not show in the
    // next.
    TScriptedPrompts prompts;
    auto form = ManagerWith(c.Materials);
    if (c.ClearSelection) form->ListBoxModel->setCurrentRow(-1);
    (form.get()->*c.Press)();
    EXPECT_EQ(Boxes(prompts), c.ExpectedBoxes);
    EXPECT_EQ(ListEntries(*form->ListBoxModel), c.ExpectedList);
    // Boxes holds the message boxes, Records also the file dialogs. Equal sizes show that no
    // dialog of another kind came up either.
    EXPECT_EQ(prompts.Records().size(), c.ExpectedBoxes.size()) << "no confirmation is asked";
  }
}

// Deleting row 1 of A, B, C leaves A, C; index 1 still exists and now shows C. Deleting row 2
// leaves A, B; index 2 lies past the end, so the window falls back to row 0 and shows A.
TEST(MaterialManager, DeleteKeepsTheRememberedIndexOrFallsBackToTheFirst) {
  struct TCase {
    int Selected;
    int ShownAfter;
    const char* ShownName;
  };
  for (const TCase& c : {TCase{1, 1, "C"}, TCase{2, 0, "A"}}) {
    SCOPED_TRACE(c.Selected);
    TScriptedPrompts prompts;
    auto form = ManagerWith({"A", "B", "C"});
    form->ListBoxModel->setCurrentRow(c.Selected);
    form->ButtonDeleteClick();
    ASSERT_EQ(form->ListBoxModel->count(), 2);
    EXPECT_EQ(form->ListBoxModel->currentRow(), c.ShownAfter);
    EXPECT_EQ(form->RichEditInfo->toPlainText().toStdString(), InfoOf(form->Model()->GetMaterials(c.ShownName)));
  }
}

// With two entries the valid indices are 0 and 1. The loop tries one below them, the first one
// past the end and one far past it; all must lead to entry 0.
TEST(MaterialManager, InfoUsesTheFirstEntryForAnIndexOutsideTheList) {
  TScriptedPrompts prompts;
  auto form = ManagerWith({"A", "B"});
  for (int n : {-1, 2, 7}) {
    form->RefreshMaterialInfo(n);
    EXPECT_EQ(form->ListBoxModel->currentRow(), 0) << n;
    EXPECT_EQ(form->RichEditInfo->toPlainText().toStdString(), InfoOf(form->Model()->GetMaterials("A")));
  }
}

// Works on the second entry, so that a window which took the first one regardless would be
// noticed.
TEST(MaterialManager, EditOpensTheSelectedMaterialInAModalInspector) {
  TScriptedPrompts prompts;
  TModalScript modal;
  auto form = ManagerWith({"A", "B"});
  form->ListBoxModel->setCurrentRow(1);
  TBaseMaterial* b = form->Model()->GetMaterials("B");
  std::string shown;
  // The script is set up before the click, because ButtonEditClick does not return until the modal
  // form is closed.
  modal.Next([&](TModalRun& run) {
    // Should some other form open, the script skips the typing but still closes it. The title then
    // stays empty and the check for B fails, instead of the test waiting for a form nobody closes.
    auto* inspector = dynamic_cast<TFInspector*>(&run.Form());
    if (inspector) {
      shown = inspector->FrameInspector->ObjectListTitle(0);
      QTableWidget* grid = inspector->FrameInspector->ValueListEditor1;
      // The row is found by its caption, so the order of the properties may change without
      // breaking the test.
      for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == "Density") inspector->FrameInspector->ApplyValue(row, "2.5");
    }
    run.Form().close();
  });
  form->ButtonEditClick();
  EXPECT_EQ(modal.Runs(), 1);
  EXPECT_TRUE(modal.Failures().empty());
  EXPECT_NE(shown.find("B"), std::string::npos) << shown;
  EXPECT_DOUBLE_EQ(b->Density(), 2.5);
  // The change shows at once, and the edited entry stays chosen.
  EXPECT_EQ(form->ListBoxModel->currentRow(), 1);
  EXPECT_EQ(form->RichEditInfo->toPlainText().toStdString(), InfoOf(b));
  // The comparison above takes its expected text from the material itself; this check shows that
  // the text really names the new density.
  EXPECT_NE(form->RichEditInfo->toPlainText().indexOf("2.5"), -1);
  EXPECT_TRUE(Boxes(prompts).empty());
}

// What the user types into a row of the inspector (the inspector may show a property name in
// words, "Effective Atomic Number"); False when no row shows the property.
bool TypeInto(QTableWidget& grid, const std::string& property, const char* typed) {
  for (int row = 0; row < grid.rowCount(); ++row)
    if (grid.item(row, 0)->text().remove(' ').toStdString() == property) {
      // Changing the text of a cell makes the table send its change signals, as a finished edit
      // does. ApplyValue, used in the test of Edit, skips that step and hands the value to the
      // inspector directly.
      grid.item(row, 1)->setText(typed);
      return true;
    }
  return false;
}

// A value its setter refuses, typed into the inspector of Edit or of the "Add Material" page, is
// refused in a box naming the property and the material; the material keeps every value.
const struct TRefusedTyping {
  // The property's name without blanks, as TypeInto compares it with the captions of the rows.
  const char* property;
  // The text as a user would enter it, so "nan", "inf" and an empty name can be tried as well.
  const char* typed;
  // A part the box must contain; the box may say more around it.
  const char* refusal;
} RefusedTypings[] = {
    {"Density", "nan", "\"Density\" of \"Lead\" is not a finite number."},
    {"EffectiveAtomicNumber", "inf", "\"EffectiveAtomicNumber\" of \"Lead\" is not a finite number."},
    {"Density", "-1", "\"Density\" of \"Lead\" is out of range (above 0)."},
    {"PoissonRatio", "0.5", "\"PoissonRatio\" of \"Lead\" is out of range (above 0, below 0.5)."},
    {"HeatCapacity", "0", "\"HeatCapacity\" of \"Lead\" is out of range (above 0)."},
    // What the transport engine takes: 0 < Z <= 150, 0 < Z/A <= 1.
    {"EffectiveAtomicNumber", "-82", "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150)."},
    {"EffectiveAtomicNumber", "0", "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150)."},
    {"EffectiveAtomicNumber", "151", "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150)."},
    {"EffectiveAtomicNumber", "200", "\"EffectiveAtomicNumber\" of \"Lead\" is out of range (above 0, at most 150)."},
    {"EffectiveElectronDensity", "0", "\"EffectiveElectronDensity\" of \"Lead\" is out of range (above 0, at most 1)."},
    {"EffectiveElectronDensity", "1.5", "\"EffectiveElectronDensity\" of \"Lead\" is out of range (above 0, at most 1)."},
    {"Name", "Steel", "Material already exists \"Steel\"."},
    {"Name", "", "A material needs a name."},
    {"Name", "Lead ", "The material name \"Lead \" begins or ends with a blank."},
};

// The model holds Lead, which is edited, and Steel, which is there for the case that renames Lead
// to a name already taken. Each row of the table gets a new window, so a value wrongly accepted in
// one row cannot affect the next.
TEST(MaterialManager, TheEditInspectorShowsTheRefusalOfAValueAndKeepsTheMaterial) {
  for (const TRefusedTyping& c : RefusedTypings) {
    SCOPED_TRACE(std::string(c.property) + " = " + c.typed);
    TScriptedPrompts prompts;
    TModalScript modal;
    auto form = ManagerWith({"Lead", "Steel"});
    form->ListBoxModel->setCurrentRow(0);
    TBaseMaterial* lead = form->Model()->GetMaterials("Lead");
    // The whole information text is compared before and after, so a change to some other value it
    // tells would be noticed too. The name is checked on its own.
    const std::string before = lead->Information();
    // Stays False when no inspector opened or no row has the property. This tells a value that was
    // never typed from one that was refused.
    bool typed = false;
    modal.Next([&](TModalRun& run) {
      if (auto* inspector = dynamic_cast<TFInspector*>(&run.Form()))
        typed = TypeInto(*inspector->FrameInspector->ValueListEditor1, c.property, c.typed);
      run.Form().close();
    });
    form->ButtonEditClick();
    EXPECT_TRUE(typed);
    EXPECT_EQ(lead->Name(), "Lead");
    EXPECT_EQ(lead->Information(), before);
    std::vector<TBox> boxes = Boxes(prompts);
    // The question before a read is asked, not told.
    std::erase_if(boxes, [](const TBox& b) { return b.Icon == TPromptIcon::piQuestion; });
    // Must stop the test here on any other count, as the next lines read the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    EXPECT_NE(boxes[0].Text.find(c.refusal), std::string::npos) << boxes[0].Text;
  }
}

// Runs the same table against a material that is only prepared. The window's model holds Steel,
// yet the prepared material is not part of it, which is why the row with the taken name does not
// apply.
TEST(MaterialManager, TheAddPageInspectorShowsTheRefusalOfAValueAndKeepsTheMaterial) {
  for (const TRefusedTyping& c : RefusedTypings) {
    if (std::string(c.typed) == "Steel") continue;  // a prepared material belongs to no model yet
    SCOPED_TRACE(std::string(c.property) + " = " + c.typed);
    TScriptedPrompts prompts;
    auto form = ManagerWith({"Steel"});
    form->ComboBoxType->setCurrentText("Isotropic Solid");
    form->SpeedButtonCreateClick();
    // The prepared material is renamed first, because the refusals in the table that name the
    // material call it Lead.
    ASSERT_TRUE(TypeInto(*form->MaterialInspector->ValueListEditor1, "Name", "Lead"));
    // Taken after the renaming, so that nothing but the refused value could make a difference.
    const std::string before = form->Created()->Information();
    EXPECT_TRUE(TypeInto(*form->MaterialInspector->ValueListEditor1, c.property, c.typed));
    EXPECT_EQ(form->Created()->Name(), "Lead");
    EXPECT_EQ(form->Created()->Information(), before);
    std::vector<TBox> boxes = Boxes(prompts);
    // The question before a read is asked, not told.
    std::erase_if(boxes, [](const TBox& b) { return b.Icon == TPromptIcon::piQuestion; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    EXPECT_NE(boxes[0].Text.find(c.refusal), std::string::npos) << boxes[0].Text;
  }
}

// Both cases fill in the same name and text and differ in the button alone, so a difference in the
// model comes from Apply or Cancel.
TEST(MaterialManager, DescriptionEditorRenamesTheModelOnlyWhenApplied) {
  struct TCase {
    const char* Button;
    bool Applied;
  };
  for (const TCase& c : {TCase{"ButtonApply", true}, TCase{"ButtonCancel", false}}) {
    SCOPED_TRACE(c.Button);
    TScriptedPrompts prompts;
    TModalScript modal;
    auto form = ManagerWith({"A"});
    // The starting name is read from the model, not written into the test, so another default does
    // not break the Cancel case.
    const std::string before = form->Model()->Name();
    modal.Next([&](TModalRun& run) {
      run.Fill("LabeledEditName", "Shields").Fill("RichEditDescription", "lead and steel").Press(c.Button);
    });
    form->ButtonDescriptionClick();
    EXPECT_EQ(modal.Runs(), 1);
    EXPECT_TRUE(modal.Failures().empty());
    EXPECT_EQ(form->Model()->Name(), c.Applied ? "Shields" : before);
    EXPECT_EQ(form->Model()->Description(), c.Applied ? "lead and steel" : "");
  }
}

// Save Model writes the file the window last read or saved, whatever the model is called, and
// its box names that file; the folder the program started in gets nothing.
TEST(MaterialManager, SaveModelWritesTheFileTheWindowReadAndNamesItInItsBox) {
  TScopedCurrentDirectory here;
  // The model file lies in a folder of its own below the start folder, so a save that went to the
  // wrong one of the two would show in the listings.
  const fs::path elsewhere = here.Path() / "models";
  fs::create_directories(elsewhere);
  const std::string file = WriteMaterialModelFile(elsewhere);
  // Taken after the folder and the file were made; what is compared later is therefore only what
  // the save adds.
  const std::set<fs::path> started = Entries(here.Path());
  auto form = ManagerWith({});
  ASSERT_TRUE(form->ReadMaterialsFrom(file));
  TScriptedPrompts prompts;
  form->ComboBoxType->setCurrentText("Isotropic Solid");
  form->SpeedButtonCreateClick();
  form->Created()->SetName("Lead");
  // A cast to a reference throws when the prepared material has no density to set, so the test
  // cannot go on with a null pointer.
  dynamic_cast<TMassMaterial&>(*form->Created()).SetDensity(11.35);
  form->ButtonAddClick();
  form->Model()->SetName("Another Name");  // the model's name leads nowhere
  prompts.Clear();
  form->Button1Click();
  EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("Material model saved to \"" + file + "\".")});
  EXPECT_EQ(prompts.Records().size(), 1u) << "a window with a file asks for none";
  EXPECT_EQ(Entries(here.Path()), started) << "nothing new in the start folder";
  EXPECT_EQ(Entries(elsewhere), std::set<fs::path>{file}) << "nothing beside the model file";
  // Adding the material and renaming the model were changes; writing the file must settle them.
  EXPECT_FALSE(form->Changed());

  // A second window reads the file back, so the checks below see what was written and not what the
  // first window still holds. Lead was added after the read and must come last.
  auto reopened = ManagerWith({});
  ASSERT_TRUE(reopened->ReadMaterialsFrom(file));
  std::vector<std::string> names;
  for (TBaseMaterial* m : reopened->Model()->MaterialList()) names.push_back(m->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Steel", "Copper", "Lead"}));
  EXPECT_EQ(reopened->Model()->Name(), "Another Name");
}

// A model made in the window has no file: Save Model asks for one (a cancel saves and says
// nothing), and after that writes the chosen file without asking.
TEST(MaterialManager, SaveModelOfAModelWithoutAFileAsksForOneOnce) {
  TScopedCurrentDirectory here;
  auto form = ManagerWith({"Lead", "Iron"});
  // The static cast relies on ManagerWith making isotropic solids, the same kind Title expects.
  auto* lead = static_cast<TIsotropicSolid*>(form->Model()->GetMaterials("Lead"));
  lead->SetDensity(11.35);
  lead->SetPoissonRatio(0.44);
  // The model gets a name unlike the file chosen later. The listings of the folder would show a
  // file named after the model.
  form->Model()->SetName("Steel");
  form->Model()->SetDescription("two metals");

  const std::set<fs::path> started = Entries(here.Path());
  TScriptedPrompts prompts;
  // First round, cancelled: the single record must be the save dialog itself, which leaves no room
  // for a box after it, and the window must still have no file.
  prompts.Answer(TScriptedAnswer::Cancel());
  form->Button1Click();
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(prompts.Records()[0].Kind, TPromptKind::pkSaveFile);
  EXPECT_EQ(Entries(here.Path()), started);
  EXPECT_TRUE(form->FileName().empty());

  prompts.Clear();
  // Second round: a file is chosen, and from here on the window must remember it.
  const std::string chosen = (here.Path() / "chosen.mmdl").string();
  prompts.Answer(TScriptedAnswer::Enter(chosen));
  form->Button1Click();
  EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("Material model saved to \"" + chosen + "\".")});
  EXPECT_EQ(form->FileName(), chosen);

  prompts.Clear();
  // Third round: a new density makes the second write differ from the first, so the value read
  // back at the end shows which of them the file holds.
  lead->SetDensity(11.3);
  form->Button1Click();
  EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("Material model saved to \"" + chosen + "\".")});
  // One record in all, and it is the box above, so no dialog asked for the file again.
  EXPECT_EQ(prompts.Records().size(), 1u);
  std::set<fs::path> expected = started;
  expected.insert(chosen);
  EXPECT_EQ(Entries(here.Path()), expected);

  prompts.Clear();
  // The other window starts with a material of its own, which must be gone after the read: the
  // list is replaced, not extended.
  auto other = ManagerWith({"Other"});
  prompts.Answer(TScriptedAnswer::Enter(chosen));
  other->ButtonReadFromClick();
  EXPECT_EQ(ListEntries(*other->ListBoxModel), (std::vector<std::string>{Title("Lead"), Title("Iron")}));
  EXPECT_EQ(other->Model()->Name(), "Steel");
  EXPECT_EQ(other->Model()->Description(), "two metals");
  // The model that came from the file must end up on the translator of the window that read it.
  EXPECT_EQ(other->Model()->Translator(), other->Translator());
  auto* read = dynamic_cast<TIsotropicSolid*>(other->Model()->GetMaterials("Lead"));
  ASSERT_NE(read, nullptr);
  EXPECT_DOUBLE_EQ(read->Density(), 11.3);
  // Nu gives back what SetPoissonRatio took, here 0.44, which lies inside the accepted range of
  // above 0 and below 0.5.
  EXPECT_DOUBLE_EQ(read->Nu(), 0.44);
}

// A save that fails is told in one box, which names the file's reason: from Save Model, Save As and
// the question before another file is read.
TEST(MaterialManager, ASaveThatFailsIsToldInOneBoxWithItsReason) {
  TScopedCurrentDirectory here;
  // The folder does not exist, so the file cannot be created there; this makes a save fail without
  // touching any access rights.
  const std::string unwritable = (here.Path() / "no such folder" / "chosen.mmdl").string();
  // The three commands reach a save by different ways but must report its failure alike, so the
  // checks after the run are shared.
  const struct {
    const char* command;
    std::function<void(TFMaterialManager&, TScriptedPrompts&)> run;
  } commands[] = {
      {"Save Model", [&](TFMaterialManager& form, TScriptedPrompts& prompts) {
         prompts.Answer(TScriptedAnswer::Enter(unwritable));
         form.Button1Click();
       }},
      {"Save As", [&](TFMaterialManager& form, TScriptedPrompts& prompts) {
         prompts.Answer(TScriptedAnswer::Enter(unwritable));
         form.ButtonSaveAsClick();
       }},
      {"the question before a read", [&](TFMaterialManager& form, TScriptedPrompts& prompts) {
         // The new description makes the model differ from what was saved, which is what brings up
         // the question before the read.
         form.SetModelDescription("Changed", "not saved");
         // The answers are given in the order of the prompts: Yes to saving first, then the path
         // for the save dialog that follows.
         prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
         prompts.Answer(TScriptedAnswer::Enter(unwritable));
         EXPECT_FALSE(form.ReadMaterialsFrom(unwritable));
       }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    auto form = ManagerWith({"Lead"});
    TScriptedPrompts prompts;
    c.run(*form, prompts);
    std::vector<TBox> boxes = Boxes(prompts);
    // The question before a read is asked, not told.
    std::erase_if(boxes, [](const TBox& b) { return b.Icon == TPromptIcon::piQuestion; });
    ASSERT_EQ(boxes.size(), 1u);
    // A search backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text.
    EXPECT_EQ(boxes[0].Text.rfind("Could not save Material model.\r", 0), 0u) << boxes[0].Text;
    // The reason itself is left open, since its wording may come from the system; it is enough
    // that something follows the heading.
    EXPECT_GT(boxes[0].Text.size(), std::string("Could not save Material model.\r").size()) << "the reason is told";
  }
}

// The name is entered without an extension, so "chosen" must become "chosen.mmdl". Unlike Save
// Model, Save As shows no box when it succeeds.
TEST(MaterialManager, SaveAsWritesTheChosenFileWithTheDefaultExtension) {
  TScopedCurrentDirectory here;
  TScriptedPrompts prompts;
  auto form = ManagerWith({"Lead"});
  prompts.Answer(TScriptedAnswer::Enter((here.Path() / "chosen").string()));
  form->ButtonSaveAsClick();
  EXPECT_TRUE(fs::exists(here.Path() / "chosen.mmdl"));
  EXPECT_TRUE(Boxes(prompts).empty());
}

// Tries a proper model of another kind, two files that cannot be read and a file that is not
// there. In none of these may the window give up the materials it has before it holds new ones.
TEST(MaterialManager, ReadingAnotherModelKindOrABrokenFileKeepsTheMaterials) {
  TScopedCurrentDirectory here;
  const std::string geometry = WriteGeometryModelFile(here.Path());
  const std::string good = WriteMaterialModelFile(here.Path());
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string truncated = (here.Path() / "truncated.mmdl").string();
  // Half of a proper file begins well and breaks off inside, so the reader fails midway and not at
  // the first byte. The temporary stream is closed at the end of the statement, which puts the
  // bytes on disk before the read.
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const std::string garbage = (here.Path() / "garbage.mmdl").string();
  std::ofstream(garbage, std::ios::binary) << "not a model at all";

  {
    TScriptedPrompts prompts;
    auto form = ManagerWith({"Lead"});
    // Kept to show that the model object itself stays; an equal list could also belong to a
    // rebuilt model.
    TMaterialModel* before = form->Model();
    prompts.Answer(TScriptedAnswer::Enter(geometry));
    form->ButtonReadFromClick();
    EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Error("Model \"Parts\" (Geometry Model) is not a material one.")});
    EXPECT_EQ(form->Model(), before);
    EXPECT_EQ(ListEntries(*form->ListBoxModel), std::vector<std::string>{Title("Lead")});
  }
  for (const std::string& file : {truncated, garbage}) {
    SCOPED_TRACE(file);
    TScriptedPrompts prompts;
    auto form = ManagerWith({"Lead"});
    EXPECT_FALSE(form->ReadMaterialsFrom(file));
    std::vector<TBox> boxes = Boxes(prompts);
    // The question before a read is asked, not told.
    std::erase_if(boxes, [](const TBox& b) { return b.Icon == TPromptIcon::piQuestion; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    // The file by its name, then the store's first error without the number of its list.
    const std::string head = "The model file \"" + file + "\" does not read:\r";
    EXPECT_EQ(boxes[0].Text.rfind(head, 0), 0u) << boxes[0].Text;
    // The minimum keeps substr from throwing when the text is shorter than the expected heading;
    // the check above then reports the real text.
    const std::string reason = boxes[0].Text.substr(std::min(head.size(), boxes[0].Text.size()));
    EXPECT_FALSE(reason.empty() || (reason[0] >= '0' && reason[0] <= '9')) << boxes[0].Text;
    // No further line break means that one error is told and not a list of them.
    EXPECT_EQ(reason.find('\r'), std::string::npos) << boxes[0].Text;
    EXPECT_EQ(ListEntries(*form->ListBoxModel), std::vector<std::string>{Title("Lead")});
  }
  {
    TScriptedPrompts prompts;
    auto form = ManagerWith({"Lead"});
    // A missing file gives False without a box here, and the attempt to read it must not leave an
    // empty file behind.
    EXPECT_FALSE(form->ReadMaterialsFrom((here.Path() / "missing.mmdl").string()));
    EXPECT_TRUE(Boxes(prompts).empty());
    EXPECT_FALSE(fs::exists(here.Path() / "missing.mmdl"));
  }
}

// A material model whose reader repairs a value, as the readers do with a value an older release
// accepted, and whose file holds a key this release does not know.
class TRepairingMaterialModel : public TMaterialModel {
  VELTRA_CLASS(TRepairingMaterialModel, TMaterialModel)
 public:
  // This is the writing side: it puts one extra key into the store before the regular data.
  // ReadByNames does not fetch that key, so it is left over at the next read and leads to the
  // warning the test expects.
  bool LoadByNames(TUntypedDataIO& untyped) override {
    untyped.WriteNamedData("ComingFeature", std::int32_t(3));
    return TMaterialModel::LoadByNames(untyped);
  }
  bool ReadByNames(TUntypedDataIO& untyped) override {
    // The repair is noted only after the regular read succeeded; a failed read must not look like
    // a mended one.
    if (!TMaterialModel::ReadByNames(untyped)) return false;
    untyped.NoteRepair(RepairText("Name", "Gas ", "\"Gas \"", "\"Gas (2)\""));
    return true;
  }
};
VELTRA_BEGIN_CLASS(TRepairingMaterialModel)
VELTRA_END_CLASS

// Substel's open tells what the read told without refusing, the repairs and the store's warnings,
// in one box; the file is not written.
TEST(MaterialManager, AnOpenTellsItsRepairsAndWarningsInOneBoxAndWritesNothing) {
  // The class must be registered before the file is read, so that the reader makes this model and
  // runs its ReadByNames. It is taken out again right after the read, ahead of the comparisons.
  ClassAssembly().RegisterClass(TRepairingMaterialModel::StaticClass());
  TScopedCurrentDirectory here;
  const std::string file = (here.Path() / "Older.mmdl").string();
  {
    TBaseModel* model = NewModel(TRepairingMaterialModel::StaticClass(), nullptr);
    std::string error;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, file, model, error)) << error;
  }
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first argument are needed: without them the line would
  // declare a function and not a string.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TScriptedPrompts prompts;
  auto form = ManagerWith({"Lead"});
  EXPECT_TRUE(form->ReadMaterialsFrom(file));
  if (TClassFactory* factory = ClassAssembly().MostDerivedFactory(TRepairingMaterialModel::StaticClass()))
    factory->UnRegisterClass(TRepairingMaterialModel::StaticClass());
  // The repairs come first, then the store's warnings, parted by one line break. "ComingFeature"
  // is the key that LoadByNames added.
  const std::string told = RepairsBoxText(file, {RepairText("Name", "Gas ", "\"Gas \"", "\"Gas (2)\"")}) + "\r" +
                           "The file \"" + file + "\" was read with warnings:\rData \"ComingFeature\" (_D_INT__) read out";
  EXPECT_EQ(Boxes(prompts), (std::vector<TBox>{TBox{TPromptIcon::piWarning, told}}));
  // The file is read a second time and compared byte by byte, so even a rewrite of the same length
  // would be noticed.
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), bytes);
}

// A file an older release wrote with a name repeated or empty opens whole; the names the reader
// mended are told in one box, and nothing is written until the user saves.
TEST(MaterialManager, AFileWithRepeatedNamesOpensAndTheRepairsAreToldInOneBox) {
  TScopedCurrentDirectory here;
  // The first NaI keeps its name, the second becomes "NaI (2)", and the empty name becomes
  // "Solid". That makes two repairs for three materials, and the box lists just those two.
  const std::string file = WriteOlderMaterialModelFile(here.Path(), "Older", {"NaI", "NaI", ""});
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  TScriptedPrompts prompts;
  auto form = ManagerWith({});
  prompts.Answer(TScriptedAnswer::Enter(file));
  form->ButtonReadFromClick();
  EXPECT_EQ(ListEntries(*form->ListBoxModel),
            (std::vector<std::string>{Title("NaI"), Title("NaI (2)"), Title("Solid")}));
  EXPECT_EQ(Boxes(prompts),
            (std::vector<TBox>{TBox{TPromptIcon::piWarning,
                                    "The file \"" + file +
                                        "\" was opened with these values changed; nothing is written until you save:\r"
                                        "\"Name\" of \"NaI (2)\": \"NaI\" read, \"NaI (2)\" used.\r"
                                        "\"Name\" of \"Solid\": \"\" read, \"Solid\" used."}}));
  // The names were mended in memory only; the file must still hold the repeated and the empty one.
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

// Answers every question with OK and, when a box is shown, notes what the window's list holds then.
class TListAtEveryBox : public TPromptService {
 public:
  // Keeps a reference to the list of the window under test, so the window must outlive this
  // service.
  explicit TListAtEveryBox(const QListWidget& list) : fList(list) {}
  std::vector<std::vector<std::string>> Lists;
  TPromptAnswer MessageBox(const std::string&, const std::string&, TPromptIcon, TPromptButtons) override {
    // The entries are copied while the box would be standing, which makes the order of refresh and
    // box visible afterwards.
    Lists.push_back(ListEntries(fList));
    return TPromptAnswer::paOk;
  }
  // The remaining prompts answer as if the user had cancelled, so an unexpected dialog neither
  // blocks the test nor supplies a value.
  bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
  bool QueryText(const std::string&, const std::string&, std::string&) override { return false; }
  bool SelectFolder(const std::string&, std::string&) override { return false; }
  bool SelectColor(TColor&) override { return false; }
  bool ChooseOpenFile(const TFileDialogRequest&, std::string&) override { return false; }
  bool ChooseSaveFile(const TFileDialogRequest&, std::string&) override { return false; }

 private:
  const QListWidget& fList;
};

// The box that names the repairs of an open speaks of the materials read: it stands over their list,
// as the command line and the Read button open a file alike, never over the list they replaced.
TEST(MaterialManager, TheRepairBoxOfAnOpenStandsOverTheListOfTheMaterialsRead) {
  TScopedCurrentDirectory here;
  const std::string file = WriteOlderMaterialModelFile(here.Path(), "Older", {"NaI", "NaI"});
  auto form = ManagerWith({"Lead"});
  // The plain pointer is kept beside the owning one, because InstallPrompts takes the ownership
  // and the lists are still needed.
  auto* service = new TListAtEveryBox(*form->ListBoxModel);
  std::unique_ptr<TPromptService> previous = InstallPrompts(std::unique_ptr<TPromptService>(service));
  const bool read = form->ReadMaterialsFrom(file);
  // Copied out before the former prompts return: InstallPrompts then hands back this service, and
  // as nobody keeps it, it is destroyed together with its lists.
  const std::vector<std::vector<std::string>> lists = service->Lists;
  InstallPrompts(std::move(previous));
  EXPECT_TRUE(read);
  // One inner list stands for one box. It must already show the two materials read and no longer
  // Lead.
  EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{{Title("NaI"), Title("NaI (2)")}}));
}

TEST(MaterialManager, ShowingTheWindowListsTheModelOnTheFirstPage) {
  TScriptedPrompts prompts;
  auto form = ManagerWith({"A", "B"});
  // The page is turned and the list emptied beforehand, so the checks hold only if showing the
  // window puts both right.
  form->PageControl1->setCurrentIndex(1);
  form->ListBoxModel->clear();
  form->show();
  EXPECT_EQ(form->PageControl1->currentIndex(), 0);
  EXPECT_EQ(form->ListBoxModel->count(), 2);
  form->close();
}

TEST(MaterialManager, WindowsThatFreeOnCloseTakeTheirModelAlong) {
  TScriptedPrompts prompts;
  // A QPointer becomes null when its window is destroyed, so the test can watch for the deletion
  // without touching a freed window.
  std::vector<QPointer<TFMaterialManager>> windows;
  for (int i = 0; i < 3; ++i) {
    TFMaterialManager* form = ShowStandAloneMaterialManager();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Model()->MaterialList().empty());
    form->SpeedButtonCreateClick();  // a prepared material must go with the window too
    windows.emplace_back(form);
  }
  // Windows open at the same time must not share a model or a translator, since each of them takes
  // its own along when it closes.
  EXPECT_NE(windows[0]->Model(), windows[1]->Model());
  EXPECT_NE(windows[0]->Translator(), windows[2]->Translator());
  for (auto& window : windows) window->close();
  // A window may be freed some time after close has returned, so the test waits until all the
  // pointers are null.
  WaitUntil([&] {
    for (auto& window : windows)
      if (window) return false;
    return true;
  });
  for (auto& window : windows) EXPECT_TRUE(window.isNull());
}

// A problem that records the calls it gets.
class TFakeProblem : public TProblemMaterials {
 public:
  // A real material model stands behind the recorded calls, so adding, refusing a taken name and
  // clearing give real results, not invented ones.
  TMaterialModel Model;
  std::vector<std::string> Log;
  TFakeProblem() { Model.Create(nullptr); }
  ~TFakeProblem() override {
    // The model holds the materials it accepted; they are destroyed here along with it.
    std::string error;
    Model.DestroyAllObjects(error);
  }
  TMaterials GetMaterials() override { return Model.MaterialList(); }
  bool AddMaterial(TBaseMaterial* m) override {
    std::string error;
    const bool added = Model.AddMaterial(m, error);
    // The log gets a line in either case: the name of the new material, or the model's reason for
    // refusing it.
    Log.push_back(added ? "Material created : " + m->Name() : error);
    return added;
  }
  bool SaveMaterialModel() override { return Record("save"); }
  bool ClearMaterialModel() override {
    std::string error;
    Model.DestroyAllObjects(error);
    return Record("Material model cleared.");
  }
  bool DeleteMaterial(const TBaseMaterial* material) override {
    // The name is copied first, because the material no longer exists after a successful delete.
    // When the delete fails, the && leaves the log without a line.
    const std::string name = material->Name();
    std::string error;
    return Model.DeleteMaterial(material, error) && Record("delete " + name);
  }
  bool GetMaterialModelDescription(std::string& n, std::string& d) override {
    n = Model.Name();
    d = Model.Description();
    return true;
  }
  bool SetMaterialModelDescription(const std::string&, const std::string&) override { return true; }
  bool SaveMaterialModelAs(const std::string& f) override { return Record("save as " + f); }
  void MaterialEdited() override { Record("edited"); }
  bool LoadMaterialModelFrom(const std::string& f, const TMaterialReplacementQuestion&) override {
    return Record("load " + f);
  }

 private:
  // Gives True every time, so an operation can write its line and report success in one
  // expression.
  bool Record(const std::string& line) {
    Log.push_back(line);
    return true;
  }
};

// Makes a problem the current one for the length of a test and puts the former source back at the
// end, also when a failed assertion leaves the test early.
class TScopedProblem {
 public:
  explicit TScopedProblem(TProblemMaterials* problem)
      : fPrevious(SetCurrentProblemMaterials([problem] { return problem; })) {}
  ~TScopedProblem() { SetCurrentProblemMaterials(fPrevious); }

 private:
  // The source that was installed before, possibly an empty one; it goes back as it was.
  TCurrentProblemMaterials fPrevious;
};

TEST(ProblemMaterialManager, WithoutAProblemEveryButtonButPlusSaysSo) {
  // The source is installed but gives nullptr, which the window must treat as having no problem.
  TScopedProblem none(nullptr);
  TScriptedPrompts prompts;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  EXPECT_EQ(form->windowTitle(), "Veltra Material Model Manager");
  form->RefreshMaterials();
  EXPECT_EQ(form->ListBoxModel->count(), 0);
  using TPress = void (TFMaterialModelManager::*)();
  // The handlers listed must all stop at the check for a problem. That includes those that would
  // open a file dialog or an inspector, which is why the records are counted as well as the boxes.
  for (TPress press : {&TFMaterialModelManager::ButtonEditClick, &TFMaterialModelManager::ButtonDeleteClick,
                       &TFMaterialModelManager::ButtonClearClick, &TFMaterialModelManager::ButtonDescriptionClick,
                       &TFMaterialModelManager::Button1Click, &TFMaterialModelManager::ButtonSaveAsClick,
                       &TFMaterialModelManager::ButtonReadFromClick, &TFMaterialModelManager::ButtonAddClick}) {
    prompts.Clear();
    (form.get()->*press)();
    EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("No problem exists.")});
    EXPECT_EQ(prompts.Records().size(), 1u) << "no dialog after the refusal";
  }
  prompts.Clear();
  // Plus works without a problem, because the prepared material belongs to the window until it is
  // added.
  form->SpeedButtonCreateClick();
  EXPECT_NE(form->Created(), nullptr);
  EXPECT_TRUE(prompts.Records().empty());
}

TEST(ProblemMaterialManager, ChangesGoToTheProblemWhichLogsThem) {
  // The problem and its source are declared before the window, so the window is destroyed first
  // and can still reach the problem while it closes.
  TFakeProblem problem;
  TScopedProblem current(&problem);
  TScriptedPrompts prompts;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  form->SpeedButtonCreateClick();
  form->Created()->SetName("Water");
  form->ButtonAddClick();
  EXPECT_EQ(ListEntries(*form->ListBoxModel),
            std::vector<std::string>{"Water : " + ClassNameToCaption(problem.Model.MaterialList()[0]->ClassName())});
  // The answer is ready before the click: the problem now holds Water, so Clear asks and only Yes
  // lets it go on.
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  form->ButtonClearClick();
  EXPECT_EQ(form->ListBoxModel->count(), 0);
  EXPECT_EQ(problem.Log, (std::vector<std::string>{"Material created : Water", "Material model cleared."}));
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Text, "Material added.");
  // The fake problem does not override SolidsUsingMaterials and so names no solids; the sentence
  // about them is missing between the two others.
  EXPECT_EQ(records[1].Text, "Clearing removes every material of the problem.\rClear the material model?")
      << "a problem whose solids use none of its materials";
}

// An Edit changes a material of the problem in place: the problem is told, so that closing asks
// and the save writes it; an Edit that changed nothing tells nothing.
TEST(ProblemMaterialManager, AnEditThatChangedAMaterialIsToldToTheProblem) {
  TFakeProblem problem;
  TScopedProblem current(&problem);
  TScriptedPrompts prompts;
  auto* steel = NewObject<TIsotropicSolid>();
  steel->SetName("Steel");
  // On success the problem takes the material, and the test goes on using its pointer to check the
  // density at the end.
  ASSERT_TRUE(problem.AddMaterial(steel));
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  form->RefreshMaterials();
  form->ListBoxModel->setCurrentRow(0);
  // The empty text stands for an inspector that is opened and closed without typing; "2.5" is a
  // real change of the density.
  for (const char* typed : {"", "2.5"}) {
    SCOPED_TRACE(typed);
    // Removes what the setup or the run before has logged, so the comparison covers this Edit
    // alone.
    problem.Log.clear();
    TModalScript modal;
    modal.Next([typed](TModalRun& run) {
      auto& inspector = dynamic_cast<TFInspector&>(run.Form());
      QTableWidget* grid = inspector.FrameInspector->ValueListEditor1;
      for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == "Density" && *typed) inspector.FrameInspector->ApplyValue(row, typed);
      run.Form().close();
    });
    form->ButtonEditClick();
    EXPECT_EQ(modal.Runs(), 1);
    // Exactly one "edited" after the change and no line at all after the run without one.
    EXPECT_EQ(problem.Log, *typed ? std::vector<std::string>{"edited"} : std::vector<std::string>{});
  }
  EXPECT_EQ(steel->Density(), 2.5);
}

}  // namespace
}  // namespace veltra::testing

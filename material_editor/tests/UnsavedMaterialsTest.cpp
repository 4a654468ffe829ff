// The stand-alone material manager never drops changed materials on a close without asking.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "MaterialManagerTestSupport.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so that two results compare byte for byte without newline translation. A
// file that cannot be opened gives an empty string.
std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The materials of a model file as the program reads it back, name and density.
std::vector<std::pair<std::string, double>> MaterialsIn(const std::string& file) {
  TBaseModel* model = nullptr;
  std::string error;
  std::vector<std::pair<std::string, double>> found;
  if (!TBaseModel::LoadModel(TMaterialModel::StaticClass(), file, model, error, false)) return found;
  // The cast holds because the load was asked for TMaterialModel's class. Names and densities are
  // copied out here, as the materials do not outlive the model destroyed below.
  for (TBaseMaterial* m : static_cast<TMaterialModel*>(model)->MaterialList()) found.emplace_back(m->Name(), m->Density());
  TBaseModel::DestroyModel(model, error);
  Free(model);
  return found;
}

using TMaterialsRead = std::vector<std::pair<std::string, double>>;
const TMaterialsRead AsWritten{{"Steel", 7.8}, {"Copper", 8.9}};

// The user's change through the window's own buttons.
struct TChange {
  const char* Label;
  // Makes one change on the shown window. The modal script is passed for the edit, whose inspector
  // runs modally; the other changes leave it alone. After lists what the model must hold then, and
  // what the file must hold once the change is saved.
  std::function<void(TFMaterialManager& form, TModalScript& modal)> Make;
  TMaterialsRead After;
};

const std::vector<TChange>& Changes() {
  static const std::vector<TChange> changes = {
      {"add",
       [](TFMaterialManager& form, TModalScript&) {
         form.ComboBoxType->setCurrentText("Isotropic Solid");
         form.SpeedButtonCreateClick();
         form.Created()->SetName("Lead");
         // The reference cast throws std::bad_cast if the created object is no TMassMaterial, so a
         // wrong type in the combo box cannot pass unnoticed.
         dynamic_cast<TMassMaterial&>(*form.Created()).SetDensity(11.35);
         form.ButtonAddClick();
       },
       {{"Steel", 7.8}, {"Copper", 8.9}, {"Lead", 11.35}}},
      {"edit",
       [](TFMaterialManager& form, TModalScript& modal) {
         form.ListBoxModel->setCurrentRow(1);
         // Queued before the click, because ButtonEditClick runs the inspector modally and the
         // test gets no other chance to act in it. The step finds the "Density" row by its label
         // in column 0, applies 2.5 and closes the inspector. Row 1 of the list is Copper, so 8.9
         // becomes 2.5 and Steel keeps 7.8.
         modal.Next([](TModalRun& run) {
           auto& inspector = dynamic_cast<TFInspector&>(run.Form());
           QTableWidget* grid = inspector.FrameInspector->ValueListEditor1;
           for (int row = 0; row < grid->rowCount(); ++row)
             if (grid->item(row, 0)->text() == "Density") inspector.FrameInspector->ApplyValue(row, "2.5");
           run.Form().close();
         });
         form.ButtonEditClick();
       },
       {{"Steel", 7.8}, {"Copper", 2.5}}},
      {"delete",
       [](TFMaterialManager& form, TModalScript&) {
         form.ListBoxModel->setCurrentRow(0);
         form.ButtonDeleteClick();
       },
       {{"Copper", 8.9}}},
      {"clear", [](TFMaterialManager& form, TModalScript&) { form.ButtonClearClick(); }, {}},
      // A change that reaches the model through no button of the window counts the same.
      {"a density set behind every button",
       [](TFMaterialManager& form, TModalScript&) {
         // No button handler runs here, so the question on close cannot rest on a flag that the
         // buttons set.
         dynamic_cast<TMassMaterial&>(*form.Model()->GetMaterials("Steel")).SetDensity(7.9);
       },
       {{"Steel", 7.9}, {"Copper", 8.9}}},
  };
  return changes;
}

// Substel's window holding the sample file "Metals.mmdl", shown.
struct TManagerOnFile {
  // The members are initialised in the order they are declared, and each needs the one before: the
  // folder, the file written into it, the file's bytes before the window touches them, then the
  // form. Destruction runs in reverse, so the form goes before its folder.
  TScopedCurrentDirectory Here;
  std::string File = WriteMaterialModelFile(Here.Path());
  std::string Before = Bytes(File);
  TFormPtr<TFMaterialManager> Form{CreateForm<TFMaterialManager>(TFormOwner::None())};

  TManagerOnFile() {
    // A constructor cannot use the ASSERT macros, which return from the function, so a sample that
    // does not read stops the test with an exception.
    if (!Form->ReadMaterialsFrom(File)) throw std::runtime_error("the sample did not read");
    Form->show();
  }
};

// Keeps the prompts with the question icon, so that information boxes and file dialogs do not
// count as questions.
std::vector<TPromptRecord> Questions(const TScriptedPrompts& prompts) {
  std::vector<TPromptRecord> questions;
  for (const TPromptRecord& r : prompts.Records())
    if (r.Icon == TPromptIcon::piQuestion) questions.push_back(r);
  return questions;
}

// Five changes with three answers give fifteen runs, each on a fixture of its own, so no run sees
// a file or model that another one changed.
TEST(UnsavedMaterials, EveryChangeIsAskedAboutOnCloseAndEachAnswerDoesWhatItSays) {
  for (const TChange& change : Changes()) {
    for (TPromptAnswer answer : {TPromptAnswer::paYes, TPromptAnswer::paNo, TPromptAnswer::paCancel}) {
      SCOPED_TRACE(std::string(change.Label) + " answered " + std::to_string(static_cast<int>(answer)));
      TManagerOnFile fixture;
      TFMaterialManager& form = *fixture.Form;
      TScriptedPrompts prompts;
      TModalScript modal;
      change.Make(form, modal);
      ASSERT_TRUE(modal.Failures().empty());
      ASSERT_TRUE(Questions(prompts).empty()) << "the change itself asks nothing";
      // Taken after the change and before the close, so a difference found later comes from the
      // save alone.
      const std::set<fs::path> entries = Entries(fixture.Here.Path());

      // The answer has to wait in the script before close(), which asks its question during the
      // call.
      prompts.Answer(TScriptedAnswer::Press(answer));
      form.close();
      const auto questions = Questions(prompts);
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0].Text, "Save changes to material model \"Metals\"?");
      EXPECT_TRUE(questions[0].Answered);

      switch (answer) {
        case TPromptAnswer::paYes:
          EXPECT_FALSE(form.isVisible());
          // The file is loaded afresh instead of looking at the window's model, so this shows what
          // was really written: for the edit, Steel 7.8 and Copper 2.5.
          EXPECT_EQ(MaterialsIn(fixture.File), change.After);
          EXPECT_EQ(Entries(fixture.Here.Path()), entries) << "the save leaves nothing beside the model file";
          break;
        case TPromptAnswer::paNo:
          EXPECT_FALSE(form.isVisible());
          // Bytes are compared, not materials, so a rewrite that changed only the layout of the
          // file would show as well.
          EXPECT_EQ(Bytes(fixture.File), fixture.Before);
          break;
        // Only paCancel of the three answers gets here.
        default:
          // The window stays with the change; the next close asks again.
          EXPECT_TRUE(form.isVisible());
          EXPECT_EQ(Bytes(fixture.File), fixture.Before);
          EXPECT_EQ(form.Model()->MaterialList().size(), change.After.size());
          // Drops the record of the first close, so that the count below is of the second one
          // alone.
          prompts.Clear();
          prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
          form.close();
          EXPECT_EQ(Questions(prompts).size(), 1u);
          EXPECT_FALSE(form.isVisible());
          break;
      }
    }
  }
}

// Read Model From replaces the window's model: with changes it asks first, as a close does. Yes
// saves them into the window's file and reads, No reads without saving, Cancel keeps the changed
// model and reads nothing; either read leaves nothing unsaved.
TEST(UnsavedMaterials, ReadModelFromAsksAboutChangesFirstAndEachAnswerDoesWhatItSays) {
  for (TPromptAnswer answer : {TPromptAnswer::paYes, TPromptAnswer::paNo, TPromptAnswer::paCancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    TManagerOnFile fixture;
    TFMaterialManager& form = *fixture.Form;
    // Its single material, Lead, is not in the fixture's file, so the list tells at once which of
    // the two models the window holds.
    const std::string others = WriteMaterialModelFile(fixture.Here.Path(), "Others", {{"Lead", 11.35}});
    TScriptedPrompts prompts;
    form.ListBoxModel->setCurrentRow(0);
    form.ButtonDeleteClick();
    // The file is chosen first and the question about the changes follows, so the answers are
    // queued in that order.
    prompts.Answer(TScriptedAnswer::Enter(others)).Answer(TScriptedAnswer::Press(answer));
    form.ButtonReadFromClick();
    const auto questions = Questions(prompts);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].Text, "Save changes to material model \"Metals\"?");
    EXPECT_TRUE(questions[0].Answered);

    const bool read = answer != TPromptAnswer::paCancel;
    EXPECT_EQ(ListEntries(*form.ListBoxModel),
              read ? std::vector<std::string>{"Lead : Isotropic Solid"} : std::vector<std::string>{"Copper : Isotropic Solid"});
    // After Cancel the window is still changed and still belongs to "Metals"; after Yes or No it
    // holds "Others" unchanged.
    EXPECT_EQ(form.Changed(), !read);
    EXPECT_EQ(form.FileName(), read ? others : fixture.File);
    // Yes saves into the file the window held before the read, not into the one chosen. Steel was
    // deleted, so Copper 8.9 alone is left there.
    if (answer == TPromptAnswer::paYes)
      EXPECT_EQ(MaterialsIn(fixture.File), (TMaterialsRead{{"Copper", 8.9}}));
    else
      EXPECT_EQ(Bytes(fixture.File), fixture.Before);

    // What stays unsaved is asked about on the close; what was read or saved is not.
    prompts.Clear();
    // Used only after Cancel, where the change is still unsaved. After a read the close asks
    // nothing and this answer stays unused.
    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
    form.close();
    EXPECT_EQ(Questions(prompts).size(), read ? 0u : 1u);
  }
}

TEST(UnsavedMaterials, ReadModelFromAnUnchangedWindowAsksNothing) {
  TManagerOnFile fixture;
  const std::string others = WriteMaterialModelFile(fixture.Here.Path(), "Others", {{"Lead", 11.35}});
  TScriptedPrompts prompts;
  // One answer, for the file dialog; none is queued for a question, as none may come.
  prompts.Answer(TScriptedAnswer::Enter(others));
  fixture.Form->ButtonReadFromClick();
  EXPECT_TRUE(Questions(prompts).empty());
  EXPECT_EQ(ListEntries(*fixture.Form->ListBoxModel), std::vector<std::string>{"Lead : Isotropic Solid"});
}

TEST(UnsavedMaterials, ACloseWithoutChangesOrAfterASaveAsksNothing) {
  {
    TManagerOnFile fixture;
    TScriptedPrompts prompts;
    // Selecting a material and showing its information is no change. Records() is checked below
    // instead of Questions(), so a box of another kind would fail this part too.
    fixture.Form->ListBoxModel->setCurrentRow(1);
    fixture.Form->ListBoxModelClick();
    fixture.Form->close();
    EXPECT_FALSE(fixture.Form->isVisible());
    EXPECT_TRUE(prompts.Records().empty());
  }
  {
    // Saved under another name: the window now holds that file, and nothing is left unsaved.
    TManagerOnFile fixture;
    TScriptedPrompts prompts;
    fixture.Form->ListBoxModel->setCurrentRow(0);
    fixture.Form->ButtonDeleteClick();
    const std::string copy = (fixture.Here.Path() / "Copy.mmdl").string();
    // The file dialog of the save is itself recorded as a prompt, which is why this part checks
    // Questions() and not that the records are empty.
    prompts.Answer(TScriptedAnswer::Enter(copy));
    fixture.Form->ButtonSaveAsClick();
    fixture.Form->close();
    EXPECT_FALSE(fixture.Form->isVisible());
    EXPECT_TRUE(Questions(prompts).empty());
    EXPECT_EQ(MaterialsIn(copy), (TMaterialsRead{{"Copper", 8.9}}));
    // Saving under another name leaves the first file as it was, with Steel still in it.
    EXPECT_EQ(Bytes(fixture.File), fixture.Before);
  }
}

TEST(UnsavedMaterials, AModelWithoutAFileAsksForOneAndAFailedSaveKeepsTheWindow) {
  TScopedCurrentDirectory here;
  TFormPtr<TFMaterialManager> form(CreateForm<TFMaterialManager>(TFormOwner::None()));
  form->show();
  TScriptedPrompts prompts;
  form->SpeedButtonCreateClick();
  form->Created()->SetName("Lead");
  form->ButtonAddClick();

  struct TCase {
    const char* Label;
    TScriptedAnswer FileChoice;
    bool Closed;
    // The exact sequence of prompts. When the save fails, a third one, a message box, follows the
    // file dialog.
    std::vector<TPromptKind> Asked;
  };
  // Nothing creates the folder "none", so a save into it has to fail.
  const std::string missingFolder = (here.Path() / "none" / "Lead.mmdl").string();
  const std::string chosen = (here.Path() / "Lead.mmdl").string();
  // All cases share one form and run in this order. The first two leave the window open with its
  // material unsaved, which the next case needs; "saved" closes it and so must come last.
  const std::vector<TCase> cases = {
      {"file dialog cancelled", TScriptedAnswer::Cancel(), false,
       {TPromptKind::pkMessageBox, TPromptKind::pkSaveFile}},
      {"save fails", TScriptedAnswer::Enter(missingFolder), false,
       {TPromptKind::pkMessageBox, TPromptKind::pkSaveFile, TPromptKind::pkMessageBox}},
      {"saved", TScriptedAnswer::Enter(chosen), true, {TPromptKind::pkMessageBox, TPromptKind::pkSaveFile}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    prompts.Clear();
    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes)).Answer(c.FileChoice);
    form->close();
    std::vector<TPromptKind> asked;
    for (const TPromptRecord& r : prompts.Records()) asked.push_back(r.Kind);
    EXPECT_EQ(asked, c.Asked);
    EXPECT_EQ(prompts.Records()[0].Text, "Save changes to material model \"MaterialModel\"?");
    EXPECT_EQ(form->isVisible(), !c.Closed);
    // Holds in all three cases: neither a cancelled dialog nor a failed save takes the material
    // out of the model.
    EXPECT_EQ(form->Model()->MaterialList().size(), 1u);
  }
  // The failed save must not have made the missing folder on its way.
  EXPECT_FALSE(fs::exists(here.Path() / "none"));
  const TMaterialsRead saved = MaterialsIn(chosen);
  // Guards the access to saved[0]. Only the name is compared, since this test never sets a density
  // for Lead.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].first, "Lead");
}

}  // namespace
}  // namespace veltra::testing

/*
 * Collects the name, folder, analysis and description of a new problem and has the problem manager
 * make it. The check given to the apply frame looks at the name, then the folder, then at files
 * already there, and throws at the first refusal together with the edit it concerns. The apply
 * step reads the fields again and calls NewProblem. Refusals travel as text, and an empty string
 * means that nothing stands in the way.
 */
#include "UnitFNewProblem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "BVP.Manager.h"
#include "BVP.Problem.h"
#include "BVP.WorkingDirectory.h"
#include "Projects.Manager.h"
#include "TextBlockFiles.h"
#include "UnitFMessage.h"
#include "UnitFrameApply.h"
#include "Veltra.Prompts.h"

namespace veltra {

void ShowAnalysisNotRealized(const std::string& analysis) {
  ShowMessageWindow("Analysis", "Analysis \"" + analysis + "\"\ris not realized in this version.", false);
}

// Asks the manager which file the name would get in the folder. No manager or an empty file name
// gives no refusal, and a problem file found there is refused before the model files are looked
// at.
std::string ExistingProblemRefusal(const std::string& name, const std::string& directory) {
  TProblemManager* manager = ProblemManager();
  const std::string file = manager ? manager->ProblemFileName(name, directory) : std::string();
  if (file.empty()) return {};
  if (FileExists(file))
    return "A problem named \"" + name + "\" is in that folder already: \"" + file + "\".\r" +
           "New Problem makes a new problem: give another name or folder, or open that one with \"Open problem\".";
  // Model files without their problem file would be taken into the new problem as its own.
  std::string models;
  // Each model file goes on a line of its own after a carriage return, so an empty string here
  // also means that none was found.
  for (const std::string& model : manager->ExistingProblemFiles(name, directory)) models += "\r" + model;
  if (models.empty()) return {};
  return "A problem named \"" + name + "\" has model files in that folder already:" + models + "\r" +
         "New Problem makes a new problem: give another name or folder.";
}

TFNewProblem::TFNewProblem(TFormOwner owner) : TFVeltra(owner) {
  setObjectName("FNewProblem");
  setWindowTitle("New Problem");
  resize(484, 294);
  setMinimumSize(450, 294);
  setMaximumHeight(302);

  // FrameApply1 gets its value in this call, so the check and apply handlers below can be assigned
  // only after it.
  QWidget* client = LayOutEditorForm(this, FrameApply1);
  auto* grid = new QGridLayout(client);
  auto label = [client](const char* caption, const char* name) {
    auto* l = new QLabel(caption, client);
    l->setObjectName(name);
    return l;
  };
  LabeledEditNameLabel = label("Problem Name (without spaces) =", "LabeledEditNameLabel");
  LabeledEditName = new QLineEdit(client);
  LabeledEditName->setObjectName("LabeledEditName");
  LabeledEditNameLabel->setBuddy(LabeledEditName);
  LabeledEditDirectoryLabel = label("Working Directory = ", "LabeledEditDirectoryLabel");
  LabeledEditDirectory = new QLineEdit(client);
  LabeledEditDirectory->setObjectName("LabeledEditDirectory");
  LabeledEditDirectoryLabel->setBuddy(LabeledEditDirectory);
  ButtonBrowse = CreatePlainButton("Browse", "ButtonBrowse", client);
  LabelAnalysis = label("Analysis = ", "LabelAnalysis");
  ComboBoxAnalysis = new QComboBox(client);
  ComboBoxAnalysis->setObjectName("ComboBoxAnalysis");
  LabelDescription = label("Description = ", "LabelDescription");
  RichEditDescription = new QPlainTextEdit(client);
  RichEditDescription->setObjectName("RichEditDescription");
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  courier.setBold(true);
  RichEditDescription->setFont(courier);

  grid->addWidget(LabeledEditNameLabel, 0, 0);
  grid->addWidget(LabeledEditName, 0, 1, 1, 2);
  grid->addWidget(LabeledEditDirectoryLabel, 1, 0);
  grid->addWidget(LabeledEditDirectory, 1, 1);
  grid->addWidget(ButtonBrowse, 1, 2);
  grid->addWidget(LabelAnalysis, 2, 0);
  grid->addWidget(ComboBoxAnalysis, 2, 1, 1, 2);
  grid->addWidget(LabelDescription, 3, 0, 1, 3);
  grid->addWidget(RichEditDescription, 4, 0, 1, 3);
  // The description in row 4 takes the spare height, and the edits in column 1 take the spare
  // width.
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(1, 1);

  connect(ButtonBrowse, &QPushButton::clicked, this, Guarded([this] { ButtonBrowseClick(); }));
  // The name is the name of the problem's files and the folder is where they go: a name that is
  // no file name, or a folder that cannot hold files, keeps the dialog open.
  FrameApply1->AssignCheck([this](QWidget*) {
    TProblemManager* manager = ProblemManager();
    const std::string name = LabeledEditName->text().toStdString();
    // With a manager the name is judged together with the folder; without one only the name itself
    // is checked.
    if (const std::string refusal = manager ? manager->NameRefusal(name, LabeledEditDirectory->text().toStdString())
                                            : ProblemNameRefusal(name);
        !refusal.empty())
      throw ERefusedField(LabeledEditName, refusal);
    // The folder is checked before the search for existing files, so that search runs only for a
    // name and folder that have both passed.
    if (const std::string refusal = WorkingDirectoryRefusal(LabeledEditDirectory->text().toStdString());
        !refusal.empty())
      throw ERefusedField(LabeledEditDirectory, refusal);
    // A problem already there would be opened in place of a new one, and the description typed lost.
    if (const std::string refusal = ExistingProblemRefusal(LabeledEditName->text().toStdString(),
                                                           LabeledEditDirectory->text().toStdString());
        !refusal.empty())
      throw ERefusedField(LabeledEditName, refusal);
  });
  FrameApply1->AssignApply([this](QWidget*) { FrameApply1ButtonApplyClick(); });
}

void TFNewProblem::FormCreate() {
  TFVeltra::FormCreate();
  LabeledEditName->setText("Problem");
  // The starting folder is Problems under the executable's directory; only the text is set here,
  // no folder is made.
  LabeledEditDirectory->setText(
      QString::fromStdString((std::filesystem::path(ApplicationManager().ExeDirectory()) / "Problems").string()));
  ComboBoxAnalysis->clear();
  if (TProblemManager* manager = ProblemManager())
    for (const std::string& name : manager->GetAnalysisNames()) ComboBoxAnalysis->addItem(QString::fromStdString(name));
  // The index -1 leaves nothing chosen when there is no manager or it lists no analysis.
  ComboBoxAnalysis->setCurrentIndex(ComboBoxAnalysis->count() > 0 ? 0 : -1);
  // Only the two single-line edits pass their keys to the apply frame's default handler; the
  // description keeps its own key handling.
  for (QLineEdit* edit : {LabeledEditName, LabeledEditDirectory})
    AttachKeyPressHandler(edit, [this](QObject* sender, std::uint16_t& key) {
      FrameApply1->DefaultKeyPressHandler(sender, key);
    });
}

void TFNewProblem::showEvent(QShowEvent* event) {
  // Reset ahead of the base handler, so whatever that handler runs already sees the dialog as not
  // applied.
  FrameApply1->SetYes(false);
  TFVeltra::showEvent(event);
}

void TFNewProblem::ButtonBrowseClick() {
  std::string folder = LabeledEditDirectory->text().toStdString();
  // The folder variable carries the current text in and the chosen path out. The edit is written
  // only on a true result, so a cancelled choice keeps what was typed.
  if (Prompts().SelectFolder("Select working directory", folder))
    LabeledEditDirectory->setText(QString::fromStdString(folder));
}

void TFNewProblem::FrameApply1ButtonApplyClick() {
  const std::string name = LabeledEditName->text().toStdString();
  const std::string analysis = ComboBoxAnalysis->currentText().toStdString();
  const std::string directory = LabeledEditDirectory->text().toStdString();
  // The system keeps a description's lines joined by a lone carriage return.
  const std::string description = RichEditDescription->toPlainText().replace('\n', '\r').toStdString();
  TProblemManager* manager = ProblemManager();
  if (!manager) return;
  // An analysis can be in the list without being realized; it is then only reported, and
  // NewProblem is not called.
  if (!manager->AnalysisRealized(analysis)) {
    ShowAnalysisNotRealized(analysis);
    return;
  }
  // A problem file of that name that does not read is told as File > Open tells it.
  if (!manager->NewProblem(analysis, name, directory, description) && !manager->OpenRefusal().empty())
    Prompts().ShowError(manager->OpenRefusal() + "\r" + "The information log says what could not be read.");
}

}  // namespace veltra

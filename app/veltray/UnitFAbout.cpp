/*
 * Lays out the About window and fills it in three stages. The constructor only creates the
 * controls, FormCreate asks the virtual text operations for their contents, and each show looks
 * for the picture again. The texts cannot be fetched in the constructor, because virtual calls
 * made there would not reach a derived window. Closing empties the picture but leaves the labels
 * filled.
 */
#include "UnitFAbout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "Projects.Manager.h"
#include "SystemX.h"
#include "UnitFTextEditor.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {

// The parent widget owns the label, so nobody deletes it by hand. Word wrap lets long texts fit
// the window's fixed width.
QLabel* MakeLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// Lines of the texts are joined by a lone CR; a label breaks lines at LF.
QString LabelText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace('\r', '\n');
  return result;
}

}  // namespace

TFormAbout::TFormAbout(TFormOwner owner) : TFVeltra(owner) {
  setObjectName("FormAbout");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The size is fixed, so texts that a derived window returns have to fit into it.
  setFixedSize(855, 452);

  ImageVeltra = new QLabel(this);
  ImageVeltra->setObjectName("ImageVeltra");
  ImageVeltra->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelProgram = MakeLabel("LabelProgram", this);
  LabelVersion = MakeLabel("LabelVersion", this);
  LabelSystem = MakeLabel("LabelSystem", this);
  LabelCopyright = MakeLabel("LabelCopyright", this);
  LabelInfo = MakeLabel("LabelInfo", this);
  LabelNote = MakeLabel("LabelNote", this);
  ButtonWarranty = CreatePlainButton("ABOUT WARRANTY", "ButtonWarranty", this);

  auto* texts = new QVBoxLayout();
  for (QLabel* label : {LabelProgram, LabelVersion, LabelSystem, LabelCopyright, LabelInfo, LabelNote})
    texts->addWidget(label);
  // Takes up the spare height below the labels, which keeps them together at the top.
  texts->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(ImageVeltra, 0, 0);
  layout->addLayout(texts, 0, 1);
  layout->setColumnStretch(1, 1);
  // The button lies in the second row and spans both the picture and the text column.
  layout->addWidget(ButtonWarranty, 1, 0, 1, 2);
  connect(ButtonWarranty, &QPushButton::clicked, this, Guarded([this] { ButtonWarrantyClick(); }));
}

void TFormAbout::FormCreate() {
  setWindowTitle(QString::fromStdString(GetCaption()));
  LabelProgram->setText(LabelText(GetProgramText()));
  LabelVersion->setText(LabelText(GetVersionText()));
  // The prefix is added here, so an override of GetSystemText returns just the value.
  LabelSystem->setText(LabelText("System  : " + GetSystemText()));
  LabelCopyright->setText(LabelText(GetCopyrightText()));
  LabelInfo->setText(LabelText(GetInfoText()));
  LabelNote->setText(LabelText(GetNoteText()));
}

std::string TFormAbout::GetSystemText() { return CurrentSystemTypeName() + " " + CurrentFloatTypeName(); }

std::string TFormAbout::GetWarrantyText() {
  static const char* const lines[] = {
      "THIS PROGRAM IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND,",
      "EITHER EXPRESSED OR IMPLIED, INCLUDING, BUT NOT LIMITED TO,",
      "THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A",
      "PARTICULAR PURPOSE. THE ENTIRE RISK AS TO THE QUALITY AND",
      "PERFORMANCE OF THE PROGRAM IS WITH YOU. SHOULD THE PROGRAM",
      "PROVE DEFECTIVE, YOU ASSUME THE COST OF ALL NECESSARY",
      "SERVICING, REPAIR OR CORRECTION.",
      "",
      "IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE",
      "TO YOU FOR DAMAGES, INCLUDING ANY GENERAL, SPECIAL, INCIDENTAL",
      "OR CONSEQUENTIAL DAMAGES ARISING OUT OF THE USE OR INABILITY",
      "TO USE THE PROGRAM (INCLUDING BUT NOT LIMITED TO LOSS OF DATA",
      "OR DATA BEING RENDERED INACCURATE OR LOSSES SUSTAINED BY YOU",
      "OR THIRD PARTIES OR A FAILURE OF THE PROGRAM TO OPERATE WITH",
      "ANY OTHER PROGRAMS), EVEN IF SUCH HOLDER OR OTHER PARTY HAS",
      "BEEN ADVISED OF THE POSSIBILITY OF SUCH DAMAGES.",
      "",
      "THE RESULTS OF THE MODELLING ARE NOT A SUBSTITUTE FOR",
      "MEASUREMENTS AND ENGINEERING JUDGEMENT."};
  std::string text;
  for (const char* line : lines) {
    // The separator goes before each line but the first, so the text does not end in a CR. The
    // empty entries come out as blank lines, two CRs in a row; the test works because the first
    // line is not empty.
    if (!text.empty()) text += '\r';
    text += line;
  }
  return text;
}

void TFormAbout::showEvent(QShowEvent* event) {
  // The base class handles the event first; the picture is loaded afterwards.
  TFVeltra::showEvent(event);
  FormShow();
}

void TFormAbout::FormShow() {
  const auto file = std::filesystem::path(ApplicationManager().ExeDirectory()) / ImageFileName();
  std::error_code error;
  // The overload with an error code reports trouble as false instead of throwing, so a missing or
  // unreachable file ends here quietly.
  if (!std::filesystem::exists(file, error)) return;
  // A picture that cannot be read leaves the image as it is, without a message.
  QPixmap picture;
  if (picture.load(QString::fromStdString(file.string()))) {
    ImageVeltra->setPixmap(picture);
    // The label takes the picture's own size, so the layout neither cuts nor stretches it and the
    // text column gets the remaining width.
    ImageVeltra->setFixedSize(picture.size());
  }
}

void TFormAbout::FormClose(TCloseAction& action) {
  TFVeltra::FormClose(action);
  // Lets go of the picture while the window is closed; FormShow loads it again at the next show.
  // The label keeps the size it was given.
  ImageVeltra->clear();
}

// GetWarrantyText is virtual, so a derived window can change the disclaimer without touching the
// button.
void TFormAbout::ButtonWarrantyClick() { ShowTextWindow("ABOUT WARRANTY", GetWarrantyText()); }

}  // namespace veltra

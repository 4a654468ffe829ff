/*
 * Builds a one-line name field above a monospaced, unwrapped description box and moves text
 * between these widgets and std::string. The widgets hold the only copy of both texts, so a getter
 * reads what is on screen at that moment. The name passes through as typed, while the two
 * description methods mirror each other in translating line ends.
 */
#include "UnitFrameNameAndDescription.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace veltra {

TFrameNameAndDescription::TFrameNameAndDescription(QWidget* parent) : QFrame(parent) {
  setObjectName("FrameNameAndDescription1");
  setMinimumSize(300, 150);
  resize(400, 150);
  GroupBoxData = new QGroupBox(this);
  GroupBoxData->setObjectName("GroupBoxData");
  LabeledEditNameLabel = new QLabel("Name (without spaces) =", GroupBoxData);
  LabeledEditNameLabel->setObjectName("LabeledEditNameLabel");
  LabeledEditName = new QLineEdit(GroupBoxData);
  LabeledEditName->setObjectName("LabeledEditName");
  LabeledEditNameLabel->setBuddy(LabeledEditName);
  LabelDescription = new QLabel("Description = ", GroupBoxData);
  LabelDescription->setObjectName("LabelDescription");
  RichEditDescription = new QPlainTextEdit(GroupBoxData);
  RichEditDescription->setObjectName("RichEditDescription");
  RichEditDescription->setFont(QFont("Courier New"));
  RichEditDescription->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEditDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(LabeledEditNameLabel);
  nameRow->addWidget(LabeledEditName, 1);
  auto* box = new QVBoxLayout(GroupBoxData);
  box->addLayout(nameRow);
  box->addWidget(LabelDescription);
  box->addWidget(RichEditDescription, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GroupBoxData);
}

std::string TFrameNameAndDescription::Name() const { return LabeledEditName->text().toStdString(); }

void TFrameNameAndDescription::SetName(const std::string& value) {
  LabeledEditName->setText(QString::fromStdString(value));
}

// toPlainText separates lines with \n, so "a" above "b" leaves here as "a\rb"; an empty box gives
// an empty string.
std::string TFrameNameAndDescription::Description() const {
  QString text = RichEditDescription->toPlainText();
  text.replace('\n', '\r');
  return text.toStdString();
}

void TFrameNameAndDescription::SetDescription(const std::string& value) {
  QString text = QString::fromStdString(value);
  // The pair has to go first: with the lone \r replaced before it, "a\r\nb" would become "a\n\nb"
  // and gain a blank line.
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  RichEditDescription->setPlainText(text);
}

void TFrameNameAndDescription::SetDoubleBuffered(bool) { fDoubleBuffered = true; }

}  // namespace veltra

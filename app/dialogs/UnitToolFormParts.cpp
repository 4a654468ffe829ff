/*
 * Assembles tool windows from free functions, so a form needs no common base class to use them.
 * The widgets get Qt parents, which own them; the pointers handed back in a struct or a pair are
 * only for access. The helpers that need a problem ask CurrentProblem at each call and answer 0 or
 * false when there is none.
 */
#include "UnitToolFormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "BVP.Problem.h"
#include "Platform.Forms.h"
#include "UnitFrameCreate.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"

namespace veltra {

void SetCourierToolWindow(QWidget* form) {
  form->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  QFont font("Courier New");
  font.setPixelSize(11);
  font.setBold(true);
  form->setFont(font);
  form->resize(242, 374);
}

// The outer layout is installed on form itself, so form must not have a layout yet: Qt keeps the
// first one and ignores a second.
TClientAndFrame LayOutAboveCreateFrame(QWidget* form) {
  TClientAndFrame parts;
  parts.Area = new QWidget(form);
  parts.Layout = new QVBoxLayout(parts.Area);
  parts.Layout->setContentsMargins(6, 6, 6, 0);
  parts.Frame = new TCreateFrame(form);
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(parts.Area, 1);
  layout->addWidget(parts.Frame);
  return parts;
}

std::pair<QLabel*, QLabel*> AddCountRow(const char* captionName, const char* caption, const char* numberName,
                                        QWidget* parent, QVBoxLayout* layout) {
  auto* text = new QLabel(caption, parent);
  text->setObjectName(captionName);
  auto* number = new QLabel("0", parent);
  number->setObjectName(numberName);
  auto* row = new QHBoxLayout;
  row->addWidget(text);
  row->addWidget(number, 1);
  layout->addLayout(row);
  return {text, number};
}

// Label and result come from one reading, so a caller can act on the number the user sees.
int ShowSelectedGeometryCount(QLabel* label, TGeomBasic basic) {
  TPhysicalProblem* problem = CurrentProblem();
  const int n = problem ? problem->SelectedGeometryBasicNumber(basic) : 0;
  label->setText(QString::number(n));
  return n;
}

// True says only that there was a problem to ask, not that the user selected something.
bool SelectGeometryObjects(TGeomBasic basic) {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return false;
  problem->SelectingGeometryObjects(basic);
  return true;
}

void BindCreateFrameKeys(TCreateFrame* frame, QWidget* edit) {
  // The frame is captured as a bare pointer and must live as long as the edit can receive keys.
  AttachKeyPressHandler(edit, [frame](QObject* sender, std::uint16_t& key) {
    frame->DefaultKeyPressHandler(sender, key);
  });
}

void RunOnNewShow(QShowEvent* event, const std::function<void()>& show) {
  // Restoring a minimised window, for example, gives a spontaneous event; running show then would
  // reset a dialog in use.
  if (event->spontaneous()) return;
  try {
    show();
  } catch (...) {
    ReportCurrentException();
  }
}

}  // namespace veltra

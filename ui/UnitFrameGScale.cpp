/*
 * Builds a fixed-size panel of view controls and passes their presses to the TOGLScreen set with
 * SetScreen. A press handler stores the chosen direction, mode, axes or plane in members, acts
 * through the matching Do method and starts that group's timer; the tick handlers repeat the
 * action from the stored members without looking at the controls again. Each action changes the
 * screen first and then calls Plot. While no screen is set, the handlers do nothing.
 */
#include "UnitFrameGScale.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform.Forms.h"
#include "Veltra.Prompts.h"

namespace veltra {
namespace {

// The tag travels with the button as a dynamic property, from which the constructor reads it back
// when it connects the zoom, rotate and scissor buttons. Without a focus policy a click leaves the
// keyboard focus where it was.
QPushButton* MakeButton(const QString& caption, const QString& name, int tag, QWidget* parent) {
  QPushButton* b = CreatePlainButton(caption, name, parent);
  b->setProperty("Tag", tag);
  b->setMinimumWidth(20);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The timer is returned stopped; the press handlers start it, and only once they know that there
// is a screen.
QTimer* MakeTimer(const QString& name, QObject* parent) {
  auto* t = new QTimer(parent);
  t->setObjectName(name);
  t->setInterval(TFrameGScale::RepeatInterval);
  return t;
}

// A button that acts at the press, repeats with its timer and stops at the release.
void ConnectRepeat(QPushButton* button, QTimer* timer, std::function<void()> press,
                   std::function<void()> tick, QObject* context) {
  QObject::connect(button, &QPushButton::pressed, context, Guarded(std::move(press)));
  // The release stops the timer directly, without a handler of the panel. Stopping a timer that
  // was never started, as after a press without a screen, has no effect.
  QObject::connect(button, &QPushButton::released, timer, &QTimer::stop);
  QObject::connect(timer, &QTimer::timeout, context, GuardedTick(std::move(tick)));
}

}  // namespace

TFrameGScale::TFrameGScale(QWidget* parent) : QFrame(parent) {
  setObjectName("FrameGScale1");
  setFixedSize(150, 508);
  QFont tahoma("Tahoma");
  setFont(tahoma);
  QPalette pal = palette();
  pal.setColor(QPalette::ButtonText, Qt::blue);
  pal.setColor(QPalette::WindowText, Qt::blue);
  setPalette(pal);

  TimerMove = MakeTimer("TimerMove", this);
  TimerZoom = MakeTimer("TimerZoom", this);
  TimerRotate = MakeTimer("TimerRotate", this);
  TimerScissor = MakeTimer("TimerScissor", this);

  // Move/Zoom: a 4-column grid; the up and down buttons span the two middle columns.
  auto* moveGroup = new QGroupBox("Move/Zoom", this);
  moveGroup->setObjectName("GroupBoxMove");
  auto* moveGrid = new QGridLayout(moveGroup);
  moveGrid->setSpacing(2);
  const char* moveCaptions[8] = {"\u2191", "\u2193", "\u2192", "\u2190",
                                 "\u2196", "\u2197", "\u2199", "\u2198"};
  // The tag is the index into moveCaptions, MoveButtons and MoveButtonDirections alike, so the
  // three must keep the same order. Tag 4, for example, is the up-left arrow, stands for mdUp with
  // mdLeft and sits in the top left cell of the grid.
  for (int tag = 0; tag < 8; ++tag)
    MoveButtons[tag] = MakeButton(moveCaptions[tag], QString("ButtonMove%1").arg(tag), tag, moveGroup);
  // Here index and tag differ by one: ZoomButtons[0] carries tag 1. The tag, not the index, is
  // later cast to TZoomMode.
  ZoomButtons[0] = MakeButton("+", "ButtonZoom1", 1, moveGroup);
  ZoomButtons[1] = MakeButton("\u2212", "ButtonZoom2", 2, moveGroup);
  moveGrid->addWidget(MoveButtons[4], 0, 0);
  moveGrid->addWidget(MoveButtons[0], 0, 1, 1, 2);
  moveGrid->addWidget(MoveButtons[5], 0, 3);
  moveGrid->addWidget(MoveButtons[3], 1, 0);
  moveGrid->addWidget(ZoomButtons[1], 1, 1);
  moveGrid->addWidget(ZoomButtons[0], 1, 2);
  moveGrid->addWidget(MoveButtons[2], 1, 3);
  moveGrid->addWidget(MoveButtons[6], 2, 0);
  moveGrid->addWidget(MoveButtons[1], 2, 1, 1, 2);
  moveGrid->addWidget(MoveButtons[7], 2, 3);

  auto* rotateGroup = new QGroupBox("Rotate About Axis", this);
  rotateGroup->setObjectName("GroupBoxRotate");
  auto* rotateLayout = new QGridLayout(rotateGroup);
  rotateLayout->setSpacing(2);
  CheckBoxX = new QCheckBox("X-Axis", rotateGroup);
  CheckBoxX->setObjectName("CheckBoxX");
  CheckBoxY = new QCheckBox("Y-Axis", rotateGroup);
  CheckBoxY->setObjectName("CheckBoxY");
  CheckBoxZ = new QCheckBox("Z-Axis", rotateGroup);
  CheckBoxZ->setObjectName("CheckBoxZ");
  // One axis is chosen from the start, so the rotate buttons have an axis to turn about before the
  // user touches the boxes.
  CheckBoxZ->setChecked(true);
  RotateButtons[0] = MakeButton("\u21bb", "ButtonRotate1", 1, rotateGroup);
  RotateButtons[1] = MakeButton("\u21ba", "ButtonRotate2", 2, rotateGroup);
  rotateLayout->addWidget(CheckBoxX, 0, 0);
  rotateLayout->addWidget(CheckBoxY, 1, 0);
  rotateLayout->addWidget(CheckBoxZ, 2, 0);
  rotateLayout->addWidget(RotateButtons[0], 0, 1, 3, 1);
  rotateLayout->addWidget(RotateButtons[1], 0, 2, 3, 1);

  auto* scissorGroup = new QGroupBox("Scissor Planes", this);
  scissorGroup->setObjectName("GroupBoxScissor");
  auto* scissorLayout = new QVBoxLayout(scissorGroup);
  scissorLayout->setContentsMargins(4, 4, 4, 4);
  auto* planeGroup = new QGroupBox("Plane", scissorGroup);
  planeGroup->setObjectName("RadioGroupPlane");
  auto* planeLayout = new QHBoxLayout(planeGroup);
  planeLayout->setContentsMargins(2, 2, 2, 2);
  planeLayout->setSpacing(2);
  RadioButtonFront = new QRadioButton("Front", planeGroup);
  RadioButtonFront->setObjectName("RadioButtonFront");
  RadioButtonBack = new QRadioButton("Back", planeGroup);
  RadioButtonBack->setObjectName("RadioButtonBack");
  // Radio buttons with the same parent exclude each other, so one of the two is checked from here
  // on and ScissorPress needs to ask only one of them.
  RadioButtonFront->setChecked(true);
  planeLayout->addWidget(RadioButtonFront);
  planeLayout->addWidget(RadioButtonBack);
  ScissorButtons[0] = MakeButton("+", "ButtonScissor0", 0, scissorGroup);
  ScissorButtons[1] = MakeButton("\u2212", "ButtonScissor1", 1, scissorGroup);
  auto* scissorRow = new QHBoxLayout;
  scissorRow->addWidget(ScissorButtons[0]);
  scissorRow->addWidget(ScissorButtons[1]);
  scissorLayout->addWidget(planeGroup);
  scissorLayout->addLayout(scissorRow);

  auto* viewGroup = new QGroupBox("Views", this);
  viewGroup->setObjectName("GroupBoxViews");
  auto* viewGrid = new QGridLayout(viewGroup);
  viewGrid->setSpacing(2);
  const char* viewCaptions[8] = {"Front", "Back", "Top", "Bottom", "Left", "Right", "Iso 1", "Iso 2"};
  for (int tag = 0; tag < 8; ++tag) {
    ViewButtons[tag] = MakeButton(viewCaptions[tag], QString("ButtonView%1").arg(tag), tag, viewGroup);
    // Two views to a row: tag 5, "Right", goes to row 5 / 2 = 2 and column 5 % 2 = 1, beside
    // "Left" with tag 4.
    viewGrid->addWidget(ViewButtons[tag], tag / 2, tag % 2);
    connect(ViewButtons[tag], &QPushButton::clicked, this, Guarded([this, tag] { ViewClick(tag); }));
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(moveGroup);
  layout->addWidget(rotateGroup);
  layout->addWidget(scissorGroup);
  layout->addWidget(viewGroup);
  layout->addStretch(1);

  for (int tag = 0; tag < 8; ++tag)
    ConnectRepeat(MoveButtons[tag], TimerMove, [this, tag] { MovePress(tag); }, [this] { MoveTick(); }, this);
  for (QPushButton* b : ZoomButtons) {
    // The tag is read once, here, and captured by value; the press handler does not look at the
    // button again.
    const int tag = b->property("Tag").toInt();
    ConnectRepeat(b, TimerZoom, [this, tag] { ZoomPress(tag); }, [this] { ZoomTick(); }, this);
  }
  for (QPushButton* b : RotateButtons) {
    const int tag = b->property("Tag").toInt();
    ConnectRepeat(b, TimerRotate, [this, tag] { RotatePress(tag); }, [this] { RotateTick(); }, this);
  }
  for (QPushButton* b : ScissorButtons) {
    const int tag = b->property("Tag").toInt();
    ConnectRepeat(b, TimerScissor, [this, tag] { ScissorPress(tag); }, [this] { ScissorTick(); }, this);
  }
}

// Does not test fScreen, and neither do the other Do methods; the press and tick handlers that
// call them must have done so.
void TFrameGScale::DoMove() {
  fScreen->Move(fMoveDirections);
  fScreen->Plot();
}

void TFrameGScale::DoZoom() {
  fScreen->Zoom(fZoomMode);
  fScreen->Plot();
}

void TFrameGScale::DoRotate() {
  fScreen->Rotate(fRotateDirection, fRotateAxises);
  fScreen->Plot();
}

void TFrameGScale::DoScissor() {
  fScreen->Scissor(fPlane, fScissorType);
  fScreen->Plot();
}

void TFrameGScale::MovePress(int tag) {
  // The tag indexes MoveButtonDirections, so anything outside 0 to 7 is turned away before the
  // array is read and before the timer starts.
  if (!fScreen || tag < 0 || tag >= static_cast<int>(MoveButtonDirections.size())) return;
  fMoveDirections = MoveButtonDirections[tag];
  DoMove();
  TimerMove->start();
}

void TFrameGScale::MoveTick() {
  // Tested again at the tick, because SetScreen may have cleared the screen while the button was
  // held. The timer itself then runs on until the release.
  if (fScreen) DoMove();
}

void TFrameGScale::ZoomPress(int tag) {
  if (!fScreen) return;
  fZoomMode = static_cast<TZoomMode>(tag);
  DoZoom();
  TimerZoom->start();
}

void TFrameGScale::ZoomTick() {
  if (fScreen) DoZoom();
}

void TFrameGScale::RotatePress(int tag) {
  if (!fScreen) return;
  fRotateDirection = static_cast<TRotateDirection>(tag);
  // The set still holds the axes of the previous press and must be emptied first. X, Y and Z are
  // entered as 1, 2 and 3, so X and Z checked give {1, 3}; with no box checked an empty set is
  // passed on.
  fRotateAxises.clear();
  if (CheckBoxX->isChecked()) fRotateAxises.insert(1);
  if (CheckBoxY->isChecked()) fRotateAxises.insert(2);
  if (CheckBoxZ->isChecked()) fRotateAxises.insert(3);
  DoRotate();
  TimerRotate->start();
}

void TFrameGScale::RotateTick() {
  if (fScreen) DoRotate();
}

void TFrameGScale::ScissorPress(int tag) {
  if (!fScreen) return;
  fPlane = RadioButtonBack->isChecked() ? TScissorPlane::spBackPlane : TScissorPlane::spFrontPlane;
  // The scissor tags start at 0, unlike those of zoom and rotate, which start at 1; each is cast
  // as it is, so a tag must equal its enumerator's value.
  fScissorType = static_cast<TScissorType>(tag);
  DoScissor();
  TimerScissor->start();
}

void TFrameGScale::ScissorTick() {
  if (fScreen) DoScissor();
}

void TFrameGScale::ViewClick(int tag) {
  if (!fScreen) return;
  fScreen->Set3DView(static_cast<T3DView>(tag));
  fScreen->Plot();
}

}  // namespace veltra

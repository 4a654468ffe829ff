#pragma once
// The tool panel of every screen window: buttons that move, zoom, rotate and clip the view and
// switch to the standard views. A move, zoom, rotate or scissor button acts once when pressed and
// again on every tick of its 100 ms timer until it is released, so holding a button keeps the
// view moving. The axes and the plane are read at the press only.

#include <QFrame>

#include <array>

#include "Graphix.OGL.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTimer;

namespace veltra {

// The directions of the eight move buttons, by tag.
inline const std::array<TMoveDirections, 8> MoveButtonDirections{{
    {TMoveDirection::mdUp},
    {TMoveDirection::mdDown},
    {TMoveDirection::mdRight},
    {TMoveDirection::mdLeft},
    {TMoveDirection::mdUp, TMoveDirection::mdLeft},
    {TMoveDirection::mdUp, TMoveDirection::mdRight},
    {TMoveDirection::mdDown, TMoveDirection::mdLeft},
    {TMoveDirection::mdDown, TMoveDirection::mdRight},
}};

class TFrameGScale : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameGScale(QWidget* parent = nullptr);

  static constexpr int RepeatInterval = 100;  // ms

  std::array<QPushButton*, 8> MoveButtons;    // by tag
  std::array<QPushButton*, 2> ZoomButtons;    // tags 1 (zoom in), 2 (zoom out)
  std::array<QPushButton*, 2> RotateButtons;  // tags 1 (clockwise), 2 (inverse)
  std::array<QPushButton*, 2> ScissorButtons; // tags 0 (plus), 1 (minus)
  std::array<QPushButton*, 8> ViewButtons;    // tags 0..7, the standard views
  QCheckBox* CheckBoxX;
  QCheckBox* CheckBoxY;
  QCheckBox* CheckBoxZ;
  QRadioButton* RadioButtonFront;
  QRadioButton* RadioButtonBack;
  QTimer* TimerMove;
  QTimer* TimerZoom;
  QTimer* TimerRotate;
  QTimer* TimerScissor;

  TOGLScreen* Screen() const { return fScreen; }
  void SetScreen(TOGLScreen* screen) { fScreen = screen; }

  // The handlers of the buttons and timers, by the design's button tags.
  void MovePress(int tag);
  void MoveTick();
  void ZoomPress(int tag);
  void ZoomTick();
  void RotatePress(int tag);
  void RotateTick();
  void ScissorPress(int tag);
  void ScissorTick();
  void ViewClick(int tag);

 private:
  void DoMove();
  void DoZoom();
  void DoRotate();
  void DoScissor();

  TOGLScreen* fScreen = nullptr;
  TMoveDirections fMoveDirections;
  TRotateDirection fRotateDirection = TRotateDirection::rdNone;
  TRotateAxises fRotateAxises;
  TZoomMode fZoomMode = TZoomMode::zmLess;
  TScissorPlane fPlane = TScissorPlane::spFrontPlane;
  TScissorType fScissorType = TScissorType::stPlus;
};

}  // namespace veltra

#pragma once
// The window every model is drawn in. It owns one OpenGL screen (through the GL host widget) and
// turns mouse, wheel and key input into view operations: pan, rotate, zoom rectangle, wheel zoom,
// scissor-plane moves and picking clicks. What is drawn is the owner's business: it assigns the
// screen's plot procedure and bounding-box method. Around the drawing area: a popup menu (re-plot,
// fit, colours, panel switches, standard views and two speed menus the owner fills with its own
// actions), the scale frame at the right edge (it floats and docks back) and a bottom panel with
// the coordinates under the cursor.
//
// Mouse table (state captured at the press; a modifier is Shift, Alt or Ctrl):
//   left, no modifier      drag pans; a click without motion picks at the click position
//   Ctrl+left              zoom rectangle; fits only when the release differs in X and in Y
//   right, no modifier     drag rotates (vertical motion about X, horizontal about Y); a click
//                          without motion opens the popup menu on release
//   Alt+left / Alt+right   front / back scissor plane (up = plus)
//   wheel                  negative delta zooms in, positive out
//   Esc                    ends a zoom rectangle without fitting; the release does not pick

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

#include "Graphix.OGL.h"
#include "Platform.Forms.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;

namespace veltra {

class TFrameGScale;
class TOGLHostWidget;

using TItemAction = std::function<bool()>;

class TFOGLScreenWindow : public TForm {
  Q_OBJECT
 public:
  explicit TFOGLScreenWindow(TFormOwner owner = TFormOwner::Application());
  ~TFOGLScreenWindow() override;

  static constexpr int SpeedMenuItemCount = 10;
  static constexpr int DockedPanelWidth = 150;
  static constexpr int CollapsedPanelWidth = 5;

  TOGLHostWidget* Host;
  QWidget* ScrollBoxLeft;
  QDockWidget* DockScale;
  TFrameGScale* FrameGScale1;
  QWidget* PanelVec;
  QLabel* LabelBase;
  QLabel* LabelGlobal;
  QLabel* LabelDirection;
  QMenu* PopupMenuScreen;
  QAction* Replot1;
  QAction* Fit1;
  QMenu* Colors1;
  QAction* InvertColors1;
  QAction* SelectScreenColor1;
  QAction* SelectTextColor1;
  QMenu* View1;
  QAction* VectorPanel1;
  QAction* ScalePanel1;
  QMenu* Views1;
  QMenu* SpeedMenu1;
  QMenu* SpeedMenu2;
  std::vector<QAction*> SpeedItems1;  // SM1..SM10
  std::vector<QAction*> SpeedItems2;  // SM21..SM210

  TOGLScreen& Screen();
  // Fits the view to the screen's box and plots; when the screen has not made its first frame
  // yet (the window not shown), once more after that frame, in the window's own size.
  void FitWhenSized();
  int ScreenWindowNumber() const { return fScreenWindowNumber; }
  TCloseAction CloseAction() const { return fCloseAction; }
  void SetCloseAction(TCloseAction value) { fCloseAction = value; }

  void FormCreate() override;

  bool AssignSpeedMenu1(const std::string& caption, const std::vector<std::string>& itemCaptions,
                        const std::vector<TItemAction>& itemActions);
  bool AssignSpeedMenu2(const std::string& caption, const std::vector<std::string>& itemCaptions,
                        const std::vector<TItemAction>& itemActions);
  int ActionCount() const { return static_cast<int>(fActions.size()); }

  // Whether the popup would open by itself at a right release now.
  bool AutoPopup() const { return fAutoPopup; }
  bool ZoomWindowMooving() const { return fZoomWindowMooving; }

  // The scale frame's docking: floating takes this window's caption and the drop position.
  void ScaleFrameDragEnded();

  // The menu handlers, also reached from tests.
  void PopupMenuScreenPopup();
  void View1Click();
  void VectorPanel1Click();
  void ScalePanel1Click();
  void SelectScreenColorClick();
  void SelectTextColorClick();
  void InvertColorsClick();

 protected:
  void FormClose(TCloseAction& action) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct TShift {
    bool Shift = false, Alt = false, Ctrl = false, Left = false, Right = false, Middle = false;
    bool Modifier() const { return Shift || Alt || Ctrl; }
    bool Empty() const { return !Modifier() && !Left && !Right && !Middle; }
  };

  bool AssignSpeedMenu(QMenu* menu, std::vector<QAction*>& items, const std::string& caption,
                       const std::vector<std::string>& itemCaptions,
                       const std::vector<TItemAction>& itemActions);
  void SpeedMenuClick(QAction* item);
  void SetScalePanelShown(bool shown);
  void UpdateRightPanelWidth();

  void MouseDown(TShift shift, int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(int X, int Y);
  void Click();
  void MouseWheel(int delta);
  void EscapeKey();
  void DragStep();
  void RotateStep();
  void ScissorStep(TScissorPlane plane);
  void UpdateVectorPanel();

  TCloseAction fCloseAction = TCloseAction::caHide;
  int fScreenWindowNumber = 0;
  TShift fShift;
  int fXdown = 0, fYdown = 0, fX = 0, fY = 0, fXprev = 0, fYprev = 0, fXup = 0, fYup = 0;
  bool fZoomWindowMooving = false;
  bool fDoClick = false;
  bool fAutoPopup = true;
  bool fFitWhenSized = false;
  // Grows with every assignment; an item's tag indexes it.
  std::vector<TItemAction> fActions;
};

}  // namespace veltra

/*
 * Turns the events its filter takes from the GL host into view operations on the host's screen,
 * and builds the popup menu, scale dock and coordinate panel around it. A press stores button,
 * modifiers and position; each move picks its operation from that stored state, so a modifier
 * pressed or let go in mid-drag changes nothing. On a left release Click must run before MouseUp,
 * which clears the state Click reads. Speed menu items carry an index into one list of actions
 * shared by both menus.
 */
#include "UnitFOGLScreenWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

#include "Conversions.h"
#include "Graphix.OGLHost.h"
#include "UnitFSimpleRGBEditor.h"
#include "UnitFrameGScale.h"
#include "Veltra.Prompts.h"

namespace veltra {
namespace {

// Counts up for each window made and never down, so a number is not used again after its window is
// gone.
int ScreenWindowCounter = 0;

// The index into this table is cast to T3DView, so the order must follow that enumeration;
// ViewNames runs in parallel with it.
const char* const ViewCaptions[8] = {"Front", "Back", "Top", "Bottom", "Left", "Right", "Iso 1", "Iso 2"};
const char* const ViewNames[8] = {"Front1", "Back1", "Top1", "Bottom1", "Left1", "Right1", "Iso11", "Iso21"};

QAction* AddAction(QMenu* menu, const QString& caption, const QString& name) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  return a;
}

// The submenu and its menu action get the same object name, so a lookup by name finds either one,
// depending on the type asked for.
QMenu* AddSubMenu(QMenu* menu, const QString& caption, const QString& name) {
  QMenu* sub = menu->addMenu(caption);
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  return sub;
}

}  // namespace

// Host is made first because the scale frame is handed the address of its screen further down. The
// menus follow the panels, and the connections come once all the senders exist.
TFOGLScreenWindow::TFOGLScreenWindow(TFormOwner owner) : TForm(owner) {
  setObjectName("FOGLScreenWindow");
  setWindowTitle("Screen Window");
  resize(770, 728);
  setMinimumSize(300, 300);

  Host = new TOGLHostWidget(this);
  Host->setObjectName("OGLScreen");
  // Without tracking, moves would arrive only while a button is held: the coordinate panel and
  // DoMoveAction would stand still, and the first step of a drag would start from an outdated
  // previous position.
  Host->setMouseTracking(true);
  Host->setFocusPolicy(Qt::StrongFocus);
  // The popup is opened by the window on the right release; X11 would ask for it at the press.
  Host->setContextMenuPolicy(Qt::CustomContextMenu);
  Host->installEventFilter(this);

  PanelVec = new QWidget(this);
  PanelVec->setObjectName("PanelVec");
  PanelVec->setFixedHeight(50);
  auto* vecGrid = new QGridLayout(PanelVec);
  vecGrid->setContentsMargins(4, 1, 4, 1);
  vecGrid->setVerticalSpacing(0);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  const char* captions[3] = {"Base     =", "Global   =", "Direction="};
  // The addresses of the three label members, so that the loop can fill them along with their
  // captions.
  QLabel** values[3] = {&LabelBase, &LabelGlobal, &LabelDirection};
  const char* valueNames[3] = {"LabelBase", "LabelGlobal", "LabelDirection"};
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(captions[i], PanelVec);
    caption->setObjectName(QString("LabelCaption%1").arg(i + 1));
    caption->setFont(courier);
    *values[i] = new QLabel(PanelVec);
    (*values[i])->setObjectName(valueNames[i]);
    (*values[i])->setFont(courier);
    (*values[i])->setStyleSheet("color: red");
    vecGrid->addWidget(caption, i, 0);
    vecGrid->addWidget(*values[i], i, 1);
  }
  vecGrid->setColumnStretch(1, 1);
  PanelVec->hide();

  ScrollBoxLeft = new QWidget(this);
  ScrollBoxLeft->setObjectName("ScrollBoxLeft");
  DockScale = new QDockWidget(ScrollBoxLeft);
  DockScale->setObjectName("DockScale");
  // Closable is left out, so the dock has no close button of its own and is shown or hidden
  // through the Scale Panel item.
  DockScale->setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
  FrameGScale1 = new TFrameGScale(DockScale);
  FrameGScale1->SetScreen(&Host->Screen());
  DockScale->setWidget(FrameGScale1);
  auto* rightLayout = new QVBoxLayout(ScrollBoxLeft);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(DockScale);
  rightLayout->addStretch(1);
  DockScale->hide();
  // The signal comes both when the dock starts to float and when it docks again; the side panel's
  // width has to follow in both cases.
  connect(DockScale, &QDockWidget::topLevelChanged, this, Guarded([this] { ScaleFrameDragEnded(); }));

  auto* leftColumn = new QVBoxLayout;
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(0);
  leftColumn->addWidget(Host, 1);
  leftColumn->addWidget(PanelVec);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(leftColumn, 1);
  layout->addWidget(ScrollBoxLeft);

  PopupMenuScreen = new QMenu(this);
  PopupMenuScreen->setObjectName("PopupMenuScreen");
  Replot1 = AddAction(PopupMenuScreen, "Replot", "Replot1");
  Fit1 = AddAction(PopupMenuScreen, "Fit", "Fit1");
  Colors1 = AddSubMenu(PopupMenuScreen, "Colors", "Colors1");
  InvertColors1 = AddAction(Colors1, "Invert Colors", "InvertColors1");
  SelectScreenColor1 = AddAction(Colors1, "Select Screen Color", "SelectScreenColor1");
  SelectTextColor1 = AddAction(Colors1, "Select Text Color", "SelectTextColor1");
  PopupMenuScreen->addSeparator();
  View1 = AddSubMenu(PopupMenuScreen, "View", "View1");
  VectorPanel1 = AddAction(View1, "Vector Panel", "VectorPanel1");
  VectorPanel1->setCheckable(true);
  VectorPanel1->setChecked(true);
  ScalePanel1 = AddAction(View1, "Scale Panel", "ScalePanel1");
  ScalePanel1->setCheckable(true);
  Views1 = AddSubMenu(PopupMenuScreen, "Views", "Views1");
  for (int tag = 0; tag < 8; ++tag) {
    // The loop index serves as the view number: tag 2, for example, is captioned "Top" and calls
    // Set3DView with the third view. The lambda copies it, as the loop variable is gone when the
    // item is chosen.
    QAction* view = AddAction(Views1, ViewCaptions[tag], ViewNames[tag]);
    view->setData(tag);
    connect(view, &QAction::triggered, this, Guarded([this, tag] {
              Screen().Set3DView(static_cast<T3DView>(tag));
              Screen().Plot();
            }));
  }
  PopupMenuScreen->addSeparator();
  SpeedMenu1 = AddSubMenu(PopupMenuScreen, "SpeedMenu1", "SpeedMenu1");
  PopupMenuScreen->addSeparator();
  SpeedMenu2 = AddSubMenu(PopupMenuScreen, "SpeedMenu2", "SpeedMenu2");
  // The items are made once with provisional captions and kept hidden; AssignSpeedMenu later shows
  // and renames as many as it needs. The second menu's names run from SM21 to SM210, so they never
  // meet SM1 to SM10 of the first.
  for (int i = 1; i <= SpeedMenuItemCount; ++i) {
    SpeedItems1.push_back(AddAction(SpeedMenu1, QString("SM%1").arg(i), QString("SM%1").arg(i)));
    SpeedItems2.push_back(AddAction(SpeedMenu2, QString("SM2%1").arg(i), QString("SM2%1").arg(i)));
  }
  for (QAction* item : SpeedItems1) item->setVisible(false);
  for (QAction* item : SpeedItems2) item->setVisible(false);
  SpeedMenu1->menuAction()->setVisible(false);
  SpeedMenu2->menuAction()->setVisible(false);

  connect(PopupMenuScreen, &QMenu::aboutToShow, this, Guarded([this] { PopupMenuScreenPopup(); }));
  connect(View1, &QMenu::aboutToShow, this, Guarded([this] { View1Click(); }));
  connect(Replot1, &QAction::triggered, this, Guarded([this] { Screen().Plot(); }));
  connect(Fit1, &QAction::triggered, this, Guarded([this] {
            Screen().Fit();
            Screen().Plot();
          }));
  // The screen learns the window's size when its first frame is made; a fit asked for earlier
  // would use a placeholder size and leave the model a few pixels wide.
  connect(
      Host, &TOGLHostWidget::ScreenSized, this,
      Guarded([this] {
        if (!fFitWhenSized) return;
        // Cleared before fitting, so that one request gives one fit and a later size signal leaves
        // the user's view alone.
        fFitWhenSized = false;
        Screen().Fit();
        Screen().Plot();
      }),
      Qt::QueuedConnection);  // after the frame being made
  connect(InvertColors1, &QAction::triggered, this, Guarded([this] { InvertColorsClick(); }));
  connect(SelectScreenColor1, &QAction::triggered, this, Guarded([this] { SelectScreenColorClick(); }));
  connect(SelectTextColor1, &QAction::triggered, this, Guarded([this] { SelectTextColorClick(); }));
  connect(VectorPanel1, &QAction::triggered, this, Guarded([this] { VectorPanel1Click(); }));
  connect(ScalePanel1, &QAction::triggered, this, Guarded([this] { ScalePanel1Click(); }));

  // Post-increment: the first window gets number 0. The same number goes into the Tag property of
  // the side panel and of the scale frame.
  fScreenWindowNumber = ScreenWindowCounter++;
  ScrollBoxLeft->setProperty("Tag", fScreenWindowNumber);
  FrameGScale1->setProperty("Tag", fScreenWindowNumber);
}

TFOGLScreenWindow::~TFOGLScreenWindow() = default;

TOGLScreen& TFOGLScreenWindow::Screen() { return Host->Screen(); }

void TFOGLScreenWindow::FitWhenSized() {
  Screen().Fit();
  Screen().Plot();
  // Still set while the host is not valid; the ScreenSized handler then repeats the fit and clears
  // the flag.
  fFitWhenSized = !Host->isValid();
}

// Closing hides the window unless SetCloseAction is called after this. The side panel starts
// collapsed because its dock starts hidden.
void TFOGLScreenWindow::FormCreate() {
  fCloseAction = TCloseAction::caHide;
  ScrollBoxLeft->setFixedWidth(CollapsedPanelWidth);
}

void TFOGLScreenWindow::FormClose(TCloseAction& action) { action = fCloseAction; }

// ---- speed menus

bool TFOGLScreenWindow::AssignSpeedMenu(QMenu* menu, std::vector<QAction*>& items,
                                        const std::string& caption,
                                        const std::vector<std::string>& itemCaptions,
                                        const std::vector<TItemAction>& itemActions) {
  const std::size_t n = itemCaptions.size();
  // Everything is checked before anything is touched, so a refused call leaves the menu as it was.
  // Refused are an empty list, captions and actions that differ in number, and more entries than
  // the menu has items: 11 captions fail against 10 items.
  if (n == 0 || n != itemActions.size() || n > items.size()) return false;
  menu->setTitle(QString::fromStdString(caption));
  menu->menuAction()->setVisible(true);
  for (std::size_t i = 0; i < n; ++i) {
    QAction* item = items[i];
    item->setVisible(true);
    item->setText(QString::fromStdString(itemCaptions[i]));
    // The size before the push_back below is the index the new action will get. If the first menu
    // took three actions (0 to 2), the next assignment starts at 3. Entries are never removed,
    // since that would shift the indices held by items of the other menu.
    item->setData(static_cast<int>(fActions.size()));
    // One dispatcher per item: a re-assigned item must not call its old action as well.
    item->disconnect(this);
    connect(item, &QAction::triggered, this, Guarded([this, item] { SpeedMenuClick(item); }));
    fActions.push_back(itemActions[i]);
  }
  return true;
}

bool TFOGLScreenWindow::AssignSpeedMenu1(const std::string& caption,
                                         const std::vector<std::string>& itemCaptions,
                                         const std::vector<TItemAction>& itemActions) {
  return AssignSpeedMenu(SpeedMenu1, SpeedItems1, caption, itemCaptions, itemActions);
}

bool TFOGLScreenWindow::AssignSpeedMenu2(const std::string& caption,
                                         const std::vector<std::string>& itemCaptions,
                                         const std::vector<TItemAction>& itemActions) {
  return AssignSpeedMenu(SpeedMenu2, SpeedItems2, caption, itemCaptions, itemActions);
}

void TFOGLScreenWindow::SpeedMenuClick(QAction* item) {
  const int tag = item->data().toInt();
  // An empty function is skipped, so an item may be given no action. The bool an action returns is
  // not used.
  if (tag >= 0 && tag < static_cast<int>(fActions.size()) && fActions[tag]) fActions[tag]();
}

// ---- menus and panels

void TFOGLScreenWindow::PopupMenuScreenPopup() { Fit1->setEnabled(static_cast<bool>(Screen().AABBMethod())); }

// Sets both check marks from the panels' real state each time the submenu opens. isHidden is asked
// instead of isVisible because a child of a window not on screen is never visible, even when it
// was not hidden itself.
void TFOGLScreenWindow::View1Click() {
  VectorPanel1->setChecked(!PanelVec->isHidden());
  ScalePanel1->setChecked(!DockScale->isHidden());
}

void TFOGLScreenWindow::VectorPanel1Click() { PanelVec->setVisible(VectorPanel1->isChecked()); }

void TFOGLScreenWindow::ScalePanel1Click() { SetScalePanelShown(ScalePanel1->isChecked()); }

void TFOGLScreenWindow::SetScalePanelShown(bool shown) {
  DockScale->setVisible(shown);
  // Comes after setVisible, as the width is worked out from the dock's hidden state.
  UpdateRightPanelWidth();
}

void TFOGLScreenWindow::UpdateRightPanelWidth() {
  // Only a dock that is both shown and attached takes the full 150 pixels; a floating or hidden
  // one leaves a strip of 5.
  const bool docked = !DockScale->isFloating() && !DockScale->isHidden();
  ScrollBoxLeft->setFixedWidth(docked ? DockedPanelWidth : CollapsedPanelWidth);
}

void TFOGLScreenWindow::ScaleFrameDragEnded() {
  if (DockScale->isFloating()) {
    DockScale->setWindowTitle(windowTitle());
    DockScale->move(QCursor::pos());
  }
  UpdateRightPanelWidth();
}

void TFOGLScreenWindow::InvertColorsClick() {
  Screen().InvertColors();
  Screen().Plot();
}

void TFOGLScreenWindow::SelectScreenColorClick() {
  TRGB colour = Screen().ScreenColor();
  // The editor wants an alpha as well; the value it gives back is dropped, as the screen colour is
  // set without one.
  float alpha = 1;
  // Setting a colour plots the screen.
  if (EditRGBColor(colour, alpha)) Screen().SetScreenColor(colour);
}

void TFOGLScreenWindow::SelectTextColorClick() {
  TRGB colour = Screen().TextColor();
  float alpha = 1;
  if (EditRGBColor(colour, alpha)) Screen().SetTextColor(colour);
}

// ---- mouse and keys

void TFOGLScreenWindow::MouseDown(TShift shift, int X, int Y) {
  fDoClick = true;
  fX = fXdown = X;
  fY = fYdown = Y;
  fShift = shift;
  // Alt+right moves a scissor plane, so its release must not open the popup even if the mouse
  // never moved. A plain right drag is dealt with in MouseMove.
  if (shift.Right && shift.Alt) fAutoPopup = false;
  if (shift.Left && shift.Ctrl) {
    fZoomWindowMooving = true;
    Screen().BeginWindow(fXdown, fYdown);
  }
}

void TFOGLScreenWindow::MouseMove(int X, int Y) {
  fX = X;
  fY = Y;
  if (fZoomWindowMooving) {
    Screen().MoveWindow(fX, fY);
  } else {
    DragStep();
    // Runs only for moves without a left or right press in progress, so hovering never mixes with
    // panning, rotating or the scissor planes.
    if (!fShift.Left && !fShift.Right) Screen().DoMoveAction(fX, fY);
  }
  // Once a plain drag has left the press point, its release neither picks nor opens the popup,
  // even if the cursor comes back to that point.
  if ((fShift.Left || fShift.Right) && !fShift.Modifier() && (fX != fXdown || fY != fYdown)) {
    fAutoPopup = false;
    fDoClick = false;
  }
  UpdateVectorPanel();
  // Stored last, because the drag steps above work on the difference from the previous move.
  fXprev = fX;
  fYprev = fY;
}

// Runs the one operation that fits the stored press and plots after it. Other combinations, such
// as Shift+left or Ctrl+right, do nothing and cause no plot.
void TFOGLScreenWindow::DragStep() {
  bool ran = true;
  if (fShift.Left && !fShift.Modifier()) {
    if (fX != fXprev || fY != fYprev) Screen().Move(fXprev, fYprev, fX, fY);
  } else if (fShift.Left && fShift.Alt && !fShift.Shift && !fShift.Ctrl) {
    ScissorStep(TScissorPlane::spFrontPlane);
  } else if (fShift.Right && !fShift.Modifier()) {
    RotateStep();
  } else if (fShift.Right && fShift.Alt && !fShift.Shift && !fShift.Ctrl) {
    ScissorStep(TScissorPlane::spBackPlane);
  } else {
    ran = false;
  }
  if (ran) Screen().Plot();
}

// The longer of the two motions turns by a third of the screen's rotate step and the shorter in
// proportion, however many pixels were covered. With a step of 6, dx = 10 and dy = 5, k is 2 / 10
// = 0.2, and the angles are 1 for the vertical motion and 2 for the horizontal.
void TFOGLScreenWindow::RotateStep() {
  const int dy = std::abs(fY - fYprev);
  const int dx = std::abs(fX - fXprev);
  // Also keeps m from being 0 in the division below.
  if (dx == 0 && dy == 0) return;
  const TFloat m = dy > dx ? dy : dx;
  const TFloat k = (Screen().RotateStep() / 3) / m;
  const TVector steps{dy * k, dx * k, 0};
  // Y grows downwards on screen, so fY < fYprev means the mouse went up. Each axis is turned in a
  // call of its own because the two directions are chosen independently.
  Screen().Rotate(steps, fY < fYprev ? TRotateDirection::rdInverse : TRotateDirection::rdClock, {1});
  Screen().Rotate(steps, fX < fXprev ? TRotateDirection::rdClock : TRotateDirection::rdInverse, {2});
}

void TFOGLScreenWindow::ScissorStep(TScissorPlane plane) {
  // Each move shifts the plane by the same third of a step, whatever its length; only the
  // direction is taken from the mouse.
  Screen().Scissor(Screen().ScissorStep() / 3, plane,
                   fY < fYprev ? TScissorType::stPlus : TScissorType::stMinus);
}

void TFOGLScreenWindow::Click() {
  // The modifiers are those of the press. The pick uses the position of the last press or move
  // event, not that of the release.
  if (fDoClick && (!fZoomWindowMooving || (fX == fXdown && fY == fYdown)) && !fShift.Modifier())
    Screen().DoClickAction(fX, fY);
}

void TFOGLScreenWindow::MouseUp(int X, int Y) {
  fXup = X;
  fYup = Y;
  // Forgetting the press here is what makes the moves that follow count as hovering.
  fShift = TShift{};
  fAutoPopup = true;
  if (fZoomWindowMooving) {
    Screen().EndWindow(fXup, fYup);
    fZoomWindowMooving = false;
    // A rectangle without width or height has no area to fit: a press at (100, 100) released at
    // (180, 100) leaves the view as it is.
    if (fXup != fXdown && fYup != fYdown) {
      Screen().FitInCurrentWindow();
      Screen().Plot();
    }
  }
  fDoClick = false;
}

void TFOGLScreenWindow::MouseWheel(int delta) {
  // A purely horizontal scroll arrives with a vertical delta of 0 and must not zoom. Otherwise
  // only the sign counts, one zoom step per event.
  if (delta == 0) return;
  Screen().Zoom(delta < 0 ? TZoomMode::zmMore : TZoomMode::zmLess);
  Screen().Plot();
}

// With the rectangle flag cleared, the release that follows skips the fit, and with fDoClick
// cleared it does not pick. The stored press stays: after a cancelled rectangle its Ctrl makes
// further moves do nothing, while a plain pan or rotation goes on until the button is released.
void TFOGLScreenWindow::EscapeKey() {
  if (fZoomWindowMooving) {
    Screen().EndWindow(fX, fY);
    fXup = fXdown;
    fYup = fYdown;
    fZoomWindowMooving = false;
  }
  fDoClick = false;
}

void TFOGLScreenWindow::UpdateVectorPanel() {
  LabelBase->setText(QString::fromStdString(VectorToStr(Screen().PlanePoint(fX, fY))));
  LabelGlobal->setText(QString::fromStdString(VectorToStr(Screen().PlaneGlobalPoint(fX, fY))));
  LabelDirection->setText(QString::fromStdString(VectorToStr(Screen().NormalDirection())));
}

void TFOGLScreenWindow::changeEvent(QEvent* event) {
  // The event comes on losing activation too; only the window that gains it makes its screen
  // current.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    Guarded([this] { Screen().MakeCurrent(); })();
  TForm::changeEvent(event);
}

void TFOGLScreenWindow::keyPressEvent(QKeyEvent* event) {
  // Serves Esc when the focus is on something other than the drawing area. The filter consumes the
  // host's own Esc, so one key press is not handled twice. The base class does not see the key.
  if (event->key() == Qt::Key_Escape) {
    Guarded([this] { EscapeKey(); })();
    return;
  }
  TForm::keyPressEvent(event);
}

// Sees the host's events before the host does; returning true keeps them from it. Events of other
// objects, and the types not handled here, go on to the base class.
bool TFOGLScreenWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Host) return TForm::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press. Taken as a press, it gives the second
    // release a stored state to work with.
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      TShift shift;
      const Qt::KeyboardModifiers mods = e->modifiers();
      shift.Shift = mods & Qt::ShiftModifier;
      shift.Alt = mods & Qt::AltModifier;
      shift.Ctrl = mods & Qt::ControlModifier;
      // button() is the one button that caused this event, not all those held, so a second button
      // pressed during a drag replaces the stored state.
      shift.Left = e->button() == Qt::LeftButton;
      shift.Right = e->button() == Qt::RightButton;
      shift.Middle = e->button() == Qt::MiddleButton;
      const QPoint p = e->position().toPoint();
      Guarded([this, shift, p] { MouseDown(shift, p.x(), p.y()); })();
      return true;
    }
    case QEvent::MouseMove: {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      Guarded([this, p] { MouseMove(p.x(), p.y()); })();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint p = e->position().toPoint();
      // The click comes before the release, as the pick expects; the popup opens after both.
      const bool popup = e->button() == Qt::RightButton && fAutoPopup;
      if (e->button() == Qt::LeftButton) Guarded([this] { Click(); })();
      // MouseUp sets fAutoPopup back to true, which is why popup was read before it; read
      // afterwards, every right drag would end with the menu opening.
      Guarded([this, p] { MouseUp(p.x(), p.y()); })();
      if (popup) PopupMenuScreen->popup(Host->mapToGlobal(p));
      return true;
    }
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      Guarded([this, delta] { MouseWheel(delta); })();
      return true;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Guarded([this] { EscapeKey(); })();
        return true;
      }
      break;
    default:
      break;
  }
  return TForm::eventFilter(watched, event);
}

}  // namespace veltra

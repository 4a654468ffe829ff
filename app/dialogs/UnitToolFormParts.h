#pragma once
// Pieces shared by the mesh and measuring tool windows: their look, the "Selected : n" row and
// the count it shows, the selection pass over one kind of geometry objects, the Enter and Escape
// keys of an edit, and the show handler that runs only for a show the program asked for.

#include <functional>
#include <utility>

#include "Geometry.h"

class QLabel;
class QShowEvent;
class QVBoxLayout;
class QWidget;

namespace veltra {

class TCreateFrame;

// Tool window on top, "Courier New" bold of 11 pixels, client area 242 x 374.
void SetCourierToolWindow(QWidget* form);

// The dialog's client area (margins 6, 6, 6, 0) above a button frame at the bottom of form.
struct TClientAndFrame {
  QWidget* Area;
  QVBoxLayout* Layout;
  TCreateFrame* Frame;
};
TClientAndFrame LayOutAboveCreateFrame(QWidget* form);

// A caption and a number label side by side (the number "0"), added to layout.
std::pair<QLabel*, QLabel*> AddCountRow(const char* captionName, const char* caption, const char* numberName,
                                        QWidget* parent, QVBoxLayout* layout);
// Writes the current problem's number of selected objects of the kind (0 without a problem).
int ShowSelectedGeometryCount(QLabel* label, TGeomBasic basic);
// The selection dialog over the current problem's objects of the kind; False without a problem.
bool SelectGeometryObjects(TGeomBasic basic);

// Enter in the edit presses the frame's "Create+", Escape its "Cancel".
void BindCreateFrameKeys(TCreateFrame* frame, QWidget* edit);

// Runs show for a show the program asked for (a window restored by the system is no new show);
// whatever it throws ends in the error report.
void RunOnNewShow(QShowEvent* event, const std::function<void()>& show);

}  // namespace veltra

#pragma once
// The base of the plain tool dialogs: a sky-blue tool window that follows the model notifications,
// and the placement of a tool window at the screen's left edge just under the main form strip.

#include "Veltra.Forms.h"

namespace veltra {

inline constexpr TColor ToolFormColor = clSkyBlue;

class TFVeltra : public TVeltraForm {
  Q_OBJECT
 public:
  explicit TFVeltra(TFormOwner owner = TFormOwner::Application());
  // Gives the form the tool-form colour; descendants with a creation handler call it first.
  void FormCreate() override;
};

// Left 0, top = the height of the application's main form (0 without a main form).
void PlaceToolForm(QWidget* form);

}  // namespace veltra

#pragma once
// The base of the tool windows that make and maintain the surface meshes of the current problem.
// The dialogs only pass the user's texts to one operation of the current boundary problem, which
// validates them, meshes, logs the outcome and notifies the forms; what a creating command could
// not mesh they show in an error box, since the log may be hidden. Showing a dialog cancels a
// running boundary or geometry pick.

#include <string>

#include "BVP.Problem.h"
#include "Veltra.Forms.h"

class QComboBox;
class QVBoxLayout;

namespace veltra {

// The colour of the surface-mesh dialogs ($00C0C000).
inline constexpr TColor BoundaryFormColor = 0x00C0C000;

// The current problem when it is a boundary problem; nil otherwise.
TBoundaryProblem* CurrentBoundaryProblem();

// Shows in an error box what the problem's last creating mesh command could not mesh; nothing
// when it meshed everything asked for.
void ShowMeshRefusal(const TBoundaryProblem& problem);

// "Triangle", "Quad", with "Quad" chosen.
void FillMeshUnitList(QComboBox* list);
// The element types of surface boundary sets, the first one chosen.
void FillSurfaceElementTypeList(QComboBox* list);
std::string ComboText(const QComboBox* list);
// A drop-down list with its caption on the left, named <name> and <label>, added to layout.
QComboBox* AddLabeledCombo(const char* name, const char* label, const char* caption, QWidget* parent,
                           QVBoxLayout* layout);

class TFBoundary : public TBoundaryForm {
  Q_OBJECT
 public:
  explicit TFBoundary(TFormOwner owner = TFormOwner::Application());

  void FormCreate() override;
  virtual void FormShow();
  virtual void SetDoubleBuffered(bool db) = 0;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace veltra

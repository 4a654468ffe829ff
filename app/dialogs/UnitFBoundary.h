#pragma once
// The base of the tool windows that make and maintain the surface meshes of the current problem.
// The dialogs only pass the user's texts to one operation of the current boundary problem, which
// validates them, meshes, logs the outcome and notifies the forms; what a creating command could
// not mesh they show in an error box, since the log may be hidden. Showing a dialog cancels a
// running boundary or geometry pick.

#include <functional>
#include <string>

#include "BVP.Problem.h"
#include "Multithreading.h"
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

  // Runs a long task on a worker behind the program's wait window, its windows held meanwhile;
  // False when it could not start. The main window assigns it; unassigned, meshing runs in place.
  using TLongTaskRunner = std::function<bool(const std::string& title, const TSimplestThreadMethod& task)>;
  TLongTaskRunner OnLongTask;

 protected:
  void showEvent(QShowEvent* event) override;
  // A mesh operation of the problem: a large mesh takes minutes, so it runs through OnLongTask
  // with this dialog disabled, and what it throws is thrown here, on the dialog's thread. False
  // when the operation failed or could not start.
  bool RunMeshing(const std::function<bool()>& meshing);
};

}  // namespace veltra

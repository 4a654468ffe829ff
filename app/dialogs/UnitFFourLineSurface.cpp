/*
 * Collects four lines and a name and has the current problem build a surface from them. Each
 * picker can be filled from a list or by a screen pick, and both ways end in a preview. Preview
 * and creation share Build, which passes the names of the lines, not the objects, to the problem.
 */
#include "UnitFFourLineSurface.h"

#include <QLineEdit>

#include "ClassUtils.h"
#include "UnitFrameGetObject.h"

namespace veltra {

namespace {
const char* const LineCaptions[4] = {"First Line", "Second Line", "Third Line", "Fourth Line"};
}

TFLineSurface::TFLineSurface(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FLineSurface");
  setWindowTitle("Four Line Surface");
  setMinimumSize(222, 360);
  setMaximumHeight(368);
  resize(222, 364);
  LabeledEditName = AddNameEdit("Surface0");
  FrameGet1 = AddPicker("FrameGet1", LineCaptions[0]);
  FrameGet2 = AddPicker("FrameGet2", LineCaptions[1]);
  FrameGet3 = AddPicker("FrameGet3", LineCaptions[2]);
  FrameGet4 = AddPicker("FrameGet4", LineCaptions[3]);
}

void TFLineSurface::FormCreate() {
  TFGeom::FormCreate();
  for (int number = 1; number <= 4; ++number) {
    TFrameGetObject* frame = Pickers()[std::size_t(number - 1)];
    // The number is captured by value, since the loop variable is gone when the callbacks run.
    frame->OnSelectObject = [this, number](TObject*& line) { return SelectLine(number, line); };
    frame->AfterSelect = [this] { return TryCreateObject(); };
    frame->OnPickObject = GeometryPickOf(TGeomBasic::gbLine);
    frame->OnNextPick = [this, number] { return PickNext(number); };
  }
  BindCreateKeys(LabeledEditName);
  LabeledEditName->setText("FOURLINESURFACE");
  RenumberNameEdit(LabeledEditName);
}

void TFLineSurface::FormShow() {
  TFGeom::FormShow();
  // Each show starts with empty pickers, so no line from an earlier use is carried over.
  for (TFrameGetObject* frame : Pickers()) frame->SetTheObject(nullptr);
  RenumberNameEdit(LabeledEditName);
}

bool TFLineSurface::SelectLine(int number, TObject*& line) {
  const bool chosen = ChooseFromList(TGeomBasic::gbLine, TGeomBasic::gbLine, LineCaptions[number - 1],
                                     fTempObjects, line);
  if (chosen) TryCreateObject();
  return chosen;
}

bool TFLineSurface::PickNext(int number) {
  // Numbers count from 1 and the array from 0, so number % 4 is already the next picker: 1 gives
  // index 1, the second picker, and 4 gives index 0, the first.
  Pickers()[std::size_t(number % 4)]->PickObject();
  return TryCreateObject();
}

bool TFLineSurface::Build(bool trial) {
  TPhysicalProblem* problem = CurrentProblem();
  std::array<std::string, 4> names;
  for (std::size_t i = 0; i < 4; ++i) {
    TObject* line = Pickers()[i]->TheObject();
    // Only a preview stops at an empty picker; a creation goes on and leaves the verdict to the
    // problem.
    if (trial && !line) return false;
    names[i] = PickedName(line);
  }
  if (!problem) return false;
  const std::string name = LabeledEditName->text().toStdString();
  return trial ? problem->TryCreateFourLineSurface(name, names[0], names[1], names[2], names[3])
               : problem->CreateFourLineSurface(name, names[0], names[1], names[2], names[3]);
}

bool TFLineSurface::TryCreateObject() { return Build(true); }
// The object parameter is left untouched, as the problem makes the surface itself.
bool TFLineSurface::CreateObject(TObject*&) { return Build(false); }

bool TFLineSurface::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  UpdateGeometryCreation();
  return true;
}

void TFLineSurface::SetDoubleBuffered(bool db) {
  for (TFrameGetObject* frame : Pickers()) frame->SetDoubleBuffred(db);
}

}  // namespace veltra

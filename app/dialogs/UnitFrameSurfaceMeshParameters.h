#pragma once
// The eight formula texts of a surface mesh (four side divisions, four side ratios) and its mesh
// unit, as the mesh dialogs and the mesh-parameters editor ask for them. The texts are evaluated
// by a translator only when the mesh is made or the editor applies.

#include <QFrame>

#include <array>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace veltra {

class TFSurfaceMeshParameters : public QFrame {
  Q_OBJECT
 public:
  explicit TFSurfaceMeshParameters(QWidget* parent);

  QGroupBox* GroupBox1;
  QLineEdit* LabeledEditDiv1;
  QLineEdit* LabeledEditDiv2;
  QLineEdit* LabeledEditDiv3;
  QLineEdit* LabeledEditDiv4;
  QLineEdit* LabeledEditRatio1;
  QLineEdit* LabeledEditRatio2;
  QLineEdit* LabeledEditRatio3;
  QLineEdit* LabeledEditRatio4;
  QLabel* LabelUnit;
  QComboBox* ComboBoxUnit;

  // Divisions 1..4, then ratios 1..4.
  std::array<QLineEdit*, 8> Edits() const;
  std::array<std::string, 8> Texts() const;
  std::string MeshUnitText() const;

  virtual void SetDoubleBuffered(bool db);

 private:
  bool fDoubleBuffered = false;  // Qt paints through a back buffer anyway
};

}  // namespace veltra

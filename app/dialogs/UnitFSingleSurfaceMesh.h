#pragma once
// Meshes one chosen geometry surface with full mesh parameters. While the dialog is shown the
// problem's surfaces are the geometry selection's pick candidates; closing it cancels the pick.

#include "UnitFBoundary.h"

class QComboBox;

namespace veltra {

class TCreateFrame;
class TFrameGetObject;
class TFSurfaceMeshParameters;

class TFSingleSurfaceMesh : public TFBoundary {
  Q_OBJECT
 public:
  explicit TFSingleSurfaceMesh(TFormOwner owner = TFormOwner::Application());
  ~TFSingleSurfaceMesh() override;

  TFrameGetObject* FrameGetSurface;
  TFSurfaceMeshParameters* FSurfaceMeshParameters1;
  QComboBox* ComboBoxType;
  TCreateFrame* CreateFrame1;

  void FormCreate() override;
  void FormShow() override;
  void SetDoubleBuffered(bool db) override;

  bool SelectTargetSurface(TObject*& value);
  bool CreateSingleMesh(TObject*& value);
  bool StoreSingleMesh(TObject*) { return true; }
  const TGeomObjectArray& TempObjects() const { return fTempObjects; }

 protected:
  void FormClose(TCloseAction& action) override;

 private:
  // Fills the candidates afresh; their number.
  int CollectSurfaces();
  // Referenced by the geometry selection while the dialog is shown: never replaced, only refilled.
  TGeomObjectArray fTempObjects;
};

}  // namespace veltra

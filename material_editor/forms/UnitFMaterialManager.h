#pragma once
// The stand-alone material manager: its own material model and formula translator, read from and
// written to material model files directly. Main form of the material editor; the modelling
// program opens any number of them, each freed with its model when closed.
//
// The window holds the file its model was last read from or saved to, and knows whether the
// model changed since (a material added, edited or deleted, the model cleared or renamed). A close
// with such changes asks first: Yes saves into that file (a model never read or saved asks for a
// file name), No drops the changes, Cancel keeps the window; a failed save keeps it too.

#include "UnitFMaterialModelManager.h"

namespace veltra {

class TMaterialModel;
class TTranslator;

class TFMaterialManager : public TFMaterialModelManager {
  Q_OBJECT
 public:
  explicit TFMaterialManager(TFormOwner owner = TFormOwner::Application());
  ~TFMaterialManager() override;

  void FormCreate() override;

  TMaterialModel* Model() const { return fModel; }
  TTranslator* Translator() const { return fTranslator; }

  bool ModelExists() override;
  std::string NoModelMessage() override;
  void GetModelMaterials(TMaterials& materials) override;
  bool AddCreatedMaterial() override;
  // Writes the file the model was last read from or saved to; a model with none asks for one.
  // The model's name plays no part: a name-made file in the current folder would miss the file
  // the user opened and could replace another model's.
  bool SaveModel() override;
  bool SaveModelDeclined() override { return fSaveDeclined; }
  // Names the file written.
  std::string ModelSavedText() override;
  bool ClearModel() override;
  bool DeleteModelMaterial(TBaseMaterial* material) override;
  bool GetModelDescription(std::string& aName, std::string& aDescription) override;
  bool SetModelDescription(const std::string& aName, const std::string& aDescription) override;
  // A failure is not shown here: the command that saved tells it in its one box (SaveFailure).
  bool SaveMaterialsAs(const std::string& FileName) override;
  std::string SaveFailure() override { return fSaveFailure; }
  // A changed model is asked about first, as on a close (Cancel, or a save that fails, keeps it
  // and reads nothing). A missing file gives False without a message; an unreadable file or
  // another kind of model is reported in an error box and the current model stays.
  bool ReadMaterialsFrom(const std::string& FileName) override;

  // Shows a non-empty error text in an error box.
  static void ShowModelError(const std::string& text);

  // The file the model was last read from or saved to, made absolute; empty for a model made with
  // the window.
  const std::string& FileName() const { return fFileName; }
  // Whether the model changed since it was made, read or saved.
  bool Changed() const;
  // Asks "Save changes to material model ...?" when the model changed. True when the caller may
  // go on: no change, No, or Yes with a save that succeeded.
  bool QuerySaveChanges();

 protected:
  void FormClose(TCloseAction& action) override;

 private:
  std::string fFileName;
  bool fSaveDeclined = false;  // the last SaveModel found no file and the user chose none
  std::string fSaveFailure;    // why the last save failed, in the store's words
  TTranslator* fTranslator = nullptr;
  TMaterialModel* fModel = nullptr;
};

// A further stand-alone manager with its own empty model, owned by the application, shown
// without blocking, and freed with its model when closed.
TFMaterialManager* ShowStandAloneMaterialManager();

}  // namespace veltra

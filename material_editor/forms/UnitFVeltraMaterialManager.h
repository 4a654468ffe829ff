#pragma once
// The material manager of the current problem: every operation goes to the problem, which logs
// its outcome in the information log, so this window shows no error boxes of its own.
//
// The problem's material operations reach the window through TProblemMaterials, installed by the
// problem layer with SetCurrentProblemMaterials; without one there is no problem.

#include <functional>
#include <string>

#include "BaseTypes.h"

#include "UnitFMaterialModelManager.h"

namespace veltra {

// Asked before materials read from a file replace the problem's, with the names of the solids
// whose material the read ones lack; False keeps the problem's.
using TMaterialReplacementQuestion = std::function<bool(const TStringArray& solidsLosingMaterial)>;

// The material operations of the current problem.
class TProblemMaterials {
 public:
  virtual ~TProblemMaterials() = default;
  virtual TMaterials GetMaterials() = 0;
  // Takes the material on success.
  virtual bool AddMaterial(TBaseMaterial* material) = 0;
  virtual bool SaveMaterialModel() = 0;
  virtual bool ClearMaterialModel() = 0;
  // The names of the solids whose material the problem's material model holds: those Clear Model
  // leaves without one.
  virtual TStringArray SolidsUsingMaterials() { return {}; }
  // The names of the solids made of that material: those Delete leaves without one.
  virtual TStringArray SolidsMadeOf(const TBaseMaterial& /*material*/) { return {}; }
  // Tells the problem that one of its materials was changed in place (Edit): a change of the
  // problem, to be saved like any other.
  virtual void MaterialEdited() {}
  // What the reader of the problem's material model mended when it was last read (a repeated
  // name made unique), as the open tells it.
  virtual TStringArray MaterialReadRepairs() { return {}; }
  // Deletes that very material, not another of its name.
  virtual bool DeleteMaterial(const TBaseMaterial* material) = 0;
  virtual bool GetMaterialModelDescription(std::string& aName, std::string& aDescription) = 0;
  virtual bool SetMaterialModelDescription(const std::string& aName, const std::string& aDescription) = 0;
  virtual bool SaveMaterialModelAs(const std::string& FileName) = 0;
  virtual bool LoadMaterialModelFrom(const std::string& FileName, const TMaterialReplacementQuestion& mayReplace) = 0;
  // Why the last save above failed: the file and the reason; empty when it is not known.
  virtual std::string SaveRefusal() const { return {}; }
  // What the reads since the last call told without refusing (repairs and store warnings, file by
  // file), for one box; empty when they read clean.
  virtual std::string TakeReadNotes() { return {}; }
};

// Gives the current problem's operations, or nullptr when no problem exists.
using TCurrentProblemMaterials = std::function<TProblemMaterials*()>;
// Installs the source of the current problem and returns the previous one.
TCurrentProblemMaterials SetCurrentProblemMaterials(TCurrentProblemMaterials source);
TProblemMaterials* CurrentProblemMaterials();

class TFVeltraMaterialManager : public TFMaterialModelManager {
  Q_OBJECT
 public:
  explicit TFVeltraMaterialManager(TFormOwner owner = TFormOwner::Application());

  void FormCreate() override;

  bool ModelExists() override;
  std::string NoModelMessage() override;
  void GetModelMaterials(TMaterials& materials) override;
  bool AddCreatedMaterial() override;
  bool SaveModel() override;
  // Clearing removes every material of the problem: while it has any, the user is asked first,
  // told which solids would lose their material; anything but Yes keeps them.
  bool ClearModel() override;
  // Deleting a material solids are made of asks first, naming them; anything but Yes keeps it.
  bool DeleteModelMaterial(TBaseMaterial* material) override;
  bool DeleteDeclined() override { return fDeleteDeclined; }
  bool GetModelDescription(std::string& aName, std::string& aDescription) override;
  bool SetModelDescription(const std::string& aName, const std::string& aDescription) override;
  bool SaveMaterialsAs(const std::string& FileName) override;
  // Reading replaces every material of the problem: while it has any, the user is asked first,
  // told which solids would lose their material; anything but Yes keeps them.
  bool ReadMaterialsFrom(const std::string& FileName) override;
  std::string SaveFailure() override;
  // A change made in the inspector is a change of the problem.
  bool EditSelectedMaterial() override;

 private:
  bool fDeleteDeclined = false;
};

}  // namespace veltra

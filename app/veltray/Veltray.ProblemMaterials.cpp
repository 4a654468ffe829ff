/*
 * Gives the material manager access to the materials of whichever problem is current. The
 * installed function is asked for the operations and returns one shared object, or nullptr while
 * no problem is open; each operation then finds the problem through the link.
 */
#include "Veltray.ProblemMaterials.h"

#include "BVP.Problem.h"
#include "UnitFVeltraMaterialManager.h"
#include "Veltray.ProblemLink.h"

namespace veltra {
namespace {

// Hands each operation unchanged to the current problem, which logs its outcome. It is asked for
// only while a problem exists.
class TProblemMaterialOperations : public TProblemMaterials {
 public:
  TMaterials GetMaterials() override { return fProblem->GetMaterials(); }
  bool AddMaterial(TBaseMaterial* material) override { return fProblem->AddMaterial(material); }
  bool SaveMaterialModel() override { return fProblem->SaveMaterialModel(); }
  bool ClearMaterialModel() override { return fProblem->ClearMaterialModel(); }
  bool DeleteMaterial(const std::string& aName) override { return fProblem->DeleteMaterial(aName); }
  bool GetMaterialModelDescription(std::string& aName, std::string& aDescription) override {
    // The problem's call gives no outcome here, so true only says that the request was passed on.
    fProblem->GetMaterialModelDescription(aName, aDescription);
    return true;
  }
  bool SetMaterialModelDescription(const std::string& aName, const std::string& aDescription) override {
    fProblem->SetMaterialModelDescription(aName, aDescription);
    return true;
  }
  bool SaveMaterialModelAs(const std::string& FileName) override { return fProblem->SaveMaterialModelAs(FileName); }
  bool LoadMaterialModelFrom(const std::string& FileName) override { return fProblem->LoadMaterialModelFrom(FileName); }

 private:
  // The arrow looks the problem up at each use, so the shared object never holds a pointer to a
  // closed problem. It yields nullptr when none is open: ask for the operations again rather than
  // keep them across a close.
  struct TProblemRef {
    TPhysicalProblem* operator->() const { return ProblemManagerLink().Problem(); }
  };
  TProblemRef fProblem;
};

}  // namespace

void InstallProblemMaterialOperations() {
  SetCurrentProblemMaterials([]() -> TProblemMaterials* {
    static TProblemMaterialOperations operations;
    return ProblemManagerLink().ProblemExists() ? &operations : nullptr;
  });
}

}  // namespace veltra

/*
 * Carries out the material window's operations on whichever problem is current at the moment of
 * the call. An operation fetches the problem anew through the installed source and keeps no
 * pointer to it afterwards, so without a problem it gives False, an empty list or an empty text.
 * Clearing, deleting and reading may first put a question that names the solids about to lose
 * their material, and anything but Yes stops them. Other operations pass straight to the problem,
 * whose result goes back to the flows of the base window.
 */
#include "UnitFVeltraMaterialManager.h"

#include "IO.StoredLimits.h"
#include "TextUtils.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {

constexpr TColor GeometryDialogColor = 0x00C09090;

// The static is built on the first call, so a source can be installed during start-up without
// depending on the order in which files are initialised. It starts empty, which
// CurrentProblemMaterials takes as no problem.
TCurrentProblemMaterials& Source() {
  static TCurrentProblemMaterials source;
  return source;
}

// Asks before the materials of the file replace the problem's, naming the solids that would lose
// their material.
bool MayReplaceProblemMaterials(const std::string& fileName, const TStringArray& solids) {
  // With the solids A and B the middle line ends in 'solids "A", "B".'; with no solids it is left
  // out and the question follows the first sentence directly.
  std::string text = "Reading " + Quoted(fileName) + " replaces the materials of the problem.";
  if (!solids.empty()) {
    std::string names;
    for (const std::string& solid : solids) names += (names.empty() ? "" : ", ") + Quoted(solid);
    text += CR + std::string("The materials read lack the material of ") + (solids.size() == 1 ? "solid " : "solids ") +
            names + ".";
  }
  text += CR + std::string("Replace them?");
  return Prompts().MessageBox("Confirm", text, TPromptIcon::piQuestion, TPromptButtons::pbYesNo) ==
         TPromptAnswer::paYes;
}

// The solids as a question names them: 'solid "A"' or 'solids "A", "B"'.
std::string SolidNames(const TStringArray& solids) {
  std::string names;
  for (const std::string& solid : solids) names += (names.empty() ? "" : ", ") + Quoted(solid);
  return (solids.size() == 1 ? "solid " : "solids ") + names;
}

// The line of a question that names the solids losing their material; "" for none.
std::string SolidsLosingTheirMaterial(const TStringArray& solids) {
  // The line brings its own leading break, so callers append the result without a test. One solid
  // gives 'The solid "A" loses its material.', two give 'The solids "A", "B" lose their material.'
  if (solids.empty()) return {};
  return CR + std::string("The ") + SolidNames(solids) + (solids.size() == 1 ? " loses its" : " lose their") +
         " material.";
}

bool AnsweredYes(const std::string& text) {
  return Prompts().MessageBox("Confirm", text, TPromptIcon::piQuestion, TPromptButtons::pbYesNo) ==
         TPromptAnswer::paYes;
}

// Asks before Clear Model removes every material of the problem, naming the solids that would lose
// their material.
bool MayClearProblemMaterials(const TStringArray& solids) {
  return AnsweredYes("Clearing removes every material of the problem." + SolidsLosingTheirMaterial(solids) + CR +
                     "Clear the material model?");
}

// Asks before Delete removes a material solids are made of, naming them.
bool MayDeleteProblemMaterial(const std::string& material, const TStringArray& solids) {
  return AnsweredYes("Deleting removes the material " + Quoted(material) + " of the problem." +
                     SolidsLosingTheirMaterial(solids) + CR + "Delete the material?");
}

}  // namespace

TCurrentProblemMaterials SetCurrentProblemMaterials(TCurrentProblemMaterials source) {
  // A moved-from function object is left in an unspecified state; the assignment that follows
  // gives it a definite one again.
  TCurrentProblemMaterials previous = std::move(Source());
  Source() = std::move(source);
  return previous;
}

// The first pair of parentheses fetches the stored function, the second runs it. The test for an
// empty function comes first because calling one throws std::bad_function_call.
TProblemMaterials* CurrentProblemMaterials() { return Source() ? Source()() : nullptr; }

TFVeltraMaterialManager::TFVeltraMaterialManager(TFormOwner owner) : TFMaterialModelManager(owner) {
  setObjectName("FVeltraMaterialManager");
  setWindowTitle("Veltra Material Model Manager");
}

void TFVeltraMaterialManager::FormCreate() {
  TFMaterialModelManager::FormCreate();
  SetWidgetColor(this, GeometryDialogColor);
}

bool TFVeltraMaterialManager::ModelExists() { return CurrentProblemMaterials() != nullptr; }

std::string TFVeltraMaterialManager::NoModelMessage() { return "No problem exists."; }

void TFVeltraMaterialManager::GetModelMaterials(TMaterials& materials) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  materials = problem ? problem->GetMaterials() : TMaterials{};
}

// On True the problem has taken fCreated; on False it still belongs to this window and stays
// prepared for another try.
bool TFVeltraMaterialManager::AddCreatedMaterial() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->AddMaterial(fCreated);
}

bool TFVeltraMaterialManager::SaveModel() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->SaveMaterialModel();
}

bool TFVeltraMaterialManager::ClearModel() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  if (!problem) return false;
  // An empty model is cleared without a question, and the solids are looked up only when there is
  // something to lose.
  if (!problem->GetMaterials().empty() && !MayClearProblemMaterials(problem->SolidsUsingMaterials())) return false;
  return problem->ClearMaterialModel();
}

bool TFVeltraMaterialManager::EditSelectedMaterial() {
  const bool changed = TFMaterialModelManager::EditSelectedMaterial();
  // The problem is fetched after the modal inspector has closed, so the one told is the one
  // current then. An inspector closed without a change tells it nothing.
  if (TProblemMaterials* problem = CurrentProblemMaterials(); changed && problem) problem->MaterialEdited();
  return changed;
}

bool TFVeltraMaterialManager::DeleteModelMaterial(TBaseMaterial* material) {
  // Reset first, so that a No given to an earlier delete is not taken for the reason this one
  // failed.
  fDeleteDeclined = false;
  TProblemMaterials* problem = CurrentProblemMaterials();
  if (!problem) return false;
  if (const TStringArray solids = problem->SolidsMadeOf(*material);
      !solids.empty() && !MayDeleteProblemMaterial(material->Name(), solids)) {
    fDeleteDeclined = true;
    return false;
  }
  return problem->DeleteMaterial(material);
}

bool TFVeltraMaterialManager::GetModelDescription(std::string& aName, std::string& aDescription) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->GetMaterialModelDescription(aName, aDescription);
}

bool TFVeltraMaterialManager::SetModelDescription(const std::string& aName, const std::string& aDescription) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->SetMaterialModelDescription(aName, aDescription);
}

bool TFVeltraMaterialManager::SaveMaterialsAs(const std::string& FileName) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->SaveMaterialModelAs(FileName);
}

std::string TFVeltraMaterialManager::SaveFailure() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem ? problem->SaveRefusal() : std::string();
}

bool TFVeltraMaterialManager::ReadMaterialsFrom(const std::string& FileName) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  if (!problem) return false;
  // Noted before the load starts, so the question does not depend on how far the load has come
  // when it is asked.
  const bool holdsMaterials = !problem->GetMaterials().empty();
  // The lambda holds references to locals of this call, so it may be used only while
  // LoadMaterialModelFrom runs. It agrees unasked when the problem has no materials and no solid
  // would lose one; either alone brings up the question.
  const bool loaded = problem->LoadMaterialModelFrom(FileName, [&](const TStringArray& solids) {
    return (!holdsMaterials && solids.empty()) || MayReplaceProblemMaterials(FileName, solids);
  });
  // What the read told without refusing, in one box, as every load of the program shows it, over the
  // list of the materials read.
  if (loaded) {
    RefreshMaterials();
    const std::string notes = problem->TakeReadNotes();
    if (!notes.empty()) Prompts().MessageBox("", notes, TPromptIcon::piWarning, TPromptButtons::pbOk);
  }
  return loaded;
}

}  // namespace veltra

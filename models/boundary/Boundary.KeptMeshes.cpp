/*
 * Keeps the stored forms of a model's sets at construction and puts them back on Restore, which
 * reads the model again, so the model must still exist then.
 */
#include "Boundary.KeptMeshes.h"

#include <vector>

#include "Boundary.h"
#include "Models.Boundary.h"

namespace veltra {

TKeptMeshes::TKeptMeshes(const TBoundaryModel* model) : fModel(model) {
  if (!model) return;
  for (TBaseBoundaryElements* set : model->Boundaries()) fKept.Keep(set);
}

int TKeptMeshes::Restore() {
  if (!fModel) return 0;
  const TBoundaryArray& now = fModel->Boundaries();
  // Passes the sets held now, not those held at construction, since some may be gone.
  return fKept.Restore(std::vector<TObject*>(now.begin(), now.end()));
}

}  // namespace veltra

#include "Boundary.KeptMeshes.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "Boundary.h"
#include "IO.Memory.h"
#include "Models.Boundary.h"

namespace veltra {

TKeptMeshes::TKeptMeshes(const TBoundaryModel* model) : fModel(model) {
  if (!model) return;
  for (TBaseBoundaryElements* set : model->Boundaries()) {
    TKept kept{set, {}};
    if (set && WriteStoredForm(set, kept.Bytes)) fKept.push_back(std::move(kept));
  }
}

int TKeptMeshes::Restore() {
  if (!fModel) return 0;
  int restored = 0;
  const TBoundaryArray& now = fModel->Boundaries();
  for (const TKept& kept : fKept) {
    if (std::find(now.begin(), now.end(), kept.Set) == now.end()) continue;
    std::vector<std::uint8_t> bytes;
    if (WriteStoredForm(kept.Set, bytes) && bytes == kept.Bytes) continue;
    try {
      if (ReadStoredFormInto(kept.Bytes, *kept.Set)) ++restored;
    } catch (const std::exception&) {
      // What it read of its own record before the failure is its own; the next refresh remakes it.
    }
  }
  return restored;
}

}  // namespace veltra

#include "IO.KeptStoredForms.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "IO.Memory.h"

namespace veltra {

void TKeptStoredForms::Keep(TObject* object) {
  TKept kept{object, {}};
  if (object && WriteStoredForm(object, kept.Bytes)) fKept.push_back(std::move(kept));
}

int TKeptStoredForms::Restore(const std::vector<TObject*>& held) const {
  int restored = 0;
  for (const TKept& kept : fKept) {
    if (std::find(held.begin(), held.end(), kept.Object) == held.end()) continue;
    std::vector<std::uint8_t> bytes;
    if (WriteStoredForm(kept.Object, bytes) && bytes == kept.Bytes) continue;
    try {
      if (ReadStoredFormInto(kept.Bytes, *kept.Object)) ++restored;
    } catch (const std::exception&) {
      // What it read of its own record before the failure is its own; the next refresh remakes it.
    }
  }
  return restored;
}

}  // namespace veltra

/*
 * Keeps the current engine table in one function-local static.
 */
#include "Viziv.Engine.h"

namespace veltra {
namespace {

TPhotrakCalls& Current() {
  static TPhotrakCalls calls;
  return calls;
}

}  // namespace

const TPhotrakCalls& Photrak() { return Current(); }

// The old table is saved before the overwrite, so nested scopes must end in reverse order.
TScopedPhotrakCalls::TScopedPhotrakCalls(const TPhotrakCalls& calls) : fPrevious(Current()) {
  Current() = calls;
}

TScopedPhotrakCalls::~TScopedPhotrakCalls() { Current() = fPrevious; }

}  // namespace veltra

#include "Geometry.ObjectWatch.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace veltra {
namespace {

// The watches alive now. Objects may go on a worker thread while a window makes or drops a watch;
// a watch's callback may make or drop watches itself, hence the recursive lock and the walk over a
// copy.
struct TWatchList {
  std::recursive_mutex Lock;
  std::vector<TGeomObjectWatch*> Watches;
};

// Never destroyed: models held by other statics may free their objects at the program's end, after
// a list destroyed in turn would be gone.
TWatchList& Watches() {
  static TWatchList* list = new TWatchList;
  return *list;
}

}  // namespace

TGeomObjectWatch::TGeomObjectWatch(TGoneProc gone) : fGone(std::move(gone)) {
  TWatchList& list = Watches();
  std::lock_guard guard(list.Lock);
  list.Watches.push_back(this);
}

TGeomObjectWatch::~TGeomObjectWatch() {
  TWatchList& list = Watches();
  std::lock_guard guard(list.Lock);
  std::erase(list.Watches, this);
}

void TGeomObjectWatch::ObjectGone(const TGeomObject* gone) {
  TWatchList& list = Watches();
  std::lock_guard guard(list.Lock);
  if (list.Watches.empty()) return;
  const std::vector<TGeomObjectWatch*> watches = list.Watches;
  for (TGeomObjectWatch* watch : watches) {
    // A watch dropped by an earlier callback is not called.
    if (std::find(list.Watches.begin(), list.Watches.end(), watch) == list.Watches.end()) continue;
    if (watch->fGone) watch->fGone(gone);
  }
}

}  // namespace veltra

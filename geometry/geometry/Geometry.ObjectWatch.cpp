#include "Geometry.ObjectWatch.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "WindowHooks.h"

namespace veltra {
namespace {

// The watches alive now and the objects gone that they have not been told of yet. Objects may go on
// a worker thread while the GUI thread makes, drops or tells the watches; a watch's callback may make
// or drop watches, or free objects, itself: hence the recursive lock and the walks over copies.
struct TWatchList {
  std::recursive_mutex Lock;
  std::vector<TGeomObjectWatch*> Watches;
  std::vector<const TGeomObject*> Gone;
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
  {
    std::lock_guard guard(list.Lock);
    if (list.Watches.empty()) return;
    list.Gone.push_back(gone);
  }
  // On the GUI thread this tells the watches at once, of earlier frees on other threads first.
  WindowHooks().PostToGuiThread(TellWatches);
}

void TGeomObjectWatch::TellWatches() {
  TWatchList& list = Watches();
  std::lock_guard guard(list.Lock);
  while (!list.Gone.empty()) {
    const std::vector<const TGeomObject*> gone = std::exchange(list.Gone, {});
    const std::vector<TGeomObjectWatch*> watches = list.Watches;
    for (const TGeomObject* object : gone)
      for (TGeomObjectWatch* watch : watches) {
        // A watch dropped meanwhile (by its owner or an earlier callback) is not called.
        if (std::find(list.Watches.begin(), list.Watches.end(), watch) == list.Watches.end()) continue;
        if (watch->fGone) watch->fGone(object);
      }
  }
}

}  // namespace veltra

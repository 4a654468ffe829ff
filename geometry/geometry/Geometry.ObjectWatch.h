#pragma once
// Who must hear that a geometry object goes. A running pick and the object inspectors keep plain
// pointers to objects that belong to a model; a delete, an unload, a destroyed model or a cascade
// of removals may free them under them by any of several roads. Every geometry object tells the
// watches from its destructor, so each holder lets go of it whatever the road was.
//
// The callback gets the object's address only: the object is half destroyed, or long gone, and
// must not be read. Holders are windows and a pick that the GUI thread uses, so the callbacks run on
// the GUI thread only: a free there reaches them at once (a caller walking its list while it frees
// sees the entry go); a free on another thread (a solve or the built-in tests on their worker) is
// noted under the watches' lock and told when the GUI thread next serves its events. Until then the
// holders keep the freed address unread: the windows that could reach it are disabled while a
// worker uses the problem.

#include <functional>

namespace veltra {

class TGeomObject;

class TGeomObjectWatch {
 public:
  using TGoneProc = std::function<void(const TGeomObject* gone)>;
  explicit TGeomObjectWatch(TGoneProc gone);
  ~TGeomObjectWatch();
  TGeomObjectWatch(const TGeomObjectWatch&) = delete;
  TGeomObjectWatch& operator=(const TGeomObjectWatch&) = delete;

  // Called by the geometry object's destructor, on any thread.
  static void ObjectGone(const TGeomObject* gone);

 private:
  static void TellWatches();
  TGoneProc fGone;
};

}  // namespace veltra

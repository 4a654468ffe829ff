#pragma once
// Who must hear that a geometry object goes. A running pick and the object inspectors keep plain
// pointers to objects that belong to a model; a delete, an unload, a destroyed model or a cascade
// of removals may free them under them by any of several roads. Every geometry object tells the
// watches from its destructor, so each holder lets go of it whatever the road was.
//
// The callback gets the object's address only: the object is half destroyed and must not be read.
// It runs on the thread that frees the object (the worker thread during a solve); a watch that
// touches windows must hand the work to the GUI thread.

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

  // Called by the geometry object's destructor.
  static void ObjectGone(const TGeomObject* gone);

 private:
  TGoneProc fGone;
};

}  // namespace veltra

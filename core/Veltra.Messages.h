#pragma once
// Form notifications: the problem layer tells every open window that the problem, its geometry or
// its boundary changed. A window registers itself as a message target; a notification is a numbered
// message handed synchronously to each registered target that the application owns, in the order in
// which the targets were registered.

#include <cstdint>
#include <functional>

#include "BaseTypes.h"

namespace veltra {

using Cardinal = std::uint32_t;

// The application message range and the notification numbers. The thousands digit of the offset
// groups them: 1 problem and models, 2 geometry objects, 3 boundary objects.
inline constexpr Cardinal WM_APP = 0x8000;  // 32768
inline constexpr Cardinal WM_NEWPROBLEM = WM_APP + 1001;
inline constexpr Cardinal WM_OPTIONSCHANGED = WM_APP + 1002;
inline constexpr Cardinal WM_ANALYSISCHANGED = WM_APP + 1003;
inline constexpr Cardinal WM_GEOMETRYLOADED = WM_APP + 1005;
inline constexpr Cardinal WM_GEOMETRYUNLOADED = WM_APP + 1006;
inline constexpr Cardinal WM_BOUNDARYLOADED = WM_APP + 1008;
inline constexpr Cardinal WM_BOUNDARYUNLOADED = WM_APP + 1009;
// Changes of the models that have no objects of the geometry or boundary groups: whatever keeps
// count of unsaved work hears of them the same way as of the others.
inline constexpr Cardinal WM_MEASURINGCHANGED = WM_APP + 1010;
inline constexpr Cardinal WM_MATERIALCHANGED = WM_APP + 1011;
inline constexpr Cardinal WM_RESULTCHANGED = WM_APP + 1012;
inline constexpr Cardinal WM_GEOMETRYADDED = WM_APP + 2001;
inline constexpr Cardinal WM_GEOMETRYCHANGED = WM_APP + 2002;
inline constexpr Cardinal WM_GEOMETRYDESTROYED = WM_APP + 2003;
inline constexpr Cardinal WM_GEOMETRYDELETED = WM_APP + 2004;
inline constexpr Cardinal WM_GEOMETRYSELECTED = WM_APP + 2005;
inline constexpr Cardinal WM_BOUNDARYADDED = WM_APP + 3001;
inline constexpr Cardinal WM_BOUNDARYOBJECTCHANGED = WM_APP + 3002;
inline constexpr Cardinal WM_BOUNDARYDESTROYED = WM_APP + 3003;
inline constexpr Cardinal WM_BOUNDARYOBJECTDELETED = WM_APP + 3004;
inline constexpr Cardinal WM_BOUNDARYSELECTED = WM_APP + 3005;

// Events that the form base classes fire for the notifications; Sender is the form itself.
using TProblemNotify = std::function<void(TObject* Sender)>;
using TGeometryNotify = std::function<void(TObject* Sender)>;
using TBoundaryNotify = std::function<void(TObject* Sender)>;

// The window message record: both parameters are 0 for a notification; Result starts at -1 and
// nobody reads it afterwards.
struct TMessage {
  Cardinal Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = -1;
};

// Anything that receives notifications: the visual layer's base form derives from it. A target
// registers on construction and leaves on destruction, so a target destroyed while a notification
// is under way is skipped, never reached through a dangling pointer. Only targets owned by the
// application receive notifications; a form owned by another form or by nothing is left out.
class TMessageTarget {
 public:
  explicit TMessageTarget(bool OwnedByApplication = true);
  virtual ~TMessageTarget();
  TMessageTarget(const TMessageTarget&) = delete;
  TMessageTarget& operator=(const TMessageTarget&) = delete;

  // The target's own message dispatch; the default handling ignores numbers it does not know.
  virtual void Dispatch(TMessage& Message);

  bool OwnedByApplication() const { return fOwnedByApplication; }
  void SetOwnedByApplication(bool Value) { fOwnedByApplication = Value; }

 private:
  bool fOwnedByApplication;
  std::uint64_t fRegistration;
};

class TVeltraMessanger {
 public:
  // Hands the notification MsgType to every application-owned target, one after the other, each
  // handler running to its end before the next; returns the number of targets reached. Targets
  // without a handler for the number still count. Any thread: the walk runs on the GUI thread
  // (WindowHooks().RunOnGuiThread) and the call returns once every handler has finished.
  int SendSimpleMessageToAllForms(Cardinal MsgType);
};

}  // namespace veltra

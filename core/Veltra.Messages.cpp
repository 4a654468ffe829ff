#include "Veltra.Messages.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "WindowHooks.h"

namespace veltra {

namespace {

// The targets in registration order, standing in for the application's component list.
struct TTargetRegistry {
  std::mutex Lock;
  std::uint64_t NextRegistration = 1;
  std::vector<std::pair<std::uint64_t, TMessageTarget*>> Targets;
};

TTargetRegistry& Registry() {
  static TTargetRegistry registry;
  return registry;
}

bool StillRegistered(std::uint64_t registration) {
  TTargetRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  return std::any_of(r.Targets.begin(), r.Targets.end(),
                     [&](const auto& entry) { return entry.first == registration; });
}

}  // namespace

TMessageTarget::TMessageTarget(bool OwnedByApplication) : fOwnedByApplication(OwnedByApplication) {
  TTargetRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  fRegistration = r.NextRegistration++;
  r.Targets.emplace_back(fRegistration, this);
}

TMessageTarget::~TMessageTarget() {
  TTargetRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  std::erase_if(r.Targets, [&](const auto& entry) { return entry.first == fRegistration; });
}

void TMessageTarget::Dispatch(TMessage&) {}

int TVeltraMessanger::SendSimpleMessageToAllForms(Cardinal MsgType) {
  // The handlers touch windows, and windows are only created and freed on the GUI thread: a
  // notification sent by a worker (a solve that loads a missing model) is walked there while the
  // worker waits, so no form can go away between the liveness check and its call.
  int reached = 0;
  WindowHooks().RunOnGuiThread([&] {
    // A handler may create or destroy targets, so the walk goes over a snapshot taken before the
    // first dispatch, and each target is checked to be alive right before it is reached.
    std::vector<std::pair<std::uint64_t, TMessageTarget*>> snapshot;
    {
      TTargetRegistry& r = Registry();
      std::lock_guard<std::mutex> guard(r.Lock);
      snapshot = r.Targets;
    }
    for (const auto& [registration, target] : snapshot) {
      if (!StillRegistered(registration) || !target->OwnedByApplication()) continue;
      TMessage message;
      message.Msg = MsgType;
      target->Dispatch(message);
      ++reached;
    }
  });
  return reached;
}

}  // namespace veltra

#pragma once
// Object IDs and the counters that hand them out. One rule for every model kind: an ID runs from 0
// to LastObjectID. A file holding an ID outside that range is refused (IO.Untyped), and a counter
// never hands one out: once it has handed out LastObjectID, making an object fails with
// EObjectIDsExhausted and the counter stays where it is, so it can never overflow.
//
// A counter knows the models that hold objects numbered by it (its holders, each with a way to
// tell the largest ID it holds). Whenever a model of the kind is made, loaded or freed, the
// counter is recounted to one past the largest ID any live holder has: the IDs of a closed model
// are free again, and those of a model still open are never handed out twice.

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltra {

// The largest ID an object may have: the largest Integer is never used, so "largest + 1" always
// fits.
inline constexpr std::int32_t LastObjectID = std::numeric_limits<std::int32_t>::max() - 1;

// Making an object when its counter has handed out LastObjectID.
class EObjectIDsExhausted : public std::runtime_error {
 public:
  EObjectIDsExhausted();
};

class TObjectIDCounter {
 public:
  // The largest ID a holder has, -1 when it holds none.
  using TLargestHeld = std::function<std::int32_t()>;

  // The next ID; raises EObjectIDsExhausted, changing nothing, when LastObjectID was handed out.
  std::int32_t Next();
  std::int32_t Current() const { return fValue; }
  bool Exhausted() const { return fValue > LastObjectID; }
  // The next ID will be value (0 below 0; at most one past LastObjectID: nothing left).
  void Set(std::int32_t value);
  void Reset() { fValue = 0; }
  // The next ID will be one past largest (0 for -1 or below).
  void SetAbove(std::int32_t largest);

  // A holder (a model, by its address) joins or replaces its entry; Release forgets it. Both are
  // safe to repeat.
  void Hold(const void* holder, TLargestHeld largest);
  void Release(const void* holder);
  // One past the largest ID of all holders (0 without any).
  void Recount();

 private:
  std::int32_t fValue = 0;
  std::vector<std::pair<const void*, TLargestHeld>> fHolders;
};

// The refusal of a model whose objects share an ID, naming the two: links between objects go by ID,
// so such a file cannot be read back as it was. "" when the IDs of the objects all differ; idOf and
// nameOf give an object's ID and name, nil entries are passed over.
std::string SharedObjectIDText(std::int32_t id, const std::string& first, const std::string& second);

template <class Objects, class IDOf, class NameOf>
std::string SharedObjectIDError(const Objects& objects, IDOf idOf, NameOf nameOf) {
  std::unordered_map<std::int32_t, std::string> named;
  for (const auto* o : objects) {
    if (!o) continue;
    const auto [at, added] = named.emplace(idOf(*o), nameOf(*o));
    if (!added) return SharedObjectIDText(at->first, at->second, nameOf(*o));
  }
  return {};
}

}  // namespace veltra

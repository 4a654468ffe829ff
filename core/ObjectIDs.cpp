/*
 * Hands out object IDs from a counter whose value is the next ID to give, and can pull that value
 * back once IDs fall free. Each holder registers a callback that Recount asks for its largest ID.
 * Hold and Release change only the list of holders, so the value stays as it was until Recount
 * runs.
 */
#include "ObjectIDs.h"

#include <algorithm>
#include <string>

namespace veltra {

EObjectIDsExhausted::EObjectIDsExhausted()
    : std::runtime_error("No ID is left for a new object: IDs run from 0 to " + std::to_string(LastObjectID) +
                         " and the last one is taken.") {}

std::string SharedObjectIDText(std::int32_t id, const std::string& first, const std::string& second) {
  return "Objects \"" + first + "\" and \"" + second + "\" have the same ID " + std::to_string(id) + ".";
}

std::int32_t TObjectIDCounter::Next() {
  if (Exhausted()) throw EObjectIDsExhausted();
  return fValue++;
}

void TObjectIDCounter::Set(std::int32_t value) { fValue = std::clamp<std::int32_t>(value, 0, LastObjectID + 1); }

void TObjectIDCounter::SetAbove(std::int32_t largest) {
  // Clamping before adding keeps the sum in range: 2147483647 is cut to 2147483646, and the
  // result, 2147483647, means exhausted.
  fValue = std::clamp<std::int32_t>(largest, -1, LastObjectID) + 1;
}

void TObjectIDCounter::Hold(const void* holder, TLargestHeld largest) {
  for (auto& entry : fHolders)
    if (entry.first == holder) {
      entry.second = std::move(largest);
      return;
    }
  fHolders.emplace_back(holder, std::move(largest));
}

void TObjectIDCounter::Release(const void* holder) {
  std::erase_if(fHolders, [holder](const auto& entry) { return entry.first == holder; });
}

void TObjectIDCounter::Recount() {
  std::int32_t largest = -1;
  for (const auto& entry : fHolders)
    if (entry.second) largest = std::max(largest, entry.second());
  SetAbove(largest);
}

}  // namespace veltra

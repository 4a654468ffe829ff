/*
 * Numbers distinct positions through an open hash table whose slots hold only indexes into the
 * caller's positions, so keys are recomputed from that array on lookup and on growth.
 */
#include "Boundary.PositionTable.h"

namespace veltra {

namespace {

std::size_t SlotCount(std::size_t most) {
  // At most half full, so that a lookup meets few other positions.
  std::size_t slots = 16;
  while (slots < 2 * most) slots *= 2;
  // A power of two, so that size - 1 serves as a mask: most = 8 gives 16, 9 gives 32.
  return slots;
}

}  // namespace

TPositionTable::TPositionTable(std::size_t most) : fSlots(SlotCount(most), Empty) {}

std::size_t TPositionTable::SlotOf(const TPositionKey& key, std::size_t mask) {
  std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ULL;
  h = (h ^ (h >> 29) ^ key[1]) * 0xBF58476D1CE4E5B9ULL;
  h = (h ^ (h >> 31) ^ key[2]) * 0x94D049BB133111EBULL;
  return std::size_t(h ^ (h >> 32)) & mask;
}

int TPositionTable::Number(const TVector& p, std::vector<TVector>& positions) {
  const TPositionKey key = PositionKey(p);
  const std::size_t mask = fSlots.size() - 1;
  for (std::size_t slot = SlotOf(key, mask);; slot = (slot + 1) & mask) {
    const std::uint32_t at = fSlots[slot];
    if (at == Empty) {
      const int number = int(positions.size());
      fSlots[slot] = std::uint32_t(number);
      positions.push_back(p);
      // Comes after p is appended, since Grow refills the slots from positions alone; with 16
      // slots the ninth position triggers it.
      if (2 * ++fCount > fSlots.size()) Grow(positions);
      return number;
    }
    if (PositionKey(positions[at]) == key) return int(at);
  }
}

void TPositionTable::Grow(const std::vector<TVector>& positions) {
  fSlots.assign(2 * fSlots.size(), Empty);
  const std::size_t mask = fSlots.size() - 1;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // The positions are distinct, so the first empty slot is taken without comparing keys.
    std::size_t slot = SlotOf(PositionKey(positions[i]), mask);
    while (fSlots[slot] != Empty) slot = (slot + 1) & mask;
    fSlots[slot] = std::uint32_t(i);
  }
}

}  // namespace veltra

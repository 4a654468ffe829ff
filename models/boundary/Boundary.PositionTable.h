#pragma once
// Positions told apart by their exact coordinates (+0 and -0 being one), numbered in the order they
// are first met: the nodes of a mesh that several elements, or several meshes, share. A table of
// those met so far answers each lookup at once, where a sort of all of them would cost a large
// mesh more than everything else its closure check does.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Boundary.Watertight.h"
#include "LargeBuffers.h"
#include "VectorMath.h"

namespace veltra {

class TPositionTable {
 public:
  // Room for up to most distinct positions without growing.
  explicit TPositionTable(std::size_t most);
  // The number of p: that of the position met before with its key, else the next number, p being
  // appended to positions (which must hold exactly the positions numbered by this table so far).
  int Number(const TVector& p, std::vector<TVector>& positions);

 private:
  void Grow(const std::vector<TVector>& positions);
  static std::size_t SlotOf(const TPositionKey& key, std::size_t mask);
  static constexpr std::uint32_t Empty = ~std::uint32_t(0);
  TLargeVector<std::uint32_t> fSlots;
  std::size_t fCount = 0;
};

}  // namespace veltra

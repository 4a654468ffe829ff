#pragma once
// Groups of indices joined pairwise (union-find). The smallest index of a group is its root, so
// that "the first member" of a group is well defined whatever the order of the joins.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace veltra {

class TDisjointSets {
 public:
  explicit TDisjointSets(std::size_t n) : fParent(n) { std::iota(fParent.begin(), fParent.end(), std::size_t(0)); }
  std::size_t Find(std::size_t i) {
    while (fParent[i] != i) i = fParent[i] = fParent[fParent[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) fParent[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> fParent;
};

}  // namespace veltra

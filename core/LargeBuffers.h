#pragma once
// Buffers of many megabytes that a check fills once, such as the samples of a large mesh. Each
// 4 KiB page written for the first time costs a fault, and in a virtual machine a slow one: a
// mesh of 2 · 10^5 elements writes some 10^4 of them, and they took most of its time. Pages of
// 2 MiB are asked for where the system gives them on request; elsewhere nothing changes.

#include <cstddef>
#include <vector>

namespace veltra {

// Asks for large pages over the whole 2 MiB pieces of the memory at data; nothing for a smaller
// piece, and nothing where the system refuses. The memory and what it holds are unchanged.
void AdviseLargePages(const void* data, std::size_t bytes);

// v.reserve(count), with large pages asked for over what it reserved.
template <class T>
void ReserveLarge(std::vector<T>& v, std::size_t count) {
  v.reserve(count);
  AdviseLargePages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace veltra

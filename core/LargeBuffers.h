#pragma once
// Buffers of many megabytes that a check fills once, such as the samples of a large mesh. Each
// 4 KiB page written for the first time costs a fault, and in a virtual machine a slow one: a
// mesh of 2 · 10^5 elements writes some 10^4 of them, and they took most of its time. Pages of
// 2 MiB are asked for where the system gives them on request; elsewhere nothing changes.
//
// A buffer the heap gives starts and ends inside such pages, and its ends (up to 2 MiB each) are
// written in small pages however it is advised: over the dozen buffers of a mesh's samples that
// was most of the faults left. TLargeVector's buffers of a megabyte or more are mapped on their
// own, on whole large pages; smaller ones come from the heap as before.
//
// AddressSanitizer checks the heap's buffers only: in a build under it, what a mapping holds past a
// buffer's end is marked unaddressable, and a mapping always holds some (a buffer of whole large
// pages gets one more), so that a write past the end is reported as it is for the heap's buffers.

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace veltra {

// Asks for large pages over the whole 2 MiB pieces of the memory at data; nothing for a smaller
// piece, and nothing where the system refuses. The memory and what it holds are unchanged.
void AdviseLargePages(const void* data, std::size_t bytes);

// At least bytes of fresh memory (zeros) from a mapping of its own, aligned to and a whole number
// of 2 MiB, large pages asked for over all of it; std::bad_alloc when the system gives none.
void* MapLargeBuffer(std::size_t bytes);
// Gives back what MapLargeBuffer(bytes) gave, bytes as asked then.
void UnmapLargeBuffer(void* data, std::size_t bytes) noexcept;

// Whether a write past the end of a mapped buffer is reported (a build under AddressSanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define VELTRA_LARGE_BUFFER_ENDS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRA_LARGE_BUFFER_ENDS_CHECKED 1
#endif
#endif
#ifndef VELTRA_LARGE_BUFFER_ENDS_CHECKED
#define VELTRA_LARGE_BUFFER_ENDS_CHECKED 0
#endif
inline constexpr bool LargeBufferEndsChecked = VELTRA_LARGE_BUFFER_ENDS_CHECKED;

// Buffers below this come from the heap.
inline constexpr std::size_t LargeBufferBytes = std::size_t(1) << 20;

template <class T>
struct TLargePageAllocator {
  using value_type = T;
  TLargePageAllocator() = default;
  template <class U>
  TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < LargeBufferBytes) return std::allocator<T>().allocate(n);
    static_assert(alignof(T) <= alignof(std::max_align_t), "a mapping is aligned to far more than this");
    return static_cast<T*>(MapLargeBuffer(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < LargeBufferBytes)
      std::allocator<T>().deallocate(p, n);
    else
      UnmapLargeBuffer(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const TLargePageAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using TLargeVector = std::vector<T, TLargePageAllocator<T>>;

// v.reserve(count), with large pages asked for over what it reserved.
template <class T, class A>
void ReserveLarge(std::vector<T, A>& v, std::size_t count) {
  v.reserve(count);
  AdviseLargePages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace veltra

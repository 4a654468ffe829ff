#include "LargeBuffers.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <new>

#if VELTRA_LARGE_BUFFER_ENDS_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace veltra {

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;

// Where writes past the end are checked, a mapping holds at least one byte past the buffer.
constexpr std::size_t CheckedTail = LargeBufferEndsChecked ? 1 : 0;

// The bytes mapped for a buffer of the given bytes.
std::size_t MappedBytes(std::size_t bytes) {
  if (bytes > SIZE_MAX - (LargePage - 1) - CheckedTail) throw std::bad_alloc();
  return (bytes + CheckedTail + LargePage - 1) & ~std::size_t(LargePage - 1);
}

// Marks the bytes of a mapping past its buffer unaddressable, or the whole mapping addressable again
// before it is given back (the system may hand out its addresses anew).
void PoisonTail([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes,
                [[maybe_unused]] std::size_t mapped) noexcept {
#if VELTRA_LARGE_BUFFER_ENDS_CHECKED
  __asan_poison_memory_region(static_cast<char*>(data) + bytes, mapped - bytes);
#endif
}

void UnpoisonMapping([[maybe_unused]] void* data, [[maybe_unused]] std::size_t mapped) noexcept {
#if VELTRA_LARGE_BUFFER_ENDS_CHECKED
  __asan_unpoison_memory_region(data, mapped);
#endif
}

}  // namespace

void AdviseLargePages(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  if (!data || bytes < LargePage || start > UINTPTR_MAX - bytes) return;
  const std::uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(LargePage - 1);
  if (last <= first) return;
  // Only advice: a refusal (no large pages on this system) leaves the memory as it was, and errno
  // as the caller had it.
  const int saved = errno;
  (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  errno = saved;
#else
  (void)data;
  (void)bytes;
#endif
}

void* MapLargeBuffer(std::size_t bytes) {
  const std::size_t size = MappedBytes(bytes);
  if (size > SIZE_MAX - LargePage) throw std::bad_alloc();
  const int saved = errno;
  // One large page more than needed, so that an aligned stretch lies inside; the rest is given
  // back at once.
  void* mapped = mmap(nullptr, size + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    errno = saved;
    throw std::bad_alloc();
  }
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + LargePage - 1) & ~(LargePage - 1);
  if (aligned > start) (void)munmap(mapped, aligned - start);
  if (const std::uintptr_t tail = start + size + LargePage - (aligned + size); tail > 0)
    (void)munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_HUGEPAGE
  (void)madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  errno = saved;
  PoisonTail(reinterpret_cast<void*>(aligned), bytes, size);
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargeBuffer(void* data, std::size_t bytes) noexcept {
  if (!data) return;
  const int saved = errno;
  const std::size_t size = MappedBytes(bytes);
  UnpoisonMapping(data, size);
  (void)munmap(data, size);
  errno = saved;
}

}  // namespace veltra

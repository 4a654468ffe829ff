#include "LargeBuffers.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace veltra {

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;

std::size_t WholeLargePages(std::size_t bytes) {
  if (bytes > SIZE_MAX - (LargePage - 1)) throw std::bad_alloc();
  return (bytes + LargePage - 1) & ~std::size_t(LargePage - 1);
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
  const std::size_t size = WholeLargePages(bytes);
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
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargeBuffer(void* data, std::size_t bytes) noexcept {
  if (!data) return;
  const int saved = errno;
  (void)munmap(data, (bytes + LargePage - 1) & ~std::size_t(LargePage - 1));
  errno = saved;
}

}  // namespace veltra

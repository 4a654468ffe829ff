#include "LargeBuffers.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

namespace veltra {

namespace {

constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;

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

}  // namespace veltra

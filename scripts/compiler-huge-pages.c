/* Preloaded into the compilers of scripts/test.sh: asks the kernel for huge pages on every large
 * anonymous mapping a process makes.
 *
 * g++ takes its garbage-collected heap (most of its memory) straight from mmap, in blocks of a
 * megabyte, so the glibc tunable that gives malloc huge pages does not reach it. Where the kernel
 * hands out huge pages only on request (transparent_hugepage "madvise"), each 4 kB page of that heap
 * was a page fault of its own: a fifth of a compile's time on a virtual machine. The request changes
 * no byte the compiler writes; where the kernel has no huge pages to give, it is ignored. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

enum { kLargeMapping = 1 << 20 };

void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset) {
  static void *(*system_mmap)(void *, size_t, int, int, int, off_t);
  if (!system_mmap) {
    system_mmap = (void *(*)(void *, size_t, int, int, int, off_t))dlsym(RTLD_NEXT, "mmap");
  }
  void *mapped = system_mmap(address, length, protection, flags, fd, offset);
  if (mapped != MAP_FAILED && (flags & MAP_ANONYMOUS) && length >= kLargeMapping) {
    /* A refused request leaves errno set; the mapping succeeded, and a caller that looks at errno
     * after a call that succeeded must find it as it was. */
    const int saved = errno;
    madvise(mapped, length, MADV_HUGEPAGE);
    errno = saved;
  }
  return mapped;
}

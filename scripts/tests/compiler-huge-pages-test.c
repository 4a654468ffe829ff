/* The huge-page library the compilers of scripts/test.sh run with leaves errno as a successful
 * mapping left it, also when the kernel refuses its request for huge pages: a caller may look at
 * errno after a call that succeeded. The request is refused here by this program's own madvise,
 * which the library's call reaches (the program exports it).
 *
 * usage: compiler-huge-pages-test <library> */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/types.h>

int madvise(void *address, size_t length, int advice) {
  (void)address;
  (void)length;
  (void)advice;
  errno = EINVAL;
  return -1;
}

typedef void *(*TMap)(void *, size_t, int, int, int, off_t);

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <library>\n", argv[0]);
    return 2;
  }
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  TMap map = (TMap)dlsym(library, "mmap");
  if (!map) {
    fprintf(stderr, "%s holds no mmap\n", argv[1]);
    return 2;
  }
  const size_t length = 4u << 20;
  errno = 0;
  void *mapped = map(NULL, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const int after = errno;
  if (mapped == MAP_FAILED) {
    fprintf(stderr, "the mapping failed: errno %d\n", after);
    return 2;
  }
  munmap(mapped, length);
  if (after != 0) {
    fprintf(stderr, "errno is %d after a successful mapping whose huge pages were refused\n", after);
    return 1;
  }
  printf("errno is kept after a successful mapping whose huge pages were refused\n");
  return 0;
}

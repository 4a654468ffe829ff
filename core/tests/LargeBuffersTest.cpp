// Vectors whose large buffers are mapped on whole large pages: they hold and move what they hold
// as any vector does, whether a buffer comes from the heap or from a mapping of its own, and the
// mapped ones start on a large page.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

#include "LargeBuffers.h"

#if VELTRA_LARGE_BUFFER_ENDS_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace veltra::testing {
namespace {

TEST(LargeBuffers, AVectorHoldsWhatItWasGivenAcrossTheHeapAndMappedBuffers) {
  // Grown one by one through the threshold: every reallocation copies into the next buffer,
  // from the heap into a mapping and from one mapping into a larger one.
  TLargeVector<std::uint64_t> grown;
  const std::size_t count = 3 * LargeBufferBytes / sizeof(std::uint64_t) + 7;
  for (std::size_t i = 0; i < count; ++i) grown.push_back(i * 2654435761u);
  for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(grown[i], i * 2654435761u) << i;
  constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grown.data()) % LargePage, 0u) << "a mapped buffer starts on a large page";

  // Copied, moved, shrunk to the heap and assigned, as a plain vector.
  const TLargeVector<std::uint64_t> copy = grown;
  EXPECT_EQ(copy, grown);
  TLargeVector<std::uint64_t> moved = std::move(grown);
  EXPECT_EQ(moved, copy);
  moved.resize(10);
  moved.shrink_to_fit();
  EXPECT_EQ(std::vector<std::uint64_t>(moved.begin(), moved.end()), std::vector<std::uint64_t>(copy.begin(), copy.begin() + 10));
  moved.assign(count, 5);
  EXPECT_EQ(std::accumulate(moved.begin(), moved.end(), std::uint64_t(0)), 5 * count);
}

TEST(LargeBuffers, ABufferTooLargeForTheAddressSpaceIsRefusedAsAnyAllocationIs) {
  TLargePageAllocator<std::uint64_t> allocator;
  EXPECT_THROW((void)allocator.allocate(std::size_t(-1) / 4), std::bad_array_new_length);
  EXPECT_THROW((void)allocator.allocate(std::size_t(1) << 60), std::bad_alloc);
}

#if VELTRA_LARGE_BUFFER_ENDS_CHECKED
TEST(LargeBuffers, AWritePastTheEndOfAMappedBufferIsReportedInTheSanitizerBuild) {
  // A buffer whose end lies inside its mapping, one that ends unaligned, and one of whole large
  // pages (whose next byte would lie outside a mapping of exactly its size, maybe in the next one).
  for (const std::size_t bytes : {LargeBufferBytes, LargeBufferBytes + 3, std::size_t(4) << 20}) {
    TLargePageAllocator<unsigned char> allocator;
    auto* const data = static_cast<volatile unsigned char*>(allocator.allocate(bytes));
    data[0] = 1;
    data[bytes - 1] = 1;
    EXPECT_FALSE(__asan_address_is_poisoned(const_cast<unsigned char*>(data) + bytes - 1)) << bytes << " bytes";
    EXPECT_TRUE(__asan_address_is_poisoned(const_cast<unsigned char*>(data) + bytes)) << bytes << " bytes";
    // The report itself (each costs a second or two of symbolising): once.
    if (bytes == LargeBufferBytes) EXPECT_DEATH(data[bytes] = 1, "AddressSanitizer");
    allocator.deallocate(const_cast<unsigned char*>(data), bytes);
  }
}
#endif

}  // namespace
}  // namespace veltra::testing

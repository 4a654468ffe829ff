#include "IO.Digest.h"

#include <cstring>

namespace veltra {

bool TDigestDataIO::Open(int mode) {
  if (mode != 1) return false;
  fDigest = OffsetBasis;
  SetOpened(true);
  return true;
}

std::size_t TDigestDataIO::ReadBlock(std::size_t, void*) { return 0; }

std::size_t TDigestDataIO::WriteBlock(const void* buffer, std::size_t count) {
  constexpr std::uint64_t prime = 1099511628211ull;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  std::uint64_t h = fDigest;
  // Eight bytes a step where a block holds them: each step is still a bijection of the running value.
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * prime;
  }
  for (; i < count; ++i) h = (h ^ p[i]) * prime;
  fDigest = h;
  return count;
}

bool TDigestDataIO::Close() {
  SetOpened(false);
  return true;
}

std::optional<std::uint64_t> WrittenDigest(const TLoadMethod& write) {
  TDigestDataIO io;
  io.Open(1);
  if (!write(io)) return std::nullopt;
  return io.Digest();
}

}  // namespace veltra

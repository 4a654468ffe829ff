#pragma once
// Whether the user's work changed is judged on what a save would write: a model or a problem record
// is written, as to its file, into a stream that keeps no bytes but a digest of them. Every change
// that a save would write changes the digest, whatever command made it, and nothing else does: the
// stream leaves out what only tells how objects are shown now (TUntypedDataIO::WeighsWorkOnly).
//
// The digest is FNV-1a over the blocks written, eight bytes a step where a block holds them: each step
// is a bijection of the running value, so two writes that differ in a single step never share a
// digest; other differences share one with a chance of about 2^-64. One writer writes the same
// blocks for the same values, which is all a comparison of its digests needs.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "IO.Untyped.h"

namespace veltra {

class TDigestDataIO final : public TUntypedDataIO {
 public:
  TDigestDataIO() { SetWeighsWorkOnly(true); }
  // mode 1 starts a new digest; there is nothing to read.
  bool Open(int mode) override;
  std::size_t ReadBlock(std::size_t count, void* buffer) override;
  std::size_t WriteBlock(const void* buffer, std::size_t count) override;
  bool Close() override;
  std::int64_t BytesLeft() const override { return 0; }

  std::uint64_t Digest() const { return fDigest; }

 private:
  static constexpr std::uint64_t OffsetBasis = 14695981039346656037ull;
  std::uint64_t fDigest = OffsetBasis;
};

// The digest of what write writes; none when write refuses (a save would fail as well).
std::optional<std::uint64_t> WrittenDigest(const TLoadMethod& write);

}  // namespace veltra

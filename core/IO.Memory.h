#pragma once
// A typed data stream held in memory: objects copied through their stored form, and tests that read
// back what a writer wrote, go without a file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BaseTypes.h"
#include "IO.Untyped.h"

namespace veltra {

class TMemoryDataIO final : public TUntypedDataIO {
 public:
  // mode 1 empties the stream for writing; mode 2 reads it from its start.
  bool Open(int mode) override;
  std::size_t ReadBlock(std::size_t count, void* buffer) override;
  std::size_t WriteBlock(const void* buffer, std::size_t count) override;
  bool Close() override;
  std::int64_t BytesLeft() const override {
    return fPosition < fBytes.size() ? std::int64_t(fBytes.size() - fPosition) : 0;
  }
  const std::vector<std::uint8_t>& Bytes() const { return fBytes; }
  // The bytes themselves, for a caller that changes them between a write and a read (a test that
  // damages a record): Open(2) then reads them from their start.
  std::vector<std::uint8_t>& Bytes() { return fBytes; }

 private:
  std::vector<std::uint8_t> fBytes;
  std::size_t fPosition = 0;
};

// The object's stored form: its record as a file holds it. False, with no bytes, when the object
// has none (no writer) or its writer refuses what it holds.
bool WriteStoredForm(TObject* object, std::vector<std::uint8_t>& bytes);
// Gives the object back what WriteStoredForm wrote of it, read into the object as it stands: a
// change undone to the bit, derived values that a setter would make anew included. The read is made
// in place (TUntypedDataIO::ReadsInPlace): what the object holds that others hold too is read into
// as it stands. False when the bytes are another class's or the object's reader refuses them.
bool ReadStoredFormInto(const std::vector<std::uint8_t>& bytes, TObject& object);

}  // namespace veltra

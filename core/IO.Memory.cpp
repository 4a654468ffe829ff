/*
 * Holds a stream's bytes in a vector: writes append at its end, reads copy from a separate
 * position and move it on, and opening sets that position to 0. The two free functions send an
 * object's record through such a stream to turn it into bytes and back.
 */
#include "IO.Memory.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace veltra {

bool TMemoryDataIO::Open(int mode) {
  if (mode == 1) fBytes.clear();
  fPosition = 0;
  SetOpened(true);
  return true;
}

std::size_t TMemoryDataIO::ReadBlock(std::size_t count, void* buffer) {
  // The bytes may have been shortened under a reader: it then finds the end.
  const std::size_t n = fPosition < fBytes.size() ? std::min(count, fBytes.size() - fPosition) : 0;
  if (n) std::memcpy(buffer, fBytes.data() + fPosition, n);
  fPosition += n;
  return n;
}

std::size_t TMemoryDataIO::WriteBlock(const void* buffer, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  fBytes.insert(fBytes.end(), p, p + count);
  return count;
}

bool TMemoryDataIO::Close() {
  SetOpened(false);
  return true;
}

bool WriteStoredForm(TObject* object, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  TMemoryDataIO io;
  io.Open(1);
  if (!object || !TUntypedDataIO::TryWriteObjectByClass(io, object)) return false;
  bytes = std::move(io.Bytes());
  return true;
}

bool ReadStoredFormInto(const std::vector<std::uint8_t>& bytes, TObject& object) {
  TMemoryDataIO io;
  io.Open(1);
  io.WriteBlock(bytes.data(), bytes.size());
  // Mode 1 would empty the stream again; mode 2 keeps the bytes just written and reads from 0.
  io.Open(2);
  io.SetReadsInPlace(true);
  return TUntypedDataIO::TryReadObjectByClassInto(io, object);
}

}  // namespace veltra

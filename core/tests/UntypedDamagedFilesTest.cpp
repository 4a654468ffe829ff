// Damaged files: whatever the bytes, a reader fails cleanly, never reads past a buffer and never
// makes a huge allocation (the sanitizer build runs this too).

#include <random>

#include "IO.Untyped.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

class UntypedDamagedFiles : public test::TempDirTest {};

TEST_F(UntypedDamagedFiles, MutatedFilesAreReadToACleanEnd) {
  const std::string path = PathOf("all.dat");
  {
    TUntypedDataFile io;
    io.SetName(path);
    ASSERT_TRUE(io.BeginWriting(u'A'));
    io.WriteNamedData("s", "Ωtext");
    io.WriteNamedData("v", TVector{1, 2, 3});
    io.WriteNamedData("m", TMatrix{{1, 2}, {}, {3}});
    io.WriteNamedData("bm", TBlockMatrix{{{{1}}, {}}, {}});
    io.WriteNamedData("vm", TVectorMatrixArray{{{{1, 2, 3}}}});
    io.WriteNamedData("st", EmptyStringTenzor);
    io.WriteNamedData("ab", TBoolArray{true, false});
    io.WriteNamedData("rgb", TRGBArray{{1, 0, 0}});
    io.WriteNamedData("ia", TIntMatrix{{1, 2, 3}});
    io.WriteNamedData("t", TTenzorArray{UnitTenzor});
    io.WriteNamedData("e", DoubleToExtended80(2));
    io.BeginDynamicArrayWriting(1);
    io.WriteDataFloat(1.5);
    io.EndDynamicArrayWriting();
    ASSERT_TRUE(io.EndWriting());
  }
  const test::TBytes original = ReadFile(path);
  std::mt19937 random(2026);
  for (int round = 0; round < 150; ++round) {
    test::TBytes bytes = original;
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = std::uint8_t(random()); break;
        case 1: bytes.erase(bytes.begin() + long(at)); break;
        case 2: bytes.resize(at); break;  // truncated
        default:  // a count made huge or negative
          if (at + 4 <= bytes.size()) bytes[at + 3] = std::uint8_t(random() % 2 ? 0x7F : 0xFF);
      }
      if (bytes.empty()) bytes.push_back(0);
    }
    TUntypedDataFile io;
    io.SetName(WriteFile("damaged.dat", bytes));
    if (io.BeginReading(u'A', true, true)) {
      // Pass over items until one cannot be; whatever happens must end in a defined way.
      TDataAttributeString tag;
      for (int items = 0; items < 200 && io.TryReadOutNextDataByAttribute(tag); ++items) {
      }
      std::int32_t n = 0;
      io.TryBeginDynamicArrayReading(n);
      io.EndReading(true, true);
    }
  }
}

}  // namespace
}  // namespace veltra

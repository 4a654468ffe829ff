// Damaged files: whatever the bytes, a reader fails cleanly, never reads past a buffer and never
// makes a huge allocation (the sanitizer build runs this too). A damaged file either reads back
// what was written or fails with a message of the store; it never succeeds with values made up.

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include "IO.ReadNotes.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

// Every kind of payload the format has: scalars, strings, flat arrays, nested rows, a list.
struct TValues {
  TStringArray names;
  std::string s;
  TVector v{};
  TMatrix m;
  TBlockMatrix bm;
  TVectorMatrixArray vm;
  TStringTenzor st;
  TBoolArray ab;
  TRGBArray rgb;
  TIntMatrix ia;
  TTenzorArray t;
  Extended80 e;
  std::int32_t count = 0;
  TFloat listed = 0;
  friend bool operator==(const TValues&, const TValues&) = default;
};

TValues Written() {
  TValues w;
  w.names = {"s", "v", "m", "bm", "vm", "st", "ab", "rgb", "ia", "t", "e"};
  w.s = "\u03A9text";
  w.v = {1, 2, 3};
  w.m = {{1, 2}, {}, {3}};
  w.bm = {{{{1}}, {}}, {}};
  w.vm = {{{{1, 2, 3}}}};
  w.st = EmptyStringTenzor;
  w.ab = {true, false};
  w.rgb = {{1, 0, 0}};
  w.ia = {{1, 2, 3}};
  w.t = {UnitTenzor};
  w.e = DoubleToExtended80(2);
  w.count = 1;
  w.listed = 1.5;
  return w;
}

bool WriteAll(TUntypedDataIO& io, const TValues& w) {
  std::size_t i = 0;
  const auto named = [&](const auto& value) { io.WriteNamedData(w.names[i++], value); };
  named(w.s), named(w.v), named(w.m), named(w.bm), named(w.vm), named(w.st), named(w.ab), named(w.rgb);
  named(w.ia), named(w.t), named(w.e);
  io.BeginDynamicArrayWriting(w.count);
  io.WriteDataFloat(w.listed);
  io.EndDynamicArrayWriting();
  return true;
}

// Reads as a model reader does, and fails only where a read of the store failed.
bool ReadAll(TUntypedDataIO& io, TValues& r) {
  bool ok = true;
  const auto named = [&](auto& value) {
    std::string name;
    ok = ok && io.TryReadDataByAttribute(name) && io.TryReadDataByAttribute(value);
    r.names.push_back(name);
  };
  named(r.s), named(r.v), named(r.m), named(r.bm), named(r.vm), named(r.st), named(r.ab), named(r.rgb);
  named(r.ia), named(r.t), named(r.e);
  return ok && io.TryBeginDynamicArrayReading(r.count) && io.TryReadDataByAttributeFloat(r.listed) &&
         io.TryEndDynamicArrayReading();
}

class UntypedDamagedFiles : public test::TempDirTest {};

TEST_F(UntypedDamagedFiles, MutatedFilesAreReadToACleanEnd) {
  const TValues written = Written();
  const std::string path = PathOf("all.dat");
  std::string errors;
  ASSERT_TRUE(WriteUntypedDataFile(path, u'A', [&](TUntypedDataIO& io) { return WriteAll(io, written); }, errors, true));
  const test::TBytes original = ReadFile(path);

  std::mt19937 random(2026);
  int failed = 0, readBack = 0;
  for (int round = 0; round < 200; ++round) {
    test::TBytes bytes = original;
    // Bytes lost, added or cut off shift or end the items: a reader must notice. A byte changed in
    // place may sit inside a value, which the format (no checksum) cannot tell.
    bool inPlace = false;
    const int edits = 1 + int(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 5) {
        case 0:
          bytes[at] = std::uint8_t(random());
          inPlace = true;
          break;
        case 1: bytes.erase(bytes.begin() + long(at)); break;
        case 2: bytes.insert(bytes.begin() + long(at), std::uint8_t(random())); break;
        case 3: bytes.resize(at); break;
        default:  // a count made huge or negative
          if (at + 4 <= bytes.size()) bytes[at + 3] = std::uint8_t(random() % 2 ? 0x7F : 0xFF);
          inPlace = true;
      }
      if (bytes.empty()) bytes.push_back(0);
    }
    if (bytes == original) continue;
    const std::string damaged = WriteFile("damaged.dat", bytes);
    for (const bool silent : {true, false}) {
      SCOPED_TRACE("round " + std::to_string(round) + (silent ? ", silent" : ""));
      TValues read;
      const bool ok = ReadUntypedDataFile(damaged, u'A', true, [&](TUntypedDataIO& io) { return ReadAll(io, read); },
                                          errors, silent);
      if (!ok) {
        ++failed;
        EXPECT_NE(errors, "") << "a failed read without a message";
      } else {
        ++readBack;
        if (!inPlace) {
          EXPECT_TRUE(read == written) << "a damaged file read as a success with other values";
        }
      }
    }
    // A reader that passes over whatever comes ends in a defined way as well.
    TUntypedDataFile io;
    io.SetName(damaged);
    if (io.BeginReading(u'A', true, true)) {
      TDataAttributeString tag;
      for (int items = 0; items < 200 && io.TryReadOutNextDataByAttribute(tag); ++items) {
      }
      std::int32_t n = 0;
      io.TryBeginDynamicArrayReading(n);
      io.EndReading(true, true);
    }
  }
  // Both ends of the test were reached.
  EXPECT_GT(failed, 0);
  EXPECT_GT(readBack, 0);
}

// A window tells the first of a failed read's errors: without the list's number, and saying that
// the file ends early where the read ran out of bytes. A cut anywhere in the body says so.
TEST_F(UntypedDamagedFiles, TheFirstErrorOfAFileCutShortSaysItEndsEarly) {
  const TValues written = Written();
  const std::string path = PathOf("all.dat");
  std::string errors;
  ASSERT_TRUE(WriteUntypedDataFile(path, u'A', [&](TUntypedDataIO& io) { return WriteAll(io, written); }, errors, true));
  const test::TBytes original = ReadFile(path);
  // From past the header on: a cut inside the header is a file of no known kind.
  for (std::size_t size = 70; size < original.size(); size += 7) {
    SCOPED_TRACE("cut at " + std::to_string(size) + " of " + std::to_string(original.size()));
    const std::string cut = WriteFile("cut.dat", test::TBytes(original.begin(), original.begin() + long(size)));
    TValues read;
    ASSERT_FALSE(
        ReadUntypedDataFile(cut, u'A', true, [&](TUntypedDataIO& io) { return ReadAll(io, read); }, errors, true));
    const std::string first = FirstReadError(errors);
    EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos) << first;
    EXPECT_FALSE(first.empty() || (first[0] >= '0' && first[0] <= '9')) << "no list number: " << first;
    EXPECT_EQ(errors.substr(0, errors.find('\r')).find(first.substr(0, first.find(" The file ends early."))),
              2u) << "the stream's own words after its number: " << errors;
    const std::string tail = "The file ends early.";
    EXPECT_EQ(first.substr(first.size() - std::min(first.size(), tail.size())), tail) << first;
  }

  const std::pair<std::string, std::string> texts[] = {
      {"0 Wrong element count -1.\r1 Unexpected end of data : 4 bytes missing.\r", "Wrong element count -1."},
      {"0 Wrong element count 22.\r", "Wrong element count 22. The file ends early."},
      {"12 Unexpected end of data : 3 bytes missing.", "Unexpected end of data : 3 bytes missing. The file ends early."},
      {"Model \"M\" (Material Model) is not of class \"TGeometryModel\".", "Model \"M\" (Material Model) is not of class \"TGeometryModel\"."},
      {"", ""},
  };
  for (const auto& [text, told] : texts) EXPECT_EQ(FirstReadError(text), told) << text;
}

// What a read that succeeded told, as its open shows it in one box: the repairs, then the store's
// warnings without their list numbers; nothing for a clean read.
TEST(UntypedReadNotes, RepairsComeFirstThenTheWarningsInTheStoresOwnWords) {
  const std::string file = "/data/Box.gmdl";
  const std::string repaired = RepairText("LineWidth", "Plate", "150", "100");
  const std::string warned = "The file \"" + file + "\" was read with warnings:";
  const struct {
    std::string errors;
    TStringArray repairs;
    std::string told;
  } cases[] = {
      {"", {}, ""},
      {"0 Data \"K\" (_D_INT__) read out\r", {}, warned + "\rData \"K\" (_D_INT__) read out"},
      {"", {repaired}, RepairsBoxText(file, {repaired})},
      {"0 A\r1 B\r", {repaired, repaired},
       RepairsBoxText(file, {repaired, repaired}) + "\r" + warned + "\rA\rB"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadNotesText(file, c.errors, c.repairs), c.told) << c.errors;
  EXPECT_EQ(RepairsBoxText(file, {repaired}),
            "The file \"/data/Box.gmdl\" was opened with these values changed; nothing is written until you "
            "save:\r\"LineWidth\" of \"Plate\": 150 read, 100 used.");
}

}  // namespace
}  // namespace veltra

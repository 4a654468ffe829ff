// The typed data stream: header, scalar items, tags, error list, tolerant reads.

#include <cmath>
#include <limits>

#include "IO.Untyped.h"
#include "UntypedTestSupport.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

using test::TByteBuilder;
using test::TBytes;

// Pins down the byte format and the error behaviour of the untyped data stream, with bytes spelled
// out by hand as the reference. Write tests compare a stream's output with those bytes. Read tests
// put them in a temporary file and open it with the header already consumed, so the first read of
// a test stands at the first item. A stream gathers its messages in one numbered list from the
// header to the end marker, so the messages a header leaves come before those of the items. Reads
// move forward through the file, a failed one included, so the order of calls in a test decides
// which bytes the next call meets.
class UntypedDataStream : public test::TempDirTest {
 protected:
  // Opens a fixture for reading and runs BeginReading silently.
  std::unique_ptr<TUntypedDataFile> OpenFixture(const TBytes& bytes, bool expectHeader = true) {
    auto io = std::make_unique<TUntypedDataFile>();
    io->SetName(WriteFile("fixture.dat", bytes));
    // An EXPECT and not an ASSERT, so the stream is handed back even when the header result
    // differs, with its messages printed. Both flags are true: a differing version or marker is
    // tolerated, and no question is asked.
    EXPECT_EQ(io->BeginReading(u'A', true, true), expectHeader) << io->Errors();
    return io;
  }
};

// Counts the prompts and answers them as told.
struct TFakePrompts {
  // The counters add up over the whole life of the object. A test that checks several cases has to
  // set them back to zero before each one.
  int asked = 0;
  int shown = 0;
  bool answer = false;
  // Just the latest text is kept, so a check placed after a loop sees the question of the loop's
  // last case.
  std::string lastQuestion, lastError;
  // The callbacks capture this object by its address. It must stay in place and outlive the
  // installed hooks, which is why a test declares it before the TScopedWindowHooks that uses them.
  TWindowHooks Hooks() {
    TWindowHooks h;
    h.AskYesNo = [this](const std::string& text) {
      ++asked;
      lastQuestion = text;
      return answer;
    };
    h.ShowError = [this](const std::string& text) {
      ++shown;
      lastError = text;
    };
    return h;
  }
};

// Checks the format from both sides: the written file against a literal byte list, then the same
// file read back by a fresh stream. A round trip alone would not notice a change made to the
// writer and the reader alike.
TEST_F(UntypedDataStream, TheNamedStringAndVectorExampleIsExactlyThe162Bytes) {
  const std::string path = PathOf("example.dat");
  {
    TUntypedDataFile io;
    io.SetName(path);
    ASSERT_TRUE(io.BeginWriting(u'A'));
    io.WriteNamedData("Name", "Ab");
    io.WriteNamedData("Center", TVector{1, 0, -2.5});
    ASSERT_TRUE(io.EndWriting());
    EXPECT_EQ(io.Errors(), "");
  }
  // The length adds up as 16 for the begin marker, 18 for "X64", 18 for "F64", 2 for the version,
  // then 20 + 16 + 24 + 32 for the four items and 16 for the end marker: 162. A string is an
  // 8-byte tag, a 4-byte count and two bytes per unit. The count 3 before "F64" does not cover the
  // 0x41, 0 behind it: that is the version 'A', stored bare, without tag or count.
  const TBytes expected = TByteBuilder()
                              .Hex({0x5F, 0x58, 0x44, 0x41, 0x54, 0x41, 0x42, 0x45, 0x47, 0x49, 0x4E,
                                    0x5F, 0x5F, 0x5F, 0x5F, 0x5F})
                              .Hex({0x5F, 0x44, 0x5F, 0x53, 0x54, 0x52, 0x5F, 0x5F, 3, 0, 0, 0})
                              .Hex({0x58, 0, 0x36, 0, 0x34, 0})
                              .Hex({0x5F, 0x44, 0x5F, 0x53, 0x54, 0x52, 0x5F, 0x5F, 3, 0, 0, 0})
                              .Hex({0x46, 0, 0x36, 0, 0x34, 0, 0x41, 0})
                              .Hex({0x5F, 0x44, 0x5F, 0x53, 0x54, 0x52, 0x5F, 0x5F, 4, 0, 0, 0})
                              .Hex({0x4E, 0, 0x61, 0, 0x6D, 0, 0x65, 0})
                              .Hex({0x5F, 0x44, 0x5F, 0x53, 0x54, 0x52, 0x5F, 0x5F, 2, 0, 0, 0})
                              .Hex({0x41, 0, 0x62, 0})
                              .Hex({0x5F, 0x44, 0x5F, 0x53, 0x54, 0x52, 0x5F, 0x5F, 6, 0, 0, 0})
                              .Hex({0x43, 0, 0x65, 0, 0x6E, 0, 0x74, 0, 0x65, 0, 0x72, 0})
                              .Hex({0x5F, 0x44, 0x5F, 0x56, 0x45, 0x43, 0x5F, 0x5F})
                              .Hex({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0})
                              .Hex({0, 0, 0, 0, 0, 0, 0x04, 0xC0})
                              .Hex({0x5F, 0x58, 0x44, 0x41, 0x54, 0x41, 0x45, 0x4E, 0x44, 0x5F, 0x5F,
                                    0x5F, 0x5F, 0x5F, 0x5F, 0x5F})
                              .Bytes();
  ASSERT_EQ(expected.size(), 162u);
  EXPECT_EQ(ReadFile(path), expected);

  TUntypedDataFile io;
  io.SetName(path);
  // Neither tolerant nor silent: the file must match the current format exactly, and the empty
  // error text at the end confirms that nothing was merely put up with.
  ASSERT_TRUE(io.BeginRead(u'A', std::string(XDataBeginMarker), false, false));
  std::string name, value, name2;
  TVector center{};
  // A named value has no framing of its own. It is a string item followed by the value's item, so
  // two plain reads in the written order take it apart.
  EXPECT_TRUE(io.TryReadDataByAttribute(name));
  EXPECT_TRUE(io.TryReadDataByAttribute(value));
  EXPECT_TRUE(io.TryReadDataByAttribute(name2));
  EXPECT_TRUE(io.TryReadDataByAttribute(center));
  EXPECT_TRUE(io.EndRead(std::string(XDataEndMarker), false, false));
  EXPECT_EQ(name, "Name");
  EXPECT_EQ(value, "Ab");
  EXPECT_EQ(name2, "Center");
  EXPECT_EQ(center, (TVector{1, 0, -2.5}));
  EXPECT_EQ(io.Errors(), "");
}

TEST_F(UntypedDataStream, AFileWithAnEmptyBodyIs70BytesAndReadsWithoutErrors) {
  const std::string path = PathOf("empty.dat");
  TUntypedDataFile io;
  io.SetName(path);
  ASSERT_TRUE(io.BeginWriting(u'A'));
  ASSERT_TRUE(io.EndWriting());
  // The 70 bytes are the 54 of the header and the 16 of the end marker. Other tests rely on the
  // same two numbers when they cut a body out of a file.
  EXPECT_EQ(ReadFile(path), TByteBuilder().Header().End().Bytes());
  EXPECT_EQ(ReadFile(path).size(), 70u);
  // The old marker names do not change what a read accepts.
  ASSERT_TRUE(io.BeginReading(u'A', false, false));
  EXPECT_TRUE(io.EndReading(false, false));
  EXPECT_EQ(io.Errors(), "");
  // EndReading has closed the stream already, so the explicit Close below finds nothing open and
  // returns false.
  EXPECT_FALSE(io.Opened());
  EXPECT_FALSE(io.Close());
}

TEST_F(UntypedDataStream, EveryTagMapsBothWaysAndUnknownBytesAreConsumed) {
  // Walks the enumeration by number, so its values must run without gaps from 0 to
  // DataAttributeCount - 1. Two kinds sharing one text would fail here, since the text could map
  // back to just one of them.
  for (int i = 0; i < DataAttributeCount; ++i) {
    const TDataAttribute a = TDataAttribute(i);
    // Tags stand in the file as a fixed 8 bytes with no length in front. A text of another size
    // would shift whatever follows it.
    ASSERT_EQ(DataAttributeToString(a).size(), 8u);
    EXPECT_EQ(StringToDataAttribute(DataAttributeToString(a)), a) << i;
  }
  // The loop proves that the two mappings agree with each other, not that the spelling is right,
  // so two tags are also compared with literals.
  EXPECT_EQ(DataAttributeToString(daAOrts), "_D_AORT_");
  EXPECT_EQ(DataAttributeToString(daOther), "_D_OTHER");

  auto io = OpenFixture(TByteBuilder().Header().Ascii("_D_XYZ__").Ascii("_D_INT__").Int(7).Bytes());
  // Starts as a valid kind, so daUnknown can only have come from the read.
  TDataAttribute found = daInt;
  io->ReadAttribute(found);
  EXPECT_EQ(found, daUnknown);
  // A tag that does not match is consumed all the same: the next read stands behind it.
  std::int32_t v = 0;
  EXPECT_TRUE(io->TryReadDataByAttribute(v));
  EXPECT_EQ(v, 7);
}

// Each row is checked in both directions: the writer must give exactly the listed bytes, and a
// reader given those bytes must return the value. The reader works on the literal bytes and not on
// the writer's output, so an error on one side cannot hide one on the other.
TEST_F(UntypedDataStream, ScalarKindsHaveTheirTagsAndBytesAndRoundTrip) {
  struct Case {
    const char* what;
    std::function<void(TUntypedDataIO&)> write;
    TBytes bytes;
    std::function<bool(TUntypedDataIO&)> readBack;  // reads and compares
  };
  const auto raw = [](auto v) { return TByteBuilder().Raw(v).Bytes(); };
  // Builds a whole item: the tag's characters, then the payload directly behind them without
  // padding.
  const auto cat = [](std::string_view tag, const TBytes& payload) {
    TBytes b = TByteBuilder().Ascii(tag).Bytes();
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
  };
  // Numbers are stored with the low byte first: -2 becomes FE FF FF FF, and Ω (U+03A9) becomes A9
  // 03. The extended 1.5 is an 8-byte mantissa ending in C0, then the exponent word 3FFF as FF 3F.
  // U+1D11E is stored as the surrogates D834 and DD1E, hence a count of 2. The readers start from
  // a value other than the expected one, such as "x" for the empty string, so a read that assigns
  // nothing is noticed.
  const Case cases[] = {
      {"byte", [](auto& io) { io.WriteData(Byte(200)); }, cat("_D_BYTE_", {200}),
       [](auto& io) { Byte v = 0; return io.TryReadDataByAttribute(v) && v == 200; }},
      {"char", [](auto& io) { io.WriteData(Char(u'Ω')); }, cat("_D_CHAR_", {0xA9, 0x03}),
       [](auto& io) { Char v = 0; return io.TryReadDataByAttribute(v) && v == u'Ω'; }},
      {"boolean", [](auto& io) { io.WriteData(true); }, cat("_D_BOOL_", {1}),
       [](auto& io) { bool v = false; return io.TryReadDataByAttribute(v) && v; }},
      {"integer", [](auto& io) { io.WriteData(std::int32_t(-2)); }, cat("_D_INT__", {0xFE, 0xFF, 0xFF, 0xFF}),
       [](auto& io) { std::int32_t v = 0; return io.TryReadDataByAttribute(v) && v == -2; }},
      {"int64", [](auto& io) { io.WriteDataInt64(Int64(1) << 40); }, cat("_D_I64__", raw(Int64(1) << 40)),
       [](auto& io) { Int64 v = 0; return io.TryReadAnyInt64ByAttribute(v) && v == (Int64(1) << 40); }},
      {"single", [](auto& io) { io.WriteData(0.1f); }, cat("_D_SING_", raw(0.1f)),
       [](auto& io) { float v = 0; return io.TryReadDataByAttribute(v) && v == 0.1f; }},
      {"double", [](auto& io) { io.WriteData(-2.5); }, cat("_D_DOUB_", raw(-2.5)),
       [](auto& io) { double v = 0; return io.TryReadDataByAttribute(v) && v == -2.5; }},
      {"extended 1.5", [](auto& io) { io.WriteData(DoubleToExtended80(1.5)); },
       cat("_D_EXT__", {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}),
       [](auto& io) { Extended80 v; return io.TryReadDataByAttribute(v) && Extended80ToDouble(v) == 1.5; }},
      {"tfloat", [](auto& io) { io.WriteDataFloat(1e-300); }, cat("_D_FLOA_", raw(1e-300)),
       [](auto& io) { TFloat v = 0; return io.TryReadDataByAttributeFloat(v) && v == 1e-300; }},
      {"empty string", [](auto& io) { io.WriteData(std::string()); }, cat("_D_STR__", {0, 0, 0, 0}),
       [](auto& io) { std::string v = "x"; return io.TryReadDataByAttribute(v) && v.empty(); }},
      // Lengths count UTF-16 code units: one for Ω, two for a character outside the BMP.
      {"omega", [](auto& io) { io.WriteData("Ω"); }, cat("_D_STR__", {1, 0, 0, 0, 0xA9, 0x03}),
       [](auto& io) { std::string v; return io.TryReadDataByAttribute(v) && v == "Ω"; }},
      {"outside the BMP", [](auto& io) { io.WriteData("\xF0\x9D\x84\x9E"); },
       cat("_D_STR__", {2, 0, 0, 0, 0x34, 0xD8, 0x1E, 0xDD}),
       [](auto& io) { std::string v; return io.TryReadDataByAttribute(v) && v == "\xF0\x9D\x84\x9E"; }},
      {"int vector", [](auto& io) { io.WriteData(TIntVector{1, -1, 2}); },
       cat("_D_IVEC_", TByteBuilder().Int(1).Int(-1).Int(2).Bytes()),
       [](auto& io) { TIntVector v{}; return io.TryReadDataByAttribute(v) && v == TIntVector{1, -1, 2}; }},
      {"rgb", [](auto& io) { io.WriteData(TRGB{0.5f, 1, 0}); },
       cat("_D_RGB__", TByteBuilder().Raw(0.5f).Raw(1.0f).Raw(0.0f).Bytes()),
       [](auto& io) { TRGB v{}; return io.TryReadDataByAttribute(v) && v == TRGB{0.5f, 1, 0}; }},
      {"tensor", [](auto& io) { io.WriteData(UnitTenzor); },
       cat("_D_TENZ_", TByteBuilder().Raw(1.0).Raw(0.0).Raw(0.0).Raw(0.0).Raw(1.0).Raw(0.0).Raw(0.0).Raw(0.0).Raw(1.0).Bytes()),
       [](auto& io) { TTenzor v{}; return io.TryReadDataByAttribute(v) && v == UnitTenzor; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BodyOf(c.write), c.bytes);
    // Wraps the item in a header and an end marker, so the read back also shows whether the reader
    // stops at the right byte.
    TBytes file = TByteBuilder().Header().Bytes();
    file.insert(file.end(), c.bytes.begin(), c.bytes.end());
    const TBytes end = TByteBuilder().End().Bytes();
    file.insert(file.end(), end.begin(), end.end());
    auto reader = OpenFixture(file);
    EXPECT_TRUE(c.readBack(*reader));
    EXPECT_TRUE(reader->EndReading(false, true));
    // A silent EndReading accepts a wrong end marker and just leaves a message. The empty text is
    // therefore what proves that the item was consumed to its last byte and that the true marker
    // came next.
    EXPECT_EQ(reader->Errors(), "");
  }
}

// The text passes through a std::string between the read and the write. An unpaired unit must not
// be replaced or dropped on the way, or rewriting a file would change its data.
TEST_F(UntypedDataStream, LoneSurrogatesSurviveARoundTrip) {
  // A high surrogate with no partner, then an 'x'.
  const TBytes file = TByteBuilder().Header().Ascii("_D_STR__").Int(2).Raw(char16_t(0xD800)).Raw(u'x').End().Bytes();
  auto io = OpenFixture(file);
  std::string s;
  ASSERT_TRUE(io->TryReadDataByAttribute(s));
  const TBytes body = BodyOf([&](TUntypedDataIO& w) { w.WriteData(s); });
  // Cuts off the 54 header bytes and the 16 of the end marker. What is left is one 16-byte item:
  // tag 8, count 4 and two units of 2 bytes each.
  EXPECT_EQ(body, TBytes(file.begin() + 54, file.end() - 16));
}

// A read of the wrong kind consumes the 8-byte tag and nothing more, and leaves the caller's
// variable alone. The value is then still there for a caller that knows what it has met.
TEST_F(UntypedDataStream, AnIntegerReadThatMeetsAStringFailsBehindTheTag) {
  auto io = OpenFixture(TByteBuilder().Header().Str("Ab").End().Bytes());
  std::int32_t v = 99;
  EXPECT_FALSE(io->TryReadDataByAttribute(v));
  EXPECT_EQ(v, 99);
  EXPECT_EQ(io->ErrorList().back(), "Wrong Attribute : expected _D_INT__ but found _D_STR__.");
  // The next read starts at the string's count.
  std::string s;
  // ReadData takes a string without its tag: it starts at the count. This is the call that fits
  // the position a failed tag check leaves behind.
  EXPECT_TRUE(io->ReadData(s));
  EXPECT_EQ(s, "Ab");
}

TEST_F(UntypedDataStream, ErrorsNumbersEachMessageAndEndsItWithACarriageReturn) {
  // Two bare tags without payloads are enough, because each failed read stops right behind its
  // tag. The second read so meets _D_BOOL_ directly.
  auto io = OpenFixture(TByteBuilder().Header().Ascii("_D_STR__").Ascii("_D_BOOL_").End().Bytes());
  std::int32_t i = 0;
  EXPECT_FALSE(io->TryReadDataByAttribute(i));
  EXPECT_FALSE(io->TryReadDataByAttribute(i));
  EXPECT_EQ(io->Errors(),
            "0 Wrong Attribute : expected _D_INT__ but found _D_STR__.\r"
            "1 Wrong Attribute : expected _D_INT__ but found _D_BOOL_.\r");
  // Numbering follows the position in the list, starting at 0. Clearing the list empties the text
  // as well.
  io->FreeErrors();
  EXPECT_EQ(io->Errors(), "");
}

// The rows fix three things for one header: whether the read may go on, the exact messages in
// their order, and the float type the stream holds afterwards, which is set even when the read is
// refused.
TEST_F(UntypedDataStream, HeadersOfEveryKindGiveTheirErrorsAndResult) {
  struct Case {
    const char* what;
    TBytes file;
    bool tryanother;
    bool result;
    std::vector<std::string> errors;
    TFloatType floatType;
  };
  // A header whose begin marker or type names cannot be read is taken as X32 F80, the types of the
  // old layout, and that is what the second message reports. With tryanother a bad marker then
  // needs a matching version right behind its 16 bytes. An unknown type name is refused even with
  // tryanother, as the width of the floats would be unknown. Type names are matched without regard
  // to case and reported in upper case.
  const Case cases[] = {
      {"current", TByteBuilder().Header().Bytes(), false, true, {}, F64},
      {"old", TByteBuilder().OldHeader().Bytes(), false, true,
       {"Old System Attribute : _NAMEDDATABEGIN_ (cross-system supported).",
        "Different file System : X32 F80 (cross-system supported) try to convert."}, F80},
      {"F32", TByteBuilder().Header("X64", "F32").Bytes(), false, true,
       {"Different file System : X64 F32 (cross-system supported) try to convert."}, F32},
      {"lower-case type names", TByteBuilder().Header("x32", "f64").Bytes(), false, true,
       {"Different file System : X32 F64 (cross-system supported) try to convert."}, F64},
      {"version B, tryanother", TByteBuilder().Header("X64", "F64", u'B').Bytes(), true, true,
       {"Data version B differes from expected A"}, F64},
      {"version B, no tryanother", TByteBuilder().Header("X64", "F64", u'B').Bytes(), false, false,
       {"Data version B differes from expected A"}, F64},
      {"bad marker", TByteBuilder().Ascii("_XDATABEGIN____X").Bytes(), false, false,
       {"Wrong Long Attribute : expected _XDATABEGIN_____ but found _XDATABEGIN____X.",
        "Different file System : X32 F80 (cross-system supported) try to convert."}, F80},
      {"bad marker, tryanother", TByteBuilder().Ascii("_XDATABEGIN____X").Raw(u'A').Bytes(), true, true,
       {"Wrong Long Attribute : expected _XDATABEGIN_____ but found _XDATABEGIN____X.",
        "Different file System : X32 F80 (cross-system supported) try to convert."}, F80},
      {"unknown float type", TByteBuilder().Header("X64", "F16").Bytes(), true, false,
       {"Unknown file System : X64 F16."}, F80},
      {"unknown system type", TByteBuilder().Header("X128", "F64").Bytes(), true, false,
       {"Unknown file System : X128 F64."}, F80},
      {"type name not a string", TByteBuilder().Ascii("_XDATABEGIN_____").Ascii("_D_INT__").Int(3).Bytes(),
       false, false,
       {"Wrong Attribute : expected _D_STR__ but found _D_INT__.",
        "Different file System : X32 F80 (cross-system supported) try to convert."}, F80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TUntypedDataFile io;
    io.SetName(WriteFile("header.dat", c.file));
    // Silent, so no question can influence the result: tryanother alone decides whether a bad
    // marker or another version is accepted.
    EXPECT_EQ(io.BeginRead(u'A', std::string(XDataBeginMarker), c.tryanother, true), c.result);
    EXPECT_EQ(io.ErrorList(), c.errors);
    EXPECT_EQ(io.FileFloatType(), c.floatType);
  }
}

TEST_F(UntypedDataStream, MarkerBytesShowPrintableInMessages) {
  // Sixteen bytes of a damaged end: NULs, line ends, DEL and high bytes would break a message box
  // and a log line; printable ASCII stays as it stands.
  const struct {
    const char* what;
    // Must be exactly 16 bytes, the fixed length of a long marker. "_XDATAEND" gives 9 of them, so
    // each row adds 7 more.
    TBytes end;
    // Bytes outside printable ASCII appear as \x and two upper-case hex digits. A backslash in the
    // marker is printable and stays single, so it is not told apart from the start of an escape.
    std::string shown;
  } cases[] = {
      {"NULs and a line end", TByteBuilder().Ascii("_XDATAEND").Hex({0, 0, 0x0D, 0x0A, 0x1B, 0x7F, 0xFF}).Bytes(),
       "_XDATAEND\\x00\\x00\\x0D\\x0A\\x1B\\x7F\\xFF"},
      {"printable but wrong", TByteBuilder().Ascii("_XDATAEND~ !\"\\{}").Bytes(), "_XDATAEND~ !\"\\{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.end.size(), 16u);
    auto io = OpenFixture(TByteBuilder().Header().Append(c.end).Bytes());
    // A silent end accepts even a damaged marker: the result is true, and the message is the one
    // trace of it.
    EXPECT_TRUE(io->EndReading(false, true));
    EXPECT_EQ(io->ErrorList(), (TStringArray{"Old System Attribute : " + c.shown + " (cross-system supported)."}));
  }
  // The same for a header that is no header.
  TUntypedDataFile io;
  // Sixteen bytes that begin like a PNG image take the place of the begin marker. The 'A' behind
  // them stands where the old layout has its version, but without tryanother the marker alone
  // refuses the file.
  io.SetName(WriteFile("h.dat", TByteBuilder().Hex({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D,
                                                    'I', 'H', 'D', 'R'}).Raw(u'A').Bytes()));
  EXPECT_FALSE(io.BeginReading(u'A', false, true));
  // The first message is compared on its own because the one about the assumed file system follows
  // it.
  EXPECT_EQ(io.ErrorList().front(), "Wrong Long Attribute : expected _XDATABEGIN_____ but found "
                                    "\\x89PNG\\x0D\\x0A\\x1A\\x0A\\x00\\x00\\x00\\x0DIHDR.");
}

// In the old layout the version follows the 16-byte marker directly, while the current header has
// two type names in between and its version at offset 52. The tags are the same in both, so the
// width of a float comes from the header and not from the tag.
TEST_F(UntypedDataStream, AnOldFileHasItsVersionAtOffset16AndTenByteFloats) {
  const TBytes file = TByteBuilder()
                          .OldHeader()
                          .Ascii("_D_FLOA_").Raw(DoubleToExtended80(-0.75))
                          .Ascii("_D_VEC__").Raw(DoubleToExtended80(1)).Raw(DoubleToExtended80(2)).Raw(DoubleToExtended80(3))
                          .Ascii("_NAMEDDATAEND___")
                          .Bytes();
  auto io = OpenFixture(file);
  EXPECT_EQ(io->FileSystemType(), X32);
  TFloat f = 0;
  TVector v{};
  // Takes 10 bytes from the file and returns them as a TFloat. Reading 8 would leave the next tag
  // two bytes off. The values chosen are exact in both formats, so they can be compared with ==.
  EXPECT_TRUE(io->TryReadDataByAttributeFloat(f));
  EXPECT_TRUE(io->TryReadDataByAttribute(v));
  EXPECT_EQ(f, -0.75);
  EXPECT_EQ(v, (TVector{1, 2, 3}));
  EXPECT_TRUE(io->EndReading(false, true));
  // Two messages come from the old header (its marker and its file system) and the third from the
  // old end marker. The float reads add none, since the conversion was announced once for the
  // whole file.
  ASSERT_EQ(io->ErrorList().size(), 3u);
  EXPECT_EQ(io->ErrorList()[2], "Old System Attribute : _NAMEDDATAEND___ (cross-system supported).");
}

TEST_F(UntypedDataStream, QuestionsGoThroughThePromptHook) {
  TFakePrompts prompts;
  // Declared after the prompts, so it is destroyed first and the hooks are gone before the object
  // they point into.
  TScopedWindowHooks hooks(prompts.Hooks());
  struct Case {
    const char* what;
    TBytes file;
    bool answer;
    bool result;
    int asked;
  };
  const TBytes versionB = TByteBuilder().Header("X64", "F64", u'B').End().Bytes();
  const TBytes badMarker = TByteBuilder().Ascii("_XDATABEGINXXXXX").Raw(u'A').End().Bytes();
  const Case cases[] = {{"version, No", versionB, false, false, 1},
                        {"version, Yes", versionB, true, true, 1},
                        {"header, No", badMarker, false, false, 1},
                        // Yes to the header, and the version then matches.
                        {"header, Yes", badMarker, true, true, 1}};
  // The read is tolerant but not silent, so the answer decides the result. One question must be
  // enough: after Yes to a bad marker the old layout is assumed, and the 'A' right behind the
  // marker matches the expected version.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.asked = 0;
    prompts.answer = c.answer;
    TUntypedDataFile io;
    io.SetName(WriteFile("ask.dat", c.file));
    EXPECT_EQ(io.BeginRead(u'A', std::string(XDataBeginMarker), true, false), c.result);
    EXPECT_EQ(prompts.asked, c.asked);
  }
  // This is the question of the loop's last case. It quotes the numbered error text as it stands,
  // so the \r closing the second message and the one before the question make the blank line.
  EXPECT_EQ(prompts.lastQuestion, "Error occured in BeginReading \r0 Wrong Long Attribute : expected "
                                  "_XDATABEGIN_____ but found _XDATABEGINXXXXX.\r1 Different file System : "
                                  "X32 F80 (cross-system supported) try to convert.\r\rDo you want still try reading?");

  // The version question was overwritten by the later header cases, so that file is read once more
  // to check its wording. It names the two versions and quotes no error list.
  prompts.asked = 0;
  prompts.answer = false;
  TUntypedDataFile io;
  io.SetName(WriteFile("v.dat", versionB));
  EXPECT_FALSE(io.BeginRead(u'A', std::string(XDataBeginMarker), true, false));
  EXPECT_EQ(prompts.lastQuestion, "File version is \"B\" but \"A\" expected\rDo you want still try reading?");

  // An old end marker asks to skip the error unless silent; tryanother plays no part.
  for (bool answer : {false, true}) {
    prompts.asked = 0;
    prompts.answer = answer;
    TUntypedDataFile old;
    old.SetName(WriteFile("old.dat", TByteBuilder().OldHeader().Ascii("_NAMEDDATAEND___").Bytes()));
    // Opened silently: the two messages of the old header raise no question here, so the single
    // prompt counted below belongs to EndReading.
    ASSERT_TRUE(old.BeginReading(u'A', false, true));
    EXPECT_EQ(old.EndReading(true, false), answer);
    EXPECT_EQ(prompts.asked, 1);
    // Compares the first 29 characters, the opening words with their \r. The numbered messages
    // follow behind them.
    EXPECT_EQ(prompts.lastQuestion.substr(0, 29), "Error occured in EndReading \r");
    // The file is closed whichever answer was given. No leaves a false result, not an open stream.
    EXPECT_FALSE(old.Opened());
  }
}

TEST_F(UntypedDataStream, TolerantReadsConvertOtherKindsAndNameThem) {
  struct Case {
    const char* what;
    TBytes item;
    // NaN marks a row whose read must fail. It cannot be compared with ==, so the loops test it
    // with isnan and look at the value only where a number is expected.
    double expected;
    const char* error;  // the message left, empty for none
  };
  const auto item = [](std::string_view tag, auto payload) { return TByteBuilder().Ascii(tag).Raw(payload).Bytes(); };
  // Other floating-point kinds are converted and leave an "Old Attribute" message, while an
  // integer is refused. The single 0.1f must come back as double(0.1f), about 0.1000000015, and
  // not as 0.1: widening keeps the rounding of the narrow type.
  const Case doubles[] = {
      {"double", item("_D_DOUB_", 0.1), 0.1, ""},
      {"single", item("_D_SING_", 0.1f), double(0.1f), "Old Attribute : _D_SING_ (cross-system supported)."},
      {"real", item("_D_REAL_", 2.5), 2.5, "Old Attribute : _D_REAL_ (cross-system supported)."},
      {"extended", item("_D_EXT__", DoubleToExtended80(-3)), -3, "Old Attribute : _D_EXT__ (cross-system supported)."},
      {"float", item("_D_FLOA_", 7.0), 7, "Old Attribute : _D_FLOA_ (cross-system supported)."},
      {"integer", item("_D_INT__", 1), NaN, "Wrong Attribute : expected _D_DOUB_ but found _D_INT__."},
  };
  for (const Case& c : doubles) {
    SCOPED_TRACE(c.what);
    auto io = OpenFixture([&] { TByteBuilder b; b.Header(); TBytes f = b.Bytes(); f.insert(f.end(), c.item.begin(), c.item.end()); return f; }());
    // Starts as NaN, which equals nothing, so a read that reports success without assigning a
    // value fails the comparison below.
    double v = NaN;
    EXPECT_EQ(io->TryReadDataByAttribute(v), !std::isnan(c.expected));
    if (!std::isnan(c.expected)) {
      EXPECT_EQ(v, c.expected);
    }
    EXPECT_EQ(io->Errors(), std::string(c.error).empty() ? "" : "0 " + std::string(c.error) + "\r");
  }
  // The same rule seen from the TFloat side: now _D_FLOA_ passes without a message and _D_DOUB_ is
  // the kind reported as old, although both hold 8 bytes in this file.
  const Case floats[] = {
      {"float", item("_D_FLOA_", 0.1), 0.1, ""},
      {"double", item("_D_DOUB_", 0.1), 0.1, "Old Attribute : _D_DOUB_ (cross-system supported)."},
      {"single", item("_D_SING_", 0.5f), 0.5, "Old Attribute : _D_SING_ (cross-system supported)."},
      {"string", item("_D_STR__", 0), NaN, "Wrong Attribute : expected _D_FLOA_ but found _D_STR__."},
  };
  for (const Case& c : floats) {
    SCOPED_TRACE(c.what);
    auto io = OpenFixture([&] { TByteBuilder b; b.Header(); TBytes f = b.Bytes(); f.insert(f.end(), c.item.begin(), c.item.end()); return f; }());
    TFloat v = NaN;
    EXPECT_EQ(io->TryReadDataByAttributeFloat(v), !std::isnan(c.expected));
    if (!std::isnan(c.expected)) {
      EXPECT_EQ(v, c.expected);
    }
    EXPECT_EQ(io->Errors(), std::string(c.error).empty() ? "" : "0 " + std::string(c.error) + "\r");
  }
}

TEST_F(UntypedDataStream, TolerantIntegerReadsWidenSmallerKinds) {
  struct Case {
    TBytes item;
    bool asInt;
    std::int32_t intValue;
    bool asInt64;
    Int64 int64Value;
  };
  // The byte FF must widen to 255 and not to -1. The Int64 row holds -8589934592, which does not
  // fit into 32 bits, so the Integer read has to refuse it rather than cut it down.
  const Case cases[] = {
      {TByteBuilder().Ascii("_D_BYTE_").Hex({0xFF}).Bytes(), true, 255, true, 255},
      {TByteBuilder().Ascii("_D_INT__").Int(-5).Bytes(), true, -5, true, -5},
      {TByteBuilder().Ascii("_D_LINT_").Int(-6).Bytes(), true, -6, true, -6},
      {TByteBuilder().Ascii("_D_I64__").Raw(Int64(-1) << 33).Bytes(), false, 0, true, Int64(-1) << 33},
      {TByteBuilder().Ascii("_D_DOUB_").Raw(1.0).Bytes(), false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item.begin(), c.item.begin() + 8));
    TBytes file = TByteBuilder().Header().Bytes();
    // The item is put in twice because a successful read consumes its copy: the first serves the
    // Integer read, the second the Int64 read.
    file.insert(file.end(), c.item.begin(), c.item.end());
    file.insert(file.end(), c.item.begin(), c.item.end());
    auto io = OpenFixture(file);
    std::int32_t i = 0;
    Int64 l = 0;
    EXPECT_EQ(io->TryReadAnyIntByAttribute(i), c.asInt);
    if (c.asInt) {
      EXPECT_EQ(i, c.intValue);
    } else {
      // The message names _D_INT__ as the expected kind, although this read also accepts bytes and
      // _D_LINT_ items.
      EXPECT_EQ(io->ErrorList().back(), "Wrong Attribute : expected _D_INT__ but found " +
                                            std::string(c.item.begin(), c.item.begin() + 8) + ".");
    }
    if (!c.asInt) continue;  // the payload was not consumed
    EXPECT_EQ(io->TryReadAnyInt64ByAttribute(l), c.asInt64);
    EXPECT_EQ(l, c.int64Value);
  }
  // An Int64 array also takes an Integer array, widening each element.
  auto io = OpenFixture(TByteBuilder().Header().Ascii("_D_IARR_").Int(2).Int(-1).Int(2).Bytes());
  TInt64Array a;
  // The tag decides the width of the stored elements: two 4-byte values are read here, and -1
  // keeps its sign when widened.
  EXPECT_TRUE(io->TryReadAnyInt64ArrayByAttribute(a));
  EXPECT_EQ(a, (TInt64Array{-1, 2}));
}

TEST_F(UntypedDataStream, OpeningAMissingFileGivesError1) {
  TUntypedDataFile io;
  io.SetName(PathOf("no-such-file.dat"));
  // Failing to open is reported like other read errors, by a false result and a message with the
  // system's own words for a missing file. No exception reaches the caller, and tolerance does not
  // help.
  EXPECT_FALSE(io.BeginReading(u'A', true, true));
  EXPECT_EQ(io.Errors(), "0 Exception : \"No such file or directory\"\r");
  EXPECT_FALSE(io.Opened());
}

TEST_F(UntypedDataStream, AFileCutInsideAValueFailsAndHandsOutNothingHalfRead) {
  const TBytes whole = TByteBuilder().Header().Str("Name").Ascii("_D_VEC__").Raw(1.0).Raw(2.0).Raw(3.0).End().Bytes();
  // Cut inside the vector: the value stays as it was and every later read fails as well.
  const TBytes cut(whole.begin(), whole.begin() + 54 + 16 + 8 + 8 + 4);
  auto io = OpenFixture(cut);
  std::string name;
  // Set to values that are not in the file, so that a vector filled in part, such as {1, 9, 9},
  // would show.
  TVector v{9, 9, 9};
  EXPECT_TRUE(io->TryReadDataByAttribute(name));
  EXPECT_FALSE(io->TryReadDataByAttribute(v));
  EXPECT_EQ(v, (TVector{9, 9, 9}));
  EXPECT_TRUE(io->ReadFailed());
  // The failure sticks: once bytes have run out, later reads fail too, and so does the end of the
  // read in spite of both tolerant flags. A caller that checks just the end still learns of it.
  EXPECT_FALSE(io->TryReadDataByAttribute(name));
  EXPECT_FALSE(io->EndReading(true, true));
  // The cut keeps 90 bytes: header 54, the name item 20, the vector's tag 8, and 8 of its 24
  // payload bytes. So 16 are missing.
  EXPECT_EQ(io->ErrorList().front(), "Unexpected end of data : 16 bytes missing.");

  // Cut inside a string's count: the count the rest cannot hold fails the read.
  const TBytes cutString = TByteBuilder().Header().Ascii("_D_STR__").Int(1000).Bytes();
  auto io2 = OpenFixture(cutString);
  EXPECT_FALSE(io2->TryReadDataByAttribute(name));
  // The count is checked against what the file still holds before any characters are read. Here
  // nothing follows it, so 1000 is refused as a count and not reported as an early end.
  EXPECT_EQ(io2->ErrorList().back(), "Wrong element count 1000.");
  // Cut inside the header itself, and an empty file: no question would make them files of ours.
  const TBytes header = TByteBuilder().Header().Bytes();
  // Three cuts: inside the begin marker, an empty file, and one byte short of the whole header, in
  // the middle of the two-byte version.
  for (const TBytes& cutHeader : {TBytes(header.begin(), header.begin() + 10), TBytes{},
                                  TBytes(header.begin(), header.end() - 1)}) {
    TUntypedDataFile io3;
    io3.SetName(WriteFile("h.dat", cutHeader));
    EXPECT_FALSE(io3.BeginReading(u'A', true, true));
  }
}

TEST_F(UntypedDataStream, AMatrixCutAfterItsFirstRowIsAFailedReadSilentOrNot) {
  // Three rows announced; the file ends after the first. The count passes its check (the first
  // row is still there), so only running out of bytes can tell.
  const TBytes whole =
      TByteBuilder().Header().Str("M").Ascii("_D_MATR_").Int(3).Int(2).Raw(1.0).Raw(2.0).Int(1).Raw(3.0).Int(0).End().Bytes();
  // The sum is header 54, the name item 8 + 4 + 2, the matrix tag 8, the row count 4, the first
  // row's length 4 and its two doubles 16: 100 bytes. The next thing read is the second row's
  // 4-byte length, which is why the message speaks of 4 missing bytes.
  const std::size_t firstRowEnd = 54 + 8 + 4 + 2 + 8 + 4 + 4 + 16;
  const std::string path = WriteFile("cut.dat", TBytes(whole.begin(), whole.begin() + long(firstRowEnd)));
  const std::string wholePath = WriteFile("whole.dat", whole);
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent" : "not silent");
    for (const bool lax : {false, true}) {
      // A lax reader ignores the results of its reads; the end of the read must still fail.
      std::string errors, name;
      TMatrix m{{9}};
      // The result of this callback is its own verdict on the content. With lax it claims success
      // whatever happened, so a failure can then only come from the stream's own state.
      const auto read = [&](TUntypedDataIO& io) {
        const bool ok = io.TryReadDataByAttribute(name) && io.TryReadDataByAttribute(m);
        return lax || ok;
      };
      EXPECT_FALSE(ReadUntypedDataFile(path, u'A', true, read, errors, silent));
      // The first row was complete in the file, yet the caller's matrix keeps its old content:
      // rows are handed over together or not at all.
      EXPECT_EQ(m, (TMatrix{{9}}));
      EXPECT_NE(errors.find("Unexpected end of data : 4 bytes missing."), std::string::npos) << errors;
      // The whole file reads without a message.
      EXPECT_TRUE(ReadUntypedDataFile(wholePath, u'A', true, read, errors, silent));
      EXPECT_EQ(errors, "");
      // Rows carry their own lengths, so a matrix may be ragged and may end in an empty row.
      EXPECT_EQ(m, (TMatrix{{1, 2}, {3}, {}}));
    }
  }
}

TEST_F(UntypedDataStream, AStreamThatReadAnotherWidthStillWritesItsOwnTypes) {
  // The file's types differ from the build's in both parts, X32 and F32, so a writer that took
  // over either of them would show in the header written below.
  auto io = OpenFixture(TByteBuilder().Header("X32", "F32").End().Bytes());
  EXPECT_TRUE(io->DifferentFloatVersion());
  EXPECT_TRUE(io->EndReading(false, true));
  // The types of the file read stay until the next read, but the header written is the build's.
  EXPECT_EQ(io->FileFloatType(), F32);
  const std::string path = PathOf("rewritten.dat");
  io->SetName(path);
  // The same object goes from reading to writing on purpose: what it remembers of the file read
  // must not reach the new one.
  ASSERT_TRUE(io->BeginWriting(u'A'));
  io->WriteDataFloat(0.1);
  ASSERT_TRUE(io->EndWriting());
  // 0.1 must be stored as an 8-byte double under an F64 header. Had the remembered F32 been used,
  // the payload would be 4 bytes and the value rounded.
  EXPECT_EQ(ReadFile(path), TByteBuilder().Header().Ascii("_D_FLOA_").Raw(0.1).End().Bytes());
}

}  // namespace
}  // namespace veltra

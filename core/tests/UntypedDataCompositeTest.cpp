// Composite values, other float widths, passing over, framed lists and the whole-file routines.


#include "IO.Untyped.h"
#include "UntypedTestSupport.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

using test::TByteBuilder;
using test::TBytes;

// Checks the byte form of composite values and what the stream and the whole-file routines do with
// good, foreign and damaged input. The tests build bytes by hand or take them from BodyOf, frame
// them with a header, open them through OpenFixture and read the items back in the order they were
// written, since the stream moves forward item by item. The write tests further down use streams
// in memory and recorded message boxes instead of files. Expected bytes and messages are spelled
// out in full, so a change to the format or to a message text shows up here.
class UntypedDataComposite : public test::TempDirTest {
 protected:
  // Hands the caller an open stream placed after the header. Each call writes the same fixture.dat
  // again, so a test works with one fixture at a time. The check is an EXPECT because a gtest
  // ASSERT cannot be used in a function that returns a value; after a failed open the stream is
  // still returned and the later reads fail too.
  std::unique_ptr<TUntypedDataFile> OpenFixture(const TBytes& bytes) {
    auto io = std::make_unique<TUntypedDataFile>();
    io->SetName(WriteFile("fixture.dat", bytes));
    EXPECT_TRUE(io->BeginReading(u'A', false, true)) << io->Errors();
    return io;
  }
  // Appends the parts in the order given; an empty part adds nothing, which the cases without a
  // payload rely on.
  static TBytes Join(std::initializer_list<TBytes> parts) {
    TBytes all;
    for (const TBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  // Writes value, checks its tag (and the empty form "tag + 4 zero bytes" when empty), reads it
  // back through a file and compares.
  template <class T>
  void RoundTrip(const T& value, std::string_view tag, const T& empty) {
    // The template runs many times in one test, so the tag in the trace tells which kind failed.
    SCOPED_TRACE(std::string(tag));
    const TBytes body = BodyOf([&](TUntypedDataIO& io) { io.WriteData(value); });
    // Eight bytes of tag and four of count are the least an item can have. Stopping here keeps the
    // next line from reaching past a shorter body; it ends this call, and the caller goes on with
    // its next kind.
    ASSERT_GE(body.size(), 12u);
    EXPECT_EQ(std::string(body.begin(), body.begin() + 8), tag);
    const TBytes emptyBody = BodyOf([&](TUntypedDataIO& io) { io.WriteData(empty); });
    EXPECT_EQ(emptyBody, TByteBuilder().Ascii(tag).Int(0).Bytes());

    // The empty item stands right behind the full one, so a read of the first that takes too few
    // or too many bytes also spoils the second and the end marker.
    auto io = OpenFixture(Join({TByteBuilder().Header().Bytes(), body, emptyBody, TByteBuilder().End().Bytes()}));
    // backEmpty starts with the full value: reading a count of 0 has to clear it, as a default
    // value would be empty without any work by the reader.
    T back = value, backEmpty = value;
    EXPECT_TRUE(io->TryReadDataByAttribute(back));
    EXPECT_TRUE(io->TryReadDataByAttribute(backEmpty));
    EXPECT_TRUE(value == back);
    EXPECT_TRUE(backEmpty.empty());
    EXPECT_TRUE(io->EndReading(false, true));
    EXPECT_EQ(io->Errors(), "");
  }
};

// The argument's static type selects the tag: a TMatrixArray and a TBlockArray both hold matrices
// but are stored as _D_AMAT_ and _D_BLKA_. Empty rows stand between or after full ones, so a
// reader that loses its place at a zero count misreads what follows.
TEST_F(UntypedDataComposite, EveryArrayMatrixAndNestedKindRoundTrips) {
  const TMatrix ragged{{1, 2, 3}, {}, {-4.5}};
  // 1e300 here and 1e-310 below lie outside the range of a 32-bit float, so a detour through that
  // width would not compare equal.
  const TVectorArray vectors{{1, 2, 3}, {-1, 0.5, 1e300}};
  const TTenzor t{1, 2, 3, 4, 5, 6, 7, 8, 9};
  RoundTrip(TIntArray{1, -2, 3}, "_D_IARR_", TIntArray{});
  RoundTrip(TIntMatrix{{1}, {}, {2, 3}}, "_D_IMAT_", TIntMatrix{});
  RoundTrip(TArray{0.1, -2, 1e-310}, "_D_ARR__", TArray{});
  RoundTrip(ragged, "_D_MATR_", TMatrix{});
  RoundTrip(TMatrixArray{ragged, {}, {{7}}}, "_D_AMAT_", TMatrixArray{});
  RoundTrip(TBlockArray{ragged, {{8}}}, "_D_BLKA_", TBlockArray{});
  RoundTrip(TBlockMatrix{{ragged}, {}, {{{1, 2}}, {}}}, "_D_BLKM_", TBlockMatrix{});
  RoundTrip(vectors, "_D_AVEC_", TVectorArray{});
  RoundTrip(TVectorMatrix{vectors, {}, {{0, 0, 1}}}, "_D_MVEC_", TVectorMatrix{});
  RoundTrip(TVectorMatrixArray{{vectors}, {}}, "_D_AMVE_", TVectorMatrixArray{});
  RoundTrip(TBasisArray{TBasis{{{1, 0, 0}, {0, 1, 0}, {0, 0, 3}}}}, "_D_AORT_", TBasisArray{});
  RoundTrip(TTenzorArray{t, UnitTenzor}, "_D_ATNZ_", TTenzorArray{});
  RoundTrip(TTenzorMatrix{{t}, {}, {t, t}}, "_D_MTNZ_", TTenzorMatrix{});
  RoundTrip(TRGBArray{{0.5f, 0.25f, 1}}, "_D_ARGB_", TRGBArray{});
  RoundTrip(TRGBMatrix{{{1, 0, 0}}, {}}, "_D_MRGB_", TRGBMatrix{});
  RoundTrip(TBoolArray{true, false, true}, "_D_ABOO_", TBoolArray{});
  RoundTrip(TBoolMatrix{{true}, {}, {false, true}}, "_D_MBOO_", TBoolMatrix{});

  // 64-bit arrays have their own write and read methods, so RoundTrip does not fit them. 1 << 40
  // has its low 32 bits all zero and would come back as 0 if cut to 32 bits; -1 checks the sign.
  const TInt64Array longs{Int64(1) << 40, -1};
  const TBytes body = BodyOf([&](TUntypedDataIO& io) { io.WriteDataInt64Array(longs); });
  EXPECT_EQ(body, TByteBuilder().Ascii("_D_I64A_").Int(2).Raw(longs[0]).Raw(longs[1]).Bytes());
  auto io = OpenFixture(Join({TByteBuilder().Header().Bytes(), body}));
  TInt64Array back;
  EXPECT_TRUE(io->TryReadAnyInt64ArrayByAttribute(back));
  EXPECT_EQ(back, longs);
}

TEST_F(UntypedDataComposite, StringTriplesAndMatricesHaveUntaggedInnerParts) {
  // A string vector is three string payloads; a matrix is r followed by r rows without tags.
  EXPECT_EQ(BodyOf([](TUntypedDataIO& io) { io.WriteData(TStringVector{"a", "", "bc"}); }),
            TByteBuilder().Ascii("_D_SVEC_").StrPayload("a").StrPayload("").StrPayload("bc").Bytes());
  // Worked through: tag (8 bytes), 2 rows, row of 1, the value 1.5 (8 bytes), row of 0. That makes
  // 8 + 4 + 4 + 8 + 4 = 28 bytes; the empty row still costs its count.
  EXPECT_EQ(BodyOf([](TUntypedDataIO& io) { io.WriteData(TMatrix{{1.5}, {}}); }),
            TByteBuilder().Ascii("_D_MATR_").Int(2).Int(1).Raw(1.5).Int(0).Bytes());
  TStringTenzor st = EmptyStringTenzor;
  // Setting the last of the nine strings shows that reading goes through to the end of the tensor.
  st[8] = "z";
  auto io = OpenFixture(Join({TByteBuilder().Header().Bytes(), BodyOf([&](TUntypedDataIO& w) { w.WriteData(st); })}));
  TStringTenzor back;
  // Every element starts as junk, so one that the reader skips because its stored string is empty
  // would be noticed.
  back.fill("junk");
  EXPECT_TRUE(io->TryReadDataByAttribute(back));
  EXPECT_EQ(back, st);
}

// With a count of 0 there is no element to store, so nothing but an explicit clear can remove the
// old contents. Callers may therefore reuse a variable for several reads.
TEST_F(UntypedDataComposite, ReadingAnArrayEmptiesItFirst) {
  auto io = OpenFixture(TByteBuilder().Header().Ascii("_D_ARR__").Int(0).Ascii("_D_IMAT_").Int(0).Bytes());
  TArray a{1, 2};
  TIntMatrix m{{1}};
  EXPECT_TRUE(io->TryReadDataByAttribute(a));
  EXPECT_TRUE(io->TryReadDataByAttribute(m));
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(m.empty());
}

TEST_F(UntypedDataComposite, FloatsOfAnF32OrF80FileAreReadAtTheirWidth) {
  // put writes one number at the width the header announces; error is the single message that
  // opening such a file leaves.
  struct Case {
    const char* floats;
    std::function<void(TByteBuilder&, double)> put;
    const char* error;
  };
  const Case cases[] = {
      {"F32", [](TByteBuilder& b, double v) { b.Raw(float(v)); },
       "Different file System : X64 F32 (cross-system supported) try to convert."},
      {"F80", [](TByteBuilder& b, double v) { b.Raw(DoubleToExtended80(v)); },
       "Different file System : X64 F80 (cross-system supported) try to convert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floats);
    TByteBuilder b;
    b.Header("X64", c.floats);
    b.Ascii("_D_VEC__");
    for (double v : {1.0, 2.0, 0.1}) c.put(b, v);
    b.Ascii("_D_TENZ_");
    // The elements are 0 to 8 in storage order, so t[8] must come back as 8; a wrong width in the
    // vector before it would shift them.
    for (int i = 0; i < 9; ++i) c.put(b, i);
    b.Ascii("_D_FLOA_");
    c.put(b, -0.5);
    b.Ascii("_D_ARR__").Int(2);
    c.put(b, 3);
    c.put(b, 4);
    b.Ascii("_D_MATR_").Int(1).Int(1);
    c.put(b, 5);
    b.Ascii("_D_AORT_").Int(1);
    // Nine numbers from 10 to 18, stored row after row: row 2, column 1 is element 2 * 3 + 1 = 7,
    // hence the 17 expected below.
    for (int i = 0; i < 9; ++i) c.put(b, 10 + i);
    // Neither RGB, Integer, Boolean, string nor Double changes width.
    b.Ascii("_D_RGB__").Raw(0.5f).Raw(0.25f).Raw(1.0f);
    // The Double is written with 8 bytes in both files. Items of fixed width stand behind the
    // converted ones, so a reader that applied the file's float width to them would lose its
    // place.
    b.Ascii("_D_INT__").Int(-7).Ascii("_D_BOOL_").Hex({1}).Str("s").Ascii("_D_DOUB_").Raw(0.1);
    b.Ascii("_D_IVEC_").Int(1).Int(2).Int(3);
    b.End();
    auto io = OpenFixture(b.Bytes());
    // The foreign width is reported once, at opening, and reading goes on. The count checked after
    // EndReading shows that the conversions add no messages of their own.
    EXPECT_EQ(io->ErrorList(), std::vector<std::string>{c.error});
    TVector v{};
    TTenzor t{};
    TFloat f = 0;
    TArray a;
    TMatrix m;
    TBasisArray ba;
    TRGB rgb{};
    std::int32_t i = 0;
    bool flag = false;
    std::string s;
    double d = 0;
    TIntVector iv{};
    EXPECT_TRUE(io->TryReadDataByAttribute(v));
    EXPECT_TRUE(io->TryReadDataByAttribute(t));
    EXPECT_TRUE(io->TryReadDataByAttributeFloat(f));
    EXPECT_TRUE(io->TryReadDataByAttribute(a));
    EXPECT_TRUE(io->TryReadDataByAttribute(m));
    EXPECT_TRUE(io->TryReadDataByAttribute(ba));
    EXPECT_TRUE(io->TryReadDataByAttribute(rgb));
    EXPECT_TRUE(io->TryReadDataByAttribute(i));
    EXPECT_TRUE(io->TryReadDataByAttribute(flag));
    EXPECT_TRUE(io->TryReadDataByAttribute(s));
    EXPECT_TRUE(io->TryReadDataByAttribute(d));
    EXPECT_TRUE(io->TryReadDataByAttribute(iv));
    EXPECT_TRUE(io->EndReading(false, true));
    EXPECT_EQ(io->ErrorList().size(), 1u) << io->Errors();
    EXPECT_EQ(v[0], 1.0);
    // 0.1 stored as a 32-bit float comes back as that float widened to double, which is not 0.1.
    // An 80-bit float holds all the bits of a double, so there the value returns unchanged.
    EXPECT_EQ(v[2], std::string(c.floats) == "F32" ? double(0.1f) : 0.1);
    EXPECT_EQ(t[8], 8.0);
    EXPECT_EQ(f, -0.5);
    EXPECT_EQ(a, (TArray{3, 4}));
    EXPECT_EQ(m, (TMatrix{{5}}));
    EXPECT_EQ(ba[0][2][1], 17.0);
    EXPECT_EQ(rgb, (TRGB{0.5f, 0.25f, 1}));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(flag);
    EXPECT_EQ(s, "s");
    // Exact even in the F32 file, unlike v[2], because the Double item was never narrowed.
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(iv, (TIntVector{1, 2, 3}));
  }
}

// Passing over gives no value to compare, so the test puts a known integer behind each payload: it
// can be read back only if exactly the payload was consumed.
TEST_F(UntypedDataComposite, PassingOverConsumesEachPassableKindAtTheFileWidth) {
  struct Case {
    std::string tag;
    TBytes payload;  // for an F32 file
    // False for kinds that must be refused by name, including some the stream can write and read,
    // such as _D_I64A_ and _D_MBOO_.
    bool passable;
  };
  const auto f32 = [](int n) { return TBytes(std::size_t(4 * n), 0); };
  // Sizes follow the F32 header: _D_FLOA_ takes 4 bytes, while _D_REAL_ and _D_DOUB_ keep 8 and
  // _D_EXT__ keeps 10. Nested kinds carry a count per level: _D_AMVE_ has three counts of 1 and
  // then one vector, 12 + 12 = 24 bytes.
  const Case cases[] = {
      {"_D_BYTE_", {1}, true},
      {"_D_CHAR_", {0x41, 0}, true},
      {"_D_BOOL_", {1}, true},
      {"_D_INT__", TBytes(4), true},
      {"_D_LINT_", TBytes(4), true},
      {"_D_SING_", TBytes(4), true},
      {"_D_REAL_", TBytes(8), true},
      {"_D_DOUB_", TBytes(8), true},
      {"_D_EXT__", TBytes(10), true},
      {"_D_FLOA_", f32(1), true},
      {"_D_IVEC_", TBytes(12), true},
      {"_D_VEC__", f32(3), true},
      {"_D_TENZ_", f32(9), true},
      {"_D_RGB__", TBytes(12), true},
      {"_D_STR__", TByteBuilder().StrPayload("abc").Bytes(), true},
      {"_D_SVEC_", TByteBuilder().StrPayload("a").StrPayload("").StrPayload("b").Bytes(), true},
      {"_D_STEN_", [] { TByteBuilder b; for (int i = 0; i < 9; ++i) b.StrPayload("x"); return b.Bytes(); }(), true},
      {"_D_IARR_", TByteBuilder().Int(2).Int(1).Int(2).Bytes(), true},
      {"_D_IMAT_", TByteBuilder().Int(2).Int(1).Int(5).Int(0).Bytes(), true},
      {"_D_ARR__", Join({TByteBuilder().Int(2).Bytes(), f32(2)}), true},
      {"_D_MATR_", Join({TByteBuilder().Int(1).Int(2).Bytes(), f32(2)}), true},
      {"_D_AMAT_", Join({TByteBuilder().Int(1).Int(1).Int(1).Bytes(), f32(1)}), true},
      {"_D_BLKA_", Join({TByteBuilder().Int(1).Int(1).Int(1).Bytes(), f32(1)}), true},
      {"_D_BLKM_", Join({TByteBuilder().Int(1).Int(1).Int(1).Int(1).Bytes(), f32(1)}), true},
      {"_D_AVEC_", Join({TByteBuilder().Int(2).Bytes(), f32(6)}), true},
      {"_D_MVEC_", Join({TByteBuilder().Int(1).Int(1).Bytes(), f32(3)}), true},
      {"_D_AMVE_", Join({TByteBuilder().Int(1).Int(1).Int(1).Bytes(), f32(3)}), true},
      {"_D_AORT_", Join({TByteBuilder().Int(1).Bytes(), f32(9)}), true},
      {"_D_ATNZ_", Join({TByteBuilder().Int(1).Bytes(), f32(9)}), true},
      {"_D_ARGB_", Join({TByteBuilder().Int(1).Bytes(), TBytes(12)}), true},
      {"_D_ABOO_", TByteBuilder().Int(3).Hex({1, 0, 1}).Bytes(), true},
      {"_D_I64__", TBytes(8), false},
      {"_D_I64A_", TByteBuilder().Int(0).Bytes(), false},
      {"_D_MTNZ_", TByteBuilder().Int(0).Bytes(), false},
      {"_D_MRGB_", TByteBuilder().Int(0).Bytes(), false},
      {"_D_MBOO_", TByteBuilder().Int(0).Bytes(), false},
      {"_D_WORD_", TBytes(2), false},
      {"_D_LWOR_", TBytes(4), false},
      {"_D_ORTS_", TBytes(36), false},
      {"_D_OTHER", {}, false},
      {"_UNKNOWN", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto io = OpenFixture(Join({TByteBuilder().Header("X64", "F32").Ascii(c.tag).Bytes(), c.payload,
                                TByteBuilder().Ascii("_D_INT__").Int(42).Bytes()}));
    // Opening an F32 file leaves its conversion message; dropping it lets the checks below compare
    // the whole list with what passing over adds.
    io->FreeErrors();
    TDataAttributeString tag;
    EXPECT_EQ(io->TryReadOutNextDataByAttribute(tag), c.passable);
    // The tag is handed out on failure too, so a caller can name the item it could not pass.
    EXPECT_EQ(tag, c.tag);
    if (c.passable) {
      // Exactly the payload was consumed: the next item is in place.
      std::int32_t next = 0;
      EXPECT_TRUE(io->TryReadDataByAttribute(next));
      EXPECT_EQ(next, 42);
      EXPECT_EQ(io->Errors(), "");
    } else {
      // A tag the format knows but cannot pass over is unsupported; _UNKNOWN is reported as
      // unknown data. _D_OTHER belongs to the first group.
      const char* reason = c.tag == "_UNKNOWN" ? "Unknown data " : "Unsupported data ";
      EXPECT_EQ(io->ErrorList(), std::vector<std::string>{"Could not read out data : " + std::string(reason) + c.tag});
    }
  }
  // Bytes that match no tag are named as read.
  auto io = OpenFixture(TByteBuilder().Header().Ascii("_D_ZZZ__").Bytes());
  TDataAttributeString tag;
  EXPECT_FALSE(io->TryReadOutNextDataByAttribute(tag));
  EXPECT_EQ(io->ErrorList().back(), "Could not read out data : Unknown data _D_ZZZ__");
}

// A list is framed by two markers of 16 characters, twice the length of a tag, with the count
// between them as a tagged integer. An empty list thus takes 16 + 12 + 16 = 44 bytes.
TEST_F(UntypedDataComposite, FramedListsHaveTheirMarkersAndCount) {
  EXPECT_EQ(BodyOf([](TUntypedDataIO& io) {
              io.BeginDynamicArrayWriting(0);
              io.EndDynamicArrayWriting();
            }),
            TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0).Ascii("_D_DYNARRAYEND__").Bytes());

  auto io = OpenFixture(TByteBuilder().Header().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(1).Str("x")
                            .Ascii("_D_DYNARRAYEND__").Ascii("_D_DYNARRAYBEGX_").Ascii("_D_DYNARRAYENDX_").Bytes());
  std::int32_t n = -1;
  std::string x;
  EXPECT_TRUE(io->TryBeginDynamicArrayReading(n));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(io->TryReadDataByAttribute(x));
  EXPECT_TRUE(io->TryEndDynamicArrayReading());
  // A wrong marker sets the count to 0, so a loop over n does nothing after a failure. The failed
  // call takes the marker's 16 bytes and no more: the next call finds _D_DYNARRAYENDX_ in its
  // place.
  EXPECT_FALSE(io->TryBeginDynamicArrayReading(n));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(io->TryEndDynamicArrayReading());
  // Each failure leaves two messages, first the marker that was found and then the list operation
  // that failed because of it.
  EXPECT_EQ(io->ErrorList(), (std::vector<std::string>{
                                 "Wrong Long Attribute : expected _D_DYNARRAYBEGI_ but found _D_DYNARRAYBEGX_.",
                                 "Could not find Dynamic array Begin.",
                                 "Wrong Long Attribute : expected _D_DYNARRAYEND__ but found _D_DYNARRAYENDX_.",
                                 "Could not find Dynamic array End."}));
}

// A count comes from the file and must be refused before memory is reserved for it. The cases
// reach it by typed reads, nested rows, passing over and framed lists. In the huge row the outer
// count of 1 is fine and the inner one asks for 268435456 vectors of 24 bytes, about 6 GB.
TEST_F(UntypedDataComposite, DamagedCountsFailWithoutAHugeAllocation) {
  struct Case {
    const char* what;
    TBytes item;
    std::function<bool(TUntypedDataIO&)> read;
    const char* error;
  };
  const auto readArray = [](TUntypedDataIO& io) { TArray a; return io.TryReadDataByAttribute(a); };
  const auto passOver = [](TUntypedDataIO& io) { TDataAttributeString t; return io.TryReadOutNextDataByAttribute(t); };
  const Case cases[] = {
      {"huge array", TByteBuilder().Ascii("_D_ARR__").Int(0x7FFFFFFF).Bytes(), readArray, "Wrong element count 2147483647."},
      {"negative array", TByteBuilder().Ascii("_D_ARR__").Int(-1).Bytes(), readArray, "Wrong element count -1."},
      {"huge string", TByteBuilder().Ascii("_D_STR__").Int(0x40000000).Bytes(),
       [](TUntypedDataIO& io) { std::string s; return io.TryReadDataByAttribute(s); }, "Wrong element count 1073741824."},
      {"huge matrix", TByteBuilder().Ascii("_D_MATR_").Int(0x7FFFFFFF).Bytes(),
       [](TUntypedDataIO& io) { TMatrix m; return io.TryReadDataByAttribute(m); }, "Wrong element count 2147483647."},
      {"huge row", TByteBuilder().Ascii("_D_MVEC_").Int(1).Int(0x10000000).Bytes(),
       [](TUntypedDataIO& io) { TVectorMatrix m; return io.TryReadDataByAttribute(m); }, "Wrong element count 268435456."},
      {"huge pass-over", TByteBuilder().Ascii("_D_AVEC_").Int(0x7FFFFFFF).Bytes(), passOver, "Wrong element count 2147483647."},
      {"negative pass-over", TByteBuilder().Ascii("_D_STR__").Int(-3).Bytes(), passOver, "Wrong element count -3."},
      {"huge list", TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(0x7FFFFFFF).Bytes(),
       [](TUntypedDataIO& io) { std::int32_t n; return io.TryBeginDynamicArrayReading(n); }, "Could not find Dynamic array Begin."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 64 bytes behind the item keep the stream from being at its end when the count is read.
    // They have room for eight doubles, far fewer than the huge counts claim.
    auto io = OpenFixture(Join({TByteBuilder().Header().Bytes(), c.item, TBytes(64, 0)}));
    // An attempt to allocate what the count claims would abort the sanitizer run of this test.
    EXPECT_FALSE(c.read(*io));
    EXPECT_EQ(io->ErrorList().back(), c.error);
  }
}

// A stream in memory whose writes can be made to fail, and which records whether each transfer
// happened with tags switched on.
class TRecordingStream : public TUntypedDataIO {
 public:
  // Gets one entry per write that succeeded, so its size is also the index of the next write.
  std::vector<bool> attributesAtWrite;
  // Zero-based index of the write that throws; -1 matches no size and lets all writes pass.
  int failAtWrite = -1;
  bool Open(int) override { SetOpened(true); return true; }
  std::size_t ReadBlock(std::size_t, void*) override { return 0; }
  std::size_t WriteBlock(const void*, std::size_t count) override {
    // Thrown before the write is recorded, so the size stays the same and any later write fails as
    // well, like a disk that stays full.
    if (int(attributesAtWrite.size()) == failAtWrite) throw EInOutError("disk is full");
    attributesAtWrite.push_back(WriteAttributes());
    return count;
  }
  bool Close() override { SetOpened(false); return true; }
  std::int64_t BytesLeft() const override { return 0; }
};

// Inner parts go through the same switch that callers see as WriteAttributes, so it must be on
// again afterwards, whether the write ends normally or by an exception. If it stayed off, later
// items would lose their tags.
TEST(UntypedDataCompositeWrite, InnerPartsAreWrittenWithoutTagsAndTheSwitchIsRestored) {
  TRecordingStream io;
  io.WriteData(TMatrix{{1}, {2}});
  // The tag with tags on; the count and both rows with tags off.
  ASSERT_FALSE(io.attributesAtWrite.empty());
  EXPECT_TRUE(io.attributesAtWrite.front());
  for (std::size_t i = 1; i < io.attributesAtWrite.size(); ++i) EXPECT_FALSE(io.attributesAtWrite[i]);
  EXPECT_TRUE(io.WriteAttributes());

  TRecordingStream failing;
  // Write 0 is the tag, so write 3 falls among the untagged string parts, while the switch is off.
  // The exception must reach the caller and still leave the switch on.
  failing.failAtWrite = 3;
  EXPECT_THROW(failing.WriteData(TStringVector{"a", "b", "c"}), EInOutError);
  EXPECT_TRUE(failing.WriteAttributes());
}

// A recording stream that can leave a message of its own, as a failed typed operation does.
class TComplainingStream : public TRecordingStream {
 public:
  // Lets a test method put a message into the stream's own list, where it gets its number: "first"
  // is told as "0 first" and a carriage return.
  void Complain(const std::string& text) { AddError(text); }
};

TEST(UntypedDataCompositeWrite, AFailedSaveShowsOneBoxUnlessSilent) {
  int boxes = 0;
  std::string box;
  TWindowHooks hooks;
  hooks.ShowError = [&](const std::string& text) {
    ++boxes;
    box = text;
  };
  TScopedWindowHooks scoped(hooks);
  // WriteUntypedData makes its stream through this factory. The casts in the methods below are
  // valid only because it returns a TComplainingStream.
  const TUntypedDataIOClass streams = [] { return std::make_unique<TComplainingStream>(); };
  const auto failing = [](TUntypedDataIO& io) {
    static_cast<TComplainingStream&>(io).Complain("first");
    return false;
  };
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    boxes = 0;
    // Old text in errors must be replaced, not added to.
    std::string errors = "stale";
    EXPECT_FALSE(WriteUntypedData(streams, "memory", u'A', failing, errors, silent));
    EXPECT_EQ(errors, "0 first\r");
    EXPECT_EQ(boxes, silent ? 0 : 1);
    if (!silent) {
      EXPECT_EQ(box, "Error of Untyped Data writing.\r0 first\r");
    }
  }
  // An exception inside the method: its message follows the stream's own.
  std::string errors;
  // The exception does not leave WriteUntypedData; it turns into a false result. Its text has no
  // list number and no closing carriage return, which sets it apart from the stream's messages.
  EXPECT_FALSE(WriteUntypedData(streams, "memory", u'A', [](TUntypedDataIO& io) -> bool {
    static_cast<TComplainingStream&>(io).Complain("first");
    throw std::runtime_error("out of luck");
  }, errors, true));
  EXPECT_EQ(errors, "0 first\rout of luck");
}

TEST_F(UntypedDataComposite, AFailedSaveKeepsThePreviousFile) {
  const TBytes previous = TByteBuilder().Header().Str("old").End().Bytes();
  const std::string path = WriteFile("model.dat", previous);
  // Counts the directory's entries. One means that model.dat is alone and no temporary file was
  // left behind.
  const auto filesInDir = [&] {
    return std::distance(std::filesystem::directory_iterator(fDir), std::filesystem::directory_iterator());
  };
  std::string errors;
  // The method has already written an item when it gives up, so the unchanged bytes below show
  // that this output never went into model.dat itself.
  EXPECT_FALSE(WriteUntypedDataFile(path, u'A', [](TUntypedDataIO& io) { io.WriteData("half"); return false; },
                                    errors, true));
  EXPECT_EQ(ReadFile(path), previous);
  EXPECT_EQ(filesInDir(), 1);

  // An exception: the file is closed, the temporary removed, the previous file kept.
  EXPECT_FALSE(WriteUntypedDataFile(path, u'A', [](TUntypedDataIO& io) -> bool {
    io.WriteData("half");
    throw std::runtime_error("out of luck");
  }, errors, true));
  EXPECT_EQ(errors, "out of luck");
  EXPECT_EQ(ReadFile(path), previous);
  EXPECT_EQ(filesInDir(), 1);

  // A save that succeeds replaces the file.
  EXPECT_TRUE(WriteUntypedDataFile(path, u'A', [](TUntypedDataIO& io) { io.WriteData("new"); return true; }, errors, false));
  EXPECT_EQ(errors, "");
  // The method wrote just the string; the header and the end marker around it come from the
  // routine.
  EXPECT_EQ(ReadFile(path), TByteBuilder().Header().Str("new").End().Bytes());
  EXPECT_EQ(filesInDir(), 1);

  // A directory that does not exist: the open fails and is reported.
  EXPECT_FALSE(WriteUntypedDataFile(PathOf("no/such/dir.dat"), u'A', [](TUntypedDataIO&) { return true; }, errors, true));
  EXPECT_EQ(errors, "0 Exception : \"Cannot create a file in the folder \"" + PathOf("no/such") +
                        "\": No such file or directory\"\r");
}

// Messages alone do not make a read fail: the old header, its other system and the old end marker
// each leave a note, yet the result is true. A caller has to look at errors after a success as
// well.
TEST_F(UntypedDataComposite, ReadingAWholeOldFileSilentlySucceedsWithItsMessages) {
  const std::string path = WriteFile("old.dat", TByteBuilder().OldHeader().Str("v").Ascii("_NAMEDDATAEND___").Bytes());
  std::string errors, value;
  EXPECT_TRUE(ReadUntypedDataFile(path, u'A', true, [&](TUntypedDataIO& io) { return io.TryReadDataByAttribute(value); },
                                  errors, true));
  EXPECT_EQ(value, "v");
  EXPECT_EQ(errors,
            "0 Old System Attribute : _NAMEDDATABEGIN_ (cross-system supported).\r"
            "1 Different file System : X32 F80 (cross-system supported) try to convert.\r"
            "2 Old System Attribute : _NAMEDDATAEND___ (cross-system supported).\r");

  int boxes = 0;
  TWindowHooks hooks;
  hooks.ShowError = [&](const std::string& text) {
    ++boxes;
    // The heading with its carriage return is 31 characters long; the text after it is left
    // unchecked.
    EXPECT_EQ(text.substr(0, 31), "Error of Untyped Data reading.\r");
  };
  TScopedWindowHooks scoped(hooks);
  EXPECT_FALSE(ReadUntypedDataFile(PathOf("missing.dat"), u'A', true, [](TUntypedDataIO&) { return true; }, errors, false));
  EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace veltra

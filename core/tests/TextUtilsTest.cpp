/*
 * Exercises text helpers for joining and replacing, building aligned table columns, quoting long
 * values, splitting numbers off names and handling UTF-8. Widths and lengths count characters
 * rather than bytes, which the tests show with multi-byte letters. Column functions change a
 * header and its rows in place, so the column test builds on the result of each call before it.
 */
#include "TextUtils.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "RunTimeErrors.h"

namespace veltra {
namespace {

TEST(TextUtils, JoinLinesUsesALoneCarriageReturn) {
  EXPECT_EQ(JoinLines("A", "B"), "A\rB");
  EXPECT_EQ(JoinLines("", ""), "");
  // The separator appears only between two non-empty parts, so an empty one leaves no stray CR.
  EXPECT_EQ(JoinLines("", "B"), "B");
  EXPECT_EQ(JoinLines("A", ""), "A");
}

TEST(TextUtils, ReplaceAllIsCaseSensitiveAndDoesNotRescanReplacements) {
  EXPECT_EQ(ReplaceAll("aXbxcX", "X", "YY"), "aYYbxcYY");
  // Each of the three letters is replaced once, giving six. Searching the inserted text again
  // would never end. An empty search text, which would match everywhere, changes nothing.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
  EXPECT_EQ(ReplaceAll("x^2+x", "x", "(t)"), "(t)^2+(t)");
}

TEST(TextUtils, AlignColumnPadsByModeToTheWidestText) {
  struct Case {
    int mode;
    std::string title;
    TStringArray values;
    std::string alignedTitle;
    TStringArray aligned;
  };
  // Mode 0 pads on the right, 1 on the left and 2 on both sides; other modes leave the texts
  // alone. The title counts towards the width too. When centring, an odd blank goes to the right:
  // a in width 4 gets one before and two after.
  const Case cases[] = {
      {0, "ab", {"a", "abcd"}, "ab  ", {"a   ", "abcd"}},
      {1, "ab", {"a", "abcd"}, "  ab", {"   a", "abcd"}},
      {2, "ab", {"a", "abcd"}, " ab ", {" a  ", "abcd"}},
      {2, "title", {"x"}, "title", {"  x  "}},
      {3, "ab", {"a", "abcd"}, "ab", {"a", "abcd"}},
      {-1, "ab", {"a"}, "ab", {"a"}},
      // Width counts characters, not bytes: "é" is one character.
      {0, "é", {"abc"}, "é  ", {"abc"}},
  };
  for (const Case& c : cases) {
    std::string title = c.title;
    TStringArray values = c.values;
    AlignColumn(c.mode, title, values);
    EXPECT_EQ(title, c.alignedTitle) << c.mode << " " << c.title;
    EXPECT_EQ(values, c.aligned) << c.mode << " " << c.title;
  }
}

TEST(TextUtils, AlignColumnAddsAtMost207Blanks) {
  const std::string wide(300, 'w');
  for (int mode : {0, 1, 2}) {
    std::string title = "t";
    TStringArray values{wide, ""};
    AlignColumn(mode, title, values);
    // The title would need 299 blanks to reach 300 but gets 207, so it ends up shorter than the
    // widest value. The second part, needing 199, is padded in full.
    EXPECT_EQ(title.size(), 1u + 207) << mode;
    EXPECT_EQ(values[1], std::string(207, ' ')) << mode;
    EXPECT_EQ(values[0], wide);
  }
  std::string title = "t";
  TStringArray values{std::string(200, 'w')};
  AlignColumn(0, title, values);
  EXPECT_EQ(title.size(), 200u);
}

TEST(TextUtils, ColumnsAppendWithTheirSeparator) {
  std::string header;
  TStringArray rows;
  AppendColumn("T", {"1", "2"}, header, rows);
  // The separator is put in front even when the header is still empty.
  EXPECT_EQ(header, "  |  T");
  EXPECT_EQ(rows, (TStringArray{"  |  1", "  |  2"}));
  AppendAlignedColumn(1, "Value", {"3", "44"}, header, rows);
  EXPECT_EQ(header, "  |  T  |  Value");
  EXPECT_EQ(rows, (TStringArray{"  |  1  |      3", "  |  2  |     44"}));
  // One value for two rows: the second row still gets its separator, followed by nothing, so later
  // columns stay in line.
  AppendColumnWithSeparator("x", {"a"}, ";", header, rows);
  EXPECT_EQ(rows, (TStringArray{"  |  1  |      3;a", "  |  2  |     44;"}));

  TStringArray text{"first"};
  AddLines("", {"a", "b"}, text);
  EXPECT_EQ(text, (TStringArray{"first", "", "a", "b"}));
  // Source and target are the same array, so the lines to add must be those from before the call:
  // 4 old lines, the title and 4 copies make 9.
  AddLines("t", text, text);
  EXPECT_EQ(text.size(), 9u);
}

// A note quotes a stored value whole up to a short length, and a longer one by its head and its
// length in characters, never cutting a character in two.
TEST(TextUtils, QuotedHeadQuotesALongValueByItsHeadAndLength) {
  const std::string head(MaxQuotedCharacters, 'a');
  EXPECT_EQ(QuotedHead(""), "\"\"");
  EXPECT_EQ(QuotedHead(head), "\"" + head + "\"");
  EXPECT_EQ(QuotedHead(head + "b"), "\"" + head + "...\" (" + std::to_string(MaxQuotedCharacters + 1) + " characters)");
  EXPECT_EQ(QuotedHead(std::string(200000, 'a')), "\"" + head + "...\" (200000 characters)");
  std::string greek;
  // Each alpha takes two bytes in UTF-8, so a cut or a count made in bytes would give a different
  // head and length.
  for (std::size_t i = 0; i < MaxQuotedCharacters + 10; ++i) greek += "\u03b1";
  const std::string quoted = QuotedHead(greek);
  std::string greekHead;
  for (std::size_t i = 0; i < MaxQuotedCharacters; ++i) greekHead += "\u03b1";
  EXPECT_EQ(quoted, "\"" + greekHead + "...\" (" + std::to_string(MaxQuotedCharacters + 10) + " characters)");
  EXPECT_TRUE(IsValidUtf8(quoted));
}

TEST(TextUtils, SplitTrailingNumberAndRenumberName) {
  struct Case {
    const char* name;
    bool split;
    const char* prefix;
    int number;
    const char* renumbered;  // by RenumberName(5)
  };
  // A name of digits alone has no prefix and is not split, so renumbering appends to it: 12
  // becomes 125. Leading zeros are lost, as 007 reads as 7. A failed split still overwrites its
  // outputs, with an empty prefix and -1.
  const Case cases[] = {
      {"Point12", true, "Point", 12, "Point5"}, {"Point007", true, "Point", 7, "Point5"},
      {"Line3", true, "Line", 3, "Line5"},      {"12", false, "", -1, "125"},
      {"17", false, "", -1, "175"},             {"Point", false, "", -1, "Point5"},
      {"", false, "", -1, "5"},                 {"A1b", false, "", -1, "A1b5"},
      {"x 2", true, "x ", 2, "x 5"},
  };
  for (const Case& c : cases) {
    std::string prefix = "junk";
    int number = 99;
    EXPECT_EQ(SplitTrailingNumber(c.name, prefix, number), c.split) << c.name;
    EXPECT_EQ(prefix, c.prefix) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    std::string name = c.name;
    EXPECT_EQ(RenumberName(5, name), 5);
    EXPECT_EQ(name, c.renumbered);
  }
  std::string prefix;
  int number = 0;
  EXPECT_THROW(SplitTrailingNumber("P99999999999", prefix, number), EConvertError);
  // 2147483648 is one more than a 32-bit int holds. Renumbering raises as well, although the old
  // number would only be dropped.
  std::string name = "P2147483648";
  EXPECT_THROW(RenumberName(1, name), EConvertError);
}

TEST(TextUtils, Utf8IsCountedByCodePointsAndInvalidBytesReadAsWindows1252) {
  // The text has three characters in 1 + 2 + 3 = 6 bytes.
  EXPECT_EQ(Utf8Length("aé€"), 3u);
  EXPECT_TRUE(IsValidUtf8("aé€"));
  EXPECT_FALSE(IsValidUtf8("a\xE9"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong zero
  EXPECT_EQ(Utf8ToCodePoints("\x80\xE9"), (std::u32string{0x20AC, 0xE9}));
  // Covers the encoded lengths of one to four bytes.
  EXPECT_EQ(CodePointsToUtf8(U"Ab\u00C0\u20AC\U0001F600"), "Ab\u00C0\u20AC\U0001F600");
}

}  // namespace
}  // namespace veltra

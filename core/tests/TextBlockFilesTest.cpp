/*
 * Exercises a text file format of named blocks, each a Begin line, key=value lines and an End
 * line, through writing, reading, listing and deletion. Every test works on one file in a folder
 * of its own, and compares raw bytes so that line ends, blank lines and encoding count too. Three
 * outcomes are kept apart: false for a missing file or refused arguments, EConvertError for a
 * block without its End line, and EInOutError for a failed write. After a refusal or a failed
 * write the old file must be unchanged.
 */
#include "TextBlockFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

namespace veltra {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and the path of a file that does not exist yet; several tests
// rely on its absence.
class TextBlockFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("veltra-textblocks-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left under the same name; removing a missing
    // folder is not an error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "lib.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Replaces the whole file. Binary mode keeps CR LF and non-UTF-8 bytes as given, and the stream
  // closes on return, so the next call sees all the bytes.
  void WriteRaw(const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  // A missing file reads as an empty string here, so tests that care about its absence ask for it
  // separately.
  std::string ReadRaw() {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir;
  std::string file;
};

TEST_F(TextBlockFilesTest, WriteNamedBlockWritesCrLfLinesAndAppends) {
  // The last argument chooses between replacing the file (true) and appending (false). Each block
  // brings its own leading blank line, even as the first in a new file.
  ASSERT_TRUE(WriteNamedBlock(file, "Circle", {"R"}, {"1"}, false));
  EXPECT_EQ(ReadRaw(), "\r\nBegin Circle\r\nR=1\r\nEnd Circle\r\n");
  ASSERT_TRUE(WriteNamedBlock(file, "Helix", {"a", "b"}, {"x=1", ""}, false));
  EXPECT_EQ(ReadRaw(),
            "\r\nBegin Circle\r\nR=1\r\nEnd Circle\r\n\r\nBegin Helix\r\na=x=1\r\nb=\r\nEnd Helix\r\n");
  ASSERT_TRUE(WriteNamedBlock(file, "Line", {"k"}, {"v"}, true));
  EXPECT_EQ(ReadRaw(), "\r\nBegin Line\r\nk=v\r\nEnd Line\r\n");
  EXPECT_TRUE(fs::exists(file));
  // One directory entry means that the writes left no helper file beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(TextBlockFilesTest, WriteNamedBlockRefusesMismatchedArrays) {
  // Keys and values must pair up and there must be at least one pair. The check comes before the
  // file is touched: none is created here, and below the old text survives although replacing was
  // asked for.
  EXPECT_FALSE(WriteNamedBlock(file, "A", {"k1", "k2"}, {"v"}, true));
  EXPECT_FALSE(WriteNamedBlock(file, "A", {}, {}, true));
  EXPECT_FALSE(fs::exists(file));
  WriteRaw("keep");
  EXPECT_FALSE(WriteNamedBlock(file, "A", {"k"}, {}, true));
  EXPECT_EQ(ReadRaw(), "keep");
}

TEST_F(TextBlockFilesTest, ReadingAndDeletingFollowTheFileText) {
  struct Case {
    const char* what;
    std::string text;
    std::string name;
    TStringArray keys, values;
    std::string afterDelete;  // the file after DeleteNamedBlock(name), CR LF ends
  };
  // Each text is read and then deleted from. Names must match whole, so Helix skips Helix2. A line
  // is split at its first equal sign: A=B=C gives key A and value B=C. A foreign End line inside a
  // block neither closes it nor, lacking an equal sign, yields an entry.
  const Case cases[] = {
      {"a longer name before the wanted one",
       "Begin Helix2\r\nR=2\r\nEnd Helix2\r\nBegin Helix\r\nR=1\r\nEnd Helix\r\n", "Helix",
       {"R"}, {"1"}, "Begin Helix2\r\nR=2\r\nEnd Helix2\r\n"},
      {"values keep further equal signs and lines without one are skipped",
       "Begin A\r\nA=B=C\r\ncomment\r\n=empty key\r\nEnd A\r\n", "A", {"A", ""}, {"B=C", "empty key"},
       ""},
      {"end lines of other names and look-alikes are entries",
       "Begin A\r\nEndAngle=3\r\nEnd B\r\nEnd A\r\nq=1\r\n", "A", {"EndAngle"}, {"3"}, "q=1\r\n"},
      {"the separator after Begin may be any character", "BeginxA\r\nk=v\r\nEnd A\r\n", "A", {"k"},
       {"v"}, ""},
      {"names compare exactly, trailing blanks included", "Begin A \r\nk=v\r\nEnd A \r\n", "A", {},
       {}, "Begin A \r\nk=v\r\nEnd A \r\n"},
      {"no block of that name", "\r\nBegin B\r\nk=v\r\nEnd B\r\n", "A", {}, {},
       "\r\nBegin B\r\nk=v\r\nEnd B\r\n"},
      {"only the first block of a name goes, with the blank lines after it",
       "Begin A\r\nk=1\r\nEnd A\r\n\r\n  \r\nBegin A\r\nk=2\r\nEnd A\r\n\r\n", "A", {"k"}, {"1"},
       "Begin A\r\nk=2\r\nEnd A\r\n\r\n"},
      {"entries outside blocks are ignored", "k=0\r\nBegin A\r\nk=1\r\nEnd A\r\n", "A", {"k"},
       {"1"}, "k=0\r\n"},
  };
  for (const Case& c : cases) {
    WriteRaw(c.text);
    // Old contents show that reading replaces the arrays, also when no block matches.
    TStringArray keys{"junk"}, values{"junk"};
    // A file without the wanted block is still a success with empty arrays; false is left for a
    // file that is missing.
    EXPECT_TRUE(ReadNamedBlock(file, c.name, keys, values)) << c.what;
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(values, c.values) << c.what;
    EXPECT_TRUE(DeleteNamedBlock(file, c.name)) << c.what;
    EXPECT_EQ(ReadRaw(), c.afterDelete) << c.what;
  }
}

// A block without its End line would take the lines of the blocks after it for its own (and a delete
// would take them away): reading it, as the first block too, and deleting it are refused, naming the
// block and the file, which stays as it was. The other blocks read as before.
TEST_F(TextBlockFilesTest, ABlockWithoutItsEndLineIsRefused) {
  const std::string text = "Begin A\r\nx=1\r\n\r\nBegin B\r\ny=2\r\nEnd B\r\n";
  WriteRaw(text);
  const std::string refusal = "The block \"A\" of \"" + file + "\" has no End line.";
  // Runs one call and requires the exact message, then compares the file, so a refusal that had
  // already written something would fail.
  const auto expectRefused = [&](const std::function<void()>& call) {
    try {
      call();
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), refusal);
    }
    EXPECT_EQ(ReadRaw(), text);
  };
  TStringArray keys, values;
  std::string name;
  expectRefused([&] { ReadNamedBlock(file, "A", keys, values); });
  expectRefused([&] { ReadFirstNamedBlock(file, name, keys, values); });
  expectRefused([&] { DeleteNamedBlock(file, "A"); });
  // Listing would offer A with B's lines, and an appended block would become part of A.
  TStringArray names;
  expectRefused([&] { GetNamedBlockNames(file, names); });
  expectRefused([&] { WriteNamedBlock(file, "C", {"z"}, {"3"}, false); });
  // The open block A does not get in the way of calls that concern B alone.
  EXPECT_TRUE(ReadNamedBlock(file, "B", keys, values));
  EXPECT_EQ(keys, TStringArray{"y"});
  EXPECT_TRUE(DeleteNamedBlock(file, "B"));
  // The blank line before B stays, since a delete takes only the blank lines after a block.
  EXPECT_EQ(ReadRaw(), "Begin A\r\nx=1\r\n\r\n");
}

// Only the head without an End of its name below it is told, the first such in the file.
TEST_F(TextBlockFilesTest, ListingNamesTheFirstBlockWithoutItsEndLine) {
  // In the third text the End B line stands above Begin B and does not count for it, so both
  // blocks are open and A, the first, is named. A null name marks a text that must be listed
  // without error.
  const struct {
    const char* text;
    const char* unended;
  } cases[] = {
      {"Begin A\r\nEnd A\r\nBegin B\r\nx=1\r\nBegin C\r\nEnd C\r\n", "B"},
      {"Begin A\r\nBegin B\r\nEnd B\r\n", "A"},
      {"Begin A\r\nEnd B\r\nBegin B\r\n", "A"},
      {"Begin A\r\nEnd A\r\nBegin B\r\nEnd B\r\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteRaw(c.text);
    TStringArray names;
    try {
      EXPECT_TRUE(GetNamedBlockNames(file, names));
      EXPECT_EQ(c.unended, nullptr) << "accepted";
    } catch (const EConvertError& e) {
      // Has to stop the test here, because building a string from the null pointer below would be
      // undefined.
      ASSERT_NE(c.unended, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()), "The block \"" + std::string(c.unended) + "\" of \"" + file + "\" has no End line.");
    }
  }
}

TEST_F(TextBlockFilesTest, DeletingTheMiddleBlockKeepsTheOthersWithTheirBlankLines) {
  ASSERT_TRUE(WriteNamedBlock(file, "One", {"a"}, {"1"}, true));
  ASSERT_TRUE(WriteNamedBlock(file, "Two", {"b"}, {"2"}, false));
  ASSERT_TRUE(WriteNamedBlock(file, "Three", {"c"}, {"3"}, false));
  ASSERT_TRUE(DeleteNamedBlock(file, "Two"));
  // Block Two goes together with the blank line that Three's write had put after it. The blank
  // line before Two remains and now separates One from Three.
  EXPECT_EQ(ReadRaw(), "\r\nBegin One\r\na=1\r\nEnd One\r\n\r\nBegin Three\r\nc=3\r\nEnd Three\r\n");
  TStringArray names;
  EXPECT_TRUE(GetNamedBlockNames(file, names));
  EXPECT_EQ(names, (TStringArray{"One", "Three"}));
  std::string name;
  TStringArray keys, values;
  EXPECT_TRUE(ReadFirstNamedBlock(file, name, keys, values));
  EXPECT_EQ(name, "One");
  EXPECT_EQ(values, (TStringArray{"1"}));
}

TEST_F(TextBlockFilesTest, MissingFilesAndFilesWithoutBlocks) {
  TStringArray keys{"x"}, values{"y"}, names{"z"};
  std::string name;
  EXPECT_FALSE(ReadNamedBlock(file, "A", keys, values));
  EXPECT_TRUE(keys.empty() && values.empty());
  EXPECT_FALSE(GetNamedBlockNames(file, names));
  EXPECT_FALSE(ReadFirstNamedBlock(file, name, keys, values));
  EXPECT_FALSE(DeleteNamedBlock(file, "A"));
  EXPECT_FALSE(fs::exists(file));
  WriteRaw("just text\r\n");
  // Listing and reading the first block report false for a file without blocks, just as for a
  // missing one.
  EXPECT_FALSE(GetNamedBlockNames(file, names));
  EXPECT_FALSE(ReadFirstNamedBlock(file, name, keys, values));
}

TEST_F(TextBlockFilesTest, WriteTextLinesStartsAnAppendWithABlankLine) {
  // Appending to a file that does not exist yet adds no leading blank line, unlike a named block.
  EXPECT_TRUE(WriteTextLines(file, false, "Header", {"a", "b"}));
  EXPECT_EQ(ReadRaw(), "Header\r\na\r\nb\r\n");
  // An empty heading writes no line of its own; the blank line here is the separator of the
  // append.
  EXPECT_TRUE(WriteTextLines(file, false, "", {"c"}));
  EXPECT_EQ(ReadRaw(), "Header\r\na\r\nb\r\n\r\nc\r\n");
  EXPECT_TRUE(WriteTextLines(file, true, "", {"d"}));
  EXPECT_EQ(ReadRaw(), "d\r\n");
}

TEST_F(TextBlockFilesTest, FilesMadeOnWindowsAreReadAsWindows1252) {
  // The bytes E9 and 80 do not form valid UTF-8 here; in Windows-1252 they are é and the euro
  // sign. Names and values cross the interface as UTF-8, so the lookup below uses the converted
  // name.
  WriteRaw("Begin Caf\xE9\r\nT=\x80 5\r\nEnd Caf\xE9\r\n");
  TStringArray keys, values;
  EXPECT_TRUE(ReadNamedBlock(file, "Caf\u00E9", keys, values));
  EXPECT_EQ(values, (TStringArray{"\u20AC 5"}));
  // Appending turns the whole file into UTF-8 so that it stays in one encoding.
  ASSERT_TRUE(WriteNamedBlock(file, "\u00C0", {"k"}, {"\u00E9"}, false));
  EXPECT_EQ(ReadRaw(), "Begin Caf\u00E9\r\nT=\u20AC 5\r\nEnd Caf\u00E9\r\n\r\nBegin \u00C0\r\nk=\u00E9\r\nEnd \u00C0\r\n");
  // The text form joins its lines with a lone CR and has no line end after the last, in contrast
  // to the CR LF of the file.
  EXPECT_EQ(GetNamedBlockText("B", {"k1", "k2"}, {"1", "2"}), "Begin B\rk1=1\rk2=2\rEnd B");
}

TEST_F(TextBlockFilesTest, TheEncodingIsChosenOnceForTheWholeFile) {
  struct Case {
    const char* what;
    std::string bytes;
    TStringArray values;
  };
  // The bytes C3 A9 are one character, é, in a valid UTF-8 file, but two characters as soon as a
  // stray E9 elsewhere makes the file Windows-1252.
  const Case cases[] = {
      // One byte that is not UTF-8 makes every byte Windows-1252, also a pair that looks like UTF-8.
      {"mixed", "Begin B\r\nK=\xC3\xA9\r\nL=\xE9\r\nEnd B\r\n", {"\u00C3\u00A9", "\u00E9"}},
      {"valid UTF-8", "Begin B\r\nK=\xC3\xA9\r\nL=\xE2\x82\xAC\r\nEnd B\r\n", {"\u00E9", "\u20AC"}},
      {"Windows-1252 only", "Begin B\r\nK=\x80\r\nL=\x9F\xFF\r\nEnd B\r\n", {"\u20AC", "\u0178\u00FF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(c.bytes);
    TStringArray keys, values;
    ASSERT_TRUE(ReadNamedBlock(file, "B", keys, values));
    EXPECT_EQ(keys, (TStringArray{"K", "L"}));
    EXPECT_EQ(values, c.values);
    // Appending keeps every other line as it read before.
    ASSERT_TRUE(WriteNamedBlock(file, "C", {"M"}, {"\u00E9"}, false));
    // For the mixed file this holds only if B was re-encoded: its two characters must now be
    // stored as C3 83 C2 A9. Keeping C3 A9 in a UTF-8 file would turn them into one é.
    ASSERT_TRUE(ReadNamedBlock(file, "B", keys, values));
    EXPECT_EQ(values, c.values);
    ASSERT_TRUE(ReadNamedBlock(file, "C", keys, values));
    EXPECT_EQ(values, (TStringArray{"\u00E9"}));
  }
}

TEST_F(TextBlockFilesTest, AFailedWriteRaisesAndLeavesTheOldFile) {
  const std::string missingFolder = (dir / "no" / "such" / "lib.txt").string();
  EXPECT_THROW(WriteNamedBlock(missingFolder, "A", {"k"}, {"v"}, true), EInOutError);
  WriteRaw("old\r\n");
  // Only the folder loses its write permission; the file keeps its own. The expected error
  // therefore shows that writing needs a new entry in the folder and does not overwrite the old
  // file in place.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(dir.c_str(), W_OK) != 0) {  // not when the tests run as root
    EXPECT_THROW(WriteTextLines(file, true, "new", {}), EInOutError);
    EXPECT_EQ(ReadRaw(), "old\r\n");
  }
  // Without the permission restored, TearDown could not remove the folder.
  fs::permissions(dir, fs::perms::owner_all);
}

}  // namespace
}  // namespace veltra

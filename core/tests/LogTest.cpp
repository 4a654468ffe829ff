/*
 * Drives a log against a fake drawer and real temporary files, and checks line format, drawer
 * lifetime, line ends, failures and two concurrent writers. The fixture installs a drawer factory
 * before the test body creates its log, so the log's drawer requests end in TFakeDrawer. Each fake
 * writes into a TDrawerState that fDrawers also holds, which lets a test look at a drawer after
 * its log is gone. The factory is shared by the whole program, so whoever replaces it must put the
 * previous one back.
 */
#include "Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace veltra {
namespace {

namespace fs = std::filesystem;

// What the log did to its drawer, kept after the log is gone.
struct TDrawerState {
  std::string Caption = "Log";
  bool Visible = false;
  bool DestroyAfterClose = false;
  bool Destroyed = false;
  std::deque<std::pair<std::string, std::string>> Lines;  // text, level text
};

// Shares ownership of its state with the fixture, so what the log does here stays readable after
// the log has released the drawer.
class TFakeDrawer : public TLogDrawerSink {
 public:
  explicit TFakeDrawer(std::shared_ptr<TDrawerState> state) : fState(std::move(state)) {}
  void SetCaption(const std::string& caption) override { fState->Caption = caption; }
  void SetVisible(bool visible) override { fState->Visible = visible; }
  void AddLine(const std::string& line, const TLogLevel& level, int maxLines) override {
    // Room is made before the line is added, so the limit is not exceeded even briefly: with a
    // limit of 3 and "1", "2", "3" held, adding "4" first drops "1". A limit of 0 keeps
    // everything. At most one line goes per call, so a lowered limit needs LimitLines.
    if (maxLines > 0 && static_cast<int>(fState->Lines.size()) >= maxLines) fState->Lines.pop_front();
    fState->Lines.emplace_back(line, level.Text);
  }
  // Expects a positive limit. Here 0 would empty the drawer, whereas for the log 0 means no limit,
  // so the log must not pass its 0 on to this method.
  void LimitLines(int maxLines) override {
    while (static_cast<int>(fState->Lines.size()) > maxLines) fState->Lines.pop_front();
  }
  void SetDestroyAfterClose(bool value) override { fState->DestroyAfterClose = value; }
  // Only noted, not carried out, so a test can tell a destroyed drawer from one that was handed
  // over.
  void Destroy() override { fState->Destroyed = true; }

 private:
  std::shared_ptr<TDrawerState> fState;
};

// Installs the fake drawer factory for a test and collects the drawers it makes.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory captures this fixture, so it must not stay installed beyond the test; TearDown
    // puts back the one returned here.
    fPrevious = SetLogDrawerFactory([this] {
      fDrawers.push_back(std::make_shared<TDrawerState>());
      return std::make_shared<TFakeDrawer>(fDrawers.back());
    });
    // The test's name keeps the directories of this fixture's tests apart. Anything left there by
    // an aborted run is removed before use, since the log appends to files it finds.
    fDir = fs::temp_directory_path() /
           ("veltra_log_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
  }
  void TearDown() override {
    SetLogDrawerFactory(fPrevious);
    fs::remove_all(fDir);
  }
  static std::string ReadAll(const fs::path& path) {
    // Binary mode keeps CR LF as it is on disk; text mode could turn it into a lone LF on Windows
    // and hide a wrong line end.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A drawer that was never made fails the test through the exception of at(), instead of reading
  // past the vector.
  std::vector<std::string> DrawerTexts(size_t index = 0) const {
    std::vector<std::string> texts;
    for (const auto& line : fDrawers.at(index)->Lines) texts.push_back(line.first);
    return texts;
  }

  TLogDrawerFactory fPrevious;
  std::vector<std::shared_ptr<TDrawerState>> fDrawers;
  fs::path fDir;
};

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies. The log prints local
  // time, so the expected text is the same in whatever zone the test runs.
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST_F(LogTest, LinesCarryTheTimeAndTheLevelTextInFullTimeInfoMode) {
  const auto when = LocalTime(2024, 3, 7, 9, 5, 1);
  TLog log;
  // A fixed clock makes the time stamp predictable to the second.
  log.SetClock([when] { return when; });
  struct Case {
    void (TLog::*write)(const std::string&);
    const char* full;
    const char* level;
  };
  // Plain Write has an empty level text but keeps the blanks on both sides of it, hence the two
  // blanks before its colon.
  const Case cases[] = {
      {&TLog::Write, "[2024-03-07 09:05:01]  : text", ""},
      {&TLog::WriteInformation, "[2024-03-07 09:05:01] Information : text", "Information"},
      {&TLog::WriteHint, "[2024-03-07 09:05:01] Hint : text", "Hint"},
      {&TLog::WriteWarning, "[2024-03-07 09:05:01] Warning : text", "Warning"},
      {&TLog::WriteError, "[2024-03-07 09:05:01] Error : text", "Error"},
      {&TLog::WriteFatal, "[2024-03-07 09:05:01] FATAL ERROR : text", "FATAL ERROR"},
  };
  for (const Case& c : cases) {
    // The mode is switched back and forth on one log, so it has to be applied at each write and
    // not just when the log is made.
    log.SetMessageMode(lmmFullTimeInfo);
    (log.*c.write)("text");
    EXPECT_EQ(fDrawers[0]->Lines.back().first, c.full);
    EXPECT_EQ(fDrawers[0]->Lines.back().second, c.level);
    log.SetMessageMode(lmmSimple);
    (log.*c.write)("text");
    EXPECT_EQ(fDrawers[0]->Lines.back().first, "text") << c.full;
  }
}

TEST(LogLevels, ColoursFollowTheSeverity) {
  const TLogLevel teal = LogLevels[2], blue = LogLevels[3], red = LogLevels[4];
  EXPECT_EQ((std::array<int, 3>{teal.Red, teal.Green, teal.Blue}), (std::array<int, 3>{0, 128, 128}));
  EXPECT_EQ((std::array<int, 3>{blue.Red, blue.Green, blue.Blue}), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ((std::array<int, 3>{red.Red, red.Green, red.Blue}), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(LogLevels[5].Red, 255);
  EXPECT_EQ(LogLevels[0].Red + LogLevels[1].Blue, 0);
}

TEST_F(LogTest, ANewLogHasAHiddenDrawerAndNoFile) {
  TLog log;
  EXPECT_EQ(log.MessageMode(), lmmFullTimeInfo);
  EXPECT_TRUE(log.WriteIntoFile());
  EXPECT_TRUE(log.WriteIntoDrawer());
  EXPECT_FALSE(log.ShowDrawer());
  EXPECT_TRUE(log.DestroyDrawer());
  EXPECT_EQ(log.MaxDrawerLine(), 0);
  // Writing into a file is on from the start, yet without a file name nothing is opened and the
  // line below reaches the drawer only.
  EXPECT_FALSE(log.Opened());
  ASSERT_EQ(fDrawers.size(), 1u);
  EXPECT_FALSE(fDrawers[0]->Visible);
  log.WriteWarning("only in the drawer");
  EXPECT_EQ(fDrawers[0]->Lines.size(), 1u);
  log.SetName("Solver");
  EXPECT_EQ(fDrawers[0]->Caption, "Log : Solver");
}

TEST_F(LogTest, TheDrawerKeepsAtMostMaxDrawerLineLines) {
  TLog log;
  log.SetMessageMode(lmmSimple);
  log.SetMaxDrawerLine(3);
  for (const char* text : {"1", "2", "3", "4", "5"}) log.Write(text);
  EXPECT_EQ(DrawerTexts(), (std::vector<std::string>{"3", "4", "5"}));
  // Lowering the limit trims the lines already held at once, without waiting for the next write.
  log.SetMaxDrawerLine(1);
  EXPECT_EQ(DrawerTexts(), (std::vector<std::string>{"5"}));
  log.SetMaxDrawerLine(0);  // no limit any more
  log.Write("6");
  log.Write("7");
  EXPECT_EQ(DrawerTexts(), (std::vector<std::string>{"5", "6", "7"}));
}

TEST_F(LogTest, DrawerSwitchesCreateAndDestroyTheWindow) {
  TLog log;
  // Turning drawer output off destroys the drawer instead of hiding it, so the next write has no
  // target and is dropped without an error.
  log.SetWriteIntoDrawer(false);
  EXPECT_TRUE(fDrawers[0]->Destroyed);
  EXPECT_FALSE(log.HasDrawer());
  log.Write("nowhere");
  log.SetShowDrawer(true);  // showing makes a new drawer even though writing into it is off
  ASSERT_EQ(fDrawers.size(), 2u);
  EXPECT_TRUE(fDrawers[1]->Visible);
  log.Write("still not written");
  EXPECT_TRUE(fDrawers[1]->Lines.empty());
  // Hiding keeps the drawer alive, which is why turning output on again below finds one to use.
  log.SetShowDrawer(false);
  EXPECT_FALSE(fDrawers[1]->Visible);
  log.SetWriteIntoDrawer(true);  // the drawer exists: no third one
  EXPECT_EQ(fDrawers.size(), 2u);
}

TEST_F(LogTest, DestroyingTheLogDestroysOrHandsOverItsDrawer) {
  {
    // The inner block ends the log's life before the checks; the state they read is kept by
    // fDrawers.
    TLog log;
    log.SetName("A");
  }
  EXPECT_TRUE(fDrawers[0]->Destroyed);
  {
    TLog log;
    log.SetName("Solution");
    // The drawer was hidden until now. When its log goes it is shown, marked finished in its
    // caption and left to destroy itself once closed.
    log.SetDestroyDrawer(false);
  }
  EXPECT_FALSE(fDrawers[1]->Destroyed);
  EXPECT_TRUE(fDrawers[1]->DestroyAfterClose);
  EXPECT_TRUE(fDrawers[1]->Visible);
  EXPECT_EQ(fDrawers[1]->Caption, "Log : Solution (Finished)");
}

TEST_F(LogTest, TheFileGetsOneCrLfLineAfterEachWriteAndIsAppendedTo) {
  const fs::path path = fDir / "log.txt";
  {
    // The temporary stream closes at the end of the statement, so the old line is on disk before
    // the log opens the file.
    std::ofstream(path, std::ios::binary) << "old\r\n";
  }
  TLog log;
  log.SetMessageMode(lmmSimple);
  log.SetFileName(path.string());
  ASSERT_TRUE(log.Opened());
  log.WriteError("first");
  EXPECT_EQ(ReadAll(path), "old\r\nfirst\r\n");  // flushed at once
  // Switching file output off only skips lines: the file keeps its name and contents, and later
  // writes go on after the last one. The drawer gets all three entries.
  log.SetWriteIntoFile(false);
  log.Write("drawer only");
  log.SetWriteIntoFile(true);
  log.Write("second");
  EXPECT_EQ(ReadAll(path), "old\r\nfirst\r\nsecond\r\n");
  EXPECT_EQ(DrawerTexts().size(), 3u);
}

// The program joins the lines of one text with a lone CR (the log window shows them so); the file
// ends every one of them with CR LF, as its entries, so that no line of it ends in a bare CR. The
// window keeps the text as written.
TEST_F(LogTest, EveryLineOfAnEntryOfSeveralLinesEndsWithCrLfInTheFile) {
  const fs::path path = fDir / "lines.txt";
  TLog log;
  log.SetMessageMode(lmmSimple);
  log.SetFileName(path.string());
  ASSERT_TRUE(log.Opened());
  // A trailing CR ends a line of its own, so the second text closes with an empty line: one CR LF
  // for the CR and one for the entry. In the third, the pair CR LF counts as one break and not
  // two.
  const struct {
    const char* text;
    const char* file;
  } cases[] = {
      {"Could not save\r0 Exception : full", "Could not save\r\n0 Exception : full\r\n"},
      {"Errors\r0 first\r1 second\r", "Errors\r\n0 first\r\n1 second\r\n\r\n"},
      {"a\nb\r\nc", "a\r\nb\r\nc\r\n"},
      {"one line", "one line\r\n"},
  };
  // Grows with each case, because all entries go into the same file.
  std::string expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    log.WriteError(c.text);
    expected += c.file;
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(DrawerTexts().back(), c.text);
  }
}

TEST_F(LogTest, SettingTheSameFileNameDoesNotReopenTheFile) {
  const fs::path path = fDir / "same.txt";
  TLog log;
  log.SetFileName(path.string());
  ASSERT_TRUE(fs::exists(path));
  fs::remove(path);
  log.SetFileName(path.string());
  EXPECT_FALSE(fs::exists(path));  // a reopen would have created it again
  log.SetFileName((fDir / "other.txt").string());
  EXPECT_TRUE(fs::exists(fDir / "other.txt"));
}

TEST_F(LogTest, AFileThatCannotBeOpenedIsSkippedAndAWriteErrorReachesTheWriter) {
  TLog log;
  // The parent directories do not exist and opening does not create them, so the log carries on
  // with its drawer alone.
  log.SetFileName((fDir / "missing" / "dir" / "log.txt").string());
  EXPECT_FALSE(log.Opened());
  EXPECT_NO_THROW(log.WriteError("drawer only"));
  EXPECT_EQ(DrawerTexts().size(), 1u);
  // This Linux device can be opened but fails writes as if the disk were full, so the error must
  // come from the write and not from opening. Systems without it skip the check.
  if (fs::exists("/dev/full")) {
    log.SetFileName("/dev/full");
    ASSERT_TRUE(log.Opened());
    EXPECT_THROW(log.Write("no space"), ELogFileError);
  }
}

TEST_F(LogTest, LinesOfTwoThreadsNeverInterleave) {
  const fs::path path = fDir / "threads.txt";
  TLog log;
  log.SetFileName(path.string());
  // Each writer repeats a single letter, so a line mixed from both threads would equal neither
  // text.
  const std::string a(200, 'a'), b(200, 'b');
  auto writer = [&log](const std::string& text) {
    for (int i = 0; i < 1000; ++i) log.WriteInformation(text);
  };
  std::thread first(writer, a), second(writer, b);
  first.join();
  second.join();
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::map<char, int> counts;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    // getline removes only the LF; the CR before it must still be there and is then taken off.
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    // The first " : " is the separator before the text, since the colons inside the time have no
    // blanks around them.
    const std::string text = line.substr(line.find(" : ") + 3);
    ASSERT_TRUE(text == a || text == b) << line;
    ++counts[text[0]];
  }
  EXPECT_EQ(counts['a'], 1000);
  EXPECT_EQ(counts['b'], 1000);
  // The fake's deque has no lock of its own, so this count also relies on the log making its
  // drawer calls one at a time.
  EXPECT_EQ(fDrawers[0]->Lines.size(), 2000u);
}

TEST(LogWithoutWindows, ALogWithNoDrawerFactoryHasNoDrawer) {
  const auto previous = SetLogDrawerFactory(nullptr);
  TLog log;
  EXPECT_FALSE(log.HasDrawer());
  // Asking for the drawer to be shown must not fail either when there is no factory to make one.
  log.SetShowDrawer(true);
  EXPECT_FALSE(log.HasDrawer());
  log.WriteFatal("goes nowhere");
  SetLogDrawerFactory(previous);
}

}  // namespace
}  // namespace veltra

namespace veltra {
namespace {

TEST(LogProperties, ThePublishedPropertiesReachTheWriters) {
  const auto previous = SetLogDrawerFactory(nullptr);
  TLog log;
  const TStringArray names{"WriteIntoFile", "WriteIntoDrawer", "ShowDrawer",    "Name",
                           "FileName",      "MessageMode",     "DestroyDrawer", "MaxDrawerLine"};
  // Properties are looked up by name at run time, so a renamed or unpublished one shows up here as
  // null.
  for (const std::string& name : names) EXPECT_NE(GetPropInfo(&log, name), nullptr) << name;
  // Values arrive as text: the enumeration by the name of its value, the number in decimal. The
  // getters below confirm that they reached the log.
  SetPropText(&log, GetPropInfo(&log, "MessageMode"), "lmmSimple");
  SetPropText(&log, GetPropInfo(&log, "MaxDrawerLine"), "7");
  SetPropText(&log, GetPropInfo(&log, "Name"), "Problem");
  EXPECT_EQ(log.MessageMode(), lmmSimple);
  EXPECT_EQ(log.MaxDrawerLine(), 7);
  EXPECT_EQ(log.Name(), "Problem");
  SetLogDrawerFactory(previous);
}

}  // namespace
}  // namespace veltra

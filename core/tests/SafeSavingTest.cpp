// Both whole-file savers (the data store and the text files) against the situations a user's
// folder holds: links, files that look like temporaries, folders without write access, writes
// that fail part way, and two saves at once. Whatever happens, the folder holds either the
// previous file or the new one, whole, and nothing else.

#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileReplacement.h"
#include "IO.Untyped.h"
#include "TextBlockFiles.h"
#include "UntypedTestSupport.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;
using test::TByteBuilder;
using test::TBytes;

struct TSaver {
  const char* name;
  // Saves content as the whole file; false when the save failed.
  std::function<bool(const std::string& path, const std::string& content)> save;
  // The bytes a saved content must have, built without the saver.
  std::function<TBytes(const std::string& content)> bytesOf;
};

const TSaver Savers[] = {
    {"data store",
     [](const std::string& path, const std::string& content) {
       std::string errors;
       return WriteUntypedDataFile(path, u'A', [&](TUntypedDataIO& io) { io.WriteData(content); return true; },
                                   errors, true);
     },
     [](const std::string& content) { return TByteBuilder().Header().Str(content).End().Bytes(); }},
    {"text file",
     [](const std::string& path, const std::string& content) {
       try {
         return WriteTextLines(path, true, "", {content});
       } catch (const EInOutError&) {
         return false;
       }
     },
     [](const std::string& content) {
       const std::string text = content + "\r\n";
       return TBytes(text.begin(), text.end());
     }},
};

const std::string NewContent(100, 'n');
const TBytes OldBytes{'o', 'l', 'd', 0, 1, 2};

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Runs save with the folder closed for writing. Root writes anywhere, so as root the save runs in
// a child process that gives root up first.
bool WithoutWriteAccess(const fs::path& folder, const std::function<bool()>& save) {
  if (::geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool result = save();
    fs::permissions(folder, fs::perms::owner_all);
    return result;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    ::_exit(save() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "the unprivileged save did not run";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Runs save with the system refusing to write a file beyond byte limit (as on a full disk).
bool WithFileSizeLimit(rlim_t limit, const std::function<bool()>& save) {
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limited = previous;
  limited.rlim_cur = limit;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  const bool result = save();
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  return result;
}

class SafeSaving : public test::TempDirTest {
 protected:
  // Every entry below the folder: a link's target, a file's bytes, or a folder mark.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(fDir)) {
      const std::string key = e.path().lexically_relative(fDir).string();
      if (e.is_symlink())
        entries[key] = "link to " + fs::read_symlink(e.path()).string();
      else if (e.is_directory())
        entries[key] = "folder";
      else
        entries[key] = Text(ReadFile(e.path().string()));
    }
    return entries;
  }
  static std::string Text(const TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
  void PutFile(const std::string& name, const TBytes& bytes, mode_t mode) {
    fs::create_directories(fs::path(PathOf(name)).parent_path());
    WriteFile(name, bytes);
    fs::permissions(PathOf(name), fs::perms(mode));
  }
};

TEST_F(SafeSaving, EitherThePreviousFileOrTheNewOneWholeAndNothingElse) {
  enum TTrouble { tNone, tNoWriteAccess, tSizeLimit };
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* savedAs;   // the name the save is given
    const char* realFile;  // the file that must end with the new bytes (or keep the previous ones)
    TTrouble trouble;
    rlim_t limit;
    bool result;
    mode_t mode;  // of the real file afterwards; 0: a new file's mode
  };
  const auto oldFile = [this] { PutFile("f.dat", OldBytes, 0644); };
  // Files a user may keep beside, named as temporaries of other savers are.
  const auto withLookalikes = [this] {
    PutFile("f.dat", OldBytes, 0644);
    PutFile("f.dat.~tmp", {'u', '1'}, 0644);
    PutFile("f.dat.tmp~", {'u', '2'}, 0644);
  };
  const Case cases[] = {
      {"plain file keeps its mode", [this] { PutFile("f.dat", OldBytes, 0640); }, "f.dat", "f.dat",
       tNone, 0, true, 0640},
      {"new file", [] {}, "f.dat", "f.dat", tNone, 0, true, 0},
      {"relative link: the link stays, its file is replaced",
       [this] {
         PutFile("sub/real.dat", OldBytes, 0600);
         fs::create_symlink("sub/real.dat", PathOf("link.dat"));
       },
       "link.dat", "sub/real.dat", tNone, 0, true, 0600},
      {"chain of links, one absolute",
       [this] {
         PutFile("sub/real.dat", OldBytes, 0604);
         fs::create_symlink(PathOf("sub/real.dat"), PathOf("sub/inner.dat"));
         fs::create_symlink("sub/inner.dat", PathOf("outer.dat"));
       },
       "outer.dat", "sub/real.dat", tNone, 0, true, 0604},
      {"dangling link is refused, nothing is created",
       [this] {
         fs::create_directories(PathOf("sub"));
         fs::create_symlink("sub/missing.dat", PathOf("link.dat"));
       },
       "link.dat", "sub/missing.dat", tNone, 0, false, 0},
      {"user's files with temporary-looking names survive a save", withLookalikes, "f.dat", "f.dat", tNone, 0, true,
       0644},
      {"user's files with temporary-looking names survive a failed save", withLookalikes, "f.dat", "f.dat",
       tSizeLimit, 10, false, 0644},
      {"folder without write access", [this] { PutFile("f.dat", OldBytes, 0666); }, "f.dat", "f.dat",
       tNoWriteAccess, 0, false, 0666},
      {"write fails at byte 0", oldFile, "f.dat", "f.dat",
       tSizeLimit, 0, false, 0644},
      {"write fails at byte 1", oldFile, "f.dat", "f.dat",
       tSizeLimit, 1, false, 0644},
      {"write fails at byte 60", oldFile, "f.dat", "f.dat",
       tSizeLimit, 60, false, 0644},
      {"write fails at byte 101", oldFile, "f.dat",
       "f.dat", tSizeLimit, 101, false, 0644},
  };
  const mode_t newFileMode = 0666 & ~Umask();
  for (const TSaver& saver : Savers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(saver.name) + ": " + c.what);
      fs::remove_all(fDir);
      fs::create_directories(fDir);
      c.setup();
      const auto before = Snapshot();
      const std::string path = PathOf(c.savedAs);
      const auto save = [&] { return saver.save(path, NewContent); };
      bool result = false;
      switch (c.trouble) {
        case tNone: result = save(); break;
        case tNoWriteAccess: result = WithoutWriteAccess(fDir, save); break;
        case tSizeLimit: result = WithFileSizeLimit(c.limit, save); break;
      }
      EXPECT_EQ(result, c.result);
      auto expected = before;
      if (c.result) expected[c.realFile] = Text(saver.bytesOf(NewContent));
      EXPECT_EQ(Snapshot(), expected);
      if (fs::exists(PathOf(c.realFile))) {
        EXPECT_EQ(ModeOf(PathOf(c.realFile)), c.mode ? c.mode : newFileMode);
      }
    }
  }
}

// What a save reports: empty when it succeeded.
const std::function<std::string(const std::string& path)> SaveErrors[] = {
    [](const std::string& path) {
      std::string errors;
      const bool ok = WriteUntypedDataFile(
          path, u'A', [](TUntypedDataIO& io) { io.WriteData(NewContent); return true; }, errors, true);
      return ok ? std::string() : errors.empty() ? std::string("failed") : errors;
    },
    [](const std::string& path) {
      try {
        return WriteTextLines(path, true, "", {NewContent}) ? std::string() : std::string("failed");
      } catch (const EInOutError& e) {
        return std::string(e.what());
      }
    },
};

TEST_F(SafeSaving, ANewFileFollowsTheUmaskOfTheMomentAndAReadOnlyFileIsNotReplaced) {
  for (std::size_t i = 0; i < std::size(SaveErrors); ++i) {
    SCOPED_TRACE(Savers[i].name);
    fs::remove_all(fDir);
    fs::create_directories(fDir);
    // The umask changes while the program runs: each new file takes the one of its save.
    for (mode_t mask : {mode_t(027), mode_t(002), mode_t(077)}) {
      const mode_t previous = ::umask(mask);
      const std::string path = PathOf("new" + std::to_string(mask) + ".dat");
      const std::string error = SaveErrors[i](path);
      ::umask(previous);
      EXPECT_EQ(error, "");
      EXPECT_EQ(ModeOf(path), 0666 & ~mask) << std::oct << mask;
    }
    // A file the user made read-only in a writable folder: the save fails, names the file and
    // leaves it as it was.
    PutFile("locked.dat", OldBytes, 0444);
    const std::string locked = PathOf("locked.dat");
    const std::string error = SaveErrors[i](locked);
    EXPECT_NE(error.find(locked), std::string::npos) << error;
    EXPECT_EQ(ReadFile(locked), OldBytes);
    EXPECT_EQ(ModeOf(locked), 0444u);
  }
}

TEST_F(SafeSaving, AFullDiskIsReportedWithTheNameOfTheFile) {
  // Written in place, so that the device itself refuses the bytes.
  TUntypedDataFile io;
  io.SetName("/dev/full");
  ASSERT_TRUE(io.BeginWriting(u'A'));
  bool raised = false;
  try {
    io.WriteData(std::string(100000, 'x'));
    io.EndWriting();
  } catch (const EInOutError& e) {
    raised = true;
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
  }
  if (!raised) {
    EXPECT_NE(io.Errors().find("/dev/full"), std::string::npos) << io.Errors();
  }
}

TEST_F(SafeSaving, TwoSavesAtOnceEachLeaveOneWholeFile) {
  for (const TSaver& saver : Savers) {
    SCOPED_TRACE(saver.name);
    const std::string path = PathOf("shared.dat");
    const std::string contents[2] = {std::string(5000, 'a'), std::string(70, 'b')};
    const std::string whole[2] = {Text(saver.bytesOf(contents[0])), Text(saver.bytesOf(contents[1]))};
    ASSERT_TRUE(saver.save(path, contents[1]));
    std::atomic<bool> done{false};
    std::atomic<int> failures{0}, mixed{0};
    std::thread writers[2];
    for (int w = 0; w < 2; ++w)
      writers[w] = std::thread([&, w] {
        for (int i = 0; i < 40; ++i)
          if (!saver.save(path, contents[w])) ++failures;
      });
    // A reader meanwhile never sees anything but one of the two files, whole.
    std::thread reader([&] {
      while (!done) {
        const std::string seen = Text(ReadFile(path));
        if (seen != whole[0] && seen != whole[1]) ++mixed;
      }
    });
    for (std::thread& w : writers) w.join();
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mixed, 0);
    const std::string last = Text(ReadFile(path));
    EXPECT_TRUE(last == whole[0] || last == whole[1]);
    EXPECT_EQ(Snapshot().size(), 1u) << "a temporary was left behind";
  }
}

TEST_F(SafeSaving, ALinkThatEndsNowhereOrLoopsIsNamedInTheMessage) {
  fs::create_symlink("missing.dat", PathOf("dangling.dat"));
  fs::create_symlink("loop2.dat", PathOf("loop1.dat"));
  fs::create_symlink("loop1.dat", PathOf("loop2.dat"));
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"dangling.dat", "Cannot save \"" + PathOf("dangling.dat") + "\": the link points to \"" +
                           PathOf("missing.dat") + "\", which does not exist"},
      {"loop1.dat", "Cannot save \"" + PathOf("loop1.dat") + "\": Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      TFileReplacement replacement(PathOf(c.name));
      ADD_FAILURE() << "a save through the link was started";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // The data store reports it as a failed open.
    std::string errors;
    EXPECT_FALSE(WriteUntypedDataFile(PathOf(c.name), u'A', [](TUntypedDataIO&) { return true; }, errors, true));
    EXPECT_EQ(errors, "0 Exception : \"" + c.message + "\"\r");
  }
  EXPECT_FALSE(fs::exists(PathOf("missing.dat")));
}

}  // namespace
}  // namespace veltra

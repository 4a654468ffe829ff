// The leak check of a sanitizer build fails a window test program for every kind of leak our
// windows can make, whether or not it shows an OpenGL screen: a block held by a part of a window
// that is freed with the application, a block held by a static's cache, and a block lost while the
// application is freed. Each leak is planted in a run of this program of its own, never in the run
// of the tests, and the run must fail naming it; the same run without a leak passes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestApplication.h"
#include "Graphix.OGLHost.h"

namespace veltra::testing {
namespace {

// Which leak a run plants, and whether its window shows an OpenGL screen ("opengl") or not.
constexpr const char* PlantedLeakVariable = "VELTRA_TEST_PLANTED_LEAK";
constexpr const char* PlantedScreenVariable = "VELTRA_TEST_PLANTED_LEAK_SCREEN";

// Each kind's block has a size of its own, by which its report is told from any other.
constexpr std::size_t PartBlock = 1237, CacheBlock = 1249, LostBlock = 1259;

// A block taken through a pointer the compiler cannot see through, so that none is optimised away.
void* Allocate(std::size_t size) {
  static void* (*volatile allocate)(std::size_t) = &std::malloc;
  return allocate(size);
}

// A part of a window that the application frees, and which forgets the block it holds.
struct TForgetfulPart : QObject {
  explicit TForgetfulPart(QObject* owner) : QObject(owner), Block(Allocate(PartBlock)) {}
  void* Block;
};

// A cache held by a static, freed at the process's end without the blocks it holds.
struct TForgetfulCache {
  std::vector<void*> Blocks;
};

// A part whose freeing, with the application's, takes a block and loses it.
class TLosingPart : public QObject {
 public:
  using QObject::QObject;
  ~TLosingPart() override { Allocate(LostBlock); }
};

class TPlantedLeak : public ::testing::Test {
 public:
  void TestBody() override {
    const std::string kind = std::getenv(PlantedLeakVariable);
    const char* screen = std::getenv(PlantedScreenVariable);
    std::unique_ptr<QWidget> window;
    TOGLHostWidget* host = nullptr;
    if (screen && std::string(screen) == "opengl") {
      auto gl = std::make_unique<TOGLHostWidget>();
      host = gl.get();
      window = std::move(gl);
    } else {
      window = std::make_unique<QLabel>("a window without an OpenGL screen");
    }
    window->resize(160, 120);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (host) {
      ASSERT_FALSE(host->grabFramebuffer().isNull());
    }
    if (kind == "part") {
      new TForgetfulPart(qApp);
    } else if (kind == "cache") {
      static TForgetfulCache cache;
      cache.Blocks.push_back(Allocate(CacheBlock));
    } else if (kind == "lost") {
      new TLosingPart(qApp);
    } else {
      ASSERT_EQ(kind, "none");
    }
  }
};

// Registered only in a run that plants a leak: the run of the tests lists no such test.
[[maybe_unused]] const bool plantedLeakRegistered = [] {
  if (!std::getenv(PlantedLeakVariable)) return false;
  ::testing::RegisterTest("PlantedLeak", "Planted", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* { return new TPlantedLeak; });
  return true;
}();

TEST(LeakCheck, EveryKindOfLeakOfOurWindowsFailsTheRunWithOrWithoutAnOpenGLScreen) {
  if (!LeaksAreChecked()) GTEST_SKIP() << "leaks are checked in a sanitizer build with its leak check on";
  struct Case {
    const char* kind;
    std::size_t block;  // 0: none planted
  };
  const Case cases[] = {{"none", 0}, {"part", PartBlock}, {"cache", CacheBlock}, {"lost", LostBlock}};
  struct Run {
    std::string what;
    std::size_t block;
    std::unique_ptr<QProcess> process;
  };
  // The runs take their time starting and ending under the sanitizers: they run side by side.
  std::vector<Run> runs;
  for (const char* screen : {"plain", "opengl"})
    for (const Case& c : cases) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("GTEST_"))) environment.remove(name);
      environment.insert(PlantedLeakVariable, c.kind);
      environment.insert(PlantedScreenVariable, screen);
      auto process = std::make_unique<QProcess>();
      process->setProcessEnvironment(environment);
      process->setProcessChannelMode(QProcess::MergedChannels);
      process->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PlantedLeak.*"});
      runs.push_back({std::string(c.kind) + " planted, " + screen + " window", c.block, std::move(process)});
    }
  for (Run& run : runs) {
    SCOPED_TRACE(run.what);
    ASSERT_TRUE(run.process->waitForFinished(120000));
    const std::string output = run.process->readAll().toStdString();
    EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    if (run.block == 0) {
      EXPECT_EQ(run.process->exitCode(), 0) << output;
      EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
    } else {
      EXPECT_NE(run.process->exitCode(), 0) << output;
      const std::string report = "Direct leak of " + std::to_string(run.block) + " byte(s)";
      EXPECT_NE(output.find(report), std::string::npos) << output;
    }
  }
}

}  // namespace
}  // namespace veltra::testing

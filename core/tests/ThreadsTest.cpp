#include "Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veltra {
namespace {

using namespace std::chrono_literals;

struct TRecordedWindow {
  std::mutex lock;
  std::vector<std::string> titles, labels;
  TWindowHooks Hooks() {
    TWindowHooks h;
    h.ShowProgressWindow = [this](const std::string& title) {
      std::lock_guard<std::mutex> g(lock);
      titles.push_back(title);
      TProgressWindow w;
      w.SetProgress = [this](int, const std::string& label) {
        std::lock_guard<std::mutex> g2(lock);
        if (labels.empty() || labels.back() != label) labels.push_back(label);
      };
      return w;
    };
    return h;
  }
  bool Shows(const std::string& label) {
    std::lock_guard<std::mutex> g(lock);
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  }
};

TEST(ProgressThread, AJobStillAtZeroAfterTheDelayGetsAWindowThatFollowsIt) {
  TRecordedWindow window;
  TScopedWindowHooks hooks(window.Hooks());
  TProgressObject progress;
  {
    TProgressThread thread(true);
    EXPECT_EQ(thread.ShowDelay(), 500u);
    EXPECT_EQ(thread.ShowDelayPercent(), 33);
    thread.SetTitle("Reading Objects");
    thread.SetGetProgressMethod([&] { return progress.GetProgress(); });
    thread.Start();
    // The display thread runs at the lowest priority: on a loaded machine it may show the window
    // well after the delay, so wait for it instead of for a fixed time.
    for (int i = 0; i < 2000 && !window.Shows("(0% done)"); ++i) std::this_thread::sleep_for(5ms);
    progress.SetProgress(45);
    for (int i = 0; i < 2000 && !window.Shows("(45% done)"); ++i) std::this_thread::sleep_for(5ms);
    thread.Terminate();
  }
  EXPECT_EQ(window.titles, std::vector<std::string>{"Reading Objects"});
  EXPECT_TRUE(window.Shows("(0% done)"));
  EXPECT_TRUE(window.Shows("(45% done)"));
}

TEST(ProgressThread, AJobPastAThirdWithinTheDelayGetsNoWindowButWaitsForTheDelay) {
  TRecordedWindow window;
  TScopedWindowHooks hooks(window.Hooks());
  const auto start = std::chrono::steady_clock::now();
  {
    TProgressThread thread(true);
    thread.SetGetProgressFunction([] { return 34; });
    thread.Start();
    std::this_thread::sleep_for(100ms);
    thread.Terminate();
  }  // freeing waits for the delay, which Terminate does not shorten
  EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_TRUE(window.titles.empty());
}

// The delay is a setting of the hooks in force when a thread is made (a program that reads
// thousands of files without a window sets 0); a job still at 0 % then gets its window at once.
TEST(ProgressThread, TheShowDelayComesFromTheHooksInForceWhenTheThreadIsMade) {
  for (const std::optional<std::uint32_t> setting : {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{0u},
                                                     std::optional<std::uint32_t>{40u}}) {
    SCOPED_TRACE(setting ? std::to_string(*setting) : "unset");
    TRecordedWindow window;
    TWindowHooks h = window.Hooks();
    h.ProgressShowDelay = setting;
    TScopedWindowHooks hooks(h);
    TProgressThread thread(true);
    EXPECT_EQ(thread.ShowDelay(), setting.value_or(500u));
    if (setting) {
      thread.Start();
      for (int i = 0; i < 2000 && !window.Shows("(0% done)"); ++i) std::this_thread::sleep_for(5ms);
      EXPECT_TRUE(window.Shows("(0% done)"));
    }
    thread.Terminate();
  }
}

}  // namespace
}  // namespace veltra

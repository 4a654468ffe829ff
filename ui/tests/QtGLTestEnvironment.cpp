// The one application object of the user-interface tests, made with the OpenGL screens' default
// surface format (compatibility profile, depth buffer) before any window exists. Every test of this
// executable shares it; add no second QApplication.

#include <gtest/gtest.h>

#include <QApplication>

#include "Graphix.OGLHost.h"

namespace veltra {
namespace {

class QtGLEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    TOGLHostWidget::SetDefaultSurfaceFormat();
    static int argc = 1;
    static char name[] = "veltra_ui_tests";
    static char* argv[] = {name, nullptr};
    fApp = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete fApp;
    fApp = nullptr;
  }

 private:
  QApplication* fApp = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtGLEnvironment);

}  // namespace
}  // namespace veltra

#pragma once
// The windows that scripts/screenshots.sh pictures: one entry per window, its picture's file name
// (without ".png") and the function that builds it, shown or ready to be shown. A window that
// cannot be made throws or returns nullptr.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "Platform.Forms.h"

namespace veltra {

struct TScreenshot {
  std::string Name;
  std::function<QWidget*()> Build;
};

const std::vector<TScreenshot>& RegisteredScreenshots();

// A window made on the sample problem of the dialog tests at the given level; the problem is the
// current one until the window goes. The problem comes first: windows read it when they show.
template <class T>
T* CreateOnSampleProblem(testing::TFixtureLevel level) {
  std::unique_ptr<testing::TFixtureProblem> fixture = testing::MakeFixtureProblem(level);
  T* form = CreateForm<T>(TFormOwner::None());
  QObject::connect(form, &QObject::destroyed, [f = fixture.release()] { delete f; });
  return form;
}

}  // namespace veltra

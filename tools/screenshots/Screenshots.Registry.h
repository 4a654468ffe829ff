#pragma once
// The windows that scripts/screenshots.sh pictures: one entry per window, its picture's file name
// (without ".png") and the function that builds it, shown or ready to be shown. A window that
// cannot be made throws or returns nullptr.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace veltra {

struct TScreenshot {
  std::string Name;
  std::function<QWidget*()> Build;
};

const std::vector<TScreenshot>& RegisteredScreenshots();

}  // namespace veltra

#pragma once
// The program-wide test manager as the main form's "Execute Tests" command sees it: how many tests
// it holds, and the run (the user picks the tests, each runs, a report follows). The built-in
// tests are not linked into the program yet, so by default there is no manager; tests install one.

#include <memory>

namespace veltra {

class TTestManagerLink {
 public:
  virtual ~TTestManagerLink() = default;
  virtual int TestNumber() const = 0;
  virtual void ExecutingTests(bool InMainThread) = 0;
};

// The manager in force; nullptr when there is none.
TTestManagerLink* TestManagerLink();
// Installs a manager (nullptr: none) and returns the one it replaces.
std::unique_ptr<TTestManagerLink> InstallTestManagerLink(std::unique_ptr<TTestManagerLink> link);

}  // namespace veltra

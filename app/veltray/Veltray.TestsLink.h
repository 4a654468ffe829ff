#pragma once
// The program-wide test manager as the main form's "Execute Tests" command sees it: how many tests
// it holds, and the run (the user picks the tests, each runs, a report follows). By default it is
// the manager of the built-in gamma tests (none before they are registered); tests install another.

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
// Installs a manager (nullptr: back to the built-in tests' one) and returns the one it replaces.
std::unique_ptr<TTestManagerLink> InstallTestManagerLink(std::unique_ptr<TTestManagerLink> link);

}  // namespace veltra

#include "Veltray.TestsLink.h"

#include "Test.h"
#include "Viziv.Test.h"

namespace veltra {
namespace {

// The built-in gamma tests' manager, asked for at every use: it exists only between their
// registration and withdrawal.
class TGammaTestsLink : public TTestManagerLink {
 public:
  int TestNumber() const override {
    TTestManager* manager = GammaTestManager();
    return manager ? manager->TestNumber() : 0;
  }
  void ExecutingTests(bool InMainThread) override {
    if (TTestManager* manager = GammaTestManager()) manager->ExecutingTests(InMainThread);
  }
  bool Exists() const { return GammaTestManager() != nullptr; }
};

std::unique_ptr<TTestManagerLink>& InstalledTestLink() {
  static std::unique_ptr<TTestManagerLink> link;
  return link;
}

}  // namespace

TTestManagerLink* TestManagerLink() {
  if (InstalledTestLink()) return InstalledTestLink().get();
  static TGammaTestsLink gamma;
  return gamma.Exists() ? &gamma : nullptr;
}

std::unique_ptr<TTestManagerLink> InstallTestManagerLink(std::unique_ptr<TTestManagerLink> link) {
  auto previous = std::move(InstalledTestLink());
  InstalledTestLink() = std::move(link);
  return previous;
}

}  // namespace veltra

#include "Veltray.TestsLink.h"

namespace veltra {
namespace {

std::unique_ptr<TTestManagerLink>& InstalledLink() {
  static std::unique_ptr<TTestManagerLink> link;
  return link;
}

}  // namespace

TTestManagerLink* TestManagerLink() { return InstalledLink().get(); }

std::unique_ptr<TTestManagerLink> InstallTestManagerLink(std::unique_ptr<TTestManagerLink> link) {
  auto previous = std::move(InstalledLink());
  InstalledLink() = std::move(link);
  return previous;
}

}  // namespace veltra

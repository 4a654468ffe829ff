#include "Veltray.ProblemLink.h"

#include "Log.h"

namespace veltra {
namespace {

// No problem manager: nothing opens, but the information log is there for the log actions.
class TNoProblemLink : public TProblemManagerLink {
 public:
  TNoProblemLink() : fLog(NewObject<TLog>()) {}
  ~TNoProblemLink() override { Free(fLog); }
  TPhysicalProblem* Problem() const override { return nullptr; }
  std::string CurrentAnalysis() const override { return {}; }
  std::string ProblemFileExtension() const override { return "gprm"; }
  bool OpenFileAnalized(const std::string&) override { return false; }
  bool SaveProblemAs(const std::string&) override { return false; }
  TLog* InformationLog() const override { return fLog; }

 private:
  TLog* fLog;
};

std::unique_ptr<TProblemManagerLink>& InstalledLink() {
  static std::unique_ptr<TProblemManagerLink> link;
  return link;
}

}  // namespace

TProblemManagerLink& ProblemManagerLink() {
  auto& link = InstalledLink();
  if (!link) link = std::make_unique<TNoProblemLink>();
  return *link;
}

std::unique_ptr<TProblemManagerLink> InstallProblemManagerLink(std::unique_ptr<TProblemManagerLink> link) {
  auto previous = std::move(InstalledLink());
  InstalledLink() = link ? std::move(link) : std::make_unique<TNoProblemLink>();
  return previous;
}

}  // namespace veltra

#include "GeometryDialogTestSupport.h"

#include <unistd.h>

#include "Geometry.Assembly.h"
#include "LogTestSupport.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "Physics.Materials.Assembly.h"
#include "Viziv.Assembly.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

VELTRA_BEGIN_CLASS(TDialogProblem)
VELTRA_END_CLASS

TSolverClass TDialogProblem::SolverClass() const { return TGammaSolver::StaticClass(); }

namespace {

class GeometryDialogEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterGammaSolverClasses();
    RegisterMaterialClasses();
  }
  void TearDown() override {
    UnregisterMaterialClasses();
    UnregisterGammaSolverClasses();
    UnregisterModelClasses();
    UnregisterGeometryClasses();
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GeometryDialogEnvironment);

}  // namespace

void GeometryDialogTest::SetUp() {
  dir = std::filesystem::temp_directory_path() /
        ("veltra_gdlg_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  logPath = dir.string() + ".log";
  std::filesystem::remove(logPath);
  log.SetWriteIntoDrawer(false);
  log.SetFileName(logPath);
  problem = new TDialogProblem;
  problem->Create("Box", dir.string());
  problem->SetInformationLog(&log);
  ASSERT_TRUE(problem->LoadGeometryModel());
  fPreviousSource = SetCurrentProblemSource([this] { return static_cast<TPhysicalProblem*>(problem); });
  Mark();
}

void GeometryDialogTest::TearDown() {
  fForms.clear();
  SetCurrentProblemSource(std::move(fPreviousSource));
  Free(problem);
  log.SetWriteIntoFile(false);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::remove(logPath, ec);
}

void GeometryDialogTest::AddPointsAndLine() {
  ASSERT_TRUE(problem->CreatePoint("P1", "0", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("P2", "1", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("L1", "P1", "P2", "Cartesian"));
  Mark();
}

std::vector<std::string> GeometryDialogTest::Entries() const {
  const auto all = ReadLogEntries(logPath);
  return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(fMark, all.size())), all.end());
}

std::string GeometryDialogTest::LastEntry() const {
  const auto all = ReadLogEntries(logPath);
  return all.empty() ? std::string() : all.back();
}

void GeometryDialogTest::Mark() { fMark = ReadLogEntries(logPath).size(); }

TGeomObject* GeometryDialogTest::Find(const std::string& name) const {
  return AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName(name));
}

int GeometryDialogTest::ObjectCount() const {
  return static_cast<int>(problem->GeometryModel()->Objects().size());
}

}  // namespace veltra::testing

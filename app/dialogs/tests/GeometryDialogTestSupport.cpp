/*
 * Registers the geometry, model, solver and material classes once for the whole test program and
 * gives each test a problem with a loaded geometry model. The dialogs reach that problem through
 * the current-problem source, which is swapped in after the model is loaded and put back
 * afterwards. Tear-down runs the other way round: dialogs, source, then the base fixture. Set-up
 * ends by marking the log, so a test sees its own entries.
 */
#include "GeometryDialogTestSupport.h"

#include <fstream>
#include <sstream>

#include "Geometry.Assembly.h"
#include "LogTestSupport.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "Physics.Materials.Assembly.h"
#include "Viziv.Assembly.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

VELTRA_BEGIN_CLASS(TCommandProblem)
VELTRA_END_CLASS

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

// Initialising this variable registers the environment before main runs; googletest owns the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const geometryDialogsEnvironment =
    ::testing::AddGlobalTestEnvironment(new GeometryDialogEnvironment);

}  // namespace

void GeometryDialogTest::SetUp() {
  ProblemCommandTest::SetUp();
  ASSERT_TRUE(problem->LoadGeometryModel());
  fPreviousSource = SetCurrentProblemSource([this] { return static_cast<TPhysicalProblem*>(problem); });
  Mark();
}

void GeometryDialogTest::TearDown() {
  // The dialogs go first, while the problem and the source they ask are still there.
  fForms.clear();
  SetCurrentProblemSource(std::move(fPreviousSource));
  ProblemCommandTest::TearDown();
}

void GeometryDialogTest::AddPointsAndLine() {
  ASSERT_TRUE(problem->CreatePoint("P1", "0", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreatePoint("P2", "1", "0", "0", "Cartesian"));
  ASSERT_TRUE(problem->CreateStraightLine("L1", "P1", "P2", "Cartesian"));
  // Marks again so that the three creations above don't count as entries of the test.
  Mark();
}

void GeometryDialogTest::Mark() { mark = ReadLogEntries(logPath).size(); }

TGeomObject* GeometryDialogTest::Find(const std::string& name) const {
  return AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName(name));
}

int GeometryDialogTest::ObjectCount() const {
  return static_cast<int>(problem->GeometryModel()->Objects().size());
}

}  // namespace veltra::testing

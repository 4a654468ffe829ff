/*
 * Drives the exported session calls through small scenes and checks what the session holds
 * afterwards: which entry a lookup returns, what a missing reference leaves behind and which
 * results mean that nothing happened. The fixture opens a scene before its tests and ends it after
 * them, while the SessionRuns tests do both themselves. All work on the one global CurrentSession,
 * so pointers into it go stale once a session ends or another begins. Reading trajectories needs
 * INITGAMMARUN first, because it creates the slots that a run fills.
 */
#include <gtest/gtest.h>

#include "Nembo.Histories.h"
#include "Nembo.Random.h"
#include "Nembo.Session.h"
#include "Nembo.Sources.h"
#include "Scenes.h"
#include "photrak.h"

namespace veltra::Nembo {
namespace {

using namespace test;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { NewScene(); }
  // Also runs after tests that have ended their session already, so ending twice has to be
  // harmless.
  void TearDown() override { ENDSESSION(); }
};

TEST_F(SessionTest, LookupsTakeTheNewestEntryOfTheRightKind) {
  AddMaterial(1, Water);
  AddMaterial(1, Lead);  // same index: the newer one is found
  AddBody(10, 1, Box(0, 0, 0, 1, 1, 1));
  AddBody(10, 1, Box(0, 0, 0, 2, 2, 2));
  ADDDETECTOR(5, 10);
  ADDDETECTOR(5, 10);
  ADDSOURCE(5, 10, 0, 0, 0, 662000, 100, 1);  // a source may share the detector's ID
  ADDSOURCE(7, 10, 0, 0, 0, 662000, 100, 1);

  Session& s = *CurrentSession;
  EXPECT_EQ(s.FindMaterial(1), s.Materials.back().get());
  EXPECT_DOUBLE_EQ(s.FindMaterial(1)->Z, 82);
  EXPECT_EQ(s.FindGeometry(10), s.Geometry.back().get());
  // Both materials were there before the bodies, so the newest body is bound to the Lead entry.
  EXPECT_EQ(s.Geometry.back()->Material, s.Materials.back().get());
  // Objectives grow in call order: the two detectors sit at 0 and 1, source 5 at 2 and source 7 at
  // 3.
  EXPECT_EQ(s.FindDetector(5), s.Objectives[1].get());
  EXPECT_EQ(s.FindSource(5), s.Objectives[2].get());
  EXPECT_EQ(s.FindDetector(5)->Body, s.Geometry.back().get());

  struct Case {
    std::int32_t id;
    std::int32_t count;
  };
  // Source 5 is newer than detector 5, yet the count is the detector's 100 bins. ID 7 names a
  // source and ID 99 nothing, so both give -1.
  for (const Case c : {Case{5, 100}, Case{7, -1}, Case{99, -1}})
    EXPECT_EQ(GETGAMMASPECTRUMCOUNT(c.id), c.count) << "ID " << c.id;

  // Only the newest detector 5 takes the new resolution.
  SETDETECTORRESOLUTION(5, 662000, 6.5);
  EXPECT_DOUBLE_EQ(static_cast<Detector*>(s.Objectives[1].get())->Resolution, 6.5);
  // The older detector keeps 13, the value a detector starts with.
  EXPECT_DOUBLE_EQ(static_cast<Detector*>(s.Objectives[0].get())->Resolution, 13);
  // Kind decides: a direction for ID 5 goes to the source, never to a detector.
  SETSOURCEDIRECTION(5, 0, 0, -1, 0, 0.1);
  EXPECT_EQ(s.FindSource(5)->ZAxis, 1);
  SETSOURCEDIRECTION(99, 0, 0, -1, 0, 0.1);  // nothing to set: silently nothing
}

TEST_F(SessionTest, MissingReferencesMakeObjectsWithoutMaterialOrBody) {
  AddBody(10, 42, Box(0, 0, 0, 1, 1, 1));
  ADDSUBSTANCE(1, 77);
  ADDDETECTOR(2, 77);
  Session& s = *CurrentSession;
  EXPECT_EQ(s.Geometry.back()->Material, nullptr);
  EXPECT_EQ(s.Objectives[0]->Kind, okSubstance);
  EXPECT_EQ(static_cast<Objective*>(s.Objectives[0].get())->Body, nullptr);
  const TVector3 p{0.5, 0.5, 0.5}, d{0, 0, 1};
  EXPECT_EQ(s.Objectives[0]->Inside(p), 0);
  EXPECT_EQ(s.Objectives[0]->DistanceFromOutside(d, p), -1.0);
  EXPECT_EQ(s.Objectives[0]->DistanceFromInside(d, p), -1.0);
  // The 0 and the -1.0 above must come without asking a geometry callback, which would raise one
  // of these counters.
  EXPECT_EQ(Calls.inside + Calls.fromOutside + Calls.fromInside, 0);
}

TEST_F(SessionTest, RunWithoutSourceFailsEveryHistoryAndLeavesEmptyTrajectories) {
  AddMaterial(1, Water);
  AddBody(10, 1, Box(0, 0, 0, 1, 1, 1));
  ADDDETECTOR(1, 10);
  INITGAMMARUN(4);
  EXPECT_EQ(RUNGAMMA(4), 0);
  for (std::int32_t i = 0; i < 4; ++i) {
    // Starting at -1 shows that the call below wrote the zeros.
    std::int32_t n = -1, f = -1;
    EXPECT_EQ(GETTRAJECTORYSTATE(i, &n, &f), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(f, 0);
  }
}

TEST_F(SessionTest, BadCallsAreHarmless) {
  std::int32_t n = -1, f = -1;
  EXPECT_EQ(RUNGAMMA(5), 0);  // no slots yet
  // With a source in place, the zeros that follow come from missing slots or a bad count, not from
  // a lack of emission.
  ADDSOURCE(1, -1, 0, 0, 0, 662000, 100, 1);
  INITGAMMARUN(0);
  EXPECT_EQ(RUNGAMMA(1), 0);
  INITGAMMARUN(2);
  EXPECT_EQ(RUNGAMMA(-3), 0);
  EXPECT_EQ(RUNGAMMA(10), 2);  // only as many histories as slots
  // Two slots make 0 and 1 the valid indexes, so 2 is the first one past the end. A bad index
  // gives a zeroed state, but GETTRAJECTORY leaves the caller's buffers as they were.
  for (std::int32_t index : {-1, 2, 1000}) {
    EXPECT_EQ(GETTRAJECTORYSTATE(index, &n, &f), 0);
    EXPECT_EQ(n, 0);
    double sentinel = 7;
    std::int32_t e = 7;
    GETTRAJECTORY(index, &e, &sentinel, &sentinel, &sentinel, &sentinel, &sentinel, &sentinel, &e);
    EXPECT_EQ(sentinel, 7);
    EXPECT_EQ(e, 7);
  }
  // Null outputs are skipped, and the result still tells that slot 0 exists.
  EXPECT_EQ(GETTRAJECTORYSTATE(0, nullptr, nullptr), 1);
  GETTRAJECTORY(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  FREEGAMMARUN();
  EXPECT_EQ(GETTRAJECTORYSTATE(0, &n, &f), 0);

  ENDSESSION();
  // Without a session every export is a no-op.
  ADDMATERIAL(1, 8, 1, 0.5);
  AddBody(1, 1, Box(0, 0, 0, 1, 1, 1));
  ADDSOURCE(1, 1, 0, 0, 0, 662000, 100, 1);
  ADDDETECTOR(1, 1);
  ADDSUBSTANCE(1, 1);
  SETSOURCEDIRECTION(1, 0, 0, 1, 0, 0.1);
  SETDETECTORRESOLUTION(1, 662000, 6.5);
  SETSOLUTIONVALUES(4, 1);
  INITGAMMARUN(3);
  EXPECT_EQ(RUNGAMMA(3), 0);
  EXPECT_EQ(GETGAMMASPECTRUMCOUNT(1), -1);
  std::int32_t bins[100] = {};
  EXPECT_EQ(GETGAMMAFIELD(1, bins), -1);
  EXPECT_EQ(GETDEVICESPECTRUM(1, bins), -1);
  EXPECT_EQ(GETTRUESPECTRUM(1, bins), -1);
  // None of the calls above may open a session on its own.
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_EQ(SUPPORTPARALLEL(), 0);
}

TEST_F(SessionTest, SecondBeginEndsTheOpenSession) {
  AddMaterial(1, Water);
  AddBody(10, 1, Box(0, 0, 0, 1, 1, 1));
  ADDDETECTOR(1, 10);
  INITGAMMARUN(3);
  // No ENDSESSION comes first: beginning again has to drop the old scene and its slots.
  BEGINSESSION();
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_TRUE(CurrentSession->Materials.empty());
  EXPECT_TRUE(CurrentSession->Geometry.empty());
  EXPECT_TRUE(CurrentSession->Objectives.empty());
  EXPECT_TRUE(CurrentSession->Slots.empty());
  EXPECT_EQ(ComptonTable.size(), 281u);
  EXPECT_EQ(GETGAMMASPECTRUMCOUNT(1), -1);
}

TEST_F(SessionTest, EndReleasesEverythingAndTheNextBeginStartsAfresh) {
  // The second round runs in the session opened at the end of the first, so anything left over
  // would meet the same IDs again.
  for (int round = 0; round < 2; ++round) {
    AddMaterial(1, Water);
    AddBody(10, 1, Sphere(5));
    ADDSOURCE(1, -1, 0, 0, -20, 662000, 100, 1);
    ADDDETECTOR(2, 10);
    INITGAMMARUN(50);
    EXPECT_EQ(RUNGAMMA(50), 50);
    ENDSESSION();
    EXPECT_EQ(CurrentSession, nullptr);
    EXPECT_TRUE(ComptonTable.empty());
    EXPECT_TRUE(PairTable.empty());
    BEGINSESSION();
    EXPECT_EQ(ComptonTable.size(), 281u);
    EXPECT_EQ(PairTable.size(), 181u);
  }
}

// Runs a sphere-in-the-beam scene and returns every trajectory and spectrum as one record.
std::vector<double> RunScene(bool setSolutionValues, std::int32_t threads, std::int32_t mode) {
  NewScene();
  AddMaterial(1, SodiumIodide);
  AddBody(10, 1, Sphere(5));
  ADDSOURCE(1, -1, 0, 0, -20, 662000, 100, 1);
  SETSOURCEDIRECTION(1, 0, 0, 1, 0, 0.2);
  ADDDETECTOR(2, 10);
  if (setSolutionValues) SETSOLUTIONVALUES(threads, mode);
  INITGAMMARUN(200);
  std::vector<double> record;
  for (int run = 0; run < 2; ++run) {
    // The count of emitted histories goes in ahead of their trajectories, so a difference in
    // either breaks the equality.
    record.push_back(RUNGAMMA(200));
    for (std::int32_t i = 0; i < 200; ++i) {
      TTrajectory t = ReadTrajectory(i);
      for (std::size_t k = 0; k < t.size(); ++k)
        record.insert(record.end(), {double(t.energies[k]), t.x[k], t.y[k], t.z[k], t.dx[k],
                                     t.dy[k], t.dz[k], double(t.flags[k])});
    }
  }
  // Read after both runs, so the bins cover 400 histories.
  for (auto read : {&GETGAMMAFIELD, &GETDEVICESPECTRUM, &GETTRUESPECTRUM})
    for (std::int32_t b : Spectrum(read, 2)) record.push_back(b);
  FREEGAMMARUN();
  ENDSESSION();
  return record;
}

TEST(SessionRuns, SolutionValuesChangeNoResult) {
  const std::vector<double> plain = RunScene(false, 0, 0);
  // The records are compared without tolerance, which works only if NewScene puts the random
  // streams back to the same start.
  EXPECT_EQ(RunScene(true, 8, 3), plain);
  EXPECT_EQ(RunScene(true, -1, 12345), plain);
}

TEST(SessionRuns, SpectraAccumulateOverRuns) {
  NewScene();
  AddMaterial(1, SodiumIodide);
  AddBody(10, 1, Sphere(5));
  ADDSOURCE(1, -1, 0, 0, -20, 662000, 100, 1);
  SETSOURCEDIRECTION(1, 0, 0, 1, 0, 0.2);
  ADDDETECTOR(2, 10);
  INITGAMMARUN(300);
  auto total = [] {
    long sum = 0;
    for (std::int32_t b : Spectrum(&GETGAMMAFIELD, 2)) sum += b;
    return sum;
  };
  RUNGAMMA(300);
  const long first = total();
  // A sphere of radius 5 seen from 20 away spans asin(5/20) = 0.253 rad, more than the cone's 0.2.
  EXPECT_GT(first, 250);  // the cone lies within the sphere seen from the source
  RUNGAMMA(300);
  // If the second run cleared the bins first, the total would stay at about its first value.
  EXPECT_GT(total(), first + 250);
  ENDSESSION();
}

}  // namespace
}  // namespace veltra::Nembo

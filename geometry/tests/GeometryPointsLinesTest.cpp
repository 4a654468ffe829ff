// Points of the three kinds and straight lines: positions under system changes, points on lines,
// plot meshes by quality, lengths in curvilinear systems, missing end points, stored models with
// restored links, copies, information texts and the nil guards.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "Graphix.GLRecorder.h"
#include "TextUtils.h"

namespace veltra::testing {
namespace {

class PointsLinesTest : public GeomTest {
 protected:
  // The three makers hand their objects to Keep. A test that destroys an object itself either
  // makes it without them or calls Forget afterwards.
  TLocalPoint* Point(const TVector& p) { return Keep(NewGeomObject<TLocalPoint>(p)); }
  TStraightLine* Line(TBasePoint* a, TBasePoint* b, const TBaseSystem* sys = nullptr) {
    return Keep(NewGeomObject<TStraightLine>(a, b, sys));
  }
  TPointAtLine* OnLine(TBaseLine* line, TFloat pos) { return Keep(NewGeomObject<TPointAtLine>(line, pos)); }
};

TEST_F(PointsLinesTest, ANewLocalPointIsAFourPixelBlackDotAtItsOrigin) {
  TGLRecorder gl;
  TScopedGLDevice use(gl);
  auto* p = Keep(NewObject<TLocalPoint>());
  EXPECT_EQ(p->Name(), "Point" + std::to_string(p->ID()));
  EXPECT_EQ(p->GlobalPosition(), ZeroVector);
  EXPECT_EQ(p->GetGeomBasic(), TGeomBasic::gbPoint);
  p->SetLocalPosition({1, 2, 3});
  // Only the drawing itself is to be counted, not what setting the position may have caused.
  gl.Reset();
  p->PlotObject(false);
  ASSERT_EQ(gl.Batches.size(), 1u);
  EXPECT_EQ(gl.Batches[0].Mode, GLenum(GL_POINTS));
  ASSERT_EQ(gl.Batches[0].Vertices.size(), 1u);
  // The z coordinate is negated on the way to GL: the point (1, 2, 3) arrives as (1, 2, -3).
  EXPECT_EQ(gl.Batches[0].Vertices[0].Position, (std::array<double, 3>{1, 2, -3}));
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{0, 0, 0, 1}));
  // The direction (0, 0, 1) is sent with x and y negated, which gives -0.0. The comparison treats
  // that as equal to 0.0, so the sign of the zeros is not tested.
  EXPECT_EQ(gl.Batches[0].Vertices[0].Normal, (std::array<double, 3>{-0.0, -0.0, 1}));
  EXPECT_EQ(gl.PointSizeValue, 4.0f);
}

TEST_F(PointsLinesTest, PointKindsUnderAMoveOfTheirSystem) {
  auto* sys = Keep(NewObject<TCylindricalSystem>());
  sys->SetTranslation({1, 0, 0});
  // Radius 2, a quarter turn and height 1 give (0, 2, 1) in the relative system; the translation
  // by (1, 0, 0) makes that (1, 2, 1).
  const TVector lpos{2, std::numbers::pi / 2, 1};
  auto* local = Keep(NewGeomObject<TLocalPoint>(lpos, sys));
  ExpectNear(local->GlobalPosition(), sys->RelativeToGlobal(sys->LocalToRelative(lpos)));
  sys->Move({5, 5, 5});
  ExpectNear(local->GlobalPosition(), {1, 2, 1});  // the point keeps its own copy of the system

  auto* global = Keep(NewObject<TGlobalPoint>());
  global->SetGlobalPosition({3, 4, 5});
  struct Case {
    TBasePoint* point;
    bool follows;
  };
  // A local point keeps its local coordinates and is carried along by the move. A global point
  // keeps its place in space and has its local coordinates worked out anew.
  for (const Case& c : {Case{local, true}, Case{global, false}}) {
    const TVector before = c.point->GlobalPosition();
    const TVector localBefore = c.point->LocalPosition();
    c.point->Move({0, 0, 10});
    if (c.follows) {
      ExpectNear(c.point->GlobalPosition(), {before[0], before[1], before[2] + 10});
      EXPECT_EQ(c.point->LocalPosition(), localBefore);
    } else {
      ExpectNear(c.point->GlobalPosition(), before);
      // The system went up by 10 while the point stayed at z = 5, so its local z is now 5 - 10 =
      // -5.
      ExpectNear(c.point->LocalPosition(), {3, 4, -5});
    }
  }
}

TEST_F(PointsLinesTest, TheThreeFourFiveLine) {
  auto* a = Point({0, 0, 0});
  auto* b = Point({3, 4, 0});
  auto* l = Line(a, b);
  EXPECT_EQ(l->Name(), "StraightLine" + std::to_string(l->ID()));
  EXPECT_EQ(l->PlotElems()->ID(), l->ID() - 1);
  EXPECT_EQ(l->GetPoints(1)->ID(), l->ID() + 1) << "the midpoint takes its ID after the line";
  EXPECT_NEAR(l->LineLength(), 5, 1e-12);
  ExpectNear(l->Center(), {1.5, 2, 0});
  ExpectNear(l->GetPoints(1)->Center(), {1.5, 2, 0});
  // The numbers 0, 1 and 2 give the begin point, the midpoint and the end point; the next one
  // gives null.
  EXPECT_EQ(l->GetPoints(0), a);
  EXPECT_EQ(l->GetPoints(2), b);
  EXPECT_EQ(l->GetPoints(3), nullptr);
  EXPECT_EQ(l->GetGeomBasic(), TGeomBasic::gbLine);
  // The difference (3, 4, 0) divided by its length 5. On a straight line the parameter 0.3 makes
  // no difference to it.
  ExpectNear(l->TangentAt(0.3, true), {0.6, 0.8, 0});
  l->SetInvertedDirection(true);
  // With the direction inverted, parameter 0 lies at the end point.
  ExpectNear(l->PointAt(0), {3, 4, 0});
  // The line has registered itself as an owner of its end point, and a point with an owner may not
  // be deleted.
  EXPECT_FALSE(a->CanBeDeleted());

  b->SetLocalPosition({6, 8, 0});
  // No refresh is called here: the change reaches the line through the point. sqrt(36 + 64) = 10.
  EXPECT_NEAR(l->LineLength(), 10, 1e-12) << "the line follows its end point";
}

TEST_F(PointsLinesTest, PlotMeshesByQuality) {
  auto* l = Line(Point({0, 0, 0}), Point({1, 0, 0}));
  // The default quality comes last, so its 25 segments have to come from the setter and cannot be
  // left over from the first mesh of the line.
  const struct {
    TGraphicsQuality q;
    int segments;
  } cases[] = {{TGraphicsQuality::gqFine, 200}, {TGraphicsQuality::gqCoarse, 10},
               {TGraphicsQuality::gqMiddle, 50}, {TGraphicsQuality::gqDefault, 25}};
  for (const auto& c : cases) {
    l->SetQuality(c.q);
    EXPECT_EQ(l->PlotElems()->ElementsNumber(), c.segments);
    // Neighbouring segments share a node, so there is one node more than there are segments.
    EXPECT_EQ(l->PlotElems()->NodesNumber(), c.segments + 1);
  }
}

TEST_F(PointsLinesTest, InACylindricalSystemTheLineIsStraightInTheCoordinates) {
  auto* sys = Keep(NewObject<TCylindricalSystem>());
  auto* a = Keep(NewGeomObject<TLocalPoint>(TVector{1, 0, 0}, sys));
  auto* b = Keep(NewGeomObject<TLocalPoint>(TVector{1, std::numbers::pi / 2, 0}, sys));
  // The coordinates run straight from angle 0 to a quarter turn at radius 1, which in space is an
  // arc. LineLength adds up the chords of the plot mesh, about 1.5705, and not the arc of about
  // 1.5708.
  auto* l = Line(a, b, sys);
  // A quarter circle of radius 1 drawn with 25 chords.
  EXPECT_NEAR(l->LineLength(), 25 * 2 * std::sin(std::numbers::pi / 4 / 25), 1e-12);
  // Halfway in the coordinates is the angle pi / 4 at radius 1, a point on the arc and not the
  // middle of the straight chord between the ends.
  ExpectNear(l->Center(), {std::cos(std::numbers::pi / 4), std::sin(std::numbers::pi / 4), 0});
  // The numeric tangent is an approximation, hence the wider tolerance.
  ExpectNear(l->NumericTangentAt(0.5, true), l->TangentAt(0.5, true), 1e-4);
}

TEST_F(PointsLinesTest, APointOnALineFollowsItAndHoldsIt) {
  auto* a = Point({0, 0, 0});
  auto* b = Point({2, 0, 0});
  auto* l = Line(a, b);
  auto* p = OnLine(l, 0.5);
  ExpectNear(p->GlobalPosition(), {1, 0, 0});
  b->SetLocalPosition({2, 2, 0});
  // The end moved from (2, 0, 0) to (2, 2, 0), and the point stays at half of the line without
  // being refreshed by the test.
  ExpectNear(p->GlobalPosition(), {1, 1, 0});
  EXPECT_FALSE(l->CanBeDeleted());
  TGeomObjectArray model{l};
  // The point on the line is not in the model array, yet it still blocks the deletion, because the
  // line knows its owners itself.
  EXPECT_FALSE(DeleteGeomObject(l, false, model));
  Free(p);
  // The point is already gone, so the fixture must no longer count it among the objects it has to
  // free.
  Forget(p);
  EXPECT_TRUE(l->CanBeDeleted());
}

TEST_F(PointsLinesTest, ALineWhoseEndPointIsDestroyedCollapses) {
  auto* a = Point({0, 0, 0});
  // Made without Keep, because the test destroys this point itself.
  auto* b = NewGeomObject<TLocalPoint>(TVector{3, 4, 0});
  auto* l = Line(a, b);
  Free(b);
  EXPECT_EQ(l->EndPoint(), nullptr);
  // The checks below describe the line after a refresh with one end missing: it has no direction,
  // no plot nodes and no length, but it must not fail.
  l->ReFreshGeometry();
  EXPECT_EQ(l->Direction(), ZeroVector);
  EXPECT_EQ(l->PlotElems()->NodesNumber(), 0);
  EXPECT_EQ(l->LineLength(), 0.0);
  // The midpoint object belongs to the line and outlives the loss of an end point.
  EXPECT_NE(l->GetPoints(1), nullptr);
  EXPECT_EQ(l->GetPoints(3), nullptr);
}

// Both ends on one point (an edge of a surface on two lines that meet there): the point going
// clears both, or the line would tell the freed point it no longer owns it when it goes itself.
TEST_F(PointsLinesTest, ALineWithBothEndsOnAPointThatIsDestroyedLetsGoOfBoth) {
  auto* a = NewGeomObject<TLocalPoint>(TVector{1, 2, 3});
  auto* l = Line(a, a);
  ASSERT_EQ(l->BeginPoint(), a);
  ASSERT_EQ(l->EndPoint(), a);
  // The line is registered with the point twice over, once for each end, and it is still alive
  // when the point goes. Later the fixture destroys the line, which by then must hold neither end.
  Free(a);
  EXPECT_EQ(l->BeginPoint(), nullptr);
  EXPECT_EQ(l->EndPoint(), nullptr);
}

TEST_F(PointsLinesTest, NilPointsAndLinesRegisterNothing) {
  auto* a = Point({1, 1, 1});
  auto* l = Line(a, nullptr);
  EXPECT_EQ(l->Direction(), ZeroVector);
  EXPECT_EQ(l->LineLength(), 0.0);
  l->SetBeginPoint(nullptr);
  // Replacing the begin point by null has to take the line off the owners of the old point, or
  // that point could never be deleted.
  EXPECT_TRUE(a->Owners().empty());
  // Without a line the point has nothing to be placed on and reports the zero vector; setting null
  // once more changes nothing.
  auto* p = OnLine(nullptr, 0.5);
  EXPECT_EQ(p->GlobalPosition(), ZeroVector);
  p->SetTargetLine(nullptr);
  EXPECT_EQ(p->TargetLine(), nullptr);
}

TEST_F(PointsLinesTest, AModelRoundTripsAndRelinks) {
  auto* a = Point({0, 0, 0});
  auto* b = Point({3, 4, 0});
  auto* l = Line(a, b);
  auto* p = OnLine(l, 0.25);
  // The order in this array is the order in the file, so read[0] to read[3] below are the two
  // points, the line and the point on it.
  TGeomObjectArray model{a, b, l, p};
  ASSERT_TRUE(WriteObjects(PathOf("m.dat"), model));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("m.dat"), read));
  ASSERT_EQ(read.size(), 4u);
  auto* rl = AsClass<TStraightLine>(read[2]);
  auto* rp = AsClass<TPointAtLine>(read[3]);
  ASSERT_TRUE(rl && rp);
  EXPECT_EQ(rl->BeginPoint(), nullptr) << "linked only by RestoreConnections";
  EXPECT_TRUE(TGeomObject::RestoreObjectsConnections(false, read));
  EXPECT_EQ(rl->BeginPoint(), read[0]);
  EXPECT_EQ(rl->EndPoint(), read[1]);
  EXPECT_EQ(rp->TargetLine(), rl);
  // Restoring has to rebuild the links in both directions: each object finds what it refers to and
  // is entered there as an owner.
  EXPECT_EQ(read[0]->Owners(), (TGeomObjectArray{rl}));
  EXPECT_EQ(rl->Owners(), (TGeomObjectArray{rp}));
  EXPECT_NEAR(rl->LineLength(), 5, 1e-12);
  ExpectNear(rp->GlobalPosition(), p->GlobalPosition());
  ASSERT_TRUE(WriteObjects(PathOf("m2.dat"), read));
  // The restored links give back the same stored references, so the second file equals the first.
  EXPECT_EQ(Bytes(PathOf("m.dat")), Bytes(PathOf("m2.dat")));
}

TEST_F(PointsLinesTest, MissingReferencesMakeTheRestoreFail) {
  auto* a = Point({0, 0, 0});
  auto* l = Line(a, nullptr);
  auto* p = OnLine(nullptr, 0.5);
  // The begin point is left out of the file on purpose. The line still stores a reference to it,
  // which the restore cannot find among the objects read.
  ASSERT_TRUE(WriteObjects(PathOf("x.dat"), {l, p}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("x.dat"), read));
  EXPECT_EQ(read[1]->RestoreGeometryIDs(), (TIntArray{-1})) << "a missing reference is stored as (-1, \"\")";
  EXPECT_FALSE(read[0]->RestoreConnections(false, read)) << "the begin point is not in the array";
  EXPECT_FALSE(read[1]->RestoreConnections(false, read));
  EXPECT_EQ(AsClass<TPointAtLine>(read[1])->TargetLine(), nullptr);
}

TEST_F(PointsLinesTest, CopyingALineWithAndWithoutItsPoints) {
  auto* a = Point({0, 0, 0});
  auto* b = Point({1, 0, 0});
  auto* l = Line(a, b);
  TGeomObjectArray model{a, b, l};
  TGeomObject::UpdateCurrentID(model);
  {
    // Copies the array of pointers but not the objects, so both blocks start from the same three
    // originals.
    TGeomObjectArray target = model;
    int sources = 0, added = 0;
    ASSERT_TRUE(CopyGeomObjects({l}, target, sources, added));
    // The new objects are appended behind the three originals, from index 3 on, and the test has
    // to take them over.
    for (std::size_t i = 3; i < target.size(); ++i) Keep(target[i]);
    auto* c = AsClass<TStraightLine>(target[3]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), "Copy of " + l->Name());
    // With only the line among the sources, the copy shares the end points of the original.
    EXPECT_EQ(c->BeginPoint(), a);
    EXPECT_EQ(c->EndPoint(), b);
  }
  {
    TGeomObjectArray target = model;
    int sources = 0, added = 0;
    ASSERT_TRUE(CopyGeomObjects({a, b, l}, target, sources, added));
    for (std::size_t i = 3; i < target.size(); ++i) Keep(target[i]);
    // The copies follow the order of the sources: a at 3, b at 4 and the line at 5.
    auto* c = AsClass<TStraightLine>(target[5]);
    ASSERT_NE(c, nullptr);
    // When the points are copied too, the new line has to be linked to the copies and no longer to
    // the originals.
    EXPECT_EQ(c->BeginPoint(), target[3]);
    EXPECT_EQ(c->EndPoint(), target[4]);
    EXPECT_EQ(target[3]->Name(), "Copy of " + a->Name());
    // A find that gives position 0 means that the name begins with this text. The prefix is there
    // twice for the midpoint.
    EXPECT_EQ(c->GetPoints(1)->Name().rfind("Copy of Copy of GlobalPoint", 0), 0u);
  }
}

TEST_F(PointsLinesTest, InformationTexts) {
  TGeomObject::SetCurrentID(3);
  auto* a = Point({0, 0, 0});
  auto* b = Point({3, 4, 0});
  auto* l = Line(a, b);
  auto* p = OnLine(l, 0.5);
  // The part that opens the text of every object: its ID and its local system.
  const auto base = [](TGeomObject* o) {
    return "ID = " + std::to_string(o->ID()) + CR + CR + "LCS : " + o->LocalSystem()->Information() + CR + CR;
  };
  // The list that follows for an object with owners, one line for each with its name and ID, and
  // an empty line at the end.
  const auto owners = [](std::initializer_list<TGeomObject*> os) {
    std::string s = std::string("Owners : ") + CR;
    for (TGeomObject* o : os) s += o->Name() + "(" + std::to_string(o->ID()) + ")" + CR;
    return s + CR;
  };
  EXPECT_EQ(b->Information(), base(b) + owners({l}) + "Local  Position = " + VectorToStr({3, 4, 0}) + CR +
                                  "Global Position = " + VectorToStr({3, 4, 0}));
  // Nothing owns this point, so a single CR stands where the list of owners would be.
  EXPECT_EQ(p->Information(), base(p) + CR + "Target Line    =" + l->Name() + " : Straight Line" + CR +
                                  "Line Position  =" + FloatToStr(0.5) + CR + "Global Position=" +
                                  VectorToStr(p->GlobalPosition()));
  EXPECT_EQ(l->Information(), base(l) + owners({p}) + "Line Length=" + FloatToStr(l->LineLength()) + CR +
                                  "Center =" + VectorToStr(l->Center()) + CR + CR + "Begin Point = " +
                                  a->Name() + " : Local Point" + CR + "End   Point = " + b->Name() +
                                  " : Local Point" + CR + "Local Start    =" + VectorToStr({0, 0, 0}) + CR +
                                  "Local Direction=" + VectorToStr({3, 4, 0}));
  auto* mid = l->GetPoints(1);
  EXPECT_NE(mid->Information().find("Global Position=" + VectorToStr(l->Center())), std::string::npos);
}

TEST_F(PointsLinesTest, TheOldLineClassReadsAsItself) {
  auto* a = Point({0, 0, 0});
  auto* b = Point({0, 0, 2});
  auto* l = Keep(NewGeomObject<TStraitLine>(a, b, nullptr));
  // The default name is spelled like that of the newer class; only the class name keeps the old
  // spelling.
  EXPECT_EQ(l->Name(), "StraightLine" + std::to_string(l->ID()));
  EXPECT_EQ(FindGeomObjectClassByName("TStraitLine"), TStraitLine::StaticClass());
  // The base class of the lines cannot be found by its name, so a file cannot ask for an object of
  // it.
  EXPECT_EQ(FindGeomObjectClassByName("TBaseLine"), nullptr);
  ASSERT_TRUE(WriteObjects(PathOf("s.dat"), {a, b, l}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("s.dat"), read));
  // The object has to come back as its own class and not as a TStraightLine, or writing it again
  // would change the file.
  EXPECT_EQ(read[2]->ClassName(), "TStraitLine");
  EXPECT_TRUE(TGeomObject::RestoreObjectsConnections(false, read));
  EXPECT_NEAR(AsClass<TBaseLine>(read[2])->LineLength(), 2, 1e-12);
}

}  // namespace
}  // namespace veltra::testing

// Focusing and unfocusing drawn with Mesa on a headless surface: the highlight is drawn over the
// picture and drawn again to take it away, so the whole framebuffer must come back byte for byte,
// and the GL state the scene relies on must be what it was.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

#include "CoordinateSystems.h"
#include "GeomTestSupport.h"
#include "Geometry.Elemented.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.Points.h"
#include "Geometry.Simples.h"
#include "Geometry.Solids.h"
#include "Graphix.OGL.h"
#include "HeadlessGL.h"

namespace veltra {
namespace {

using testing::THeadlessSurface;

constexpr int Size = 240;

// The GL state that drawing sets and a highlight pass must give back.
struct TGLState {
  GLboolean depth, blend, lineSmooth, pointSmooth, offsetFill, offsetLine, lighting;
  GLint blendSrc, blendDst, polygonMode[2];
  GLfloat lineWidth, pointSize, offsetFactor, offsetUnits, color[4];

  static TGLState Now() {
    TGLState s{};
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.blend = glIsEnabled(GL_BLEND);
    s.lineSmooth = glIsEnabled(GL_LINE_SMOOTH);
    s.pointSmooth = glIsEnabled(GL_POINT_SMOOTH);
    s.offsetFill = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    s.offsetLine = glIsEnabled(GL_POLYGON_OFFSET_LINE);
    s.lighting = glIsEnabled(GL_LIGHTING);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &s.pointSize);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.offsetFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.offsetUnits);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    return s;
  }
  bool operator==(const TGLState&) const = default;
};

class FocusPixelTest : public testing::GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    auto owned = std::make_unique<THeadlessSurface>(Size, Size);
    surface = owned.get();
    ASSERT_TRUE(surface->Valid()) << surface->Error();
    screen = std::make_unique<TOGLScreen>(std::move(owned), Size, Size);
    screen->SetPlotProcedure([this] {
      for (TGeomObject* o : scene) o->Plot();
    });
  }
  void TearDown() override {
    if (surface) surface->DoneCurrent();
    CurrentScreen = nullptr;
    screen.reset();
    GeomTest::TearDown();
  }
  TLocalPoint* Point(const TVector& p) { return Keep(NewGeomObject<TLocalPoint>(p)); }
  TParametric3DSurface* Face(const TStringVector& f) {
    return Keep(NewGeomObject<TParametric3DSurface>(static_cast<const TBaseSystem*>(nullptr), TStringArray{},
                                                   TStringArray{}, f));
  }
  std::vector<std::uint8_t> Picture() const { return surface->ReadPixels(0, 0, Size, Size); }

  THeadlessSurface* surface = nullptr;
  std::unique_ptr<TOGLScreen> screen;
  TGeomObjectArray scene;
};

// A table over the kinds that can be focused: each is drawn with the others, then focused and
// unfocused; the picture between must differ (the highlight shows) and after must equal before.
TEST_F(FocusPixelTest, FocusOnThenOffRestoresThePictureForEveryKind) {
  auto* point = Point({2.5, 2.5, 0});
  point->SetLineWidth(3);
  auto* line = Keep(NewGeomObject<TStraightLine>(Point({-0.5, 2, 0}), Point({1.5, 2.6, 0.3}),
                                                 static_cast<const TBaseSystem*>(nullptr)));
  line->SetLineWidth(2);
  auto* patch = Face({"L[1]", "L[2]", "0.2*L[1]*L[2]"});
  patch->SetLined(true);
  patch->SetEdged(true);
  // A see-through surface: its alpha must not leak into the framebuffer's alpha channel.
  auto* glass = Face({"L[1]-0.8", "1.4+L[2]", "0.5"});
  glass->SetAlpha(0.5f);
  glass->SetAlphaEnabled(true);
  TSurfaceArray faces{Face({"1.6+L[1]", "L[2]", "0"}), Face({"1.6+L[1]", "L[2]", "1"}),
                      Face({"1.6", "L[1]", "L[2]"}), Face({"2.6", "L[1]", "L[2]"}),
                      Face({"1.6+L[1]", "0", "L[2]"}), Face({"1.6+L[1]", "1", "L[2]"})};
  for (TBaseSurface* f : faces) f->SetQuality(TGraphicsQuality::gqCoarse);
  auto* solid = Keep(NewGeomObject<TSolidBody>(faces));
  auto* space = Keep(NewObject<TWorkingSpace>());
  space->SetMin(1, -1);
  space->SetMax(1, 3);
  space->SetMax(2, 3);
  // A closed surface: its near and far sides cover the same pixels, and the highlight must show all
  // the same. A plane beside it, drawn as lines.
  auto* sphere = Keep(NewGeomObject<TSphericalSurface>(nullptr, 0.5, 0.0, 360.0, 0.0, 180.0));
  sphere->MoveTo({0.2, 2.4, 0.5});
  auto* plane = Keep(NewGeomObject<TPlane>(static_cast<const TBaseSystem*>(nullptr)));
  plane->SetLined(true);
  plane->MoveTo({-0.9, 0.1, 0.6});
  scene = {space, patch, glass, solid, line, point, sphere, plane};

  ASSERT_TRUE(screen->MakeCurrent());
  ASSERT_TRUE(screen->Fit(TBoundingBox::Create({{-1, -0.2, -0.2}, {3, 3, 1.2}})));
  screen->Set3DView(T3DView::v3dIso1);
  struct TKind {
    const char* name;
    TGeomObject* object;
  };
  const TKind kinds[] = {{"point", point},   {"line", line},   {"surface", patch},
                         {"see-through surface", glass}, {"solid", solid}, {"working space", space},
                         {"sphere", sphere}, {"plane", plane}};
  for (const TKind& k : kinds) {
    SCOPED_TRACE(k.name);
    screen->Plot();
    const auto before = Picture();
    const TGLState state = TGLState::Now();
    k.object->SetFocused(true);
    EXPECT_NE(Picture(), before) << "the highlight shows";
    EXPECT_TRUE(TGLState::Now() == state) << "the highlight pass gives the GL state back";
    k.object->SetFocused(false);
    EXPECT_TRUE(Picture() == before) << "unfocusing takes the highlight away exactly";
    EXPECT_TRUE(TGLState::Now() == state);
  }
}

}  // namespace
}  // namespace veltra

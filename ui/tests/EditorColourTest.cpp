// An editor window paints its whole face in the colour it was given, before its modal run, during
// it and when shown again afterwards: read from the painted picture, not only from the palette.

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "BaseWrappers.h"
#include "Platform.Forms.h"
#include "UnitFVectorEditor.h"

namespace veltra {
namespace {

// The bottom row below the buttons lies under no control.
QColor FaceColour(QWidget& window) {
  const QImage picture = window.grab().toImage();
  return picture.pixelColor(window.width() / 2, window.height() - 2);
}

TEST(EditorColour, TheWindowKeepsItsColourThroughItsModalRun) {
  const QColor skyBlue = ColorToQColor(clSkyBlue);
  ASSERT_EQ(skyBlue, QColor(0xA6, 0xCA, 0xF0)) << "$00BBGGRR: red is the low byte";
  std::unique_ptr<TFVectorEditor> editor(CreateForm<TFVectorEditor>(TFormOwner::None()));

  auto* value = NewObject<TVectorWrapper>();
  value->Create(TVector{1, 2, 3});
  QColor during, palette;
  TModalHook previous = SetModalHook([&](TForm& form) {
    during = FaceColour(form);
    palette = form.palette().color(QPalette::Window);
    form.hide();
  });
  editor->Execute(value, "Position");
  SetModalHook(std::move(previous));
  Free(value);
  EXPECT_EQ(during, skyBlue) << "during the modal run";
  EXPECT_EQ(palette, skyBlue);
  editor->show();
  EXPECT_EQ(FaceColour(*editor), skyBlue) << "shown again after the run";
}

}  // namespace
}  // namespace veltra

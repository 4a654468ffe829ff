#include "FormStyles.h"

#include <QColor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace veltra {

QPlainTextEdit* CreateMonospaceView(QWidget* parent, const QString& objectName, bool readOnly) {
  auto* view = new QPlainTextEdit(parent);
  view->setObjectName(objectName);
  view->setReadOnly(readOnly);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setFont(FixedPitchFont("Courier New"));
  return view;
}

bool HasFixedPitchGlyphs(const QFont& font) {
  // What the reader sees is the glyphs: a face is fixed pitch when its narrowest and widest
  // characters advance alike. fontconfig's spacing flag is not asked, as it is missing on some
  // monospaced faces (Noto Sans Mono).
  const QFontMetricsF metrics(font);
  const std::array<QChar, 5> probes{QChar('i'), QChar('l'), QChar('W'), QChar('M'), QChar('.')};
  const qreal first = metrics.horizontalAdvance(probes[0]);
  return first > 0 && std::all_of(probes.begin(), probes.end(), [&](QChar c) {
           return std::abs(metrics.horizontalAdvance(c) - first) <= first * 1e-3;
         });
}

QFont FixedPitchFont(const QString& family) {
  QFont font(family);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (HasFixedPitchGlyphs(font)) return font;
  // Where the family is missing, the font system may substitute a proportional face: the
  // system's own fixed font then serves, or else the generic monospace family.
  font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (HasFixedPitchGlyphs(font)) return font;
  font = QFont("monospace");
  font.setStyleHint(QFont::Monospace);
  return font;
}

QLabel* SetupWaitWindowLook(QWidget* window) {
  window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint);
  window->setFixedSize(494, 73);
  QPalette pal = window->palette();
  pal.setColor(QPalette::Window, QColor(240, 0, 160));
  window->setPalette(pal);
  window->setAutoFillBackground(true);
  QFont f("Tahoma");
  f.setPixelSize(13);
  f.setBold(true);
  window->setFont(f);
  auto* label = new QLabel("Process in progress. Please Wait...", window);
  label->setObjectName("LabelWait");
  label->setGeometry(24, 8, 224, 16);
  label->adjustSize();  // the font may be wider than the original's: never cut the text
  return label;
}

}  // namespace veltra

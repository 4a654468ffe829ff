#include "UnitFResult.h"

#include <algorithm>

#include <QFont>

#include "ClassUtils.h"
#include "UnitFVeltra.h"

namespace veltra {

TFResult::TFResult(TFormOwner owner) : TVeltraForm(owner) {
  setObjectName("FResult");
  setWindowTitle("Result");
  setWindowFlag(Qt::Tool);
  resize(392, 371);
  QFont font("Courier New");
  font.setBold(true);
  font.setPixelSize(11);
  setFont(font);
}

void TFResult::FormCreate() {
  PlaceToolForm(this);
  QPalette p = palette();
  p.setColor(QPalette::Window, ColorToQColor(TColor(0x00D0A0D0)));
  setPalette(p);
  setAutoFillBackground(true);
  SetDoubleBuffered(true);
}

TStringArray DistinctResultNames(const TResultArray& results) {
  TStringArray names;
  for (TBaseResult* r : results) {
    const std::string name = GetObjectName(r);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace veltra

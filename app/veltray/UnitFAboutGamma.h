#pragma once
// The modelling program's About window. Its picture file also serves as the start-up splash.

#include "UnitFAbout.h"

namespace veltra {

class TFormAboutGamma : public TFormAbout {
  Q_OBJECT
 public:
  using TFormAbout::TFormAbout;

  std::string GetCaption() override;
  std::string GetProgramText() override;
  std::string GetVersionText() override;
  std::string GetCopyrightText() override;
  std::string GetInfoText() override;
  std::string ImageFileName() const override { return StaticImageFileName(); }
  static std::string StaticImageFileName() { return "ZADOZIVIDI.bmp"; }
};

}  // namespace veltra

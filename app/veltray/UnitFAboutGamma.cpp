/*
 * Supplies the texts of the modelling program's About window, with the project name and version
 * asked from the application manager at each call.
 */
#include "UnitFAboutGamma.h"

#include "Projects.Manager.h"

namespace veltra {

std::string TFormAboutGamma::GetCaption() {
  return "Monte-Carlo modeling System " + ApplicationManager().ProjectName();
}

std::string TFormAboutGamma::GetProgramText() {
  // The lone CR separates the two lines; the base window turns it into a line feed for the label.
  return "Monte-Carlo modeling System " + ApplicationManager().ProjectName() + "\r3D Viziv-Ray Tracking program.";
}

std::string TFormAboutGamma::GetVersionText() { return "Version : " + ApplicationManager().ApplicationVersion(); }

std::string TFormAboutGamma::GetCopyrightText() {
  return "Copyright (c) the VELTRAY developers.\rAll rights reserved.\rDistributed with its sources.";
}

std::string TFormAboutGamma::GetInfoText() { return "Contact:\rthe VELTRAY developers, through the project's repository."; }

}  // namespace veltra

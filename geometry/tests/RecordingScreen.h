#pragma once
// A screen that records what is asked of it: texts with their anchors and the calls of the abstract
// screen. Its identity points are (X, Y, 1) and its global points (X, Y, 2), so that anchors and
// legend corners read back as the pixels they came from.

#include <stdexcept>
#include <string>
#include <vector>

#include "Graphix.OGL.h"

namespace veltra::testing {

class TRecordingScreen : public T3DScreen {
 public:
  TRecordingScreen() { fNormalDirection = AxisZ; }
  void SetView(TFloat planeSize, const TVector& normal) {
    fSize = fWidth = fHeight = planeSize;
    fNormalDirection = normal;
  }
  void SetTextColorQuietly(const TRGB& c) { fTextColor = c; }
  bool ThrowOnText = false;

  struct Text {
    TVector anchor;
    std::string text;
  };
  std::vector<Text> Texts;
  std::vector<std::string> Events;

  void SetPlotGlobalSystem(bool Value) override { fPlotGlobalSystem = Value; }
  void SetLightIntensity(TFloat) override { Events.push_back("SetLightIntensity"); }
  void EnableLighting() override { Events.push_back("EnableLighting"); }
  void DisableLighting() override { Events.push_back("DisableLighting"); }
  void UpdateNormalDirection() override {}
  void RePlotPicture() override { Events.push_back("RePlotPicture"); }
  void Plot() override { Events.push_back("Plot"); }
  void ClearScreen() override {}
  bool DrawText(TVector& pos, const std::string& text) override {
    if (ThrowOnText) throw std::runtime_error("drawing failed");
    Texts.push_back({pos, text});
    return true;
  }
  TVector PlaneIdentityPoint(int X, int Y) override { return {TFloat(X), TFloat(Y), 1}; }
  TVector PlanePoint(int X, int Y) override { return {TFloat(X), TFloat(Y), 0}; }
  TVector PlaneGlobalPoint(int X, int Y) override { return {TFloat(X), TFloat(Y), 2}; }
  bool Fit(const TBoundingBox&) override {
    Events.push_back("Fit");
    return true;
  }
  void Set3DView(T3DView) override {}
  void BeginWindow(int, int) override {}
  void MoveWindow(int, int) override {}
  void EndWindow(int, int) override {}
  void FitInCurrentWindow() override {}
};

}  // namespace veltra::testing

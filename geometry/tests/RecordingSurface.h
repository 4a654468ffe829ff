#pragma once
// A surface for screen tests on the recording GL device: making current and presenting are noted
// among the GL calls so that their order can be checked.

#include "Graphix.GLRecorder.h"

namespace veltra::testing {

class TRecordingSurface : public TGLSurface {
 public:
  explicit TRecordingSurface(TGLRecorder& recorder, double ratio = 1.0) : fRecorder(recorder), fRatio(ratio) {}
  bool MakeCurrent() override {
    fRecorder.Note("MakeCurrent");
    return !Fail;
  }
  void Present() override { fRecorder.Note("Present"); }
  void DoneCurrent() override { fRecorder.Note("DoneCurrent"); }
  double DevicePixelRatio() const override { return fRatio; }
  bool Fail = false;

 private:
  TGLRecorder& fRecorder;
  double fRatio;
};

}  // namespace veltra::testing

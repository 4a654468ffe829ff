#pragma once
// The transport engine's exports as a table of function pointers. The solver reaches the engine
// only through the current table, so a test can put a recorder in its place and see every call
// the set-up and the run make, in order, without opening a real session.

#include "photrak.h"

namespace veltra {

struct TPhotrakCalls {
  int32_t (*SUPPORTPARALLEL)() = ::SUPPORTPARALLEL;
  void (*SETGLOBALVALUES)(uint8_t, double) = ::SETGLOBALVALUES;
  void (*SETUTILSUBROUTINES)(RotateCallback) = ::SETUTILSUBROUTINES;
  void (*BEGINSESSION)() = ::BEGINSESSION;
  void (*SETSOLUTIONVALUES)(int32_t, int32_t) = ::SETSOLUTIONVALUES;
  void (*ENDSESSION)() = ::ENDSESSION;
  void (*ADDMATERIAL)(int32_t, double, double, double) = ::ADDMATERIAL;
  void (*ADDGEOMETRY)(int32_t, int32_t, InsideCallback, DistanceCallback) = ::ADDGEOMETRY;
  void (*ADDSUBSTANCE)(int32_t, int32_t) = ::ADDSUBSTANCE;
  void (*ADDSOURCE)(int32_t, int32_t, double, double, double, double, double, double) = ::ADDSOURCE;
  void (*SETSOURCEDIRECTION)(int32_t, double, double, double, double, double) = ::SETSOURCEDIRECTION;
  void (*ADDDETECTOR)(int32_t, int32_t) = ::ADDDETECTOR;
  void (*SETDETECTORRESOLUTION)(int32_t, double, double) = ::SETDETECTORRESOLUTION;
  void (*INITGAMMARUN)(int32_t) = ::INITGAMMARUN;
  int32_t (*RUNGAMMA)(int32_t) = ::RUNGAMMA;
  int32_t (*GETTRAJECTORYSTATE)(int32_t, int32_t*, int32_t*) = ::GETTRAJECTORYSTATE;
  void (*GETTRAJECTORY)(int32_t, int32_t*, double*, double*, double*, double*, double*, double*,
                        int32_t*) = ::GETTRAJECTORY;
  void (*FREEGAMMARUN)() = ::FREEGAMMARUN;
  int32_t (*GETGAMMASPECTRUMCOUNT)(int32_t) = ::GETGAMMASPECTRUMCOUNT;
  int32_t (*GETGAMMAFIELD)(int32_t, int32_t*) = ::GETGAMMAFIELD;
  int32_t (*GETDEVICESPECTRUM)(int32_t, int32_t*) = ::GETDEVICESPECTRUM;
  int32_t (*GETTRUESPECTRUM)(int32_t, int32_t*) = ::GETTRUESPECTRUM;
};

// The table the solver calls through; the engine's own exports until a test replaces them.
const TPhotrakCalls& Photrak();

// Puts another table in place for its lifetime (one solve at a time, so no lock).
class TScopedPhotrakCalls {
 public:
  explicit TScopedPhotrakCalls(const TPhotrakCalls& calls);
  ~TScopedPhotrakCalls();
  TScopedPhotrakCalls(const TScopedPhotrakCalls&) = delete;
  TScopedPhotrakCalls& operator=(const TScopedPhotrakCalls&) = delete;

 private:
  TPhotrakCalls fPrevious;
};

}  // namespace veltra

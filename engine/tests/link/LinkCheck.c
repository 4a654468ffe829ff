/* A C caller bound to libphotrak.so at load time: the header is plain C and one history runs
 * through the exports alone. Prints "1 passed, 0 failed" on success. */
#include <stdio.h>

#include "photrak.h"

static int32_t Inside(int32_t id, double x, double y, double z) {
  (void)id;
  return x * x + y * y + z * z <= 1.0;
}

static double Distance(int32_t id, int32_t side, double x, double y, double z, double dx, double dy,
                       double dz) {
  (void)id;
  (void)side;
  (void)x;
  (void)y;
  (void)dx;
  (void)dy;
  /* Only rays along +z from below are asked in this scene. */
  if (dz <= 0) return -1.0;
  return side > 0 ? -1.0 - z : 1.0 - z;
}

int main(void) {
  int32_t count = 0, flags = 0, bins[100];
  BEGINSESSION();
  SETGLOBALVALUES(0, 1e-6);
  ADDMATERIAL(1, 7.42, 0.0, 0.5551);
  ADDGEOMETRY(5, 1, &Inside, &Distance);
  ADDDETECTOR(2, 5);
  ADDSOURCE(1, -1, 0.0, 0.0, -3.0, 662000.0, 100.0, 1.0);
  SETSOURCEDIRECTION(1, 0.0, 0.0, 1.0, 0.0, 1e-12);
  INITGAMMARUN(1);
  int ok = RUNGAMMA(1) == 1;
  GETTRAJECTORYSTATE(0, &count, &flags);
  ok = ok && count == 3 && flags == 1;
  ok = ok && GETGAMMASPECTRUMCOUNT(2) == 100 && GETGAMMAFIELD(2, bins) == 2 && bins[66] == 1;
  FREEGAMMARUN();
  ENDSESSION();
  ok = ok && SUPPORTPARALLEL() == 0 && GETGAMMASPECTRUMCOUNT(2) == -1;
  printf(ok ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
  return ok ? 0 : 1;
}

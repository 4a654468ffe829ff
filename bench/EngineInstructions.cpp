// A fixed amount of engine work for instruction counting under callgrind: with randomizing off
// every run executes the same histories, so the count moves only when the code does.
#include <cstdio>

#include "EngineScene.h"

int main() {
  engine_bench::BuildSlabAndDetectorScene();
  INITGAMMARUN(10000);
  long histories = 0;
  for (int run = 0; run < 5; ++run) histories += RUNGAMMA(10000);
  FREEGAMMARUN();
  ENDSESSION();
  std::printf("%ld histories\n", histories);
  return histories == 50000 ? 0 : 1;
}

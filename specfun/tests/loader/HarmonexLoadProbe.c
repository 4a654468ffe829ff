/* Imports Harmonex (and through it Quadrel) at load time and prints one value of each library. */
#include <stdio.h>

#include "Harmonex.h"

int main(void) {
  printf("%.17g %.17g\n", BesJ0(0.0), LegPn(2, 0.5));
  return 0;
}

#pragma once
// The elasticity basis of the cylindrical regions: displacement fields that solve the equilibrium
// equations of an isotropic solid without body forces, and their strains.
//
// Every periodic field is separable: each physical component is u_i = R_i(r) F_i(phi) G_i(z). The
// strain needs, per component, the radial amplitude R, its derivative dR/dr and the quotient R/r
// (kept apart so that regular fields keep their finite limits on the axis), and the angle and axial
// factors with their derivatives.

#include "BaseTypes.h"

namespace veltra {

struct TCylindricalComponent {
  TFloat R = 0, dR = 0, Rr = 0;  // amplitude, d/dr, amplitude / r
  TFloat F = 1, dF = 0;          // angle factor and d/dphi
  TFloat G = 1, dG = 0;          // axial factor and d/dz
};

using TCylindricalField = TCylindricalComponent[3];  // (r, phi, z)

TVector CylindricalFieldDisplacement(const TCylindricalField& u);
TTenzor CylindricalFieldStrain(const TCylindricalField& u);

// r^y with 0^y = 0 for y > 0, +infinity for y < 0 and x^0 = 1.
TFloat RadialPower(TFloat r, TFloat y);

}  // namespace veltra

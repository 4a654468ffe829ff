#pragma once
// Formula texts of formula surfaces written from other formulas: the side-line formulas of a
// surface (its four sides as curves of the line coordinate "l"), the equations of a straight segment
// in a coordinate system, and the ruled surface between two lines written as one set of formulas,
// with the messages the two-line dialog shows.
//
// Surface formulas name the coordinates "L[1]" (u) and "L[2]" (v); line formulas name theirs "l".
// The texts are built with the formula algebra of the translator. The attributes of a formula
// surface (tangents and normal, from symbolic derivatives or finite differences) are evaluated here
// too, so that every surface made of formulas shares one evaluation.

#include <string>

#include "Analytics.Compiler.h"
#include "BaseTypes.h"

namespace veltra {

class TBaseSystem;
class TTranslator;

inline constexpr const char* LinesNotAssignedMessage = "Line(s) not assigned";
inline constexpr const char* LineSystemsDifferMessage = "Warning: line local CS have different types";
inline constexpr const char* UnsupportedLineTypeMessage = "Unsupported line type: ";

// Warning: parameter "name" is dublicated and has been merged.
std::string DuplicatedParameterMessage(const std::string& name);

// The formulas of side lnum of the surface (0: v = 0, 1: u = 1, 2: v = 1, 3: u = 0): "L[1]" and then
// "L[2]" replaced as plain text by "l" or by the number texts of 0 and 1. Three empty texts for any
// other lnum.
void GenerateLineFunctions(int lnum, const TStringVector& sfunctions, TStringVector& lfunctions);

// The equations of the straight segment from begin to end (global points) as line number k of a
// pair: the parameters are the system's variable names with k, "_1" (begin) and "_2" (end)
// appended, valued by the two points in sys, and component j reads name_1*(1-l)+name_2*l.
void StraightLineEquations(int k, const TBaseSystem& sys, const TVector& begin, const TVector& end,
                           std::string& LCSType, TStringArray& pnames, TStringArray& pvalues,
                           TStringVector& lfunctions);

// The parameters of line 1 followed by those of line 2 that line 1 lacks (a name in both keeps line
// 1's value and adds a warning to error), and the formulas of (1 - v) line1(u) + v line2(u), or
// line2(1 - u) when invertsecond.
void CombineLineEquations(const TStringArray& lnames1, const TStringArray& lvalues1,
                          const TStringArray& lnames2, const TStringArray& lvalues2,
                          const TStringVector& lfunctions1, const TStringVector& lfunctions2,
                          bool invertsecond, TStringArray& pnames, TStringArray& pvalues,
                          TStringVector& sfunctions, std::string& error);

// The analytical attribute texts of surface formulas: element 3 * i + j (row i, column j) of the
// result; column 0 is tangent 1 (dF/du times the Lame coefficients "Lame[1..3]"), column 1 tangent 2
// likewise, column 2 their vector product. Taken over the three names of SurfaceParameterNames, the
// third of which names nothing. False when a derivative fails; the result then holds the failed
// derivative texts, which do not compile.
bool SurfaceAttributeFormulas(const TTranslator& translator, const TStringVector& functions,
                              TStringTenzor& tangents);

// Point, tangents and normal of a formula surface at (u, v) in its local system: the translator's
// array "L" gets u and v at 1 and 2 and functions give the point. Analytical attributes set "Lame"
// 1..3 to the system's Lame coefficients at the point and read the columns of tangents; numerical
// ones, and analytical ones where those are not finite, take differences with step 1e-4 stepped into
// the unit square, times those coefficients. The vectors are physical
// components in the local basis; with normalization they are normalised (zero stays zero), and the
// normal is negated last when inverted.
inline constexpr TFloat SurfaceDifferenceStep = 1e-4;
void FormulaSurfaceLocalGeometry(TTranslator& translator, TFormulaVector& functions, TFormulaTenzor& tangents,
                                 bool analytical, const TBaseSystem& sys, bool inverted, TFloat u, TFloat v,
                                 bool normalization, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                                 TVector& lnormal);

}  // namespace veltra

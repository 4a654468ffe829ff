#pragma once
// Evaluation of formulas: directly from the text, or by running a compiled TFormula.
//
// The arithmetic faults that the language treats as errors (division by zero, the logarithm of zero
// or of a negative number, an inverse sine outside [-1, 1], a NaN in an ordered test, overflow, ...)
// are checked here and thrown as EZeroDivide, EInvalidOp or EOverflow (FloatFaults.h). A quiet NaN
// that comes in as an operand flows through + - * / without a fault. Unknown names, indexes out of
// range and unreadable parts give NaN, and so does a text beyond MaxFormulaLength or MaxFormulaDepth
// in direct evaluation (as a whole: no fault is raised for it) or one that runs out of memory.

#include <string>

#include "Analytics.Compiler.h"

namespace veltra {

TFloat EvaluateFormulaText(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                           const TNamedMatrices& matrices);
// Allocates nothing; writes the Result of every operation of formula.
TFloat EvaluateFormula(TFormula& formula, const TVariables& variables, const TNamedArrays& arrays,
                       const TNamedMatrices& matrices);

// Derives formula.Program from its operations (see TFormulaProgram); CompileFormula calls it.
void PrepareFormula(TFormula& formula);

TFloat StandardFunctionValue(TStandardFunction function, TFloat x);
TFloat BooleanFunctionValue(TFloat a, TFloat b, TBooleanOperator op);
TFloat SpecialFunctionValue(TSpecialFunction kind, TFloat first, TFloat second, TFloat x);
TFloat AlgebraicValue(TAlgebraicOperation operation, TFloat a, TFloat b);
// base to the power exponent, by the rule of the language (integral exponents by multiplication).
TFloat PowerValue(TFloat base, TFloat exponent);

// A value counts as true when it is 1 or more (a NaN raises EInvalidOp, as an ordered test).
bool IsTrueValue(TFloat x);
// Round half to even and truncation to a 64-bit integer; NaN or out of range raise EInvalidOp.
std::int64_t RoundToInt64(TFloat x);
std::int64_t TruncToInt64(TFloat x);

}  // namespace veltra

#pragma once
// Checking formula texts before they are stored, compiled or evaluated: the first fault of a text,
// its code, the offending part and the message the user sees. A second, table-free check serves
// texts that are to be differentiated.
//
// Positions and parts are counted in characters: the checker decodes the UTF-8 text first, so that
// a non-ASCII invalid symbol is named whole.

#include <string>

#include "Analytics.Compiler.h"

namespace veltra {

// True at the first fault found; code and part describe it (feNone and an empty part otherwise).
bool FindFormulaError(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                      const TNamedMatrices& matrices, TFormulaError& code, std::string& part);
std::string FormulaErrorMessage(TFormulaError code, const std::string& formula, const std::string& part);

// True when a fault was found, with its message; the message is emptied otherwise.
bool CheckFormula(const std::string& text, const TVariables& variables, const TNamedArrays& arrays,
                  const TNamedMatrices& matrices, std::string& message);
// Each faulty text appends CR + its message to the (first emptied) message.
bool CheckFormulaVector(const TStringVector& texts, const TVariables& variables, const TNamedArrays& arrays,
                        const TNamedMatrices& matrices, std::string& message);
bool CheckFormulaArray(const TStringArray& texts, const TVariables& variables, const TNamedArrays& arrays,
                       const TNamedMatrices& matrices, std::string& message);

// The check for texts to differentiate; true when a fault was found.
bool CheckDerivativeFunction(const std::string& text, std::string& message);

}  // namespace veltra

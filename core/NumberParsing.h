#pragma once
// Text to number as the run time read it: decimal integers with an optional sign (also "$1F" and
// "0x1F" hexadecimal), 32- or 64-bit, and floats with the program's own '.' decimal separator.
// Leading blanks are allowed; anything else around the number makes the text invalid. The throwing
// forms raise EConvertError with the run time's message ("'x' is not a valid integer value").

#include <string>
#include <string_view>

#include "BaseTypes.h"
#include "RunTimeErrors.h"

namespace veltra {

bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, Int64& value);
int StrToInt(std::string_view text);
Int64 StrToInt64(std::string_view text);

// Blanks are allowed before and after the number; "NAN", "INF" and "-INF" (any case) are read as
// the number texts of the program write them.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);

}  // namespace veltra

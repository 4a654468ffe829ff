#pragma once
// The FEM result file: a plain-text exchange form of field results that other finite-element
// tools read by column. Its layout is fixed character for character (right-aligned columns, two
// blanks before every column, numbers with 14 decimals and a three-digit exponent, CR LF after every
// line), so the numbers are formatted by hand and never through the C locale.
//
// Every result is checked before anything is written: all must be field results on the first
// result's element sets (same set count, same node count per set) with one value per node. A result
// that fails the check, or a write that fails, leaves an existing file untouched: the file is
// written whole through a temporary sibling that replaces it only when complete.

#include <string>

#include "BaseTypes.h"
#include "Mathematics.h"
#include "Physics.h"
#include "Results.Base.h"

namespace veltra {

class TLog;

// Scientific notation with 15 significant digits and exactly three exponent digits; a value that
// is not negative (and not NaN) gets one leading blank, so every finite value takes 22 characters.
std::string FEMFloatToStr(TFloat value);

// The two lines that follow the file title.
TStringArray FEMHeaderLines(const std::string& problemName);

// The title of the first value column of a quantity, and the name of a value kind.
std::string FEMQuantitySymbol(TPhysicalQuantity quantity);
std::string FEMKindName(TMathValue kind);

// Where the export reports to: the current problem's name and its information log (may be null).
// The problem's own result operations hand these in.
struct TFEMExportContext {
  std::string ProblemName;
  TLog* Log = nullptr;
};

// The whole file as it is written; empty with a reason when a result cannot be exported.
bool BuildFEMResultFile(const TResultArray& results, const std::string& problemName, std::string& content,
                        std::string& reason, int& nodes, int& elements);

// False at once for an empty list. Otherwise True when the file is written and holds at least one
// node and one element; a result without nodes or elements still gives a file but False. Why it
// returned False goes into reason when one is given (a window shows it; the log may be hidden).
bool ExportResultsToFEM(const TResultArray& results, const std::string& fileName,
                        const TFEMExportContext& context, std::string* reason = nullptr);

}  // namespace veltra

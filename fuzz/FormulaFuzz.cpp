// Formula texts from anywhere. Every reader must end every text in a defined way: the checker with a
// fault or none, the compiler with success or failure, the evaluators with a value or one of the
// arithmetic faults, the derivative with a text or a marker. The two evaluators must agree bit for
// bit on every text that compiles, and the checker must report every text the compiler refuses
// for its depth.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Analytics.Derivative.h"
#include "Analytics.Errors.h"
#include "Analytics.Evaluation.h"
#include "Analytics.Language.h"
#include "FloatFaults.h"
#include "FuzzSupport.h"

namespace {

using namespace veltra;

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
  std::abort();
}

// The value, or the fault raised (its name) with a NaN value.
struct TOutcome {
  double value = 0;
  const char* fault = nullptr;
};

template <class F>
TOutcome Outcome(F evaluate) {
  try {
    return {evaluate(), nullptr};
  } catch (const EZeroDivide&) {
    return {NaN, "EZeroDivide"};
  } catch (const EInvalidOp&) {
    return {NaN, "EInvalidOp"};
  } catch (const EOverflow&) {
    return {NaN, "EOverflow"};
  }
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Direct against compiled evaluation of one text; false when it does not compile.
bool CompareEvaluators(const std::string& text, const fuzz::TFormulaTables& t) {
  TFormula f;
  const bool compiled = CompileFormula(text, t.variables, t.arrays, t.matrices, f);
  const TOutcome direct = Outcome([&] { return EvaluateFormulaText(text, t.variables, t.arrays, t.matrices); });
  if (!compiled) return false;
  const TOutcome run = Outcome([&] { return EvaluateFormula(f, t.variables, t.arrays, t.matrices); });
  // The two read the operands in different orders, so two faults may differ in kind.
  if ((direct.fault == nullptr) != (run.fault == nullptr)) Fail("one evaluator raised, the other did not", text);
  if (!direct.fault && !SameBits(direct.value, run.value)) Fail("the evaluators differ", text);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialized = (InitializeAnalytics(), true);
  (void)initialized;
  const fuzz::TFormulaTables t;
  const std::string text(reinterpret_cast<const char*>(data), size);

  TFormulaError code;
  std::string part;
  const bool faulty = FindFormulaError(text, t.variables, t.arrays, t.matrices, code, part);
  if (faulty != (code != feNone)) Fail("the checker's result and code disagree", text);
  if (faulty && FormulaErrorMessage(code, text, part).empty()) Fail("a fault without a message", text);
  std::string message;
  CheckDerivativeFunction(text, message);

  const bool compiled = CompareEvaluators(text, t);
  if (compiled && FormulaTooDeep(text)) Fail("compiled a text the checker calls too deep", text);
  if (FormulaTooDeep(text) && !faulty) Fail("the checker passes a text too deep for the compiler", text);

  std::string derivative;
  const bool derived = FormulaDerivative(text, "x", derivative);
  // (A text may hold a marker stem as a name, so a success may too.)
  if (!derived && !IsFailedDerivative(derivative)) Fail("a failed derivative without a marker", text);
  if (derived) CompareEvaluators(derivative, t);
  return 0;
}

/*
 * Writes formula texts from other formula texts and evaluates the finished ones. A surface's side
 * lines are cut out by text substitution, straight segments become linear interpolations, and two
 * lines are blended into one ruled surface. Tangents and normal come either from derivative texts,
 * which read the arrays "L" and "Lame" of the translator, or from differences of the point
 * formulas. Evaluation works through the translator's state, so "L" must hold the wanted point
 * before a set of formulas is calculated.
 */
#include "Geometry.SurfaceFormulas.h"

#include <algorithm>
#include <span>

#include "Analytics.Derivative.h"
#include "Analytics.Language.h"
#include "Analytics.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FloatFaults.h"
#include "Geometry.ParametricLibraries.h"
#include "IO.Untyped.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

std::string DuplicatedParameterMessage(const std::string& name) {
  return "Warning: parameter \"" + name + "\" is dublicated and has been merged.";
}

void GenerateLineFunctions(int lnum, const TStringVector& sfunctions, TStringVector& lfunctions) {
  lfunctions = {"", "", ""};
  if (lnum < 0 || lnum > 3) return;
  // The number texts follow the program's format settings, as every number written into a formula.
  const std::string zero = FloatToStr(0);
  const std::string one = FloatToStr(1);
  // Both tables are indexed by side: side 1 takes u[1] = "1" and v[1] = "l", so "L[1]*L[2]"
  // becomes "1*l". No replacement contains "L[2]", so the second pass cannot alter what the first
  // put in.
  const std::string u[4] = {"l", one, "l", zero};
  const std::string v[4] = {zero, "l", one, "l"};
  for (int k = 0; k < 3; ++k)
    lfunctions[k] = ReplaceAll(ReplaceAll(sfunctions[k], "L[1]", u[lnum]), "L[2]", v[lnum]);
}

void StraightLineEquations(int k, const TBaseSystem& sys, const TVector& begin, const TVector& end,
                           std::string& LCSType, TStringArray& pnames, TStringArray& pvalues,
                           TStringVector& lfunctions) {
  const TStringVector names = sys.VariableNames();
  const std::string suffix = std::to_string(k);
  const TStringVector b = VectorToStringVector(sys.GlobalToLocal(begin));
  const TStringVector e = VectorToStringVector(sys.GlobalToLocal(end));
  LCSType = sys.TypeName();
  pnames.clear();
  pvalues.clear();
  // The three begin parameters come before the three end ones; the formulas below rely on this
  // when they pair pnames[j] with pnames[j + 3].
  for (int j = 0; j < 3; ++j) {
    pnames.push_back(names[j] + suffix + "_1");
    pvalues.push_back(b[j]);
  }
  for (int j = 0; j < 3; ++j) {
    pnames.push_back(names[j] + suffix + "_2");
    pvalues.push_back(e[j]);
  }
  for (int j = 0; j < 3; ++j)
    lfunctions[j] = AddFormulas(MultiplyFormulas(pnames[j], SubtractFormulas("1", "l")),
                                MultiplyFormulas(pnames[j + 3], "l"));
}

void CombineLineEquations(const TStringArray& lnames1, const TStringArray& lvalues1,
                          const TStringArray& lnames2, const TStringArray& lvalues2,
                          const TStringVector& lfunctions1, const TStringVector& lfunctions2,
                          bool invertsecond, TStringArray& pnames, TStringArray& pvalues,
                          TStringVector& sfunctions, std::string& error) {
  error.clear();
  pnames = lnames1;
  pvalues = lvalues1;
  for (std::size_t i = 0; i < lnames2.size(); ++i) {
    if (std::find(pnames.begin(), pnames.end(), lnames2[i]) == pnames.end()) {
      pnames.push_back(lnames2[i]);
      // A name without a value gets an empty text, which keeps names and values at equal length.
      pvalues.push_back(i < lvalues2.size() ? lvalues2[i] : std::string());
    } else {
      error = JoinLines(error, DuplicatedParameterMessage(lnames2[i]));
    }
  }
  // The brackets keep the difference whole inside a product: "2*l" has to become 2*(1-L[1]), not
  // 2*1-L[1].
  const std::string a = invertsecond ? BracketFormula(SubtractFormulas("1", "L[1]")) : std::string("L[1]");
  const std::string w = SubtractFormulas("1", "L[2]");
  for (int j = 0; j < 3; ++j) {
    // A plain text replacement would also change the letter l inside longer names, such as a
    // parameter "alpha".
    const std::string lf1 = ReplaceFormulaName(lfunctions1[j], "l", "L[1]");
    const std::string lf2 = ReplaceFormulaName(lfunctions2[j], "l", a);
    sfunctions[j] = AddFormulas(MultiplyFormulas(lf1, w), MultiplyFormulas(lf2, "L[2]"));
  }
}

bool SurfaceAttributeFormulas(const TTranslator& translator, const TStringVector& functions,
                              TStringTenzor& tangents) {
  TStringTenzor jacobian;
  if (!translator.Derivative(functions, SurfaceParameterNames(), jacobian)) {
    tangents = jacobian;
    return false;
  }
  const TStringVector lame = LameComponentNames();
  TStringVector columns[3];
  // Entries j, 3 + j and 6 + j are the derivatives of the three components by parameter j. The
  // loop stops at 2 because the third parameter gives no tangent.
  for (int j = 0; j < 2; ++j)
    columns[j] = StringVectorComponentProduct({jacobian[j], jacobian[3 + j], jacobian[6 + j]}, lame);
  // The normal is formed from the physical tangents, after the Lame products.
  columns[2] = StringVectorProduct(columns[0], columns[1]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) tangents[3 * i + j] = columns[j][i];
  return true;
}

namespace {

// Each difference is stepped into the unit square: at a side the tangents come from the face's own
// points, never from places past it where its formulas may not hold.
TVector DifferenceTangent(TTranslator& translator, TFormulaVector& functions, TFloat u, TFloat v, bool alongU,
                          const TVector& lpoint, const TVector& H) {
  const TFloat along = alongU ? u : v;
  // At u = 1 the step is -1e-4 and the second point lies at 0.9999; dividing by the negative step
  // keeps the tangent's direction. The call leaves "L" at the moved point.
  const TFloat h = along + SurfaceDifferenceStep <= 1 ? SurfaceDifferenceStep : -SurfaceDifferenceStep;
  translator.SetArrayValues("L", 1, {alongU ? u + h : u, alongU ? v : v + h});
  const TVector q = translator.CalculateValue(functions);
  return VectorComponentProduct(ScaledVector(VectorDifference(q, lpoint), 1 / h), H);
}

// The analytical attributes where they are finite; false where they are not (a face written by its
// height has an infinite derivative at its poles, where its points are finite).
bool AnalyticalAttributes(TTranslator& translator, TFormulaTenzor& tangents, const TVector& H, TVector& ltangent1,
                          TVector& ltangent2, TVector& lnormal) {
  try {
    translator.SetArrayValues("Lame", 1, std::span<const TFloat>(H.data(), 3));
    const TTenzor t = translator.CalculateValue(tangents);
    ltangent1 = {t[0], t[3], t[6]};
    ltangent2 = {t[1], t[4], t[7]};
    lnormal = {t[2], t[5], t[8]};
    return AllFinite(t);
  } catch (const EMathError&) {
    // A math error counts as a value that is not finite; other exceptions pass on to the caller.
    return false;
  }
}

}  // namespace

void FormulaSurfaceLocalGeometry(TTranslator& translator, TFormulaVector& functions, TFormulaTenzor& tangents,
                                 bool analytical, const TBaseSystem& sys, bool inverted, TFloat u, TFloat v,
                                 bool normalization, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                                 TVector& lnormal) {
  translator.SetArrayValues("L", 1, {u, v});
  lpoint = translator.CalculateValue(functions);
  // The coefficients may vary from place to place, so the point has to be known first.
  const TVector H = sys.Lame(lpoint);
  if (!analytical || !AnalyticalAttributes(translator, tangents, H, ltangent1, ltangent2, lnormal)) {
    ltangent1 = DifferenceTangent(translator, functions, u, v, true, lpoint, H);
    ltangent2 = DifferenceTangent(translator, functions, u, v, false, lpoint, H);
    // The differences left "L" at a moved point; it is set back to (u, v) for whatever is
    // calculated next.
    translator.SetArrayValues("L", 1, {u, v});
    lnormal = VectorProduct(ltangent1, ltangent2);
  }
  if (normalization) {
    NormalizeVector(ltangent1);
    NormalizeVector(ltangent2);
    NormalizeVector(lnormal);
  }
  // Only the normal turns, so on an inverted surface it is opposite to the vector product of the
  // two tangents.
  if (inverted) lnormal = ScaledVector(lnormal, -1);
}

}  // namespace veltra

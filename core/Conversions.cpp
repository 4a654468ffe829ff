/*
 * Turns numbers, vectors, tensors, colours and arrays into text and reads most of them back, and
 * converts angles between degrees and radians. Finite floating-point values are split by
 * RoundedDigits into a digit string and a decimal exponent, which FloatToExponentText and
 * FloatToGeneralText lay out. The vector, tensor, matrix and array writers build on these two,
 * with brackets or blanks added around the parts. Reading runs the other way: ParseBracketedTriple
 * cuts a bracketed text into three parts and StrToFloat converts each. The format settings are
 * handed down through every layer of float text, so one decimal separator holds for a whole
 * composite text.
 */
#include "Conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "RunTimeErrors.h"
#include "VectorMath.h"

namespace veltra {

// Default arguments bind to this object by reference, so a changed separator takes effect with the
// next call that passes no settings of its own.
TFormatSettings FormatSettings;

namespace {

// Upper limit of the digits requested from std::to_chars. At 60 the longest scientific text of a
// double has 66 characters (first digit, point, 59 digits, e, sign, three exponent digits), which
// fits the 128 of RoundedDigits. That function does not look at the error code, so a higher limit
// must be checked against the buffer.
constexpr int MaxPrecision = 60;

// The special texts, or empty for a finite value.
std::string SpecialText(TFloat Value) {
  // The NaN test comes first and ignores the sign bit, so a NaN is never written with a minus.
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  return {};
}

// The significant digits of |Value| rounded to Precision digits, and the decimal exponent of the
// first one. Value is finite and not zero.
void RoundedDigits(TFloat Value, int Precision, std::string& Digits, int& Exponent) {
  // Rounding is left entirely to std::to_chars, so a carry already shows in the exponent: 9.99996
  // at Precision 5 comes out as 1.0000e+01, giving digits 10000 and exponent 1. Callers must
  // choose their notation from this exponent, not from one computed from the unrounded value.
  std::array<char, 128> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(Value),
                                    std::chars_format::scientific, Precision - 1);
  // std::to_chars writes no terminating null; result.ptr is the only mark of the end.
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = text.find('e');
  Digits.assign(1, text[0]);
  // At Precision 1 the text has no point (1e+03, e at index 1), and there is nothing to append.
  // Otherwise the fraction runs from index 2 up to the e.
  if (e > 2) Digits.append(text.substr(2, e - 2));
  std::size_t start = e + 1;
  const bool negative = text[start] == '-';
  // std::from_chars does not accept a plus sign, so the sign is stepped over here and applied
  // afterwards.
  if (text[start] == '-' || text[start] == '+') ++start;
  int magnitude = 0;
  std::from_chars(text.data() + start, text.data() + text.size(), magnitude);
  Exponent = negative ? -magnitude : magnitude;
}

// Digits is a minimum width, filled with zeros on the left and never cutting: exponent 3 gives
// E+003 at Digits 3 and E+3 at Digits 0, while exponent 120 gives E+120 at both.
std::string ExponentPart(int Exponent, int Digits) {
  std::string number = std::to_string(std::abs(Exponent));
  const std::size_t width = static_cast<std::size_t>(std::max(Digits, 1));
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return std::string("E") + (Exponent < 0 ? '-' : '+') + number;
}

// A precision of zero or less counts as 1, so the Precision - 1 passed to std::to_chars is never
// negative.
int ClampPrecision(int Precision) { return std::clamp(Precision, 1, MaxPrecision); }

// The blank stands where a negative number has its minus, so both kinds line up. Negative zero
// passes the >= test and gets the blank too, matching its text without a sign; positive infinity
// also gets it, NaN does not.
std::string SignBlankFor(TFloat Value, bool SignBlank) {
  return SignBlank && !std::isnan(Value) && Value >= 0 ? " " : "";
}

}  // namespace

// --- number formats

std::string FloatToExponentText(TFloat Value, int Precision, int Digits,
                                const TFormatSettings& Settings) {
  std::string special = SpecialText(Value);
  if (!special.empty()) return special;
  // The clamp comes before RoundedDigits, which relies on a precision within 1 to MaxPrecision.
  Precision = ClampPrecision(Precision);
  if (Value == 0) Value = 0;  // no sign for negative zero
  std::string digits;
  int exponent = 0;
  RoundedDigits(Value, Precision, digits, exponent);
  std::string text = Value < 0 ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) {
    text += Settings.DecimalSeparator;
    text.append(digits, 1);
  }
  return text + ExponentPart(exponent, Digits);
}

// Gives the shorter, readable form: rounds first, drops trailing zeros, then picks fixed or
// exponent notation by the rounded exponent. Digits matters only in exponent notation.
std::string FloatToGeneralText(TFloat Value, int Precision, int Digits,
                               const TFormatSettings& Settings) {
  std::string special = SpecialText(Value);
  if (!special.empty()) return special;
  // Holds for negative zero as well, and keeps zero away from RoundedDigits.
  if (Value == 0) return "0";
  Precision = ClampPrecision(Precision);
  std::string digits;
  int exponent = 0;
  RoundedDigits(Value, Precision, digits, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = Value < 0 ? "-" : "";
  // The exponent is the one after rounding: 99999.7 at Precision 5 rounds to 1.0000e+05, and since
  // 5 >= 5 it is written in exponent notation, as 1E+5 with Digits 0. At the low end 0.00001 has
  // exponent -5 and stays fixed.
  if (exponent < -5 || exponent >= Precision) {
    text += digits[0];
    if (digits.size() > 1) {
      text += Settings.DecimalSeparator;
      text.append(digits, 1);
    }
    return text + ExponentPart(exponent, Digits);
  }
  if (exponent >= 0) {
    // An exponent of n means n + 1 digits before the separator. 1200 has digits 12 and exponent 3,
    // so two of the dropped zeros are put back; 12.5 has digits 125 and exponent 1, so the
    // separator goes after the second digit.
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      text += digits;
      text.append(integerDigits - digits.size(), '0');
    } else {
      text.append(digits, 0, integerDigits);
      text += Settings.DecimalSeparator;
      text.append(digits, integerDigits);
    }
    return text;
  }
  text += '0';
  text += Settings.DecimalSeparator;
  // Zeros between the separator and the first significant digit: 0.00012 has exponent -4 and needs
  // three.
  text.append(static_cast<std::size_t>(-exponent - 1), '0');
  return text + digits;
}

// Fifteen digits hide binary noise, so 0.1 + 0.2 gives 0.3. The price is that reading the text
// back need not restore the exact same double.
std::string FloatToStr(TFloat Value, const TFormatSettings& Settings) {
  return FloatToGeneralText(Value, 15, 0, Settings);
}

bool TryStrToFloat(std::string_view Text, TFloat& Value, const TFormatSettings& Settings) {
  if (Settings.DecimalSeparator == '.') return TryStrToFloat(Text, Value);
  // This test must precede the replacement below; after it, a point in the input could no longer
  // be told from a converted separator, and 1.5 would be read under a comma setting.
  if (Text.find('.') != std::string_view::npos) return false;
  std::string text(Text);
  std::replace(text.begin(), text.end(), Settings.DecimalSeparator, '.');
  return TryStrToFloat(std::string_view(text), Value);
}

// The throwing form of TryStrToFloat; the message quotes the text as it was passed, before any
// separator is replaced.
TFloat StrToFloat(std::string_view Text, const TFormatSettings& Settings) {
  TFloat value = 0;
  if (!TryStrToFloat(Text, value, Settings))
    throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
  return value;
}

// --- angle units

TFloat DegToRad(TFloat X) { return X / 180 * Pi; }
TFloat RadToDeg(TFloat X) {
  // An angle near the largest double in degrees is stored in radians: its way back must not pass
  // through a product beyond the largest double.
  const TFloat scaled = X * 180;
  // The product comes first in the normal case. For 3e306 it overflows, so the division is done
  // first and gives about 1.72e308. An infinite or NaN X takes the first branch and passes through
  // as it is.
  return std::isfinite(scaled) || !std::isfinite(X) ? scaled / Pi : X / Pi * 180;
}

TVector DegToRadVector(const TVector& V) {
  return {DegToRad(V[0]), DegToRad(V[1]), DegToRad(V[2])};
}
TVector RadToDegVector(const TVector& V) {
  return {RadToDeg(V[0]), RadToDeg(V[1]), RadToDeg(V[2])};
}

// Any unit other than auDegree is taken as radians and left unchanged, here and in the three
// functions that follow.
TFloat AngleToRadians(TFloat X, TAngleUnit Unit) { return Unit == auDegree ? DegToRad(X) : X; }
TFloat RadiansToAngle(TFloat X, TAngleUnit Unit) { return Unit == auDegree ? RadToDeg(X) : X; }

TVector VectorAngleToRadians(const TVector& V, TAngleUnit Unit) {
  return Unit == auDegree ? DegToRadVector(V) : V;
}

TVector VectorRadiansToAngle(const TVector& V, TAngleUnit Unit) {
  return Unit == auDegree ? RadToDegVector(V) : V;
}

// --- separators and joins

std::string GetTextSeparator(bool LineBreak) { return LineBreak ? "\r" : DefaultSeparator; }

// The separator follows every text, the last one included: a and b without line breaks give "a b "
// with a blank at the end. An empty array gives an empty text.
std::string StringArrayToText(const TStringArray& Texts, bool LineBreak) {
  const std::string separator = GetTextSeparator(LineBreak);
  std::string text;
  for (const std::string& t : Texts) text += t + separator;
  return text;
}

// The loop runs over Names and indexes Values without a check; surplus values are ignored.
std::string NamesValuesToText(const TStringArray& Names, const TStringArray& Values,
                              bool LineBreak) {
  const std::string separator = GetTextSeparator(LineBreak);
  std::string text;
  for (std::size_t i = 0; i < Names.size(); ++i) text += Names[i] + "=" + Values[i] + separator;
  return text;
}

// Unlike NamesValuesToText, this puts blanks around the equals sign and always ends each of the
// three entries with a carriage return.
std::string VectorNamesValuesToText(const TStringVector& Names, const TStringVector& Values) {
  std::string text;
  for (int k = 0; k < 3; ++k) text += Names[k] + " = " + Values[k] + "\r";
  return text;
}

// --- floats

std::string FloatToExpStrEx(TFloat Value, int Precision, bool SignBlank,
                            const TFormatSettings& Settings) {
  // With SignBlank, 1234.5 at Precision 5 gives " 1.2345E+003".
  return SignBlankFor(Value, SignBlank) + FloatToExponentText(Value, Precision, 3, Settings);
}

std::string FloatToExpStr(TFloat Value, bool SignBlank, const TFormatSettings& Settings) {
  return FloatToExpStrEx(Value, DefaultPrecision, SignBlank, Settings);
}

std::string SingleToStr(float X, const TFormatSettings& Settings) {
  const TFloat x = X;
  const TFloat hundred = x * 100;
  // A value with at most two decimals that a float holds exactly, such as 0.25, is written in
  // full. Others get five digits, because widening to TFloat exposes the float's error: 0.1f would
  // read 0.100000001490116 at fifteen digits but gives 0.1 at five.
  if (std::isfinite(hundred) && hundred == std::trunc(hundred)) return FloatToStr(x, Settings);
  return FloatToGeneralText(x, 5, 1, Settings);
}

TStringVector VectorToStringVectorPlain(const TVector& V, const TFormatSettings& Settings) {
  return {FloatToStr(V[0], Settings), FloatToStr(V[1], Settings), FloatToStr(V[2], Settings)};
}

// --- vectors, tensors, colours

std::string VectorToStrEx(bool SignBlank, int Precision, const TVector& V,
                          const TFormatSettings& Settings) {
  std::string text(1, OpeningBracket);
  for (int k = 0; k < 3; ++k) {
    text += FloatToExpStrEx(V[k], Precision, SignBlank, Settings);
    text += k < 2 ? ComponentSeparator : ClosingBracket;
  }
  return text;
}

std::string VectorToStrPrec(int Precision, const TVector& V, const TFormatSettings& Settings) {
  return VectorToStrEx(true, Precision, V, Settings);
}

std::string VectorToStr(const TVector& V, const TFormatSettings& Settings) {
  return VectorToStrPrec(DefaultPrecision, V, Settings);
}

std::string TenzorToStrEx(bool SignBlank, int Precision, const TTenzor& T,
                          const TFormatSettings& Settings) {
  std::string text(1, OpeningBracket);
  // GetTenzorColumn counts columns from 1, hence the loop bounds, unlike the zero-based components
  // in VectorToStrEx.
  for (int k = 1; k <= 3; ++k) {
    text += VectorToStrEx(SignBlank, Precision, GetTenzorColumn(k, T), Settings);
    text += k < 3 ? ComponentSeparator : ClosingBracket;
  }
  return text;
}

std::string TenzorToStrPrec(int Precision, const TTenzor& T, const TFormatSettings& Settings) {
  return TenzorToStrEx(true, Precision, T, Settings);
}

std::string TenzorToStr(const TTenzor& T, const TFormatSettings& Settings) {
  return TenzorToStrPrec(DefaultPrecision, T, Settings);
}

std::string StringVectorToStr(const TStringVector& SV) {
  // The leading char is joined to a std::string, so each + in the chain is string concatenation.
  // Two chars side by side at the start would be added as integers instead.
  return OpeningBracket + SV[0] + ComponentSeparator + SV[1] + ComponentSeparator + SV[2] +
         ClosingBracket;
}

std::string StringTenzorToStr(const TStringTenzor& ST) {
  return OpeningBracket + StringVectorToStr(GetStringTenzorColumn(1, ST)) + ComponentSeparator +
         StringVectorToStr(GetStringTenzorColumn(2, ST)) + ComponentSeparator +
         StringVectorToStr(GetStringTenzorColumn(3, ST)) + ClosingBracket;
}

std::string RGBToStr(const TRGB& C, const TFormatSettings& Settings) {
  return OpeningBracket + SingleToStr(C[0], Settings) + ComponentSeparator +
         SingleToStr(C[1], Settings) + ComponentSeparator + SingleToStr(C[2], Settings) +
         ClosingBracket;
}

namespace {

// Splits a bracketed three-part text and stores each part through store(k, number) right after
// its own conversion.
template <class Store>
bool ParseBracketedTriple(std::string_view Text, const TFormatSettings& Settings, Store store) {
  // Only the first of each bracket and the first two separators count, so text before the opening
  // bracket or after the closing one is ignored. All marks are looked up before the first store,
  // which keeps the target untouched when the result is False.
  const std::size_t p = Text.find(OpeningBracket);
  const std::size_t q = Text.find(ClosingBracket);
  const std::size_t c1 = Text.find(ComponentSeparator);
  if (p == std::string_view::npos || q == std::string_view::npos || c1 == std::string_view::npos)
    return false;
  const std::size_t c2 = Text.find(ComponentSeparator, c1 + 1);
  if (c2 == std::string_view::npos) return false;
  // The positions are not compared: a part between misplaced marks is empty and fails to convert.
  auto between = [Text](std::size_t from, std::size_t to) {
    // The comparison also protects the unsigned subtraction: with from 4 and to 2 the length would
    // wrap round to a huge number.
    return to > from + 1 ? Text.substr(from + 1, to - from - 1) : std::string_view();
  };
  store(0, StrToFloat(between(p, c1), Settings));
  store(1, StrToFloat(between(c1, c2), Settings));
  store(2, StrToFloat(between(c2, q), Settings));
  return true;
}

}  // namespace

bool StrToVector(std::string_view Text, TVector& V, const TFormatSettings& Settings) {
  return ParseBracketedTriple(Text, Settings, [&V](int k, TFloat x) { V[k] = x; });
}

// Components are parsed as TFloat and then narrowed to float, without a check against any colour
// range.
bool StrToRGB(std::string_view Text, TRGB& C, const TFormatSettings& Settings) {
  return ParseBracketedTriple(Text, Settings,
                              [&C](int k, TFloat x) { C[k] = static_cast<float>(x); });
}

bool StringVectorsEqual(const TStringVector& A, const TStringVector& B) {
  return A[0] == B[0] && A[1] == B[1] && A[2] == B[2];
}

TStringVector MakeStringVector(const std::string& a, const std::string& b, const std::string& c) {
  return {a, b, c};
}

// --- arrays

void ArrayToStringArrayEx(bool SignBlank, int Precision, const TArray& Values, TStringArray& Texts,
                          const TFormatSettings& Settings) {
  // Existing contents of Texts are overwritten element by element. Only a Precision of exactly 0
  // selects the general format; a negative one goes to the exponent format and is clamped to 1
  // digit there.
  Texts.resize(Values.size());
  for (std::size_t i = 0; i < Values.size(); ++i)
    Texts[i] = SignBlankFor(Values[i], SignBlank) +
               (Precision == 0 ? FloatToGeneralText(Values[i], 18, 3, Settings)
                               : FloatToExponentText(Values[i], Precision, 3, Settings));
}

void ArrayToStringArrayPrec(int Precision, const TArray& Values, TStringArray& Texts,
                            const TFormatSettings& Settings) {
  ArrayToStringArrayEx(true, Precision, Values, Texts, Settings);
}

void ArrayToStringArray(const TArray& Values, TStringArray& Texts,
                        const TFormatSettings& Settings) {
  ArrayToStringArrayEx(true, DefaultPrecision, Values, Texts, Settings);
}

void IntArrayToStringArray(bool SignBlank, const TIntArray& Values, TStringArray& Texts) {
  Texts.resize(Values.size());
  for (std::size_t i = 0; i < Values.size(); ++i) {
    std::string text = std::to_string(Values[i]);
    // Zero gets the blank too, the same rule as SignBlankFor.
    if (SignBlank && Values[i] >= 0) text.insert(text.begin(), ' ');
    Texts[i] = std::move(text);
  }
}

void VectorArrayToStringArrayPrec(int Precision, const TVectorArray& Vectors, TStringArray& Texts,
                                  const TFormatSettings& Settings) {
  Texts.resize(Vectors.size());
  for (std::size_t i = 0; i < Vectors.size(); ++i)
    Texts[i] = VectorToStrPrec(Precision, Vectors[i], Settings);
}

void VectorArrayToStringArray(const TVectorArray& Vectors, TStringArray& Texts,
                              const TFormatSettings& Settings) {
  VectorArrayToStringArrayPrec(DefaultPrecision, Vectors, Texts, Settings);
}

void TenzorArrayToStringArrayPrec(int Precision, const TTenzorArray& Tensors, TStringArray& Texts,
                                  const TFormatSettings& Settings) {
  Texts.resize(Tensors.size());
  for (std::size_t i = 0; i < Tensors.size(); ++i)
    Texts[i] = TenzorToStrPrec(Precision, Tensors[i], Settings);
}

void TenzorArrayToStringArray(const TTenzorArray& Tensors, TStringArray& Texts,
                              const TFormatSettings& Settings) {
  TenzorArrayToStringArrayPrec(DefaultPrecision, Tensors, Texts, Settings);
}

void MatrixToStringMatrixPrec(int Precision, const TMatrix& M, TStringMatrix& Texts,
                              const TFormatSettings& Settings) {
  // Built aside and moved in at the end, so Texts keeps its old contents if an allocation fails
  // midway, and an empty M leaves it empty.
  TStringMatrix result;
  if (!M.empty()) {
    // The first row sets the width for all rows: further elements of a longer row are left out,
    // and a shorter row would be read past its end.
    const std::size_t columns = M[0].size();
    result.assign(M.size(), TStringArray(columns));
    for (std::size_t i = 0; i < M.size(); ++i)
      for (std::size_t j = 0; j < columns; ++j)
        result[i][j] = FloatToExponentText(M[i][j], Precision, 0, Settings);
  }
  Texts = std::move(result);
}

void MatrixToStringMatrix(const TMatrix& M, TStringMatrix& Texts, const TFormatSettings& Settings) {
  MatrixToStringMatrixPrec(DefaultPrecision, M, Texts, Settings);
}

void IntMatrixToStringArray(const TIntMatrix& M, TStringArray& Texts) {
  Texts.resize(M.size());
  for (std::size_t i = 0; i < M.size(); ++i) {
    std::string text;
    // Each number is followed by a comma and a blank, the last one too: 1 and 2 give "1, 2, ". An
    // empty row gives an empty text.
    for (std::int32_t x : M[i]) text += std::to_string(x) + ", ";
    Texts[i] = std::move(text);
  }
}

void StringArrayToArray(const TStringArray& Texts, TArray& Values,
                        const TFormatSettings& Settings) {
  // The resize comes before the conversions, so when a text fails and StrToFloat throws, Values
  // already has its new length and the elements before the failing one hold their new numbers.
  Values.resize(Texts.size());
  for (std::size_t i = 0; i < Texts.size(); ++i) Values[i] = StrToFloat(Texts[i], Settings);
}

void StringArrayToIntArray(const TStringArray& Texts, TIntArray& Values) {
  Values.resize(Texts.size());
  for (std::size_t i = 0; i < Texts.size(); ++i) Values[i] = StrToInt(Texts[i]);
}

}  // namespace veltra

#pragma once
// Angle units and the text of numbers, vectors, tensors, colours and arrays, and back.
//
// Every number text goes through the program's own format settings (FormatSettings, decimal
// separator '.' unless changed), never the C locale: Qt sets LC_NUMERIC from the user's locale,
// and printf/strtod would follow it. Formatting uses std::to_chars, parsing std::from_chars.
//
// Number formats:
//  - exponent(P, D): one digit, the separator, P - 1 digits, "E", the exponent's sign and at
//    least D (and at least one) exponent digits: 1.2345E+003.
//  - general(P, D): rounded to P significant digits; fixed notation without trailing zeros when
//    the magnitude is at least 0.00001 and the integer part has at most P digits, else exponent
//    notation with the mantissa's trailing zeros dropped and a signed exponent of at least D
//    digits (1E+020, never 1E020).
//  - plain: general(15, 0).
// Rounding to P digits rounds the exact binary value to nearest, a tie to the even digit
// (12344.5 at P = 5 gives 12344). NaN is "NAN", infinities "INF" and "-INF". Negative zero is
// written as zero.

#include <string>
#include <string_view>

#include "BaseTypes.h"
#include "NumberParsing.h"

namespace veltra {

struct TFormatSettings {
  char DecimalSeparator = '.';
};

// The program-wide settings; change them only while no other thread formats or parses.
extern TFormatSettings FormatSettings;

inline constexpr char OpeningBracket = '[';
inline constexpr char ComponentSeparator = ':';
inline constexpr char ClosingBracket = ']';
inline constexpr int DefaultPrecision = 5;
inline constexpr const char* DefaultSeparator = " ";
inline constexpr TFloat Pi = 3.141592653589793;
inline constexpr TFloat HalfPi = Pi / 2;

// --- number formats
std::string FloatToExponentText(TFloat Value, int Precision, int Digits,
                                const TFormatSettings& Settings = FormatSettings);
std::string FloatToGeneralText(TFloat Value, int Precision, int Digits,
                               const TFormatSettings& Settings = FormatSettings);
// The plain text of a number: general with 15 significant digits.
std::string FloatToStr(TFloat Value, const TFormatSettings& Settings = FormatSettings);
// Reading with explicit settings; the forms without settings (NumberParsing.h) read the point.
// A text that uses another decimal mark than the settings' is not a number.
TFloat StrToFloat(std::string_view Text, const TFormatSettings& Settings);
bool TryStrToFloat(std::string_view Text, TFloat& Value, const TFormatSettings& Settings);

// --- angle units
TFloat DegToRad(TFloat X);
TFloat RadToDeg(TFloat X);
TVector DegToRadVector(const TVector& V);
TVector RadToDegVector(const TVector& V);
TFloat AngleToRadians(TFloat X, TAngleUnit Unit);
TFloat RadiansToAngle(TFloat X, TAngleUnit Unit);
TVector VectorAngleToRadians(const TVector& V, TAngleUnit Unit);
TVector VectorRadiansToAngle(const TVector& V, TAngleUnit Unit);

// --- separators and joins
std::string GetTextSeparator(bool LineBreak);
std::string StringArrayToText(const TStringArray& Texts, bool LineBreak);
// Values holds at least as many texts as Names.
std::string NamesValuesToText(const TStringArray& Names, const TStringArray& Values,
                              bool LineBreak);
std::string VectorNamesValuesToText(const TStringVector& Names, const TStringVector& Values);

// --- floats
std::string FloatToExpStrEx(TFloat Value, int Precision, bool SignBlank,
                            const TFormatSettings& Settings = FormatSettings);
std::string FloatToExpStr(TFloat Value, bool SignBlank,
                          const TFormatSettings& Settings = FormatSettings);
std::string SingleToStr(float X, const TFormatSettings& Settings = FormatSettings);
TStringVector VectorToStringVectorPlain(const TVector& V,
                                        const TFormatSettings& Settings = FormatSettings);

// --- vectors, tensors, colours
std::string VectorToStrEx(bool SignBlank, int Precision, const TVector& V,
                          const TFormatSettings& Settings = FormatSettings);
std::string VectorToStrPrec(int Precision, const TVector& V,
                            const TFormatSettings& Settings = FormatSettings);
std::string VectorToStr(const TVector& V, const TFormatSettings& Settings = FormatSettings);
// Column by column: the first inner bracket is column 1.
std::string TenzorToStrEx(bool SignBlank, int Precision, const TTenzor& T,
                          const TFormatSettings& Settings = FormatSettings);
std::string TenzorToStrPrec(int Precision, const TTenzor& T,
                            const TFormatSettings& Settings = FormatSettings);
std::string TenzorToStr(const TTenzor& T, const TFormatSettings& Settings = FormatSettings);
std::string StringVectorToStr(const TStringVector& SV);
std::string StringTenzorToStr(const TStringTenzor& ST);
std::string RGBToStr(const TRGB& C, const TFormatSettings& Settings = FormatSettings);
// False (V untouched) when a bracket or one of the two separators is missing. A part that is not a
// number throws EConvertError; the components converted before it stay stored.
bool StrToVector(std::string_view Text, TVector& V,
                 const TFormatSettings& Settings = FormatSettings);
bool StrToRGB(std::string_view Text, TRGB& C, const TFormatSettings& Settings = FormatSettings);
bool StringVectorsEqual(const TStringVector& A, const TStringVector& B);
TStringVector MakeStringVector(const std::string& a, const std::string& b, const std::string& c);

// --- arrays (outputs take the input length first)
// Precision 0 means general(18, 3).
void ArrayToStringArrayEx(bool SignBlank, int Precision, const TArray& Values, TStringArray& Texts,
                          const TFormatSettings& Settings = FormatSettings);
void ArrayToStringArrayPrec(int Precision, const TArray& Values, TStringArray& Texts,
                            const TFormatSettings& Settings = FormatSettings);
void ArrayToStringArray(const TArray& Values, TStringArray& Texts,
                        const TFormatSettings& Settings = FormatSettings);
void IntArrayToStringArray(bool SignBlank, const TIntArray& Values, TStringArray& Texts);
void VectorArrayToStringArrayPrec(int Precision, const TVectorArray& Vectors, TStringArray& Texts,
                                  const TFormatSettings& Settings = FormatSettings);
void VectorArrayToStringArray(const TVectorArray& Vectors, TStringArray& Texts,
                              const TFormatSettings& Settings = FormatSettings);
void TenzorArrayToStringArrayPrec(int Precision, const TTenzorArray& Tensors, TStringArray& Texts,
                                  const TFormatSettings& Settings = FormatSettings);
void TenzorArrayToStringArray(const TTenzorArray& Tensors, TStringArray& Texts,
                              const TFormatSettings& Settings = FormatSettings);
// Length(M) rows of Length(M[0]) texts in exponent(Precision, 0); every row of M is at least as
// long as the first.
void MatrixToStringMatrixPrec(int Precision, const TMatrix& M, TStringMatrix& Texts,
                              const TFormatSettings& Settings = FormatSettings);
void MatrixToStringMatrix(const TMatrix& M, TStringMatrix& Texts,
                          const TFormatSettings& Settings = FormatSettings);
void IntMatrixToStringArray(const TIntMatrix& M, TStringArray& Texts);
void StringArrayToArray(const TStringArray& Texts, TArray& Values,
                        const TFormatSettings& Settings = FormatSettings);
void StringArrayToIntArray(const TStringArray& Texts, TIntArray& Values);

}  // namespace veltra

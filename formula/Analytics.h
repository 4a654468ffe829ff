#pragma once
// The formula translator: four named tables (variables, arrays, matrices, strings) against which
// every formula of the system is checked, compiled, evaluated and differentiated, the assignment
// statements that fill them, and the parameter texts (name=value; ...) that wrappers and dialogs
// show and read.
//
// A translator belongs to one object and one thread. Failures are reported by Boolean results and
// the text in LastError; only arithmetic faults of an evaluation (FloatFaults.h), a conversion
// error of a string-function argument (EConvertError) and a negative length for a new array or
// matrix (ERangeError) raise.
//
// Owners that read a translator back from a data file free their old translator first and pass
// FindTranslatorClass to the store's TryReadObjectByClass, so that only a translator can be made
// in that place.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "Analytics.Compiler.h"
#include "Analytics.Derivative.h"
#include "Analytics.Errors.h"
#include "Analytics.Evaluation.h"
#include "Analytics.Language.h"
#include "Reflection.h"

namespace veltra {

class TUntypedDataIO;

enum TTranslatorParameterType { tptUnknown, tptVariable, tptArray, tptMatrix, tptString };
enum TAssignMode {
  amNone, amName, amFormula, amVariable, amAssignArray, amArray, amArrayItem, amAssignMatrix, amMatrix,
  amMatrixItem, amMatrixRow, amMatrixColumn, amAssignString, amString, amStringFunction
};

class TTranslator : public TObject {
  VELTRA_CLASS(TTranslator, TObject)

 public:
  TTranslator() = default;
  ~TTranslator() override;
  void Create() override;

  virtual void SetLastError(const std::string& text);
  virtual bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped);

  const std::string& LastError() const { return fLastError; }
  int VariablesNumber() const { return GetVariablesNumber(); }
  int GetVariablesNumber() const { return static_cast<int>(fVariables.size()); }

  // The tables and count fields, read-only.
  const TVariables& Variables() const { return fVariables; }
  const TNamedArrays& Arrays() const { return fArrays; }
  const TNamedMatrices& Matrices() const { return fMatrices; }
  const TStrVariables& Strings() const { return fStrings; }
  std::int32_t MaxVar() const { return fMaxVar; }
  std::int32_t MaxArr() const { return fMaxArr; }
  std::int32_t MaxMatr() const { return fMaxMatr; }
  std::int32_t MaxStr() const { return fMaxStr; }

  // ---- Look-ups: name is trimmed of blanks (character 32) and written back; num set when found.
  bool VariableExists(std::string& name, int& num) const;
  bool ArrayExists(std::string& name, int& num) const;
  bool MatrixExists(std::string& name, int& num) const;
  bool StringExists(std::string& name, int& num) const;
  bool SomethingExists(std::string& name, TTranslatorParameterType& typ, int& num) const;
  bool SomethingExists(std::string& name, TTranslatorParameterType& typ) const;

  // ---- Property accessors
  std::string GetVariableNames(int index) const;
  // The quiet NaN with the sign bit set when there is no such variable.
  TFloat GetVariableValues(const std::string& name) const;
  void SetVariableValues(const std::string& name, TFloat value);
  std::string GetVariableStringValues(const std::string& name) const;
  void SetVariableStringValues(const std::string& name, const std::string& formula);

  // ---- Adding
  bool AddVariable(std::string name, const std::string& val);
  bool AddVariables(const TStringArray& names, const TStringArray& vals);
  bool AddArray(std::string name, const std::string& len);
  bool AddMatrix(std::string name, const std::string& len1, const std::string& len2);
  bool AddString(std::string name, const std::string& val);
  void CopyVariablesFrom(const TTranslator& source, bool deleteold);

  // ---- Deleting
  bool DeleteVariable(int num);
  bool DeleteArray(int num);
  bool DeleteMatrix(int num);
  bool DeleteString(int num);
  bool DeleteVariable(const std::string& name);
  bool DeleteArray(const std::string& name);
  bool DeleteMatrix(const std::string& name);
  bool DeleteString(const std::string& name);
  bool DeleteAnything(const std::string& name);
  void DeleteAllVariables();
  void DeleteAllArrays();
  void DeleteAllMatrices();
  void DeleteAllStrings();
  void DeleteEverything();

  // ---- Setting values
  bool SetVariableValue(int num, TFloat value);
  bool SetVariableValue(const std::string& name, TFloat value);
  // Copies values into A[beginindex], A[beginindex + 1], ... up to the array's end.
  bool SetArrayValues(int num, int beginindex, std::span<const TFloat> values);
  bool SetArrayValues(const std::string& name, int beginindex, std::span<const TFloat> values);
  bool SetArrayValues(int num, int beginindex, std::initializer_list<TFloat> values) {
    return SetArrayValues(num, beginindex, std::span<const TFloat>(values.begin(), values.size()));
  }
  bool SetArrayValues(const std::string& name, int beginindex, std::initializer_list<TFloat> values) {
    return SetArrayValues(name, beginindex, std::span<const TFloat>(values.begin(), values.size()));
  }
  static void GetNullValues(int len, TStringArray& values);

  // ---- Table routines
  static void SetArrayLength(int len, TNamedArray& z);
  static void SetMatrixSizes(int len1, int len2, TNamedMatrix& z);
  // True when the index is OUT of range.
  static bool CheckArrayIndex(const TNamedArray& a, std::int64_t index);
  static bool CheckMatrixIndexes(const TNamedMatrix& m, std::int64_t index1, std::int64_t index2);
  static void AssignArray(const TNamedArray& source, bool setlen, TNamedArray& res);
  static void AssignMatrix(const TNamedMatrix& source, bool setlen, TNamedMatrix& res);
  static void AssignArrayWithMatrixRow(const TNamedMatrix& source, int num, bool setlen, TNamedArray& res);
  static void AssignArrayWithMatrixColumn(const TNamedMatrix& source, int num, bool setlen, TNamedArray& res);
  static void AssignMatrixRowWithArray(const TNamedArray& source, int num, bool setlen, TNamedMatrix& res);
  static void AssignMatrixColumnWithArray(const TNamedArray& source, int num, bool setlen, TNamedMatrix& res);
  static void AssignMatrixRowWithMatrixRow(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                           TNamedMatrix& res);
  static void AssignMatrixColWithMatrixCol(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                           TNamedMatrix& res);
  static void AssignMatrixRowWithMatrixCol(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                           TNamedMatrix& res);
  static void AssignMatrixColWithMatrixRow(const TNamedMatrix& source, int nums, int numr, bool setlen,
                                           TNamedMatrix& res);

  // ---- Assignment statements
  bool Assign(const std::string& assstr);
  bool Assign(const std::string& left, const std::string& right);
  bool Assign(const std::string& left, const std::string& right, TAssignMode lm, TAssignMode rm,
              const std::string& ln, const std::string& lp1, const std::string& lp2, const std::string& rn,
              const std::string& rp1, const std::string& rp2, int lnum, int rnum);
  // The side classification of Assign: mode, name, parameters and entry number (-1 when none).
  TAssignMode ClassifyAssignSide(const std::string& side, std::string& name, std::string& p1, std::string& p2,
                                 int& num) const;

  // ---- Evaluation
  TFloat CalculateValue(const std::string& formula) const;
  TVector CalculateValue(const TStringVector& formula) const;
  TArray CalculateValue(const TStringArray& formula) const;
  TVectorArray CalculateValue(const TStringVectorArray& formula) const;
  TMatrix CalculateValue(const TStringMatrix& formula) const;
  TFloat CalculateValue(TFormula& formula) const;
  TVector CalculateValue(TFormulaVector& formula) const;
  TTenzor CalculateValue(TFormulaTenzor& formula) const;
  TArray CalculateValue(TFormulaArray& formula) const;
  TMatrix CalculateValue(TFormulaMatrix& formula) const;
  bool CalculateBoolean(const std::string& formula) const;

  // ---- Checking (true means an error was found)
  bool ControlFormulaError(const std::string& formula);
  bool ControlFormulaError(const TStringVector& formula);
  bool ControlFormulaError(const TStringArray& formula);
  bool ControlFormulaError(const TStringMatrix& formula);
  bool FindError(const std::string& formula, std::string& description) const;
  bool FindError(const TStringVector& formula, std::string& description) const;
  bool FindError(const TStringArray& formula, std::string& description) const;
  bool FindError(const TStringVectorArray& formula, std::string& description) const;
  bool FindErrorInDerivativeFunction(const std::string& func, std::string& description) const;
  bool ControlDerivativeFunction(const std::string& func);

  // ---- Compiling (true means success); a failed compilation leaves the formula empty
  bool MakeTheFormula(const std::string& s, TFormula& formula) const;
  bool MakeTheFormula(const TStringVector& s, TFormulaVector& formula) const;
  bool MakeTheFormula(const TStringTenzor& s, TFormulaTenzor& formula) const;
  bool MakeTheFormula(const TStringArray& s, TFormulaArray& formula) const;
  bool MakeTheFormula(const TStringMatrix& s, TFormulaMatrix& formula) const;

  // ---- Derivatives
  bool Derivative(const std::string& formula, const std::string& variable, std::string& resformula) const;
  bool Derivative(const TStringArray& funcs, const std::string& variable, TStringArray& resfuncs) const;
  bool Derivative(const TStringVector& func, const std::string& variable, TStringVector& resfunc) const;
  bool Derivative(const TStringVector& func, const TStringVector& variable, TStringTenzor& resfunc) const;

  // ---- Table texts
  void VariablesInfo(TStringArray& vi) const;
  void StringsInfo(TStringArray& si) const;
  void ArraysInfo(TStringArray& ai) const;
  void MatricesInfo(TStringArray& mi) const;
  bool ArrayInfo(int num, std::string& name, int& len, TStringArray& a);
  bool MatrixInfo(int num, std::string& name, int& len1, int& len2, TStringMatrix& m);

  // ---- Parameter texts
  static std::string TransformVariablesToStr(int index1, int index2, const TVariables& variables);
  static std::string TransformVariablesToStr(const TVariables& variables);
  std::string VariablesToStr(int index1, int index2) const;
  std::string VariablesToStr() const;
  static std::string TransformVectorFunctionsToStr(const TStringVector& names, const TStringVector& functions);
  static std::string TransformVectorFunctionsToStr(const TStringVector& names, const TStringVectorArray& functions,
                                                   bool wrap);
  static bool ParseMultiparametersString(const std::string& s, TStringArray& parameters);
  static bool ParseMultiparametersString(const std::string& s, TStringArray& names, TStringArray& values);
  bool StrToSVector(const std::string& s, const TStringVector& vnames, const TStringVector& initvec,
                    TStringVector& vector, std::string& error, TStringArray& values) const;
  bool StrToSVector(const std::string& s, const TStringVector& vnames, const TStringVector& initvec,
                    TStringVector& vector, std::string& error) const;
  bool StrToVariables(const std::string& s, std::string& error);

  // ---- Persistence in the typed data store
  bool LoadByNames(TUntypedDataIO& untyped);
  bool ReadByNames(TUntypedDataIO& untyped);
  bool LoadVariables(TUntypedDataIO& untyped);
  bool LoadArrays(TUntypedDataIO& untyped);
  bool LoadMatrices(TUntypedDataIO& untyped);
  bool LoadStrings(TUntypedDataIO& untyped);
  static bool LoadVariablesToUntyped(TUntypedDataIO& untyped, const TVariables& vars);
  static bool LoadArraysToUntyped(TUntypedDataIO& untyped, const TNamedArrays& arrs);
  static bool LoadMatricesToUntyped(TUntypedDataIO& untyped, const TNamedMatrices& matrs);
  static bool LoadStringsToUntyped(TUntypedDataIO& untyped, const TStrVariables& strs);
  bool ReadVariables(TUntypedDataIO& untyped);
  bool ReadArrays(TUntypedDataIO& untyped);
  bool ReadMatrices(TUntypedDataIO& untyped);
  bool ReadStrings(TUntypedDataIO& untyped);
  static bool ReadVariablesFromUntyped(TUntypedDataIO& untyped, TVariables& vars);
  static bool ReadArraysFromUntyped(TUntypedDataIO& untyped, TNamedArrays& arrs);
  static bool ReadMatricesFromUntyped(TUntypedDataIO& untyped, TNamedMatrices& matrs);
  static bool ReadStringsFromUntyped(TUntypedDataIO& untyped, TStrVariables& strs);
  static std::string DataAttributeString();

 private:
  bool CheckVariableNumber(int num);
  bool CheckArrayNumber(int num);
  bool CheckMatrixNumber(int num);
  bool CheckStringNumber(int num);
  // The number check against the count field and the real table size.
  bool CheckNumber(const char* kind, int num, std::int32_t last, std::size_t size);
  bool CheckVariableName(std::string& name, int& num);
  bool CheckArrayName(std::string& name, int& num);
  bool CheckMatrixName(std::string& name, int& num);
  // Checks and evaluates a formula; false (LastError set) when it has an error.
  bool FormulaValue(const std::string& formula, TFloat& value);
  bool FormulaIndex(const std::string& formula, std::int64_t& index);
  void UpdateCounts();
  void RemoveOtherNamed(const std::string& name, TTranslatorParameterType keep);
  bool AssignFormula(const std::string& right, TAssignMode lm, const std::string& ln, const std::string& lp1,
                     const std::string& lp2, int lnum);
  bool CopyLine(bool targetRow, bool sourceRow, const std::string& ln, const std::string& lindex,
                const std::string& rn, const std::string& rindex);
  bool StringFunction(const std::string& name, const std::string& arguments, std::string& result);

  std::int32_t fMaxVar = -1;
  std::int32_t fMaxArr = -1;
  std::int32_t fMaxMatr = -1;
  std::int32_t fMaxStr = -1;
  TVariables fVariables;
  TNamedArrays fArrays;
  TNamedMatrices fMatrices;
  TStrVariables fStrings;
  std::string fLastError;
};

// The class resolver of the unit: TTranslator for exactly "TTranslator", else nullptr.
TClass FindTranslatorClass(const std::string& className);

// Reads a stored translator in place of an owned one (freed first); anything of another class is
// dropped, leaving nil. The read's result.
bool ReadOwnedTranslator(TUntypedDataIO& untyped, TTranslator*& translator);
// Writes an object's own translator under key. Its arrays "L" and "Lame", and the variables named
// (a line's own parameter "l"), are the object's scratch: each evaluation first sets them to the
// point it evaluates at, so they are written zeroed (and left so), and the file does not change
// with what was evaluated last. Files holding other values there still read.
bool WriteOwnedTranslator(TUntypedDataIO& untyped, const std::string& key, TTranslator* translator,
                          std::initializer_list<const char*> scratchVariables = {});

// Why an object with its own translator passed over a formula typed into one of its published rows
// (the reason TClassBuilder::RefusedUnlessTaken gives): the description its setter kept.
inline constexpr auto TranslationError = [](const auto& object, const std::string&) -> std::string {
  return object.LastTransError();
};

}  // namespace veltra

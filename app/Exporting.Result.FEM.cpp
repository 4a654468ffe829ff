/*
 * Turns a list of field results into one plain-text file of aligned columns. ExportResultsToFEM
 * runs the job: it has BuildFEMResultFile check the results and lay out the whole text in memory,
 * then writes that text through a file replacement. The blocks for nodes, normals, elements and
 * values all go through AppendBlock, which measures the entries first and then formats them in
 * place, so a TCell must write exactly as many characters as it reports. Geometry comes from the
 * first result alone; the other results add only their values. The checks come first because the
 * layout does not repeat them.
 */
#include "Exporting.Result.FEM.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <string_view>

#include "FileReplacement.h"
#include "Log.h"
#include "Results.Data.h"
#include "Results.Elems.h"

namespace veltra {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Every finite value takes this many characters; NaN and the infinities fewer.
constexpr std::size_t FloatWidth = 22;

// Must agree with WriteFloat to the character, because AppendBlock reserves space from this length
// before anything is written.
std::size_t FloatLength(TFloat value) {
  if (std::isnan(value)) return 3;
  if (std::isinf(value)) return 4;
  return FloatWidth;
}

// Writes the value at `out` and returns the position after it (at most FloatWidth characters).
char* WriteFloat(char* out, TFloat value) {
  if (std::isnan(value)) return std::copy_n("NAN", 3, out);
  if (std::isinf(value)) return std::copy_n(value > 0 ? " INF" : "-INF", 4, out);
  // Without this, -0.0 would pass the test value >= 0 below and get a blank as well as the minus
  // sign of to_chars, 23 characters in place of 22.
  if (value == 0) value = 0;  // -0.0 is written as 0
  char buffer[40];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  if (ec != std::errc()) return out;  // cannot happen for a finite double in 40 characters
  const char* last = end;
  const char* e = std::find(static_cast<const char*>(buffer), last, 'e');
  if (value >= 0) *out++ = ' ';
  out = std::copy(static_cast<const char*>(buffer), e, out);
  *out++ = 'E';
  *out++ = e[1];
  // to_chars gives at least two exponent digits: 1.5 yields e+00 and is padded to E+000, while
  // 1e-300 already has three and gets no zero.
  const char* digits = e + 2;
  for (std::ptrdiff_t missing = 3 - (last - digits); missing > 0; --missing) *out++ = '0';
  return std::copy(digits, last, out);
}

// Counts one character for the first digit and one for a minus sign, then one more for each
// division by ten: -120 starts at 2 and passes 120 and 12, which gives 4.
std::size_t IntLength(long long value) {
  std::size_t length = value < 0 ? 2 : 1;
  // The sign is dropped in unsigned arithmetic, since negating the smallest long long would
  // overflow.
  for (unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value; v >= 10; v /= 10)
    ++length;
  return length;
}

// One entry of a row: nothing, a whole number, a value, or a text.
struct TCell {
  enum TKind { None, Int, Float, Text } Kind = None;
  long long IntValue = 0;
  TFloat FloatValue = 0;
  // Only a view: the text it refers to must outlive the cell, as setTitles does in
  // BuildFEMResultFile.
  std::string_view TextValue;

  static TCell OfInt(long long v) { return {Int, v, 0, {}}; }
  static TCell OfFloat(TFloat v) { return {Float, 0, v, {}}; }
  static TCell OfText(std::string_view v) { return {Text, 0, 0, v}; }

  std::size_t Length() const {
    switch (Kind) {
      case Int: return IntLength(IntValue);
      case Float: return FloatLength(FloatValue);
      case Text: return TextValue.size();
      default: return 0;
    }
  }
  char* Write(char* out) const {
    switch (Kind) {
      case Int: return std::to_chars(out, out + 24, IntValue).ptr;
      case Float: return WriteFloat(out, FloatValue);
      case Text: return std::copy(TextValue.begin(), TextValue.end(), out);
      default: return out;
    }
  }
};

// Appends a block: an empty line unless it is the first, its title, then its rows with every column
// right-aligned after two blanks. The widths come from one pass over all rows, so the block is then
// formatted straight into its place in `out`. `cell(row, column)` gives the entries. In a values
// block (`widening`) no column is narrower than the one to its left.
template <class TCellOf>
void AppendBlock(std::string_view title, std::size_t rows, std::size_t columns, const TCellOf& cell, bool widening,
                 std::string& out) {
  // Widths start at zero, so a column whose entries are all empty still takes its two blanks.
  // Since `cell` is called once here and again while writing, it must return the same entry both
  // times.
  std::vector<std::size_t> widths(columns, 0);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], cell(r, c).Length());
  if (widening)
    for (std::size_t c = 1; c < columns; ++c) widths[c] = std::max(widths[c], widths[c - 1]);

  // Twelve numbered points with finite coordinates have widths 2, 22, 22 and 22, so a row takes 2
  // + 4 + 3 * 24 = 78 characters with its line end.
  std::size_t rowLength = LineEnd.size();
  for (std::size_t w : widths) rowLength += 2 + w;
  if (!out.empty()) out += LineEnd;
  out += title;
  out += LineEnd;
  const std::size_t start = out.size();
  out.resize(start + rows * rowLength);
  char* p = out.data() + start;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      const TCell entry = cell(r, c);
      const std::size_t blanks = 2 + widths[c] - entry.Length();
      p = std::fill_n(p, blanks, ' ');
      p = entry.Write(p);
    }
    p = std::copy(LineEnd.begin(), LineEnd.end(), p);
  }
}

std::size_t ValueColumns(TMathValue kind) {
  switch (kind) {
    case mvVector: return 3;
    case mvTenzor: return 9;
    default: return 1;
  }
}

// The node values of one set appended to `flat`, ValueColumns numbers per node.
void AppendSetValues(const TResultData& data, TMathValue kind, std::vector<TFloat>& flat) {
  switch (kind) {
    case mvVector:
      for (const TVector& v : data.VectorValues()) flat.insert(flat.end(), v.begin(), v.end());
      break;
    case mvTenzor:
      for (const TTenzor& t : data.TenzorValues()) flat.insert(flat.end(), t.begin(), t.end());
      break;
    default: {
      const TArray values = data.ScalarValues();
      flat.insert(flat.end(), values.begin(), values.end());
      break;
    }
  }
}

// Counts whole values, not numbers: a vector set with 50 nodes gives 50 here, though
// AppendSetValues makes 150 numbers of it.
std::size_t ValueCount(const TResultData& data, TMathValue kind) {
  switch (kind) {
    case mvVector: return data.VectorValues().size();
    case mvTenzor: return data.TenzorValues().size();
    default: return data.ScalarValues().size();
  }
}

// The reason a result cannot be written on the first result's sets, or empty.
std::string CheckResult(const TBaseResult* result, const TResult* first, std::size_t index) {
  const std::string which = "result " + std::to_string(index + 1);
  // A null pointer also casts to null, so a missing result is reported here too.
  const auto* field = dynamic_cast<const TResult*>(result);
  if (!field) return which + " is not a field result.";
  if (field->ElementsNumber() != first->ElementsNumber())
    return which + " has another number of element sets than the first.";
  for (int s = 0; s < first->ElementsNumber(); ++s) {
    const TBaseResultElems* own = field->GetElements(s);
    const TBaseResultElems* base = first->GetElements(s);
    if (!own || !own->Data() || !base || !base->Data()) return which + " has an element set without data.";
    if (own->NodesNumber() != base->NodesNumber())
      return which + " has another number of nodes than the first in element set " + std::to_string(s + 1) + ".";
    if (ValueCount(*own->Data(), field->MathValue()) != std::size_t(own->NodesNumber()))
      return which + " has not one value per node in element set " + std::to_string(s + 1) + ".";
  }
  return {};
}

// Looks at the first result alone, since only its geometry is written. It relies on CheckResult
// having passed for that result, which proves that every set has data.
std::string CheckGeometry(const TResult* first) {
  for (int s = 0; s < first->ElementsNumber(); ++s) {
    const TBaseResultElems* set = first->GetElements(s);
    if (set->Data()->Normals().size() != set->Data()->DeformedNodes().size())
      return "element set " + std::to_string(s + 1) + " has not one normal per node.";
    const TIntMatrix& elements = set->Elements();
    // The first element decides for the whole set: if it has more than three node numbers, each
    // element needs four, and a triangle further down is refused. An empty set has nothing to
    // check.
    const std::size_t needed = !elements.empty() && elements.front().size() > 3 ? 4 : 3;
    for (const TIntArray& element : elements)
      if (element.size() < needed)
        return "element set " + std::to_string(s + 1) + " has an element with too few node numbers.";
  }
  return {};
}

// A block of numbered points: the node number, then x, y, z.
void AppendPointBlock(std::string_view title, const std::vector<const TVector*>& points, std::string& out) {
  AppendBlock(
      title, points.size(), 4,
      [&](std::size_t r, std::size_t c) {
        return c == 0 ? TCell::OfInt(static_cast<long long>(r)) : TCell::OfFloat((*points[r])[c - 1]);
      },
      false, out);
}

// One row of the elements block: the title row of a set (Element < 0) or one of its elements.
struct TElementRow {
  int Set;
  int Element;
};

}  // namespace

std::string FEMFloatToStr(TFloat value) {
  char buffer[FloatWidth];
  return std::string(buffer, WriteFloat(buffer, value));
}

TStringArray FEMHeaderLines(const std::string& problemName) {
  return {"SOFTWARE: VELTRA X", "ORIGINAL: " + problemName};
}

std::string FEMQuantitySymbol(TPhysicalQuantity quantity) {
  const std::size_t i = quantity;
  return i < PhysicalQuantitySymbols.size() ? PhysicalQuantitySymbols[i] : "VALUE";
}

std::string FEMKindName(TMathValue kind) {
  switch (kind) {
    case mvVector: return "Vector";
    case mvTenzor: return "Tenzor";
    default: return "Scalar";
  }
}

// `reason` must be empty on entry: it is not cleared here, and any text in it skips the checks and
// makes the call fail. On failure `content` stays empty and both counts stay 0.
bool BuildFEMResultFile(const TResultArray& results, const std::string& problemName, std::string& content,
                        std::string& reason, int& nodes, int& elements) {
  content.clear();
  nodes = elements = 0;
  const auto* first = results.empty() ? nullptr : dynamic_cast<const TResult*>(results.front());
  if (!first) {
    reason = results.empty() ? "no results." : "result 1 is not a field result.";
    return false;
  }
  // The first result is also checked against itself, which tests its own data and value counts.
  // The loop stops at the first failure, so the reason names the earliest bad result.
  for (std::size_t r = 0; r < results.size() && reason.empty(); ++r) reason = CheckResult(results[r], first, r);
  if (reason.empty()) reason = CheckGeometry(first);
  if (!reason.empty()) return false;

  const int sets = first->ElementsNumber();
  // Addresses only, so the vectors in the result must stay where they are until both point blocks
  // are formatted.
  std::vector<const TVector*> points, normals;
  std::vector<TElementRow> elementRows;
  std::vector<std::string> setTitles;
  std::vector<int> offsets;
  std::vector<bool> quads;
  for (int s = 0; s < sets; ++s) {
    const TBaseResultElems* set = first->GetElements(s);
    // Nodes of all sets share one numbering. With sets of 4 and 6 nodes the offsets are 0 and 4,
    // so node 2 of the second set is written as 6.
    offsets.push_back(static_cast<int>(points.size()));
    for (const TVector& p : set->Data()->DeformedNodes()) points.push_back(&p);
    for (const TVector& n : set->Data()->Normals()) normals.push_back(&n);
    const TIntMatrix& table = set->Elements();
    quads.push_back(!table.empty() && table.front().size() > 3);
    setTitles.push_back((quads.back() ? "QUAD " : "TRIANGLE ") + std::to_string(table.size()));
    elementRows.push_back({s, -1});
    for (std::size_t j = 0; j < table.size(); ++j) elementRows.push_back({s, static_cast<int>(j)});
    elements += static_cast<int>(table.size());
  }
  nodes = static_cast<int>(points.size());

  content = "FEM RESULT FILE";
  content += LineEnd;
  for (const std::string& line : FEMHeaderLines(problemName)) {
    content += line;
    content += LineEnd;
  }
  AppendPointBlock(" $ Nodes: " + std::to_string(nodes), points, content);
  AppendPointBlock(" $ Normals: " + std::to_string(nodes), normals, content);
  AppendBlock(
      " $ Elements: " + std::to_string(elements), elementRows.size(), 5,
      [&](std::size_t r, std::size_t c) {
        const TElementRow row = elementRows[r];
        const auto s = static_cast<std::size_t>(row.Set);
        if (row.Element < 0) return c == 0 ? TCell::OfText(setTitles[s]) : TCell{};
        // Element numbers start again at 0 in each set, unlike node numbers.
        if (c == 0) return TCell::OfInt(row.Element);
        // Triangles leave the last column blank, even where quads in other sets make it wide.
        if (c == 4 && !quads[s]) return TCell{};
        const TIntMatrix& table = first->GetElements(row.Set)->Elements();
        return TCell::OfInt(static_cast<long long>(table[std::size_t(row.Element)][c - 1]) + offsets[s]);
      },
      false, content);

  std::vector<TFloat> values;
  for (const TBaseResult* result : results) {
    const TMathValue kind = result->MathValue();
    const std::size_t columns = ValueColumns(kind);
    values.clear();
    values.reserve(static_cast<std::size_t>(nodes) * columns);
    for (int s = 0; s < sets; ++s) AppendSetValues(*result->GetElements(s)->Data(), kind, values);
    std::string title = " $ Values: " + FEMKindName(kind) + "    " + FEMQuantitySymbol(result->PhysicalQuantity());
    // Adds no blanks for a scalar, 4 for a vector and 16 for nine tensor columns.
    title.append(2 * (columns - 1), ' ');
    AppendBlock(
        title, static_cast<std::size_t>(nodes), 1 + columns,
        [&](std::size_t r, std::size_t c) {
          // The numbers of node r start at r * columns: for a vector, the second number of node 5
          // is values[16].
          return c == 0 ? TCell::OfInt(static_cast<long long>(r)) : TCell::OfFloat(values[r * columns + c - 1]);
        },
        true, content);
  }
  return true;
}

bool ExportResultsToFEM(const TResultArray& results, const std::string& fileName,
                        const TFEMExportContext& context, std::string* why) {
  if (results.empty()) {
    if (why) *why = "No result is chosen.";
    return false;
  }
  TLog* log = context.Log;
  if (log) log->WriteInformation("Exporting Result to FEM...");
  std::string content, reason;
  int nodes = 0, elements = 0;
  // The text is complete before the file is touched, and an exception from Write skips Commit. A
  // refused result and an exception both end as text in `reason`.
  try {
    if (BuildFEMResultFile(results, context.ProblemName, content, reason, nodes, elements)) {
      TFileReplacement file(fileName);
      file.Write(content);
      file.Commit();
    }
  } catch (const std::exception& error) {
    reason = error.what();
  }
  if (!reason.empty()) {
    if (log) {
      log->WriteError("FEM export FAILED.");
      log->WriteError(reason);
    }
    if (why) *why = reason;
    return false;
  }
  if (log) {
    log->WriteInformation("NODES exported   : " + std::to_string(nodes));
    log->WriteInformation("ELEMENTS exported: " + std::to_string(elements));
    log->WriteInformation("Export Result to FEM complete.");
  }
  if (nodes >= 1 && elements >= 1) return true;
  if (why) *why = "The results hold no node or no element: the file has none.";
  return false;
}

}  // namespace veltra

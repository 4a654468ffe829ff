#include "Exporting.Result.FEM.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>

#include "FileReplacement.h"
#include "Log.h"
#include "Results.Data.h"
#include "Results.Elems.h"

namespace veltra {

namespace {

using TRow = std::vector<std::string>;
using TTable = std::vector<TRow>;

constexpr const char* LineEnd = "\r\n";

std::vector<std::size_t> ColumnWidths(const TTable& rows) {
  std::vector<std::size_t> widths;
  for (const TRow& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  return widths;
}

void AppendRows(const TTable& rows, const std::vector<std::size_t>& widths, std::string& out) {
  for (const TRow& row : rows) {
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::string& entry = c < row.size() ? row[c] : std::string();
      out.append(2 + widths[c] - entry.size(), ' ');
      out += entry;
    }
    out += LineEnd;
  }
}

// Every block after the first begins with one empty line.
void AppendBlock(const std::string& title, const TTable& rows, const std::vector<std::size_t>& widths,
                 std::string& out) {
  if (!out.empty()) out += LineEnd;
  out += title;
  out += LineEnd;
  AppendRows(rows, widths, out);
}

std::size_t ValueColumns(TMathValue kind) {
  switch (kind) {
    case mvVector: return 3;
    case mvTenzor: return 9;
    default: return 1;
  }
}

// The node values of one set in the order the file lists them, one row of ValueColumns per node.
void AppendSetValues(const TResultData& data, TMathValue kind, std::vector<TRow>& rows, std::size_t first) {
  switch (kind) {
    case mvVector: {
      const TVectorArray values = data.VectorValues();
      for (std::size_t i = 0; i < values.size(); ++i)
        for (TFloat v : values[i]) rows[first + i].push_back(FEMFloatToStr(v));
      break;
    }
    case mvTenzor: {
      const TTenzorArray values = data.TenzorValues();
      for (std::size_t i = 0; i < values.size(); ++i)
        for (TFloat v : values[i]) rows[first + i].push_back(FEMFloatToStr(v));
      break;
    }
    default: {
      const TArray values = data.ScalarValues();
      for (std::size_t i = 0; i < values.size(); ++i) rows[first + i].push_back(FEMFloatToStr(values[i]));
      break;
    }
  }
}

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

std::string CheckGeometry(const TResult* first) {
  for (int s = 0; s < first->ElementsNumber(); ++s) {
    const TBaseResultElems* set = first->GetElements(s);
    if (set->Data()->Normals().size() != set->Data()->DeformedNodes().size())
      return "element set " + std::to_string(s + 1) + " has not one normal per node.";
    const TIntMatrix& elements = set->Elements();
    const std::size_t needed = !elements.empty() && elements.front().size() > 3 ? 4 : 3;
    for (const TIntArray& element : elements)
      if (element.size() < needed)
        return "element set " + std::to_string(s + 1) + " has an element with too few node numbers.";
  }
  return {};
}

void AppendVectorRows(const TVectorArray& vectors, int& node, TTable& rows) {
  for (const TVector& v : vectors)
    rows.push_back({std::to_string(node++), FEMFloatToStr(v[0]), FEMFloatToStr(v[1]), FEMFloatToStr(v[2])});
}

}  // namespace

std::string FEMFloatToStr(TFloat value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? " INF" : "-INF";
  if (value == 0) value = 0;  // -0.0 is written as 0
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const char sign = text[e + 1];
  std::string digits = text.substr(e + 2);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string result = value < 0 ? std::string() : std::string(" ");
  result += mantissa;
  result += 'E';
  result += sign;
  result += digits;
  return result;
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

bool BuildFEMResultFile(const TResultArray& results, const std::string& problemName, std::string& content,
                        std::string& reason, int& nodes, int& elements) {
  content.clear();
  nodes = elements = 0;
  const auto* first = results.empty() ? nullptr : dynamic_cast<const TResult*>(results.front());
  if (!first) {
    reason = results.empty() ? "no results." : "result 1 is not a field result.";
    return false;
  }
  for (std::size_t r = 0; r < results.size() && reason.empty(); ++r) reason = CheckResult(results[r], first, r);
  if (reason.empty()) reason = CheckGeometry(first);
  if (!reason.empty()) return false;

  const int sets = first->ElementsNumber();
  TTable nodeRows, normalRows, elementRows;
  int node = 0, normal = 0;
  for (int s = 0; s < sets; ++s) {
    const TBaseResultElems* set = first->GetElements(s);
    const int offset = node;
    AppendVectorRows(set->Data()->DeformedNodes(), node, nodeRows);
    AppendVectorRows(set->Data()->Normals(), normal, normalRows);
    const TIntMatrix& table = set->Elements();
    const bool quad = !table.empty() && table.front().size() > 3;
    elementRows.push_back({(quad ? "QUAD " : "TRIANGLE ") + std::to_string(table.size()), "", "", "", ""});
    for (std::size_t j = 0; j < table.size(); ++j) {
      TRow row{std::to_string(j)};
      for (std::size_t k = 0; k < 4; ++k)
        row.push_back(k < 3 || quad ? std::to_string(table[j][k] + offset) : std::string());
      elementRows.push_back(std::move(row));
    }
    elements += int(table.size());
  }
  nodes = node;

  content = "FEM RESULT FILE";
  content += LineEnd;
  for (const std::string& line : FEMHeaderLines(problemName)) content += line + LineEnd;
  AppendBlock(" $ Nodes: " + std::to_string(nodes), nodeRows, ColumnWidths(nodeRows), content);
  AppendBlock(" $ Normals: " + std::to_string(nodes), normalRows, ColumnWidths(normalRows), content);
  AppendBlock(" $ Elements: " + std::to_string(elements), elementRows, ColumnWidths(elementRows), content);

  for (const TBaseResult* result : results) {
    const TMathValue kind = result->MathValue();
    TTable rows(static_cast<std::size_t>(nodes));
    for (int i = 0; i < nodes; ++i) rows[std::size_t(i)].push_back(std::to_string(i));
    std::size_t firstNode = 0;
    for (int s = 0; s < sets; ++s) {
      const TBaseResultElems* set = result->GetElements(s);
      AppendSetValues(*set->Data(), kind, rows, firstNode);
      firstNode += std::size_t(set->NodesNumber());
    }
    std::vector<std::size_t> widths = ColumnWidths(rows);
    widths.resize(1 + ValueColumns(kind), 0);
    for (std::size_t c = 1; c < widths.size(); ++c) widths[c] = std::max(widths[c], widths[c - 1]);
    std::string title = " $ Values: " + FEMKindName(kind) + "    " + FEMQuantitySymbol(result->PhysicalQuantity());
    title.append(2 * (ValueColumns(kind) - 1), ' ');
    AppendBlock(title, rows, widths, content);
  }
  return true;
}

bool ExportResultsToFEM(const TResultArray& results, const std::string& fileName,
                        const TFEMExportContext& context) {
  if (results.empty()) return false;
  TLog* log = context.Log;
  if (log) log->WriteInformation("Exporting Result to FEM...");
  std::string content, reason;
  int nodes = 0, elements = 0;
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
    return false;
  }
  if (log) {
    log->WriteInformation("NODES exported   : " + std::to_string(nodes));
    log->WriteInformation("ELEMENTS exported: " + std::to_string(elements));
    log->WriteInformation("Export Result to FEM complete.");
  }
  return nodes >= 1 && elements >= 1;
}

}  // namespace veltra

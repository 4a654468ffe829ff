#pragma once
// The base of the result dialogs, and what they need of the current problem. The problem's result
// operations reach the dialogs through TResultOperations; a dialog without operations behaves as
// when no problem exists (empty lists, nothing plotted).

#include <string>

#include "BaseTypes.h"
#include "Results.Base.h"
#include "Veltra.Forms.h"

namespace veltra {

class TLog;

class TResultOperations {
 public:
  virtual ~TResultOperations() = default;
  virtual bool GetResultsInfo(TResultInfoArray& info) = 0;
  virtual TResultArray GetResults() = 0;
  virtual void PlotResult(const std::string& name, const std::string& label, const std::string& plotStyle,
                          const std::string& boundaryStyle) = 0;
  virtual void DeleteResult(const std::string& name) = 0;
  virtual void DeleteAllResults() = 0;
  virtual TStringArray ResultDetails(const TStringArray& names) = 0;
  // For each name the first result of exactly that name, in the order of the names.
  virtual TResultArray GetResultsByNames(const TStringArray& names) = 0;
  virtual std::string ProblemName() const = 0;
  virtual TLog* InformationLog() const = 0;
};

// The problem manager's result style preferences; absent without a manager.
struct TResultStylePreferences {
  TStringArray PreferedResultStyles;
  std::string DefaultResultStyle;
  std::string DefaultBoundaryStyle;
};

// The operations of the current problem of the program-wide problem manager, asked anew on every
// call (the problem may be replaced while a dialog is kept). Without a manager or a problem the
// lists are empty and nothing is done.
class TProblemResultOperations : public TResultOperations {
 public:
  bool GetResultsInfo(TResultInfoArray& info) override;
  TResultArray GetResults() override;
  void PlotResult(const std::string& name, const std::string& label, const std::string& plotStyle,
                  const std::string& boundaryStyle) override;
  void DeleteResult(const std::string& name) override;
  void DeleteAllResults() override;
  TStringArray ResultDetails(const TStringArray& names) override;
  TResultArray GetResultsByNames(const TStringArray& names) override;
  std::string ProblemName() const override;
  TLog* InformationLog() const override;
  // Whether a problem exists: without one the dialogs act as on an empty result model.
  static bool HasProblem();
};

// The program-wide problem manager's preferences; False (preferences untouched) without a manager.
bool ProblemManagerStylePreferences(TResultStylePreferences& preferences);

class TFResult : public TVeltraForm {
  Q_OBJECT
 public:
  explicit TFResult(TFormOwner owner = TFormOwner::Application());
  void FormCreate() override;
  virtual void SetDoubleBuffered(bool db) = 0;

  void SetOperations(TResultOperations* operations) { fOperations = operations; }
  TResultOperations* Operations() const { return fOperations; }

 protected:
  TResultOperations* fOperations = nullptr;
};

// The result names, each distinct name once, in model order.
TStringArray DistinctResultNames(const TResultArray& results);

}  // namespace veltra

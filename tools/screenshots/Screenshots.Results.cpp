/*
 * Builds the plot, print and delete dialogs over results kept in memory. One TSampleResults,
 * shared by the three dialogs, answers their queries and ignores requests to plot or delete. Each
 * builder hands it to its form, then queues the choice of a result with a zero timer, so the
 * choice is made once the caller processes events.
 */
#include "Screenshots.Results.h"

#include <QComboBox>
#include <QListWidget>
#include <QTimer>

#include <memory>
#include <vector>

#include "CoordinateSystems.h"
#include "UnitFDeleteResults.h"
#include "UnitFPlotResult.h"
#include "UnitFPrintResults.h"

namespace veltra {

namespace {

// Reads only: the pictures plot, print and delete nothing.
class TSampleResults : public TResultOperations {
 public:
  // Each matrix has one row with an entry for each of the triangle's three nodes, and the element
  // 0, 1, 2 joins them. The order of the Add calls fixes the positions: Temperature 0, Field 1,
  // Stress 2.
  TSampleResults() {
    const TVectorMatrix nodes{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    const TVectorMatrix normals{TVectorArray(3, TVector{0, 0, 1})};
    const TIntMatrixArray elements{{{0, 1, 2}}};
    const TMatrix scalars{{300, 310, 320}};
    const TVectorMatrix vectors{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Read in threes, the nine numbers form the symmetric matrix 1 2 3, 2 4 5, 3 5 6.
    const TTenzorMatrix tenzors{TTenzorArray(3, TTenzor{1, 2, 3, 2, 4, 5, 3, 5, 6})};
    Add("Temperature")->AddScalarResults(nodes, normals, normals, normals, elements, &scalars, nullptr, pqTemperature, "");
    Add("Field")->AddVectorResults(nodes, normals, normals, normals, elements, &vectors, nullptr, pqElectricField, "");
    Add("Stress")->AddTenzorResults(nodes, normals, normals, normals, elements, &tenzors, nullptr, pqStress, "");
  }
  bool GetResultsInfo(TResultInfoArray& info) override {
    info.clear();
    for (auto& r : fResults) {
      TResultInfo i;
      r->GetInfo(i);
      info.push_back(i);
    }
    return !info.empty();
  }
  TResultArray GetResults() override {
    TResultArray all;
    // The caller gets bare pointers; fResults keeps the ownership.
    for (auto& r : fResults) all.push_back(r.get());
    return all;
  }
  void PlotResult(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void DeleteResult(const std::string&) override {}
  void DeleteAllResults() override {}
  TStringArray ResultDetails(const TStringArray&) override { return {}; }
  TResultArray GetResultsByNames(const TStringArray&) override { return {}; }
  std::string ProblemName() const override { return "Demo"; }
  TLog* InformationLog() const override { return nullptr; }

 private:
  TResult* Add(const std::string& name) {
    auto r = std::make_unique<TResult>();
    r->Create(name, NewObject<TCartesianSystem>());
    fResults.push_back(std::move(r));
    // The pointer stays valid as fResults grows, because only the unique_ptrs move, not the
    // results.
    return fResults.back().get();
  }
  std::vector<std::unique_ptr<TResult>> fResults;
};

TSampleResults& Samples() {
  static TSampleResults samples;
  return samples;
}

template <class T>
T* ListDialog() {
  auto* form = CreateForm<T>(TFormOwner::None());
  form->SetOperations(&Samples());
  QTimer::singleShot(0, form, [form] {
    form->ListBoxResults->item(0)->setSelected(true);
    form->ListBoxResults->setCurrentRow(0);
    // Selecting in code sends no mouse press, so the signal is emitted by hand for the dialog to
    // react to.
    emit form->ListBoxResults->itemPressed(form->ListBoxResults->item(0));
  });
  return form;
}

}  // namespace

QWidget* SamplePlotResult() {
  auto* form = CreateForm<TFPlotResult>(TFormOwner::None());
  form->SetOperations(&Samples());
  QTimer::singleShot(0, form, [form] {
    // The result is chosen before its index, and each handler is called directly after its box is
    // set.
    form->ComboBoxResult->setCurrentIndex(2);
    form->ComboBoxResultChange();
    form->ComboBoxIndex1->setCurrentIndex(1);
    form->ComboBoxIndex1Change();
  });
  return form;
}

QWidget* SamplePrintResults() { return ListDialog<TFPrintResults>(); }
QWidget* SampleDeleteResults() { return ListDialog<TFDeleteResults>(); }

}  // namespace veltra

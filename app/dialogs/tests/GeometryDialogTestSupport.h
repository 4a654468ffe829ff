#pragma once
// What the geometry dialog tests share: a problem with a geometry model in a temporary folder, made
// the dialogs' current problem, writing its information log into a file the tests read back; the
// class families the problem and its models need; and dialogs that are freed before the problem.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "ProblemCommandTestSupport.h"
#include "UnitGraphObject.h"

namespace veltra::testing {

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The problem tests' fixture (a fresh problem in its own folder, its log in a file), with a
// geometry model loaded and the problem made the dialogs' current one.
class GeometryDialogTest : public ProblemCommandTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The points P1 (0,0,0), P2 (1,0,0) and the straight line L1 between them.
  void AddPointsAndLine();
  // Log entries ("Level : text") written since the last Mark().
  std::string LastEntry() const { return Last(); }
  void Mark();
  TGeomObject* Find(const std::string& name) const;
  int ObjectCount() const;

  // A dialog made as the main form makes it, freed before the problem.
  template <class T>
  T* Make() {
    T* form = CreateForm<T>();
    fForms.emplace_back(form);
    return form;
  }

  TScriptedPrompts prompts;

 private:
  std::vector<std::unique_ptr<QWidget>> fForms;
  TCurrentProblemSource fPreviousSource;
};

}  // namespace veltra::testing

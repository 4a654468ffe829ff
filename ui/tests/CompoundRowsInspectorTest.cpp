// A text typed into a compound row of the inspector as "Property=value" (one property of a local
// system, one component of a position) is judged as the whole value is: a value the compound or its
// owner refuses reaches the user in one refusal naming the row and the object, with the registered
// editors and without, and the object stays where it was.

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>

#include "Geometry.Points.h"
#include "ObjectInspector.h"
#include "PropertyEditor.h"
#include "PropertyEditorUI.h"

namespace veltra {
namespace {

struct TEditors {
  explicit TEditors(bool registered) {
    ClearPropertyEditorRegistrations();
    if (registered) RegisterUIEditors();
  }
  ~TEditors() { ClearPropertyEditorRegistrations(); }
};

int CompoundRowOf(const TCustomObjectData& d, const std::string& name) {
  for (int i = 0; i < d.GetPropertiesNumber(); ++i)
    if (d.Properties()[i]->Name == name) return i;
  return -1;
}

TEST(InspectorCompoundRows, APropertyOfTheCompoundTypedOutOfBoundsIsRefusedNamingTheRow) {
  const struct {
    const char* row;
    const char* typed;
    const char* refusal;  // how the refusal begins
  } cases[] = {
      {"LocalSystem", "X0=1e200", "\"LocalSystem\" of \"P\": \"X0\" of \"TCartesianSystem\" is out of range (-1e+30..1e+30)."},
      {"LocalSystem", "Y0=nan", "\"LocalSystem\" of \"P\": \"Y0\" of \"TCartesianSystem\" is not a finite number."},
      {"LocalSystem", "AZ=inf", "\"LocalSystem\" of \"P\": \"AZ\" of \"TCartesianSystem\" is not a finite number."},
      {"PositionLocal", "X1=1e200", "\"PositionLocal\" of \"P\": Point \"P\" lies too far to be drawn"},
      {"PositionLocal", "[nan:0:5]", "\"PositionLocal\" of \"P\" is not a finite number."},
      {"PositionLocal", "[1e200:0:0]", "\"PositionLocal\" of \"P\": Point \"P\" lies too far to be drawn"},
  };
  for (const bool registered : {false, true}) {
    TEditors editors(registered);
    std::unique_ptr<TLocalPoint, void (*)(TLocalPoint*)> p(NewGeomObject<TLocalPoint>(TVector{1, 2, 3}),
                                                          [](TLocalPoint* o) { Free(o); });
    p->SetName("P");
    TObjectData d;
    d.SetSource(p.get());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.row) + " typed as " + c.typed + (registered ? ", editors" : ""));
      const int row = CompoundRowOf(d, c.row);
      ASSERT_GE(row, 0);
      const std::string shown = d.GetPropertyValue(row);
      try {
        d.SetPropertyValue(row, c.typed);
        ADD_FAILURE() << "taken";
      } catch (const std::exception& e) {
        const std::string why = e.what();
        EXPECT_EQ(why.substr(0, std::string(c.refusal).size()), c.refusal) << why;
      }
      EXPECT_EQ(p->GlobalPosition(), (TVector{1, 2, 3}));
      EXPECT_EQ(d.GetPropertyValue(row), shown);
    }
    d.SetPropertyValue(CompoundRowOf(d, "LocalSystem"), "X0=5");
    EXPECT_EQ(p->GlobalPosition(), (TVector{6, 2, 3}));
  }
}

}  // namespace
}  // namespace veltra

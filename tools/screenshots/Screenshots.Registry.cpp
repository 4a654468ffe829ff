#include "Screenshots.Registry.h"

#include "UnitFMessage.h"
#include "UnitFTextQuery.h"
#include "UnitFVeltra.h"

namespace veltra {

const std::vector<TScreenshot>& RegisteredScreenshots() {
  static const std::vector<TScreenshot> table = {
      {"FVeltra",
       [] {
         auto* form = CreateForm<TFVeltra>();
         PlaceToolForm(form);
         return form;
       }},
      {"FTextQuery", [] { return CreateTextQuery("Rename Object", "New name:", "BOX1"); }},
      {"FMessage-success", [] { return ShowMessageWindow("Solution", "Problem solved", true); }},
      {"FMessage-failure",
       [] {
         return ShowMessageWindow("Solution", "Problem not solved\rSee the information log", false);
       }},
  };
  return table;
}

}  // namespace veltra

/*
 * Words the message about unconnected objects and gathers their names through a published method
 * found at run time.
 */
#include "Models.Connections.h"

#include "ClassUtils.h"
#include "Models.h"
#include "TextUtils.h"

namespace veltra {

std::string NotConnectedText(const TBaseModel& model, const std::string& why, const TStringArray& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + Quoted(n);
  return "Not connected in " + model.NameAndType() + ": " + why + ": " + list + ".";
}

TStringArray UnconnectedObjectNames(TBaseModel& model) {
  TMethod method;
  // The Is check precedes the typed call: a method of another signature counts as missing and
  // gives an empty list.
  if (!TryGetPublishedMethod(UnconnectedObjectNamesMethod, &model, method) || !method.Is<TStringArray>()) return {};
  return method.Call<TStringArray>();
}

}  // namespace veltra

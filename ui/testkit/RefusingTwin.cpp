/*
 * Builds at run time a class that mirrors the properties of a shown object: reads go through to
 * that object, while a write throws.
 */
#include "RefusingTwin.h"

#include <memory>
#include <string>

#include "RunTimeErrors.h"

namespace veltra::testing {

TRefusingTwin::TRefusingTwin(TObject& shown) {
  fMeta.ClassName = shown.ClassName();
  fMeta.Parent = TObject::StaticClass();
  for (PPropInfo p : GetPropList(&shown)) {
    auto q = std::make_unique<TPropInfo>();
    q->Name = p->Name;
    q->TypeFn = p->TypeFn;
    q->DeclaringClass = &fMeta;
    q->CallerFrees = p->CallerFrees;
    // The getter holds shown by reference, so the shown object must outlive the twin.
    if (p->Readable()) q->Getter = [&shown, p](TObject&) { return p->Getter(shown); };
    if (p->Writable())
      q->Setter = [name = p->Name](TObject&, const TValue&) {
        throw EConvertError("The twin refuses \"" + name + "\".");
      };
    // Indexed before the move below, which leaves q null.
    fMeta.PropertyIndex[q->Name] = q.get();
    fMeta.OwnProperties.push_back(std::move(q));
  }
}

}  // namespace veltra::testing

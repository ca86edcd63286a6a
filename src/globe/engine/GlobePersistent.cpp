/*
 * Finds the globe through the owning layer (nullptr without one); Assign throws unless a subclass
 * overrides it.
 */
#include "globe/engine/GlobePersistent.h"

#include "globe/engine/GlobeLayer.h"

namespace skyloom {

TDuded3* TGlobePersistent::Globe() const { return layer_ ? layer_->Globe() : nullptr; }

void TGlobePersistent::Assign(const TGlobePersistent& source) { AssignError(source); }

void TGlobePersistent::AssignError(const TGlobePersistent& source) const {
  // Example: a TSinglePointObject source into a TBitmapObject gives "Cannot assign a
  // TSinglePointObject to a TBitmapObject".
  throw EGlobeException(std::string("Cannot assign a ") + source.ClassName() + " to a " + ClassName());
}

}  // namespace skyloom

/*
 * Keeps the registered classes in a vector sorted by name under strcasecmp, so LowerBound finds a
 * name by binary search and Register inserts at that same place, which keeps the order. Names
 * equal apart from case count as one, so Register throws on the second. Find returns a pointer
 * into the vector, which a later Register may invalidate when it inserts.
 */
#include "globe/engine/GlobeClassRegistry.h"

#include "globe/engine/GlobeTypes.h"

#include <algorithm>
#include <strings.h>

namespace skyloom {

std::vector<TGlobeClassEntry>::const_iterator TGlobeClassRegistry::LowerBound(const std::string& name) const {
  auto less = [](const TGlobeClassEntry& e, const std::string& n) { return strcasecmp(e.Name.c_str(), n.c_str()) < 0; };
  return std::lower_bound(entries_.begin(), entries_.end(), name, less);
}

void TGlobeClassRegistry::Register(const std::string& name, TGlobeClassFactory create) {
  const auto it = LowerBound(name);
  if (it != entries_.end() && strcasecmp(it->Name.c_str(), name.c_str()) == 0)
    throw EGlobeException("TDuded3.RegisterGlobeClass: Class " + name + " already registered");
  entries_.insert(it, TGlobeClassEntry{name, std::move(create)});
}

const TGlobeClassEntry* TGlobeClassRegistry::Find(const std::string& name) const {
  const auto it = LowerBound(name);
  if (it != entries_.end() && strcasecmp(it->Name.c_str(), name.c_str()) == 0) return &*it;
  return nullptr;
}

}  // namespace skyloom

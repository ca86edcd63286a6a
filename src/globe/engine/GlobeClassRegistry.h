#pragma once
// The streamable classes a globe knows by name: a layer stream names the class of every block, and the
// registry makes the object. Sorted by name, ignoring case, as names are compared.
#include <functional>
#include <string>
#include <vector>

namespace skyloom {

class TGlobeLayer;
class TGlobePersistent;

// A streamable class: its name and its virtual constructor on a layer.
using TGlobeClassFactory = std::function<TGlobePersistent*(TGlobeLayer*)>;
struct TGlobeClassEntry {
  std::string Name;
  TGlobeClassFactory Create;
};

class TGlobeClassRegistry {
 public:
  // Raises EGlobeException "TDuded3.RegisterGlobeClass: Class %s already registered".
  void Register(const std::string& name, TGlobeClassFactory create);
  const TGlobeClassEntry* Find(const std::string& name) const;
  const std::vector<TGlobeClassEntry>& Entries() const { return entries_; }

 private:
  std::vector<TGlobeClassEntry>::const_iterator LowerBound(const std::string& name) const;
  std::vector<TGlobeClassEntry> entries_;
};

}  // namespace skyloom

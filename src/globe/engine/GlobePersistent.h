#pragma once
// Base of everything a layer stream holds: map objects, presenters and drawing attributes. Each knows its
// layer, writes and reads its own record, and names its class for the stream's class blocks.
#include "globe/engine/GlobeStreamIO.h"

#include <string>

namespace skyloom {

class TDuded3;
class TGlobeLayer;
class TGlobeObject;

class TGlobePersistent {
 public:
  explicit TGlobePersistent(TGlobeLayer* layer) : layer_(layer) {}
  virtual ~TGlobePersistent() = default;
  TGlobePersistent(const TGlobePersistent&) = delete;
  TGlobePersistent& operator=(const TGlobePersistent&) = delete;

  TGlobeLayer* Layer() const { return layer_; }
  // The globe of the layer, nullptr without a layer.
  TDuded3* Globe() const;

  // Registered class name ("TGeoDataObject", "TPolylinePresenter", ...).
  virtual const char* ClassName() const = 0;
  virtual void WriteToStream(TGlobeStreamWriter& out) = 0;
  virtual void ReadFromStream(TGlobeStreamReader& in) = 0;
  // Copies from another persistent of a compatible class; anything else raises EGlobeException
  // "Cannot assign a <source class> to a <this class>".
  virtual void Assign(const TGlobePersistent& source);
  // The map object this is, or nullptr (a cheaper question than a dynamic_cast for every record read).
  virtual TGlobeObject* AsObject() { return nullptr; }

 protected:
  [[noreturn]] void AssignError(const TGlobePersistent& source) const;

  TGlobeLayer* layer_;
};

}  // namespace skyloom

// TDuded3's engine profile: an INI file naming the globe's layer files ("LayerList") with the data folder
// ("Global Settings"); each layer keeps its own settings in a section of the same file.
#include "globe/engine/Duded3.h"

#include "globe/engine/GlobeLayer.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/Settings.h"

#include <QCursor>
#include <QGuiApplication>


namespace skyloom {

namespace {

constexpr const char* kGlobalSection = "Global Settings";
constexpr const char* kLayerList = "LayerList";
constexpr int kMaxLayerKey = 32767;

// A name without a folder lives in the program's folder.
std::string ProfileFolder(const std::string& name) {
  const std::string folder = FolderPart(name);
  return folder.empty() ? AppDir() : folder;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

}  // namespace

void TDuded3::ShowWarning(const std::string& caption, const std::string& text) {
  if (OnWarning) {
    OnWarning(*this, caption, text);
    return;
  }
  Log(caption + ": " + text);
}

void TDuded3::SetProfileName(const std::string& name) {
  if (name == profileName_) return;
  Clear();
  if (name.empty()) return;
  const bool cursor = QGuiApplication::instance() != nullptr;
  if (cursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  struct CursorBack {
    bool on;
    ~CursorBack() {
      if (on) QGuiApplication::restoreOverrideCursor();
    }
  } cursorBack{cursor};
  const std::string folder = ProfileFolder(name);
  Profile = std::make_shared<Settings>(folder + FileNamePart(name));
  profileName_ = name;
  std::string data = Profile->ReadString(kGlobalSection, "DataDirectory", DataDirectory);
  if (!data.empty() && data.back() != '/' && data.back() != '\\') data += '/';
  DataDirectory = data;
  for (int n = 0; n <= kMaxLayerKey; ++n) {
    const std::string value = Profile->ReadString(kLayerList, std::to_string(n));
    if (value.empty()) break;
    std::string path;
    if (IsAbsolute(value)) path = value;  // an absolute name only makes sense on its own
    else if (!FolderPart(value).empty()) path = folder + value;
    else path = DataDirectory + value;
    TGlobeLayer* layer = AddLayer();
    try {
      layer->SetFilename(path);
    } catch (const EGlobeException& e) {
      ShowWarning("TDuded3 Component", e.what());
      delete layer;
    }
  }
  LayersChanged = false;
}

void TDuded3::SaveProfile(const std::string& name) {
  const std::string folder = ProfileFolder(name);
  auto ini = std::make_shared<Settings>(folder + FileNamePart(name));
  // Layers write their sections into the globe's profile; the file being saved stands in for it meanwhile.
  std::shared_ptr<Settings> open = Profile;
  Profile = ini;
  try {
    ini->WriteString(kGlobalSection, "DataDirectory", DataDirectory);
    ini->EraseSection(kLayerList);
    int n = 0;
    for (TGlobeLayer* layer : layers_) {
      if (layer->Filename().empty()) continue;
      layer->WriteProfile();
      std::string file = layer->FilePath() + layer->Filename();
      if (file.compare(0, folder.size(), folder) == 0) file.erase(0, folder.size());
      ini->WriteString(kLayerList, std::to_string(n++), file);
    }
  } catch (...) {
    Profile = open;
    throw;
  }
  Profile = open;
  if (!ini->Save()) throw EGlobeException("TDuded3.SaveProfile: cannot write " + ini->Path());
}

}  // namespace skyloom

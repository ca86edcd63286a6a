// Layer files: the layer stream (version, extent, class blocks of presenters then objects, end mark),
// loading from a file, and saving through a temporary file that replaces the old one.
#include "globe/engine/GlobeLayer.h"

#include "globe/engine/GlobeObject.h"
#include "globe/engine/GlobePresenter.h"
#include "globe/engine/ObjectArena.h"
#include "platform/InputFile.h"
#include "platform/Stream.h"

#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace skyloom {
namespace {

std::string LowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string LoadedMessage(const std::string& layerName, int count) {
  return layerName + " Loaded " + std::to_string(count) + " objects";
}

}  // namespace

void TGlobeLayer::WriteBlocks(TGlobeStreamWriter& out) {
  std::stable_sort(presenters_.begin(), presenters_.end(), [](const TGlobePresenter* a, const TGlobePresenter* b) {
    return LowerCase(a->ClassName()) < LowerCase(b->ClassName());
  });
  if (!globe_) return;
  auto writeBlocks = [&](const auto& items) {
    for (const TGlobeClassEntry& entry : globe_->GlobeClasses()) {
      std::int32_t count = 0;
      for (auto* item : items)
        if (entry.Name == item->ClassName()) ++count;
      if (count == 0) continue;
      out.Int32(count);
      out.ShortString(entry.Name);
      for (auto* item : items)
        if (entry.Name == item->ClassName()) item->WriteToStream(out);
    }
  };
  writeBlocks(presenters_);
  writeBlocks(objects_);
}

std::string TGlobeLayer::SaveToBytes() {
  std::string bytes;
  TGlobeStreamWriter out(bytes);
  out.UInt16(LAYER_STREAM_VERSION);
  out.Int32(extent_.Left);
  out.Int32(extent_.Top);
  out.Int32(extent_.Width);
  out.Int32(extent_.Height);
  WriteBlocks(out);
  out.Int32(0);
  return bytes;
}

void TGlobeLayer::SaveToFile(const std::string& fileName) {
  struct StoreName {
    TGlobeLayer& layer;
    const std::string& name;
    ~StoreName() {
      // Stored as given, without loading, also when writing failed.
      layer.filename_ = FileNamePart(name);
      const std::string folder = FolderPart(name);
      if (!folder.empty()) layer.SetFilePath(folder);
    }
  } storeName{*this, fileName};
  const std::string bytes = SaveToBytes();
  // Written beside the target and renamed over it, so a crash never leaves half a layer file.
  QSaveFile file(QString::fromLocal8Bit(fileName.c_str()));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) || !file.commit())
    throw EGlobeException("Cannot create file " + fileName);
}

void TGlobeLayer::LoadFromFile() {
  if (filename_.empty()) return;
  const std::string path = filePath_ + filename_;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    throw EGlobeException("LoadFromFile: File " + filePath_ + filename_ + " not found");
  if (name_.empty()) {
    const auto dot = filename_.find_last_of('.');
    SetName(dot == std::string::npos ? filename_ : filename_.substr(0, dot));
  }
  // A directory, FIFO, unreadable or oversized file is named as such rather than waited on or taken as missing.
  InputFileBytes bytes;
  if (const std::string reason = ReadInputFile(path, bytes); !reason.empty())
    throw EGlobeException("LoadFromFile: Cannot read file '" + path + "': " + reason);
  ReadLayerBytes(bytes.View(), &bytes.data);
}

void TGlobeLayer::LoadFromStream(Stream& stream) {
  const std::int64_t rest = stream.Size() - stream.Position();
  std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(rest, 0)), '\0');
  bytes.resize(stream.Read(bytes.data(), bytes.size()));
  LoadFromBytes(bytes);
}

void TGlobeLayer::LoadFromBytes(std::string_view bytes) { ReadLayerBytes(bytes, nullptr); }

TObjectArena& TGlobeLayer::ReadArena(std::size_t bytes) {
  if (!arena_) {
    arena_ = TObjectArena::Create();
    // An object record of a few bytes becomes an object of a few hundred, a point of two bytes one of
    // twelve: roughly eight times the file, in blocks only touched as they fill.
    arena_->ExpectBytes(bytes * 8);
  }
  return *arena_;
}

void TGlobeLayer::ReadLayerBytes(std::string_view bytes, std::unique_ptr<char[]>* keep) {
  TGlobeStreamReader in(bytes);
  // Titles then refer to the file's bytes instead of each being copied. The objects that do lie in this
  // arena and hold it, so the bytes live as long as the last of them, whatever a handler does to the layer
  // meanwhile; the reference held here keeps the arena until it has the bytes.
  struct KeptBytes {
    TObjectArena* arena = nullptr;
    std::unique_ptr<char[]>* bytes = nullptr;
    const TGlobeStreamReader* in = nullptr;
    ~KeptBytes() {
      if (!arena) return;
      if (in->KeptBytesUsed()) arena->Adopt(std::move(*bytes));
      arena->Release();
    }
  } kept;
  if (keep && *keep) {
    kept.arena = &ReadArena(bytes.size());
    kept.arena->Retain();
    kept.bytes = keep;
    kept.in = &in;
    in.SetKeptBy(kept.arena);
  }
  in.SetFileName(filename_);
  const std::uint16_t version = in.UInt16();
  if (version < LAYER_STREAM_MIN_VERSION) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", version);
    throw EGlobeException(std::string("LoadFromFile: Invalid File Version ") + hex + " in " + filename_);
  }
  in.SetVersion(version);
  TGlobeExtent extent;
  extent.Left = in.Int32();
  extent.Top = in.Int32();
  extent.Width = in.Int32();
  extent.Height = in.Int32();
  extent_ = extent;
  const std::size_t before = objects_.size();
  const bool untouched = ReadBlocks(in);
  loaded_ = true;
  if (globe_) globe_->Progress(0, LoadedMessage(name_, ObjectCount()));
  // The objects just read computed their extents and ran their after-load hooks as they were read, while
  // their data was at hand; walking them all again would fetch every object back from memory. The objects
  // the layer held before compute theirs again, and so does any object changed or added after it was settled
  // (an OnObjectCreate handler moved one).
  for (std::size_t i = 0; i < before; ++i) objects_[i]->CalcExtent();
  if (!untouched) {
    for (std::size_t i = before; i < objects_.size(); ++i)
      if (!(objects_[i]->State & osExtentValid)) objects_[i]->CalcExtent();
  }
  if (extent.Empty()) RecalcExtent();
  else extent_ = extent;
}

bool TGlobeLayer::ReadBlocks(TGlobeStreamReader& in) {
  bool untouched = true;
  for (;;) {
    const std::int32_t count = in.Int32();
    if (count == 0) return untouched;  // the end mark
    // A negative count, or a file cut right after a count, is damage, not an empty layer.
    if (count < 0 || in.AtEnd()) ThrowGlobeStreamReadError();
    const std::string className = in.ShortString();
    const TGlobeClassEntry* entry = globe_ ? globe_->FindGlobeClass(className) : nullptr;
    if (!entry) throw EGlobeException("LoadFromFile: Unknown Globe Object Class " + className + " in " + filename_);
    if (objects_.capacity() < objects_.size() + static_cast<std::size_t>(count) &&
        static_cast<std::size_t>(count) <= in.Remaining() / 4)
      objects_.reserve(objects_.size() + static_cast<std::size_t>(count));
    ReadArena(in.Remaining());
    for (std::int32_t i = 0; i < count; ++i) {
      TGlobePersistent* instance;
      {
        // Only the objects of the record go to the arena, not what handlers called later make.
        TObjectArena::Scope scope(arena_);
        instance = entry->Create(this);
      }
      // Anything that changes the layer's objects from here to the end of the record (a handler) shows here.
      const std::uint64_t mark = revision_;
      TGlobeObject* object = instance->AsObject();
      const bool owned = object || dynamic_cast<TGlobePresenter*>(instance);
      if (!owned) {
        // Attributes belong to presenters; one standing alone in a block has no owner here.
        std::unique_ptr<TGlobePersistent> lone(instance);
        lone->ReadFromStream(in);
      } else {
        instance->ReadFromStream(in);
        if (object) {
          object->RaiseCreated();
          if (!(object->State & osExtentValid)) object->CalcExtent();
          object->AfterLoad();
        }
      }
      if (i > 0 && i % 1000 == 0 && globe_) globe_->Progress(0, LoadedMessage(name_, i));
      if (revision_ != mark) untouched = false;
    }
  }
}

}  // namespace skyloom

#pragma once
// The settings store: an INI file with sections and keys that compare case-insensitively, every value a
// string. Writes go to a temporary file that is renamed over the old one, so a crash never leaves half a file.
// Safe to use from several threads.
#include <map>
#include <mutex>
#include <string>

namespace skyloom {

class Settings {
 public:
  Settings() = default;  // in memory only until a path is set
  explicit Settings(std::string path);

  // The settings file of the user: $SKYLOOM_CONFIG, else <config folder>/Zeltar Systems/QVTR/8.ini.
  static std::string DefaultPath();
  // The process-wide settings, opened at the default path on first use.
  static Settings& Instance();

  const std::string& Path() const { return path_; }
  void SetPath(std::string path);  // reads the file at the new path

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def = {}) const;
  long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool HasKey(const std::string& section, const std::string& key) const;

  // Outside a batch each write is saved at once; inside one the values change in memory and the batch saves.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // Removes a section with all its keys (saved at once, like the writes).
  void EraseSection(const std::string& section);
  // Removes one key; true when it was there and the file without it was saved (or no file is kept).
  bool EraseKey(const std::string& section, const std::string& key);

  // Writes the whole file (temporary file + rename); false when it could not, the old file then stays.
  bool Save() const;

  // Groups writes into one save of the file: the writes between construction and Commit() change the values
  // only. Commit() (or the destructor) saves once when anything was written; batches may nest, the outermost
  // one saves.
  class Batch {
   public:
    explicit Batch(Settings& settings);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // True when nothing needed saving or the save succeeded.
    bool Commit();

   private:
    Settings* settings_;
  };

  // Empty when the file was read (or did not exist yet). Otherwise the message for the user: a file that could
  // not be read, or held bytes no settings file holds, is kept aside as "<name>.bad" and the defaults are used;
  // when it cannot be kept aside, nothing is saved over it for the rest of the run.
  std::string LoadProblem() const;

 private:
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  using Section = std::map<std::string, std::string, NoCase>;
  void LoadLocked();
  bool SaveLocked() const;

  mutable std::mutex mutex_;
  std::string path_;
  std::map<std::string, Section, NoCase> sections_;
  std::string loadProblem_;
  bool saveBlocked_ = false;
  int batchDepth_ = 0;
  bool batchDirty_ = false;
};

// Settings keys shared by several parts of the program.
namespace setting {
inline constexpr const char* kGeneral = "General";
inline constexpr const char* kHistory = "History";
inline constexpr const char* kAccountEmail = "accountemail";
inline constexpr const char* kFlightDataPassword = "flightdatapassword";
inline constexpr const char* kDefaultFlightDataPassword = "tulsa847woz362kbnfe518hux";
}  // namespace setting

}  // namespace skyloom

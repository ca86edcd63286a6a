#pragma once
// The home folder of the program (data/, map/, Temp/, Exported/ live there).
#include <string>

namespace skyloom {

// Chooses the home folder: explicit (the --home switch) when not empty, else $SKYLOOM_HOME, else the
// executable's folder when it holds data/ and is writable, else $XDG_DATA_HOME/skyloom (~/.local/share/skyloom).
// A folder named by --home or $SKYLOOM_HOME must exist: otherwise nothing is created, the result is empty and
// `problem` says why ("The home folder '...' does not exist."). The default folder is created when missing. The
// result ends with '/'. A default folder without data/ is filled from the installed copy (SeedHomeFolder with
// InstalledHomeDir(executableDir)) so that an installed client starts with maps and reference files.
std::string ResolveHomeDir(const std::string& explicitHome, const std::string& executableDir,
                           std::string* problem = nullptr);

// The home folder an installation ships: <prefix>/share/skyloom/home beside <prefix>/bin.
std::string InstalledHomeDir(const std::string& executableDir);

// Copies data/ and map/ of `source` into `home` when `home` has no data/ yet and `source` has one. Existing
// files are never overwritten; the copy goes to a temporary folder first and is renamed into place, so an
// interrupted first start leaves no half-filled data/ (which would stop later seeding). True when it copied.
bool SeedHomeFolder(const std::string& home, const std::string& source);

// The home folder chosen at start (ends with '/'); set once by main().
const std::string& AppDir();
void SetAppDir(const std::string& dir);

// Reads a whole file; false when it cannot be read (ReadInputFile, which also says why).
bool ReadFileBytes(const std::string& path, std::string& out);
// Writes a whole file through a temporary file in the same folder and a rename.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);

}  // namespace skyloom

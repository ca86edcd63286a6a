// Every "#include "x/..."" of the sources must name the unit's own folder or a library it declares, directly
// or through the libraries those declare. The compiler already refuses most wrong includes (each library
// sees only its declared ones), but a header that no compiled file reaches, or a unit that links more than
// the house plan allows, would slip through; this reads the graph CMake declared and checks every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Unit {
  std::string name;
  std::string folder;  // relative to the source tree
  std::string prefix;  // "-" when others never include it
  std::vector<std::string> deps;
};

std::vector<Unit> ReadGraph(const std::string& path) {
  std::ifstream in(path);
  std::vector<Unit> units;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Unit u;
    std::string colon, dep;
    words >> u.name >> u.folder >> u.prefix >> colon;
    while (words >> dep) u.deps.push_back(dep);
    units.push_back(u);
  }
  return units;
}

bool StartsWithFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The unit whose folder (or include prefix) is the longest leading folder of path; nullptr when none.
const Unit* Owner(const std::vector<Unit>& units, const std::string& path, bool byPrefix) {
  const Unit* best = nullptr;
  for (const Unit& u : units) {
    const std::string& key = byPrefix ? u.prefix : u.folder;
    if (key == "-" || !StartsWithFolder(path, key)) continue;
    if (!best || key.size() > (byPrefix ? best->prefix : best->folder).size()) best = &u;
  }
  return best;
}

std::set<std::string> Closure(const std::map<std::string, const Unit*>& byName, const std::string& start) {
  std::set<std::string> seen{start};
  std::vector<std::string> todo{start};
  while (!todo.empty()) {
    const std::string n = todo.back();
    todo.pop_back();
    const auto it = byName.find(n);
    if (it == byName.end()) continue;
    for (const std::string& d : it->second->deps)
      if (seen.insert(d).second) todo.push_back(d);
  }
  return seen;
}

std::string Join(const std::set<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

TEST(IncludeGraph, EveryIncludeFollowsTheDeclaredLibraries) {
  const std::vector<Unit> units = ReadGraph(std::string(SKYLOOM_BINARY_DIR) + "/include-graph.txt");
  ASSERT_FALSE(units.empty()) << "no include-graph.txt in " << SKYLOOM_BINARY_DIR;
  std::map<std::string, const Unit*> byName;
  for (const Unit& u : units) byName[u.name] = &u;

  const fs::path root(SKYLOOM_SOURCE_DIR);
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> faults;
  int checked = 0;
  for (const char* top : {"src", "tests", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      const Unit* owner = Owner(units, file, false);
      if (!owner) {
        faults.push_back(file + ": belongs to no library or program of the build");
        continue;
      }
      const std::set<std::string> allowed = Closure(byName, owner->name);
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1];
        if (target.find('/') == std::string::npos) continue;  // a file of the same folder
        ++checked;
        const Unit* to = Owner(units, target, true);
        const std::string where = file + ":" + std::to_string(n) + ": \"" + target + "\"";
        if (!to) faults.push_back(where + " names no library");
        else if (!fs::exists(root / to->folder / target.substr(to->prefix.size() + 1)))
          faults.push_back(where + ": no such file in " + to->folder);
        else if (!allowed.count(to->name))
          faults.push_back(where + ": " + owner->name + " does not depend on " + to->name + " (it may include: " +
                           Join(allowed) + ")");
      }
    }
  }
  EXPECT_GT(checked, 0) << "no include was checked";
  std::string report;
  for (const std::string& f : faults) report += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " include(s) against the dependency graph:\n" << report;
}

// The graph CMake declares is the house plan's; a library that gains a dependency changes the plan, not
// just the build.
TEST(IncludeGraph, LibrariesDeclareThePlannedDependencies) {
  const std::vector<Unit> units = ReadGraph(std::string(SKYLOOM_BINARY_DIR) + "/include-graph.txt");
  std::map<std::string, std::set<std::string>> declared;
  for (const Unit& u : units) declared[u.name] = {u.deps.begin(), u.deps.end()};
  const std::map<std::string, std::set<std::string>> planned = {
      {"platform", {}},
      {"flightdata", {"platform"}},
      {"refdata", {"platform"}},
      {"engine", {"platform"}},
      {"aviation", {"engine"}},
      {"lists", {"refdata", "flightdata"}},
      {"mapwin", {"aviation", "refdata", "flightdata"}},
      {"app", {"mapwin", "lists"}},
  };
  for (const auto& [name, deps] : planned) {
    ASSERT_TRUE(declared.count(name)) << name << " is not declared";
    EXPECT_EQ(declared[name], deps) << name << " declares " << Join(declared[name]) << "; the plan says " << Join(deps);
  }
}

}  // namespace

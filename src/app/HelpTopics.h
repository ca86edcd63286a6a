#pragma once
// The program's help: one HTML page per help context ("help/<context>.html", the contents as "help/index.html"),
// opened in the desktop's browser. The pages are looked for in the home folder's help/ first (a user's own
// copy), then beside the installed program (<prefix>/share/skyloom/help), then in the build folder. A help
// context without its page has no help: its control is disabled rather than opening nothing.
#include <string>
#include <vector>

namespace skyloom {

// The help contexts the dialogs use.
inline constexpr int kHelpContents = 0;
inline constexpr int kHelpTutorial = 100;
inline constexpr int kHelpTrackFlight = 890;
inline constexpr int kHelpTrackFleet = 910;
inline constexpr int kHelpTrackAirport = 920;
inline constexpr int kHelpPreferences = 1800;

class HelpTopics {
 public:
  // Folders searched in this order (each ending with '/' or not).
  explicit HelpTopics(std::vector<std::string> folders);
  // The usual folders for the home folder `home` and the program's folder `executableDir`.
  static HelpTopics ForProgram(const std::string& home, const std::string& executableDir);

  // The page of a context (a regular file), or empty when none is shipped.
  std::string PageOf(int context) const;
  bool Has(int context) const { return !PageOf(context).empty(); }
  // Opens the page in the desktop's browser; false when there is none or the desktop refused.
  bool Open(int context) const;

 private:
  std::vector<std::string> folders_;
};

}  // namespace skyloom

/*
 * Resolves a help context number to the first existing HTML page among the folders, searched in
 * their given order, and opens that page through QDesktopServices.
 */
#include "app/HelpTopics.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <filesystem>

namespace skyloom {

HelpTopics::HelpTopics(std::vector<std::string> folders) : folders_(std::move(folders)) {}

HelpTopics HelpTopics::ForProgram(const std::string& home, const std::string& executableDir) {
  std::vector<std::string> folders;
  if (!home.empty()) folders.push_back(home + "/help");
  if (!executableDir.empty()) {
    folders.push_back(executableDir + "/../share/skyloom/help");
    folders.push_back(executableDir + "/help");
  }
  return HelpTopics(std::move(folders));
}

std::string HelpTopics::PageOf(int context) const {
  // Negative contexts have no page.
  if (context < 0) return {};
  namespace fs = std::filesystem;
  const std::string name = context == kHelpContents ? "index.html" : std::to_string(context) + ".html";
  for (const std::string& folder : folders_) {
    // The error_code overload turns a missing or unreadable folder into a miss instead of an
    // exception.
    std::error_code ec;
    const fs::path page = fs::path(folder) / name;
    // Normalising folds the "bin/.." step, so "/opt/x/bin/../share/skyloom/help/890.html" becomes
    // "/opt/x/share/skyloom/help/890.html".
    if (fs::is_regular_file(page, ec)) return page.lexically_normal().string();
  }
  return {};
}

bool HelpTopics::Open(int context) const {
  const std::string page = PageOf(context);
  if (page.empty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}

}  // namespace skyloom

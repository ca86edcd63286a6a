/*
 * Builds and opens browser addresses, and accepts only valid http or https addresses that have a
 * host.
 */
#include "app/WebPages.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace skyloom {
namespace {

bool WebScheme(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() && (url.scheme() == "http" || url.scheme() == "https");
}

}  // namespace

QUrl WebPageAddress(const std::string& base, const std::vector<std::pair<std::string, std::string>>& query) {
  // StrictMode makes a malformed base invalid instead of silently correcting it.
  QUrl url(QString::fromStdString(base), QUrl::StrictMode);
  if (!WebScheme(url)) return {};
  if (!query.empty()) {
    QUrlQuery items(url);
    // Names and values are percent-encoded first, so an & or = inside them stays data instead of
    // splitting items.
    for (const auto& [name, value] : query)
      items.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(name))),
                         QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(value))));
    url.setQuery(items);
  }
  return url;
}

bool OpenWebPage(const QUrl& address) {
  if (!WebScheme(address)) return false;
  return QDesktopServices::openUrl(address);
}

}  // namespace skyloom

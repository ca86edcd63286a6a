#pragma once
// The preferences dialog: a category tree selecting one page ("General": the drop-down history reset;
// "Internet": the proxy choice that every request uses). Further pages are added below those two with
// AddPage. The proxy password goes to the secret store, never to the settings.
#include <QDialog>
#include <functional>
#include <vector>

#include "platform/ProxySettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace skyloom {

class SecretStore;

class TPreferencesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPreferencesForm(SecretStore& secrets, QWidget* parent = nullptr);

  // The accepted proxy choice (loaded from the settings, changed by "OK"); the password is not part of it.
  ProxySettings& Stored() { return stored_; }
  // 1 after "OK", 0 from each show on.
  int Tag() const { return tag_; }

  // Shows modally, on the "Internet" page when asked; returns the dialog's result.
  int ShowModal(bool internetPage = false);

  // An added page's part in the dialog: its controls loaded on every show, checked on "OK" (false keeps the
  // dialog open; the page has shown itself and said why) and its values taken once every check has passed.
  struct PageHooks {
    std::function<void()> load;
    std::function<bool()> check;
    std::function<void()> accept;
  };
  // Adds a page with its node in the category tree, after those already there.
  void AddPage(const QString& name, QWidget* page, PageHooks hooks = {});
  // Selects the page's node in the tree.
  void ShowPage(QWidget* page);

  // After "OK" has changed the stored choice (the settings are saved there).
  std::function<void()> OnAccepted;
  // "Delete Drop Down Boxes History" answered Yes: clears the drop-down lists (texts stay).
  std::function<void()> ClearHistories;
  // Message boxes; replaced in tests.
  std::function<void(const QString&)> Warn;
  std::function<bool(const QString&)> Ask;

  QTreeWidget* Tree() const { return tree_; }
  QStackedWidget* Pages() const { return pages_; }
  QRadioButton* SystemProxy() const { return systemProxy_; }
  QRadioButton* DefinedProxy() const { return definedProxy_; }
  QLineEdit* ProxyServer() const { return server_; }
  QLineEdit* ProxyPort() const { return port_; }
  QLineEdit* ProxyUsername() const { return user_; }
  QLineEdit* ProxyPassword() const { return password_; }
  QCheckBox* BasicAuthentication() const { return basic_; }
  QLabel* PasswordNote() const { return passwordNote_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* DeleteHistoryButton() const { return deleteHistory_; }
  QPushButton* HelpButton() const { return help_; }
  // "Help" opens this (enabled only once given).
  void SetHelp(std::function<void()> open);

  // The controls from the stored choice and the cached password.
  void LoadControls();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Ok();
  void DeleteHistory();

  SecretStore& secrets_;
  ProxySettings stored_;
  std::vector<PageHooks> hooks_;
  int tag_ = 0;
  QTreeWidget* tree_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QRadioButton* systemProxy_ = nullptr;
  QRadioButton* definedProxy_ = nullptr;
  QLineEdit* server_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* basic_ = nullptr;
  QLabel* passwordNote_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* deleteHistory_ = nullptr;
  QPushButton* help_ = nullptr;
  std::function<void()> openHelp_;
};

// A proxy port as typed: a whole number from 1 to 65535.
bool ValidProxyPort(const std::string& text);

}  // namespace skyloom

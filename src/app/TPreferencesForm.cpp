/*
 * Builds the preferences dialog: a category tree whose top-level item index equals the page index
 * in the stacked widget, so AddPage adds both together in the same order. LoadControls copies
 * stored_ and the cached proxy password into the controls on each show and runs every added page's
 * load hook. Ok validates the port, runs the pages' check hooks and only then writes the controls
 * back to stored_ and the secret store. It also calls the accept hooks and OnAccepted. tag_
 * records whether the current show ended with OK. Warn and Ask start as message boxes.
 */
#include "app/TPreferencesForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/SecretStore.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

const char* const kSystemProxyHelp =
    "By default, Zeltar Skyloom uses the same Internet\n"
    "Connection Settings you use on Internet Explorer.\n"
    "To set your proxy/port or specific connection preferences\n"
    "please open Internet Explorer, go to the Tools menu,\n"
    "click on Internet Options and open the Connections tab.\n"
    "After chaging your settings you have to restart\n"
    "Zeltar Skyloom.\n"
    "\n"
    "After that click the OK button.";

// Converts between QString and std::string one Latin-1 character per byte. The strings in stored_
// pass through these two helpers.
std::string Latin1(const QString& s) { return s.toLatin1().toStdString(); }
QString FromLatin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

}  // namespace

bool ValidProxyPort(const std::string& text) {
  // Surrounding spaces are trimmed before parsing. For example, " 8080 " is valid, while "0",
  // "65536" or any text ParseInteger rejects gives false.
  const auto v = ParseInteger(TrimView(text));
  return v && *v >= 1 && *v <= 65535;
}

TPreferencesForm::TPreferencesForm(SecretStore& secrets, QWidget* parent) : QDialog(parent), secrets_(secrets) {
  setObjectName("prefform");
  setWindowTitle("Preferences");
  setModal(true);
  Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  Ask = [this](const QString& text) {
    // Ask returns true only when the user answers Yes. Closing the box counts as No.
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };

  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  column->addLayout(row, 1);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setFixedWidth(130);
  row->addWidget(tree_);
  pages_ = new QStackedWidget(this);
  row->addWidget(pages_, 1);

  auto* general = new QWidget(pages_);
  auto* g = new QVBoxLayout(general);
  deleteHistory_ = new QPushButton("Delete Drop Down Boxes History", general);
  g->addWidget(deleteHistory_, 0, Qt::AlignLeft);
  g->addStretch(1);
  AddPage("General", general);

  auto* internet = new QWidget(pages_);
  auto* i = new QVBoxLayout(internet);
  auto* group = new QGroupBox("Internet Proxy Settings", internet);
  auto* form = new QFormLayout(group);
  auto* choice = new QHBoxLayout;
  auto* radios = new QVBoxLayout;
  systemProxy_ = new QRadioButton("Use Internet Explorer Proxy Settings", group);
  definedProxy_ = new QRadioButton("Use Proxy Settings Defined Below", group);
  auto* options = new QButtonGroup(group);
  // The button group makes the two radio buttons exclusive. The stored choice is read from
  // isChecked(), not from these ids.
  options->addButton(systemProxy_, 0);
  options->addButton(definedProxy_, 1);
  radios->addWidget(systemProxy_);
  radios->addWidget(definedProxy_);
  choice->addLayout(radios, 1);
  auto* explain = new QPushButton("...", group);
  explain->setFixedWidth(30);
  choice->addWidget(explain, 0, Qt::AlignTop);
  form->addRow(choice);
  server_ = new QLineEdit(group);
  port_ = new QLineEdit(group);
  user_ = new QLineEdit(group);
  password_ = new QLineEdit(group);
  password_->setEchoMode(QLineEdit::Password);
  basic_ = new QCheckBox("Basic Authetication", group);
  form->addRow("Proxy Server", server_);
  form->addRow("Proxy Port", port_);
  form->addRow("Proxy Username", user_);
  form->addRow("Proxy Password", password_);
  passwordNote_ = new QLabel(group);
  passwordNote_->setWordWrap(true);
  form->addRow(passwordNote_);
  form->addRow(basic_);
  i->addWidget(group);
  i->addStretch(1);
  AddPage("Internet", internet);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton("OK", this);
  cancel_ = new QPushButton("Cancel", this);
  help_ = new QPushButton("Help", this);
  // Enabled when the program's help has a page for this dialog (SetHelp).
  help_->setEnabled(false);
  connect(help_, &QPushButton::clicked, this, [this] {
    if (openHelp_) openHelp_();
  });
  ok_->setDefault(true);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(help_);
  column->addLayout(buttons);

  // The tree item's index selects the page with the same index. A null current item leaves the
  // page unchanged.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) pages_->setCurrentIndex(tree_->indexOfTopLevelItem(item));
  });
  connect(ok_, &QPushButton::clicked, this, [this] { Ok(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(explain, &QPushButton::clicked, this, [this] { Warn(kSystemProxyHelp); });
  connect(deleteHistory_, &QPushButton::clicked, this, [this] { DeleteHistory(); });

  // Selecting the first item shows the "General" page when the dialog opens.
  tree_->setCurrentItem(tree_->topLevelItem(0));
  LoadControls();
  resize(520, 330);
}

void TPreferencesForm::AddPage(const QString& name, QWidget* page, PageHooks hooks) {
  pages_->addWidget(page);
  new QTreeWidgetItem(tree_, QStringList{name});
  // Loads a page added after the last show right away. Later shows load it again through
  // LoadControls.
  if (hooks.load) hooks.load();
  hooks_.push_back(std::move(hooks));
}

void TPreferencesForm::ShowPage(QWidget* page) {
  const int k = pages_->indexOf(page);
  // A page not in the stack gives index -1 and is ignored.
  if (k >= 0) tree_->setCurrentItem(tree_->topLevelItem(k));
}

void TPreferencesForm::LoadControls() {
  (stored_.options == 1 ? definedProxy_ : systemProxy_)->setChecked(true);
  server_->setText(FromLatin1(stored_.server));
  port_->setText(FromLatin1(stored_.port));
  user_->setText(FromLatin1(stored_.userName));
  // The password comes from the cached value kept with the secret store, not from stored_.
  password_->setText(QString::fromStdString(skyloom::ProxyPassword()));
  basic_->setChecked(stored_.basicAuthentication);
  // The note is filled and shown only when the secret store cannot keep the password across
  // sessions.
  passwordNote_->setText(secrets_.Persistent()
                             ? QString()
                             : "No secret store of the desktop is available: the password is kept for this session "
                               "only.");
  passwordNote_->setVisible(!secrets_.Persistent());
  for (const PageHooks& h : hooks_)
    if (h.load) h.load();
}

void TPreferencesForm::showEvent(QShowEvent* event) {
  // tag_ is reset before the controls load, so Tag() reports only the outcome of this show.
  tag_ = 0;
  LoadControls();
  QDialog::showEvent(event);
}

int TPreferencesForm::ShowModal(bool internetPage) {
  // Index 1 is the "Internet" page, because it is the second page added in the constructor.
  if (internetPage) tree_->setCurrentItem(tree_->topLevelItem(1));
  return exec();
}

void TPreferencesForm::Ok() {
  const std::string port = Latin1(port_->text().trimmed());
  // The port is checked when it will be used, and whenever one is typed.
  if ((definedProxy_->isChecked() || !port.empty()) && !ValidProxyPort(port)) {
    ShowPage(pages_->widget(1));
    Warn("The proxy port must be a whole number from 1 to 65535.");
    port_->setFocus();
    return;
  }
  // The first failing check ends Ok with nothing saved and tag_ still 0. That page has already
  // shown itself and said why.
  for (const PageHooks& h : hooks_)
    if (h.check && !h.check()) return;
  // tag_ is set before the accept hooks and OnAccepted run, so they already see Tag() == 1.
  tag_ = 1;
  stored_.options = definedProxy_->isChecked() ? 1 : 0;
  stored_.server = Latin1(server_->text());
  stored_.port = Latin1(port_->text());
  stored_.userName = Latin1(user_->text());
  stored_.basicAuthentication = basic_->isChecked();
  // The password goes to the secret store, never into stored_.
  StoreProxyPassword(secrets_, password_->text().toStdString());
  for (const PageHooks& h : hooks_)
    if (h.accept) h.accept();
  // OnAccepted runs after stored_ is updated, so it saves the new choice.
  if (OnAccepted) OnAccepted();
  accept();
}

void TPreferencesForm::DeleteHistory() {
  // Nothing is cleared unless the user answers Yes. An unset ClearHistories also does nothing.
  if (!Ask("Are you sure you want to delete all the drop down boxes history?")) return;
  if (ClearHistories) ClearHistories();
}

void TPreferencesForm::SetHelp(std::function<void()> open) {
  openHelp_ = std::move(open);
  // The button is enabled exactly when a callable is given, so passing an empty function disables
  // it again.
  help_->setEnabled(static_cast<bool>(openHelp_));
}

}  // namespace skyloom

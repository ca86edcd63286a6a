/*
 * Builds a modal troubleshooting dialog with four group boxes of likely causes, each holding an
 * explanation and a button or a link. Its buttons only drive callbacks that the caller sets.
 * "Click here to try again" accepts the dialog and then calls TryAgain. "Close" rejects it and
 * then calls CloseApplication. "Proxy Settings" opens the preferences dialog on its Internet page
 * and acts like "try again" only when that dialog reports OK through Tag() == 1. Inform starts as
 * a message box and can be replaced.
 */
#include "app/TConnectionProblemForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/TPreferencesForm.h"
#include "app/WebPages.h"

namespace skyloom {
namespace {

// Returns a titled box whose vertical layout holds the text label. Callers append their own button
// or link through group->layout(), below the text.
QGroupBox* Group(const QString& title, const QString& text, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* column = new QVBoxLayout(group);
  column->addWidget(new QLabel(text, group));
  return group;
}

QLabel* Link(const QString& caption, const char* address, QWidget* parent) {
  // The caption is HTML-escaped so that characters such as & or < show literally. The address goes
  // into the href as given.
  auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address, caption.toHtmlEscaped()), parent);
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // linkActivated passes the href, which is opened as a web page. Using the label as the
  // connection context ties the handler's lifetime to the label.
  QObject::connect(link, &QLabel::linkActivated, link, [](const QString& url) { OpenWebPage(QUrl(url)); });
  return link;
}

}  // namespace

TConnectionProblemForm::TConnectionProblemForm(TPreferencesForm& preferences, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), preferences_(preferences) {
  setObjectName("connform");
  setWindowTitle("Internet Connection Troubleshooting");
  setModal(true);
  Inform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };

  auto* column = new QVBoxLayout(this);
  auto* heading = new QLabel("It was not possible to download data from the Internet", this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  column->addWidget(heading);
  column->addWidget(new QLabel("There are several causes for this problem.\nPlease check the following possible "
                               "reasons that\nwill help you solving the problem.",
                               this));

  QGroupBox* down = Group("Server Temporarily Down",
                          "Zeltar Systems Server may be temporarily off-line.\nPlease try again in a few minutes.", this);
  tryAgain_ = new QPushButton("Click here to try again", down);
  down->layout()->addWidget(tryAgain_);
  column->addWidget(down);

  QGroupBox* invalid = Group("Invalid Internet connection",
                             "Zeltar could not connect to the Internet.\nBe sure you are connected.\nIf you are "
                             "connect using a firewall/proxy, please press the button \nbelow and enter your access "
                             "settings.",
                             this);
  proxy_ = new QPushButton("Proxy Settings", invalid);
  invalid->layout()->addWidget(proxy_);
  column->addWidget(invalid);

  QGroupBox* outdated = Group("Outdated version being used",
                              "Be sure you are using Zeltar latest version. \nTo do that visit Zeltar Systems Updates "
                              "homepage available at",
                              this);
  outdated->layout()->addWidget(Link("Check Zeltar Systems Updates Page", kUpdatesPage, outdated));
  column->addWidget(outdated);

  QGroupBox* support = Group("Zeltar Systems Support",
                             "If you cannot get Zeltar Internet connection to work,\nplease visit Zeltar "
                             "troubleshooting page at",
                             this);
  support->layout()->addWidget(Link("Email Zeltar Systems Support", kSupportPage, support));
  column->addWidget(support);

  close_ = new QPushButton("Close", this);
  column->addWidget(close_, 0, Qt::AlignRight);

  // The dialog is accepted first, so it is already hidden when TryAgain runs. An unset TryAgain is
  // simply skipped.
  connect(tryAgain_, &QPushButton::clicked, this, [this] {
    accept();
    if (TryAgain) TryAgain();
  });
  connect(proxy_, &QPushButton::clicked, this, [this] { ProxySettingsClicked(); });
  // Same order as "try again": the dialog is rejected before CloseApplication runs, and an unset
  // callback does nothing.
  connect(close_, &QPushButton::clicked, this, [this] {
    reject();
    if (CloseApplication) CloseApplication();
  });
}

void TConnectionProblemForm::ProxySettingsClicked() {
  // Opens the preferences modally on the Internet page and blocks until that dialog closes.
  preferences_.ShowModal(true);
  // Tag() is reset to 0 on each show and set to 1 only by OK. Cancel or closing the preferences
  // therefore leaves this dialog open.
  if (preferences_.Tag() != 1) return;
  // Informs the user first, then closes this dialog and asks for the download.
  Inform("Zeltar Skyloom 8 will try to download data now.");
  accept();
  if (TryAgain) TryAgain();
}

}  // namespace skyloom

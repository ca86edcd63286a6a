// The help pages: where they are found, and the controls that open them only when their page is shipped.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/HelpTopics.h"
#include "app/TPreferencesForm.h"
#include "app/TWelcomeForm.h"
#include "platform/SecretStore.h"
#include "tests/platform/FakeSecretBackend.h"

namespace skyloom {
namespace {

namespace fs = std::filesystem;

class HelpTopicsTest : public ::testing::Test {
 protected:
  // Writes a stub page at root/folder/name, creating the folders it needs.
  void Page(const std::string& folder, const std::string& name) {
    fs::create_directories(root + folder);
    std::ofstream(root + folder + "/" + name) << "<html></html>";
  }
  QTemporaryDir dir;
  // This member is declared after `dir`, so the temporary folder already exists when its path is
  // read.
  std::string root = dir.path().toStdString() + "/";
};

TEST_F(HelpTopicsTest, PagesAreFoundInTheHomeFolderFirstThenBesideTheInstalledProgramThenTheBuild) {
  // home/help, <prefix>/share/skyloom/help beside <prefix>/bin, bin/help.
  Page("home/help", "890.html");
  // Page 890 sits in both home and share, and 910 sits in both share and bin, so the cases below
  // show which folder wins.
  Page("share/skyloom/help", "890.html");
  Page("share/skyloom/help", "910.html");
  Page("bin/help", "910.html");
  Page("bin/help", "920.html");
  Page("bin/help", "index.html");
  fs::create_directories(root + "home/help/100.html");  // a folder of that name is no page
  // The first argument is the home folder and the second the program's bin folder; the share
  // folder is found from the bin folder.
  const HelpTopics help = HelpTopics::ForProgram(root + "home", root + "bin");
  const struct {
    int context;
    std::string page;
  } cases[] = {
      {kHelpTrackFlight, root + "home/help/890.html"},
      {kHelpTrackFleet, root + "share/skyloom/help/910.html"},
      {kHelpTrackAirport, root + "bin/help/920.html"},
      {kHelpContents, root + "bin/help/index.html"},
      {kHelpTutorial, ""},
      {kHelpPreferences, ""},
      {-1, ""},
  };
  // Each context must agree across PageOf, Has and Open. Open is tried only where no page exists,
  // and it returns false there.
  for (const auto& c : cases) {
    EXPECT_EQ(help.PageOf(c.context), c.page) << c.context;
    EXPECT_EQ(help.Has(c.context), !c.page.empty()) << c.context;
    if (c.page.empty()) EXPECT_FALSE(help.Open(c.context)) << c.context;
  }
}

TEST_F(HelpTopicsTest, OnlyTasksAndButtonsWithAPageCanBeChosen) {
  apptest::App();
  Page("help", "890.html");
  Page("help", "100.html");
  // Here the help has a single folder, holding the pages for kHelpTrackFlight (890) and
  // kHelpTutorial (100).
  const HelpTopics help({root + "help"});

  TWelcomeForm welcome(root + "V008.dat");
  // Before UseHelp, every task label is disabled.
  for (const auto& [label, context] : welcome.Tasks()) EXPECT_FALSE(label->isEnabled()) << context;
  welcome.UseHelp(help);
  ASSERT_EQ(welcome.Tasks().size(), 4u);
  for (const auto& [label, context] : welcome.Tasks()) {
    // Only the two contexts with a shipped page become enabled and turn into links.
    const bool shipped = context == kHelpTrackFlight || context == kHelpTutorial;
    EXPECT_EQ(label->isEnabled(), shipped) << context;
    EXPECT_EQ(label->text().startsWith("<a "), shipped) << label->text().toStdString();
  }
  EXPECT_EQ(welcome.Tasks()[0].first->text(), "<a href=\"help\">Track a specific flight?</a>");

  test::FakeKeyring ring;
  SecretStore secrets{std::make_unique<test::FakeBackend>(ring)};
  TPreferencesForm preferences(secrets);
  // The preferences Help button stays off until SetHelp gives it something to call, and one click
  // calls it exactly once.
  EXPECT_FALSE(preferences.HelpButton()->isEnabled());
  int opened = 0;
  preferences.SetHelp([&opened] { ++opened; });
  ASSERT_TRUE(preferences.HelpButton()->isEnabled());
  preferences.HelpButton()->click();
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace skyloom

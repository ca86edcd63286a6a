#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <array>

#include "app/StatusPanels.h"

using namespace skyloom;

namespace {
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}
}  // namespace

// The fixed panels fit the widest text they show and keep their width; the message panel takes the rest on
// every resize.
TEST(StatusPanels, MessagePanelTakesTheRestOnEveryResize) {
  App();
  StatusPanels panels;
  panels.show();
  panels.SetPanelText(0, "Total: 12345    In-flight: 6789    Landed: 1234    Planned: 567");
  panels.SetPanelText(2, "Flight Data for: 10:15:00 UTC");
  panels.SetPanelText(3, "00:29 to Next Update ");
  panels.SetPanelText(4, "10:15:07 2026/12/13 UTC    ");
  std::array<int, 5> first{};
  for (int width : {1600, 1280, 1100}) {
    panels.resize(width, 20);
    int fixed = 0;
    for (int i : {0, 2, 3, 4}) {
      EXPECT_GE(panels.PanelWidth(i), panels.TextWidthNeeded(i)) << "panel " << i << " at " << width;
      if (width == 1600) first[i] = panels.PanelWidth(i);
      EXPECT_EQ(panels.PanelWidth(i), first[i]) << "panel " << i << " keeps its width at " << width;
      fixed += panels.PanelWidth(i);
    }
    EXPECT_EQ(panels.PanelWidth(1), width - fixed) << width;
  }
  // "Internet Updates Off" in place of the countdown does not move the panels.
  panels.SetPanelText(3, "Internet Updates Off");
  EXPECT_EQ(panels.PanelWidth(3), first[3]);
}

TEST(StatusPanels, ShowStatusComposesIntoPanelOne) {
  App();
  StatusPanels panels;
  EXPECT_FALSE(panels.ShowStatus(StatusType::Progress, "Connecting to server.", StatusKind::Plain));
  EXPECT_EQ(panels.PanelText(1), "Connecting to server..");
  EXPECT_TRUE(panels.ShowStatus(StatusType::Error, "", StatusKind::KeepText));
  EXPECT_EQ(panels.PanelText(1), "Connecting to server..");
}

// A window too narrow for a message shows its start, with the whole text in the tool tip; the panel's text
// stays whole for the next message.
TEST(StatusPanels, AMessageTooWideIsShortenedOnScreenOnly) {
  App();
  StatusPanels panels;
  panels.show();
  panels.resize(700, 20);
  panels.ShowStatus(StatusType::Progress, "", StatusKind::ServerUnreachable);
  const std::string whole = "Unable to contact server. Trying again in 10 seconds. Click here for details...";
  EXPECT_EQ(panels.PanelText(1), whole);
  auto* label = panels.findChild<QLabel*>("StatusPanel1");
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->text().toStdString(), whole);
  EXPECT_EQ(label->toolTip().toStdString(), whole);
  EXPECT_EQ(label->textFormat(), Qt::PlainText) << "no link until there is a dialog to open";
  panels.resize(1900, 20);
  EXPECT_EQ(label->text().toStdString(), whole);
  EXPECT_TRUE(label->toolTip().isEmpty());
}

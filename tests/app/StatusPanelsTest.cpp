#include <gtest/gtest.h>

#include <QApplication>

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

TEST(StatusPanels, MessagePanelTakesTheRestOnEveryResize) {
  App();
  StatusPanels panels;
  panels.show();
  for (int width : {1600, 1300, 1100}) {
    panels.resize(width, 20);
    EXPECT_EQ(panels.PanelWidth(0), 500);
    EXPECT_EQ(panels.PanelWidth(1), std::max(0, width - 1000)) << width;
    EXPECT_EQ(panels.PanelWidth(2), 200);
    EXPECT_EQ(panels.PanelWidth(3), 150);
    EXPECT_EQ(panels.PanelWidth(4), 150);
  }
}

TEST(StatusPanels, ShowStatusComposesIntoPanelOne) {
  App();
  StatusPanels panels;
  EXPECT_FALSE(panels.ShowStatus(1, "Connecting to server.", 63));
  EXPECT_EQ(panels.PanelText(1), "Connecting to server..");
  EXPECT_TRUE(panels.ShowStatus(2, "", 69));
  EXPECT_EQ(panels.PanelText(1), "Connecting to server..");
}

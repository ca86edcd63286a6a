// The filter controls a desktop record carries, read from the real windows of one run and set on the windows
// of the next: the advanced filters, "FleetWatch", and "Center Map with Followed Flight" while the main
// window has no such box.
#include <gtest/gtest.h>

#include <QApplication>

#include "AppTestSupport.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <filesystem>

#include "app/DesktopFilterControls.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/Tfligmodu.h"
#include "lists/FilterComboBox.h"
#include "lists/FlightListsPanel.h"
#include "lists/TAdvaForm.h"
#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"

namespace skyloom {
namespace {

using apptest::App;
using apptest::Offline;

namespace fs = std::filesystem;

// The main window with its modules (no server).
struct ProgramRun {
  explicit ProgramRun(const std::string& data)
      : basemodu(data, &form.Status()),
        worker(mod, offline, MainThreadHandOver(&form, [](TSync_params_mensagem&) {})) {
    form.AttachModules(basemodu, worker, offline);
  }
  ~ProgramRun() {
    form.close();
    FinishWorker(worker, std::chrono::seconds(10));
  }
  DesktopFilterControls Controls() {
    return DesktopFilterControls(form, [this] { return form.ListsPanel(); });
  }
  Tfligmodu mod;
  Tmainform form{mod};
  Tbasemodu basemodu;
  Offline offline;
  TDownloadWorker worker;
};

class DesktopFilterControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    home_ = temp_.path().toStdString() + "/";
    apptest::MakeFixtureHome(home_);
  }
  QTemporaryDir temp_;
  std::string home_;
};

TEST_F(DesktopFilterControlsTest, TheFilterControlsComeBackInTheNextRun) {
  DesktopFilters saved;
  {
    ProgramRun run(home_ + "data/");
    TAdvaForm& a = *run.form.AdvaForm();
    a.SpinEdit4()->setValue(5000);
    a.SpinEdit5()->setValue(39000);
    a.SpinEdit6()->setValue(250);
    a.Edit5()->setText("51.5");
    a.Edit4()->setText("-0.4");
    a.SetFilters(false, true, "B7*", true, true, true);
    run.form.ListsPanel()->CheckBox9()->setChecked(true);
    saved = run.Controls().ReadDesktopFilters();
  }
  const DesktopFilters want{"B7*", "51.5", "-0.4", true, true, true, false, true, false, true, 5000, 39000, 250};
  EXPECT_EQ(saved, want);

  ProgramRun next(home_ + "data/");
  TAdvaForm& a = *next.form.AdvaForm();
  ASSERT_NE(a.SpinEdit4()->value(), 5000);
  DesktopFilterControls controls = next.Controls();
  controls.ApplyDesktopFilters(saved);
  EXPECT_EQ(controls.ReadDesktopFilters(), want);
  // Setting the values did not release the buttons set after them; the boxes follow the buttons.
  EXPECT_TRUE(a.SpeedButton1()->isChecked());
  EXPECT_TRUE(a.SpeedButton2()->isChecked());
  EXPECT_TRUE(a.ComboBox53()->isEnabled());
  EXPECT_TRUE(next.form.ListsPanel()->CheckBox9()->isChecked());

  // Fields a damaged record lacked leave their controls alone.
  DesktopFilters some;
  some.topFeet = 12000;
  some.altitudeDown = false;
  controls.ApplyDesktopFilters(some);
  const DesktopFilters after = controls.ReadDesktopFilters();
  EXPECT_EQ(after.topFeet, 12000);
  EXPECT_EQ(after.altitudeDown, false);
  EXPECT_EQ(after.baseFeet, 5000);
  EXPECT_EQ(after.rangeDown, true);
  EXPECT_EQ(after.aircraftText, "B7*");
}

}  // namespace
}  // namespace skyloom

// The Tools menu's decoder link against skyloom-acars-sim run as a child process on a temporary socket: a
// failed connection, a push that selects a flight, an oversize frame, the decoder exiting, and the user
// closing the link.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "AppTestSupport.h"
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/StatusPanels.h"
#include "app/Tbasemodu.h"
#include "app/Tmainform.h"
#include "flightdata/DownloadWorker.h"
#include "flightdata/FlightDataFile.h"
#include "flightdata/FlightLoader.h"
#include "flightdata/MainThreadHandOver.h"
#include "flightdata/Tfligmodu.h"
#include "lists/DecoderLink.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "platform/AppPaths.h"
#include "platform/HttpFetch.h"
#include "platform/Settings.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace skyloom {
namespace {

using apptest::App;
using apptest::Offline;

namespace fs = std::filesystem;

// Runs the Qt event loop in 10 ms slices until `done` holds or `seconds` pass, then asks `done`
// once more, so a condition met during the last slice still counts. The simulator's output, socket
// data and queued signals arrive only while events are processed, so every wait in these tests
// goes through here rather than through a sleep.
bool ServeUntil(const std::function<bool()>& done, int seconds = 15) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// The main window as main() wires it, the sample flights loaded, the decoder's socket in a temporary folder.
class DecoderLinkWindow : public ::testing::Test {
 protected:
  // Order matters: the application object must exist before any widget, and the fixture home and
  // the socket variable are set before the main window is made.
  void SetUp() override {
    App();
    home_ = temp_.path().toStdString() + "/";
    apptest::MakeFixtureHome(home_);
    socket_ = home_ + "acars";
    // The simulator is later started with this same path, so both ends meet in the temporary
    // folder and no other test run shares the socket.
    qputenv("SKYLOOM_ACARS_SOCKET", QByteArray::fromStdString(socket_));

    // The base module takes the window's status bar and the worker hands its messages over to the
    // window, so the window comes first and AttachModules comes only once all three exist.
    form_ = std::make_unique<Tmainform>(mod_);
    basemodu_ = std::make_unique<Tbasemodu>(home_ + "data/", &form_->Status());
    worker_ = std::make_unique<TDownloadWorker>(mod_, noServer_, MainThreadHandOver(form_.get(), [](TSync_params_mensagem&) {}));
    form_->AttachModules(*basemodu_, *worker_, noServer_);
    // Error texts are collected in dialogs_ for the tests to compare; nothing waits on a dialog.
    form_->SetErrorDialog([this](const std::string& text) { dialogs_.push_back(text); });

    std::string bytes;
    // The sample file's store order is pinned here: later checks expect index 6 when AAL100 is
    // chosen and index 1 when DLH400 is.
    ASSERT_TRUE(ReadFileBytes(std::string(SKYLOOM_SOURCE_DIR) + "/data/sample/flights-sample.txt", bytes));
    std::unique_ptr<Stream> stream = OpenFlightDataFile(std::move(bytes));
    Loadfromfile(mod_, form_->Downloads().FlightLoadHost(), stream.get());
    ASSERT_EQ(mod_.Store.IndexOfFlightId("AAL100"), 6);
    ASSERT_EQ(mod_.Store.IndexOfFlightId("DLH400"), 1);
    // The Tools entry is found by its object name, and it must be the very action the decoder link
    // owns.
    entry_ = form_->findChild<QAction*>("ZeltarACARSDecoder1");
    ASSERT_NE(entry_, nullptr);
    ASSERT_EQ(form_->Decoder()->Entry(), entry_);
  }
  // A simulator still running is killed first. The modules are then dropped in the reverse order
  // of their making, with the window last, since both were given parts of it. The variable is
  // cleared so it does not outlive the test.
  void TearDown() override {
    if (sim_.state() != QProcess::NotRunning) {
      sim_.kill();
      sim_.waitForFinished(5000);
    }
    form_->close();
    worker_.reset();
    basemodu_.reset();
    form_.reset();
    qunsetenv("SKYLOOM_ACARS_SOCKET");
  }

  void StartSimulator(const QStringList& extra = {}) {
    // Separate channels let the simulator's stderr be read alone for its startup line.
    sim_.setProcessChannelMode(QProcess::SeparateChannels);
    sim_.start(QString(SKYLOOM_BINARY_DIR) + "/skyloom-acars-sim",
               QStringList{"--socket", QString::fromStdString(socket_)} + extra);
    ASSERT_TRUE(sim_.waitForStarted(5000));
    // The socket file appears at bind, before the simulator listens: wait for the line it prints after listen.
    QByteArray said;
    ASSERT_TRUE(ServeUntil([&] {
      said += sim_.readAllStandardError();
      return said.contains("listening on");
    })) << "the simulator did not listen: " << said.toStdString();
  }
  // Writes to the simulator's stdin, which it forwards to the client. In these tests each item
  // ends with a line of three dashes, and one push may carry several items.
  void Push(const std::string& lines) {
    sim_.write(lines.data(), static_cast<qint64>(lines.size()));
    sim_.waitForBytesWritten(5000);
  }
  // Status panel 1 is where the link reports its state and the result of each lookup.
  std::string Message() const { return form_->Panels()->PanelText(1); }
  // Opening completes through the event loop, so the entry is checked only after ServeUntil has
  // run; the result is false if it is still unchecked after 15 s.
  bool OpenLink() {
    entry_->trigger();
    return ServeUntil([&] { return entry_->isChecked(); });
  }

  QTemporaryDir temp_;
  std::string home_, socket_;
  Tfligmodu mod_;
  Offline noServer_;
  std::unique_ptr<Tmainform> form_;
  std::unique_ptr<Tbasemodu> basemodu_;
  std::unique_ptr<TDownloadWorker> worker_;
  QAction* entry_ = nullptr;
  QProcess sim_;
  std::vector<std::string> dialogs_;
};

// No simulator is started, so nothing listens on the socket and opening fails.
TEST_F(DecoderLinkWindow, NoDecoderRunningShowsTheDialogAndLeavesTheEntryUnchecked) {
  EXPECT_TRUE(entry_->isEnabled());
  EXPECT_TRUE(entry_->isCheckable());
  EXPECT_EQ(entry_->text().toStdString(), "&Zeltar ACARS Decoder Inteface");
  const std::string before = Message();
  entry_->trigger();
  ASSERT_TRUE(ServeUntil([&] { return !dialogs_.empty(); }));
  EXPECT_EQ(dialogs_, std::vector<std::string>{
                          "Unable to open link. Zeltar ACARS Decoder has to be running for link to work."});
  EXPECT_FALSE(entry_->isChecked());
  // A failed open leaves the status panel as it was before the trigger.
  EXPECT_EQ(Message(), before);
}

TEST_F(DecoderLinkWindow, PushSelectsTheFlightAndTheUserClosesTheLink) {
  StartSimulator();
  ASSERT_TRUE(OpenLink());
  EXPECT_EQ(Message(), "Link to Zeltar ACARS Decoder active.");
  EXPECT_TRUE(dialogs_.empty());

  // The pushed text names AA0100, and the lookup resolves it to the store's AAL100.
  Push("ACARS mode 2\nFlight id: AA0100 ETA 1210\n---\n");
  // `rfind(prefix, 0) == 0` is a starts-with test: it waits for any "Flight found" message, and
  // the next line checks the full text.
  ASSERT_TRUE(ServeUntil([&] { return Message().rfind("Flight found", 0) == 0; })) << Message();
  EXPECT_EQ(Message(), "Flight found. AAL100 (A321 from KJFK to KLAX).");
  EXPECT_EQ(mod_.Selection.Selected(), 6);
  // In this grid the chosen flight, store index 6, sits on row 7.
  EXPECT_EQ(form_->ListsPanel()->Grid(FlightGridId::StringGrid1)->CurrentRow(), 7);

  // A text without a flight changes nothing; one naming a flight that is not in the store only says so.
  Push("no identifier here\n---\nFlight id: ZZ0099\n---\n");
  // The first item holds no flight id and is ignored. Only the second item changes the message,
  // and the selection keeps index 6.
  ASSERT_TRUE(ServeUntil([&] { return Message() == "Flight not found."; })) << Message();
  EXPECT_EQ(mod_.Selection.Selected(), 6);
  EXPECT_TRUE(entry_->isChecked());

  // Choosing the checked entry closes the link.
  entry_->trigger();
  // There is no wait here: closing takes effect during the trigger itself.
  EXPECT_FALSE(entry_->isChecked());
  EXPECT_EQ(Message(), "Link to Zeltar ACARS Decoder closed.");
  EXPECT_EQ(form_->Decoder()->Channel().CurrentState(), DecoderLinkChannel::State::Closed);
  // The simulator waits for the next client, and the link opens again.
  ASSERT_TRUE(OpenLink());
  // LH0400 resolves to DLH400, store index 1, on the reopened link.
  Push("Flight id: LH0400\n---\n");
  ASSERT_TRUE(ServeUntil([&] { return mod_.Selection.Selected() == 1; }));
  EXPECT_EQ(Message(), "Flight found. DLH400 (A346 from EDDF to KJFK).");
}

TEST_F(DecoderLinkWindow, OversizeFrameDropsTheLink) {
  StartSimulator();
  ASSERT_TRUE(OpenLink());
  // 70000 bytes of 'x' come before a valid flight id in the same item, so the link drops before
  // that id is looked up.
  Push(std::string(70000, 'x') + "Flight id: AA0100\n---\n");
  ASSERT_TRUE(ServeUntil([&] { return !entry_->isChecked(); }));
  EXPECT_EQ(Message(), "Link to Zeltar ACARS Decoder closed.");
  // AAL100 would have given 6; the selection keeps the 0 it held after loading.
  EXPECT_EQ(mod_.Selection.Selected(), 0) << "nothing of the oversize frame is used";
  EXPECT_TRUE(dialogs_.empty());
}

TEST_F(DecoderLinkWindow, DecoderExitingUnchecksTheEntry) {
  // With `--exit-after 1` the simulator ends normally after its first item, as the exit code
  // checks below show.
  StartSimulator({"--exit-after", "1"});
  ASSERT_TRUE(OpenLink());
  Push("Flight id: LH0400\n---\n");
  // Both conditions are awaited together, because the process ending and the entry being unchecked
  // happen on separate events.
  ASSERT_TRUE(ServeUntil([&] { return sim_.state() == QProcess::NotRunning && !entry_->isChecked(); }));
  EXPECT_EQ(sim_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sim_.exitCode(), 0);
  // The item pushed just before the exit still selected its flight.
  EXPECT_EQ(mod_.Selection.Selected(), 1);
  EXPECT_EQ(Message(), "Link to Zeltar ACARS Decoder closed.");
  // The socket file is gone once the simulator exits.
  EXPECT_FALSE(fs::exists(socket_)) << "the simulator removes its socket";
}

}  // namespace
}  // namespace skyloom

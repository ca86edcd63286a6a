/*
 * Forwards the core's status, load, download and countdown requests to the main window's widgets
 * and callbacks. Each adapter keeps only a reference to the window or the status panels. Calls
 * that reach the lists panel, its filters or an optional window callback first check that it
 * exists, and otherwise do nothing or return an empty or false answer. StatusBarSink alone keeps
 * state: whether it has pushed an application override cursor, so that its pushes and restores
 * stay paired.
 */
#include "app/MainWindowAdapters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include "app/StatusPanels.h"
#include "app/Tmainform.h"
#include "lists/FlightFilters.h"
#include "lists/FlightListsPanel.h"
#include "lists/FollowedFlightPage.h"
#include "lists/SearchPage.h"

namespace skyloom {

StatusBarSink::~StatusBarSink() {
  // A sink destroyed while busy restores its cursor, so the application is not left showing the
  // busy cursor.
  if (busy_) SetBusyCursor(false);
}

bool StatusBarSink::ShowStatus(StatusType type, const std::string& message, StatusKind kind) {
  return panels_.ShowStatus(type, message, kind);
}

void StatusBarSink::SetStatusPanel(StatusPanel panel, const std::string& text) {
  panels_.SetPanelText(static_cast<int>(panel), text);
}

void StatusBarSink::SetBusyCursor(bool busy) {
  // Qt stacks override cursors, and each push needs one restore; the early return keeps this sink
  // to at most one push, so true, true, false still ends with the normal cursor.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void ListsLoadAdapter::SetAllFlightsRowCount(int rows) {
  if (auto* lists = window_.ListsPanel()) lists->SetAllFlightsRowCount(rows);
}

void ListsLoadAdapter::RepaintFlightGrids() {
  if (auto* lists = window_.ListsPanel()) lists->RepaintFlightGrids();
}

void ListsLoadAdapter::RebuildFleetWatch() {
  if (auto* filters = window_.Filters()) filters->CompileFleetWatch();
}

void ListsLoadAdapter::RerunSearch() {
  // Reruns the search by calling the search page's button handler, just as a click on it would.
  if (auto* lists = window_.ListsPanel()) lists->Search()->Button18Click();
}

bool ListsLoadAdapter::CenterMapWithFollowedFlight() {
  auto* lists = window_.ListsPanel();
  // False when the lists panel does not exist yet.
  return lists && lists->Followed()->CenterMapWithFollowedFlight();
}

void ListsLoadAdapter::ClearFollowedFlightInfo() {
  if (auto* lists = window_.ListsPanel()) lists->Followed()->LoadFinished();
}

void DownloadAdapter::CheckDownloadInternetData() { window_.DownloadInternetData()->setChecked(true); }

void DownloadAdapter::ServerUnreachable() {
  if (window_.OnServerUnreachable) window_.OnServerUnreachable();
}

bool CountdownAdapter::ConnectionDialogVisible() {
  // False while no callback is installed, before the shell dialogs set it or after they clear it.
  return window_.ConnectionDialogVisible && window_.ConnectionDialogVisible();
}

void DownloadAdapter::RebuildFlightLists() {
  if (auto* lists = window_.ListsPanel()) lists->Loadgrid();
  // The signal is emitted even when there is no lists panel to rebuild.
  emit window_.FlightDataLoaded();
}

bool CountdownAdapter::DownloadInternetDataChecked() { return window_.DownloadInternetData()->isChecked(); }

bool CountdownAdapter::DoUpdatesChecked() { return window_.DoUpdates()->isChecked(); }

void CountdownAdapter::RequestDownload() { window_.RequestDownload(); }

std::string CountdownAdapter::MonitoredAirport() {
  auto* lists = window_.ListsPanel();
  if (!lists) return {};
  // Empty without a panel; the text is converted to Latin-1 and is not trimmed, unlike the map
  // side's copy of it.
  return lists->ComboBox11()->currentText().toLatin1().toStdString();
}

void CountdownAdapter::SetMetarText(const std::string& text) {
  // Each byte becomes one character, the reverse of the Latin-1 conversion used for the airport
  // text.
  if (auto* lists = window_.ListsPanel())
    lists->WeatherMemo()->setPlainText(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

void CountdownAdapter::RunWeatherPostProcessing() {
  if (window_.WeatherPostProcessing) window_.WeatherPostProcessing();
}

}  // namespace skyloom

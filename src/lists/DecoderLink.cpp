/*
 * Keeps the menu entry's check mark in step with the decoder channel. The constructor wires the
 * entry and the channel's signals, EntryChosen uses the channel's state to decide whether to open
 * or close, and each pushed item goes through ItemChanged. The mark is set only when the channel
 * reports Opened, and it is cleared on failure, drop or close.
 */
#include "lists/DecoderLink.h"

#include <QAction>
#include <QMessageBox>

#include "flightdata/Tfligmodu.h"
#include "lists/FlightGridView.h"
#include "lists/FlightListsPanel.h"
#include "platform/DebugLog.h"

namespace skyloom {

DecoderLink::DecoderLink(Tfligmodu& fligmodu, FlightListsPanel& panel, const ReferenceData* reference,
                         QAction* entry, QObject* parent)
    : QObject(parent), fligmodu_(fligmodu), panel_(panel), reference_(reference), entry_(entry), channel_(this) {
  entry_->setCheckable(true);
  entry_->setChecked(false);
  entry_->setEnabled(true);
  connect(entry_, &QAction::triggered, this, [this] { EntryChosen(); });
  connect(&channel_, &DecoderLinkChannel::Opened, this, [this] {
    entry_->setChecked(true);
    fligmodu_.Status().ShowStatus(StatusType::Info, "", StatusKind::DecoderLinkActive);
  });
  connect(&channel_, &DecoderLinkChannel::OpenFailed, this, [this](const QString& reason) {
    Log("Decoder link not opened: " + reason.toStdString());
    entry_->setChecked(false);
    // A dialog set through SetErrorDialog replaces the modal message box.
    if (errorDialog_)
      errorDialog_(kOpenFailedText);
    else
      QMessageBox::critical(panel_.window(), panel_.window()->windowTitle(), kOpenFailedText);
  });
  connect(&channel_, &DecoderLinkChannel::Dropped, this, [this](const QString& reason) {
    Log("Decoder link dropped: " + reason.toStdString());
    LinkClosed();
  });
  connect(&channel_, &DecoderLinkChannel::ItemReceived, this, [this](const QByteArray& text) {
    ItemChanged(text.toStdString());
  });
}

void DecoderLink::EntryChosen() {
  // The toolkit has flipped the check mark already; the link's state decides what the choice means.
  switch (channel_.CurrentState()) {
    case DecoderLinkChannel::State::Open:
      // Closing from here reports the closed state at once.
      channel_.Close();
      LinkClosed();
      break;
    case DecoderLinkChannel::State::Opening:
      // Already asked; the answer (or its time-out) sets the mark.
      entry_->setChecked(false);
      break;
    case DecoderLinkChannel::State::Closed:
      // The mark stays off until the channel reports Opened, so a failed open leaves it off.
      entry_->setChecked(false);
      channel_.Open(DecoderSocketPlaceFromEnvironment());
      break;
  }
}

void DecoderLink::LinkClosed() {
  entry_->setChecked(false);
  fligmodu_.Status().ShowStatus(StatusType::Info, "", StatusKind::DecoderLinkClosed);
}

DecoderItemOutcome DecoderLink::ItemChanged(const std::string& text) {
  DecoderItemOutcome outcome;
  try {
    outcome = HandleDecoderItem(text, fligmodu_.Store, reference_);
    // An ignored text leaves the grid and the status panel untouched.
    if (outcome.ignored) return outcome;
    if (outcome.record != -1) {
      // The grid's row is one past the record index: record 0 becomes row 1.
      panel_.Grid(FlightGridId::StringGrid1)->SetCurrentRow(outcome.record + 1);
      panel_.SelectFlight(outcome.record, false);
    }
    // Both found and not found are shown in the status panel.
    fligmodu_.Status().ShowStatus(StatusType::Info, outcome.statusText, StatusKind::Plain);
  } catch (...) {
    // One bad push must not end the link.
    LogCaught("Decoder item not handled");
  }
  return outcome;
}

}  // namespace skyloom

#pragma once
// The link with the companion ACARS decoder, behind the Tools menu entry "&Zeltar ACARS Decoder Inteface": the
// entry's check mark is the link's state; choosing it opens or closes the link; every text the decoder pushes
// selects the flight it names. The channel underneath is the platform's local socket.
#include <QObject>
#include <functional>
#include <string>

#include "lists/DecoderItem.h"
#include "platform/DecoderLinkChannel.h"

class QAction;

namespace skyloom {

class FlightListsPanel;
class ReferenceData;
class Tfligmodu;

class DecoderLink : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kOpenFailedText =
      "Unable to open link. Zeltar ACARS Decoder has to be running for link to work.";

  // `entry` becomes checkable and is driven from here; `reference` (may be null) widens two-letter airline codes.
  DecoderLink(Tfligmodu& fligmodu, FlightListsPanel& panel, const ReferenceData* reference, QAction* entry,
              QObject* parent = nullptr);

  // Where the error dialog goes; a modal message box unless replaced (the main window and tests replace it).
  void SetErrorDialog(std::function<void(const std::string&)> show) { errorDialog_ = std::move(show); }

  // The menu entry was chosen: a link that is open closes, else one is opened at the socket the environment names.
  void EntryChosen();
  // One text pushed by the decoder: a flight it names becomes the current row of the All Flights grid and the
  // selected flight; the outcome is reported in the status panel (an ignored text changes nothing).
  DecoderItemOutcome ItemChanged(const std::string& text);

  DecoderLinkChannel& Channel() { return channel_; }
  QAction* Entry() const { return entry_; }

 private:
  void LinkClosed();

  Tfligmodu& fligmodu_;
  FlightListsPanel& panel_;
  const ReferenceData* reference_;
  QAction* entry_;
  DecoderLinkChannel channel_;
  std::function<void(const std::string&)> errorDialog_;
};

}  // namespace skyloom

#pragma once
// The "..." buttons and the finder: every button opens the finder with its role, and what the finder picks
// goes into the box the role names (the search boxes run the search). After OK the filter update runs. The
// filter bar's buttons are usable exactly while Fleet Watch is off, like their boxes.
#include <QObject>
#include <QString>

class QAbstractButton;

namespace skyloom {

class FlightFilters;
class FlightListsPanel;
class TAdvaForm;
class Tspecform;

class FinderLinks : public QObject {
  Q_OBJECT
 public:
  // `filters` may be null (no update after OK). Everything passed in must outlive the links.
  FinderLinks(Tspecform& finder, FlightListsPanel& panel, TAdvaForm& adva, FlightFilters* filters,
              QObject* parent = nullptr);

  // The button that opens the finder with `role`; null for a number that is no role.
  QAbstractButton* ButtonOfRole(int role) const;
  // Puts the finder's value into the role's box; the search page's boxes then run the search.
  void Write(int role, const QString& value);

 private:
  void Open(int role);

  Tspecform& finder_;
  FlightListsPanel& panel_;
  TAdvaForm& adva_;
  FlightFilters* filters_;
};

}  // namespace skyloom

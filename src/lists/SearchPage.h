#pragma once
// The "Flight Search" page: the six criterion boxes with their drop-down histories, the state and the five
// sort keys, "Clear", "Search" and "Apply to Map", the result count bar and StringGrid4 under them. The search
// fills the SearchResults list behind the grid and keeps the flight of the current row selected across
// searches and loads.
#include <QWidget>
#include <array>
#include <string>

#include "lists/FlightRowLists.h"
#include "lists/FlightSearch.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace skyloom {

class FlightGridView;
class Tfligmodu;

class SearchPage : public QWidget {
  Q_OBJECT
 public:
  // `grid` is StringGrid4, whose row list is `lists.SearchResults`; the page lays it out under its controls.
  SearchPage(Tfligmodu& fligmodu, FlightRowLists& lists, FlightGridView* grid, QWidget* parent = nullptr);

  // --- controls ---
  QComboBox* ComboBox40() const { return airline_; }
  QComboBox* ComboBox41() const { return origin_; }
  QComboBox* ComboBox42() const { return destination_; }
  QComboBox* ComboBox43() const { return aircraft_; }
  QLineEdit* Edit1() const { return flightId_; }
  QComboBox* ComboBox44() const { return airport_; }
  QComboBox* ComboBox3() const { return state_; }
  // ComboBox2, ComboBox4, ComboBox5, ComboBox7, ComboBox8: the sort keys, most significant first.
  QComboBox* SortBox(int k) const { return sortBoxes_[static_cast<std::size_t>(k)]; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* Button18() const { return search_; }
  QPushButton* ApplyToMapButton() const { return applyToMap_; }
  QLabel* CountBar() const { return countBar_; }
  // The "..." buttons of the airline, origin, destination, aircraft and airport boxes.
  QToolButton* FinderButton(int k) const { return finders_[static_cast<std::size_t>(k)]; }

  // The criteria as the controls hold them (box texts untrimmed).
  SearchCriteria Criteria() const;

  // --- operations ---
  // "Search", Enter in a box, and the rerun after every load.
  void Button18Click();
  // "Clear": empties the six boxes; state, sort keys and results stay.
  void ClearCriteria();

 signals:
  // "Apply to Map" with the criteria of the page; the map filters take it from here.
  void ApplyToMapRequested(const skyloom::SearchCriteria& criteria);
  // The search found the flight of the former current row again at this record: select it as from outside a
  // grid.
  void SelectFlightRequested(int record);

 private:
  struct RememberedFlight {
    bool valid = false;
    std::string id, origin;
  };
  void RowChanged(int gridRow);
  // The flight in the grid's current row, read from the current store (index checked against both lists).
  RememberedFlight CurrentRowFlight() const;
  void AddToHistory(QComboBox* box);

  Tfligmodu& fligmodu_;
  FlightRowLists& lists_;
  FlightGridView* grid_;
  // Captured whenever the current row changes, while the indexes behind the rows are those of the store.
  RememberedFlight remembered_;
  bool searching_ = false;

  QComboBox* airline_ = nullptr;
  QComboBox* origin_ = nullptr;
  QComboBox* destination_ = nullptr;
  QComboBox* aircraft_ = nullptr;
  QLineEdit* flightId_ = nullptr;
  QComboBox* airport_ = nullptr;
  QComboBox* state_ = nullptr;
  std::array<QComboBox*, kSearchSortKeyCount> sortBoxes_{};
  std::array<QToolButton*, 5> finders_{};
  QPushButton* clear_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* applyToMap_ = nullptr;
  QLabel* countBar_ = nullptr;
};

}  // namespace skyloom

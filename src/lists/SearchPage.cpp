/*
 * Builds the Flight Search page and runs searches into the SearchResults list that StringGrid4
 * shows. The constructor creates the criterion boxes, the sort boxes, the buttons and the count
 * bar. It wires Search, Clear, Apply to Map, Enter in each text box and the grid's row selection.
 * RowChanged keeps remembered_ set to the flight id and origin of the current row. Button18Click
 * records box histories, reruns the search with Criteria(), resizes the grid and selects the
 * remembered flight again if it is among the results. Result pos shows in grid row pos + 1.
 */
#include "lists/SearchPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "flightdata/Tfligmodu.h"
#include "lists/FlightGridModel.h"
#include "lists/FlightGridView.h"
#include "lists/UpperCaseValidator.h"
#include "platform/DebugLog.h"

namespace skyloom {

namespace {

const QStringList kAirportItems{"DFW", "JFK", "LAS", "LAX", "MIA", "ORD"};
const QStringList kAircraftItems{"A3",  "A310", "A319", "A320", "A321", "A33", "A34", "B7",
                                 "B71", "B72",  "B73",  "B74",  "B75",  "B76", "B77"};

// Editable box with upper-case entry and preset items, starting empty.
QComboBox* CriterionBox(const char* name, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  // The box keeps its own history (on search); Enter runs the search and is not taken as text.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setValidator(new UpperCaseValidator(box));
  box->addItems(items);
  box->setCurrentIndex(-1);  // an empty box, no item chosen
  box->setMinimumWidth(70);
  return box;
}

// Fixed-choice box, not editable, filled from Latin-1 strings and set to the initial index.
QComboBox* ListBox(const char* name, const std::vector<std::string>& items, int initial, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const auto& item : items) box->addItem(QString::fromLatin1(item.c_str()));
  box->setCurrentIndex(initial);
  return box;
}

// Characters outside Latin-1 do not survive this conversion.
std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

SearchPage::SearchPage(Tfligmodu& fligmodu, FlightRowLists& lists, FlightGridView* grid, QWidget* parent)
    : QWidget(parent), fligmodu_(fligmodu), lists_(lists), grid_(grid) {
  setObjectName("SearchPage");

  airline_ = CriterionBox("ComboBox40", {"AAL", "COA", "DAL", "NWA", "SWA", "UAL", "USA"}, this);
  origin_ = CriterionBox("ComboBox41", kAirportItems, this);
  destination_ = CriterionBox("ComboBox42", kAirportItems, this);
  aircraft_ = CriterionBox("ComboBox43", kAircraftItems, this);
  flightId_ = new QLineEdit(this);
  flightId_->setObjectName("Edit1");
  flightId_->setValidator(new UpperCaseValidator(flightId_));
  airport_ = CriterionBox("ComboBox44", kAircraftItems, this);
  // The state box starts at All.
  state_ = ListBox("ComboBox3", SearchStateItems(), static_cast<int>(SearchState::All), this);

  // Off until the finder links take the buttons over.
  const char* finderHints[] = {"Find Airline", "Find Airport", "Find Airport", "Find Aircraft", "Find Airport"};
  // The finders follow the row order: airline, origin, destination, aircraft, airport.
  for (std::size_t k = 0; k < finders_.size(); ++k) {
    finders_[k] = new QToolButton(this);
    finders_[k]->setText("...");
    finders_[k]->setToolTip(finderHints[k]);
    finders_[k]->setObjectName(QString("SearchFinder%1").arg(k + 1));
    finders_[k]->setEnabled(false);
  }

  auto* criteria = new QGridLayout;
  criteria->setContentsMargins(0, 0, 0, 0);
  criteria->setVerticalSpacing(2);
  // Each row has its label in column 0, its box in column 1 and its finder, if any, in column 2.
  // Flight ID and Status have none.
  struct Row {
    const char* label;
    QWidget* box;
    QToolButton* finder;
  } rows[] = {{"Airline", airline_, finders_[0]},     {"Origin", origin_, finders_[1]},
              {"Destination", destination_, finders_[2]}, {"Aircraft", aircraft_, finders_[3]},
              {"Flight ID", flightId_, nullptr},      {"Airport", airport_, finders_[4]},
              {"Status", state_, nullptr}};
  int r = 0;
  for (const Row& row : rows) {
    criteria->addWidget(new QLabel(row.label, this), r, 0);
    criteria->addWidget(row.box, r, 1);
    if (row.finder) criteria->addWidget(row.finder, r, 2);
    ++r;
  }

  auto* sortGroup = new QGroupBox("Sort", this);
  sortGroup->setObjectName("SortGroup");
  auto* sortLayout = new QVBoxLayout(sortGroup);
  sortLayout->setContentsMargins(4, 4, 4, 4);
  sortLayout->setSpacing(2);
  const char* sortNames[] = {"ComboBox2", "ComboBox4", "ComboBox5", "ComboBox7", "ComboBox8"};
  const SearchCriteria defaults;
  for (std::size_t k = 0; k < sortBoxes_.size(); ++k) {
    // The sort boxes start at the default SearchCriteria keys, so an untouched page sorts like a
    // default criteria value.
    sortBoxes_[k] = ListBox(sortNames[k], SearchSortKeyItems(), static_cast<int>(defaults.sort[k]), sortGroup);
    sortLayout->addWidget(sortBoxes_[k]);
  }
  sortLayout->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addLayout(criteria);
  top->addWidget(sortGroup);
  top->addStretch(1);

  clear_ = new QPushButton("Clear", this);
  clear_->setObjectName("ClearButton");
  search_ = new QPushButton("Search", this);
  search_->setObjectName("Button18");
  applyToMap_ = new QPushButton("Apply to Map", this);
  applyToMap_->setObjectName("ApplyToMapButton");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear_);
  buttons->addWidget(search_);
  buttons->addWidget(applyToMap_);
  buttons->addStretch(1);

  countBar_ = new QLabel(this);
  countBar_->setObjectName("SearchCountBar");

  auto* controls = new QVBoxLayout;
  controls->setContentsMargins(4, 4, 4, 4);
  controls->setSpacing(4);
  controls->addLayout(top);
  controls->addLayout(buttons);
  controls->addWidget(countBar_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(controls);
  // Stretch factor 1 gives the grid all the height the controls leave.
  layout->addWidget(grid_, 1);

  connect(search_, &QPushButton::clicked, this, &SearchPage::Button18Click);
  connect(clear_, &QPushButton::clicked, this, &SearchPage::ClearCriteria);
  // The criteria are read at the moment of the click, not at the last search.
  connect(applyToMap_, &QPushButton::clicked, this, [this] { emit ApplyToMapRequested(Criteria()); });
  // Enter in any of the five editable boxes or in Flight ID runs the search; the state and sort
  // boxes take no Enter.
  for (QComboBox* box : {airline_, origin_, destination_, aircraft_, airport_})
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, &SearchPage::Button18Click);
  connect(flightId_, &QLineEdit::returnPressed, this, &SearchPage::Button18Click);
  connect(grid_, &FlightGridView::RowSelected, this, &SearchPage::RowChanged);
}

SearchCriteria SearchPage::Criteria() const {
  SearchCriteria c;
  c.airline = Latin1(airline_->currentText());
  c.origin = Latin1(origin_->currentText());
  c.destination = Latin1(destination_->currentText());
  c.aircraft = Latin1(aircraft_->currentText());
  c.flightId = Latin1(flightId_->text());
  c.airport = Latin1(airport_->currentText());
  // A state or sort text that is not recognised falls back to All or None.
  c.state = SearchStateOfItem(Latin1(state_->currentText())).value_or(SearchState::All);
  for (std::size_t k = 0; k < sortBoxes_.size(); ++k)
    c.sort[k] = SearchSortKeyOfItem(Latin1(sortBoxes_[k]->currentText())).value_or(SearchSortKey::None);
  return c;
}

void SearchPage::ClearCriteria() {
  for (QComboBox* box : {airline_, origin_, destination_, aircraft_, airport_}) box->setEditText(QString());
  flightId_->clear();
}

void SearchPage::AddToHistory(QComboBox* box) {
  const QString text = box->currentText();
  // Blank texts and texts already in the list (exact, case-sensitive) are not added. Adding and
  // sorting can change the shown text, so it is put back afterwards.
  if (text.trimmed().isEmpty() || box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) != -1) return;
  box->addItem(text);
  // The airline box keeps its list sorted.
  if (box == airline_) box->model()->sort(0);
  box->setEditText(text);
}

SearchPage::RememberedFlight SearchPage::CurrentRowFlight() const {
  RememberedFlight flight;
  // The grid model maps the current row to a store record; anything outside the store gives an
  // invalid flight, and the next search then reselects nothing.
  const int record = grid_->GridModel()->RecordForGridRow(grid_->CurrentRow());
  const FlightStore& store = fligmodu_.Store;
  if (record < 0 || record >= store.Count()) return flight;
  flight.valid = true;
  flight.id = store.FlightId(record);
  flight.origin = store.Origin(record);
  return flight;
}

// An exception while reading the row clears the memory and is logged instead of leaving this slot.
void SearchPage::RowChanged(int) {
  try {
    remembered_ = CurrentRowFlight();
  } catch (...) {
    remembered_ = {};
    LogCaught("Search row not remembered");
  }
}

void SearchPage::Button18Click() {
  // 1: the flight of the current row, as captured while its index was valid.
  const int currentRow = grid_->CurrentRow();
  // The current row must point at a result of the list about to be replaced: with 5 results, rows
  // 1 to 5 qualify, and rows 0 and 6 do not.
  const bool hasRow = currentRow >= 1 && static_cast<std::size_t>(currentRow) <= lists_.SearchResults.size();
  const RememberedFlight wanted = hasRow ? remembered_ : RememberedFlight{};

  // 2
  for (QComboBox* box : {airline_, origin_, destination_, aircraft_, airport_}) AddToHistory(box);

  // 3-6
  lists_.SearchResults = RunFlightSearch(fligmodu_.Store, Criteria());
  {
    // Rows removed at the end may move the current row; that is no choice of the user's.
    const QSignalBlocker block(grid_);
    // One grid row more than the results, so 12 results give 13 rows. The blocker keeps
    // RowSelected from reaching RowChanged and any other slot while rows go.
    grid_->GridModel()->SetGridRowCount(static_cast<int>(lists_.SearchResults.size()) + 1);
  }
  // The count shows the results, not the grid rows.
  countBar_->setText(QString("%1 Flights found.").arg(lists_.SearchResults.size()));

  // 7
  if (wanted.valid) {
    // The first result in result order matching both flight id and origin is selected. If an
    // exception occurs, it is logged and the current row stays where the resize left it.
    try {
      const FlightStore& store = fligmodu_.Store;
      for (std::size_t pos = 0; pos < lists_.SearchResults.size(); ++pos) {
        const int record = lists_.SearchResults[pos];
        // Records outside the store are skipped instead of being read.
        if (record < 0 || record >= store.Count()) continue;
        if (store.FlightId(record) == wanted.id && store.Origin(record) == wanted.origin) {
          grid_->SetCurrentRow(static_cast<int>(pos) + 1);
          // Emitted after the grid row is set, with the store record of the flight found.
          emit SelectFlightRequested(record);
          break;
        }
      }
    } catch (...) {
      LogCaught("Search selection not restored");
    }
  }
  // The current row may now show another record than before; what it shows is what the next search keeps.
  RowChanged(grid_->CurrentRow());

  // 8
  grid_->viewport()->update();
}

}  // namespace skyloom

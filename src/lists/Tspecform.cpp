/*
 * Builds and drives the finder: a search bar with text box, OK and Close, a bar with one check
 * box, and a grid over a FinderModel. Prepare records the role, places the window and calls
 * Activate, which binds the model to the role's table, sets columns, width and check box, then
 * clears the text and moves to the first row. Typing locates rows, the check box switches the
 * table's filter, and Ok announces the value before closing. Keys in the text box, check box and
 * grid pass through eventFilter, and every close passes through done.
 */
#include "lists/Tspecform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "lists/FinderModel.h"
#include "lists/UpperCaseValidator.h"
#include "platform/DebugLog.h"
#include "platform/Text.h"
#include "refdata/ReferenceData.h"

namespace skyloom {

namespace {

// Height in pixels of every grid row; the vertical header is fixed, so rows keep it.
constexpr int kRowHeight = 17;
// Width of the vertical header, the column that shows the model's indicator row.
constexpr int kIndicatorWidth = 12;

QWidget* WhiteBar(const char* name, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(name);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, Qt::white);
  bar->setPalette(pal);
  return bar;
}

QPushButton* BarButton(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Enter is the finder's own key (OK in the text box and the grid), never a default button's.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

// Keys the grid uses itself; eventFilter lets them through without ending the role.
bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Tab: case Qt::Key_Backtab:
      return true;
    default:
      return false;
  }
}

// Keys that only modify others press nothing in the grid.
bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
    case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_ScrollLock:
      return true;
    default:
      return false;
  }
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// For example roles 41, 42, 44 and 51 all map to the airport table; Prepare treats a number with
// no table as airlines.
std::optional<FinderTable> FinderTableOfRole(int role) {
  switch (role) {
    case 40: case 50: return FinderTable::Airlines;
    case 41: case 42: case 44: case 51: return FinderTable::Airports;
    case 43: case 53: return FinderTable::AircraftTypes;
    default: return std::nullopt;
  }
}

std::string FinderValue(int role, const MemTable& table, int row) {
  const auto kind = FinderTableOfRole(role);
  // An unknown role or a row outside the table gives an empty string.
  if (!kind || row < 0 || row >= table.RowCount()) return {};
  auto field = [&](const char* name) {
    // A table without the named field gives an empty value rather than failing.
    const int f = table.FieldIndex(name);
    return f < 0 ? std::string() : std::string(table.Text(row, f));
  };
  switch (*kind) {
    case FinderTable::Airlines: return field("THREECODE");
    case FinderTable::AircraftTypes: return field("ICAOCODE");
    case FinderTable::Airports: {
      const std::string ident4 = field("IDENT4");
      // The blank test trims, but the IDENT4 handed back is untrimmed; role 51 takes IDENT4 even
      // when it is blank.
      if (role == 51 || !Trim(ident4).empty()) return ident4;
      return field("IDENT3");
    }
  }
  return {};
}

Tspecform::Tspecform(ReferenceData& reference, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), reference_(reference) {
  setObjectName("specform");
  setModal(true);

  auto* searchBar = WhiteBar("Panel1", this);
  auto* searchLayout = new QHBoxLayout(searchBar);
  searchLayout->setContentsMargins(4, 3, 4, 3);
  searchLayout->setSpacing(3);
  searchLayout->addWidget(new QLabel("Search for", searchBar));
  edit_ = new QLineEdit(searchBar);
  edit_->setObjectName("Edit1");
  // The validator belongs to the text box; Activate installs it for every table but aircraft
  // types.
  upperCase_ = new UpperCaseValidator(edit_);
  searchLayout->addWidget(edit_, 1);
  ok_ = BarButton("Button1", "OK", searchBar);
  close_ = BarButton("Button2", "Close", searchBar);
  for (QPushButton* b : {ok_, close_}) {
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 14);
    searchLayout->addWidget(b);
  }

  checkBar_ = WhiteBar("Panel2", this);
  auto* checkLayout = new QHBoxLayout(checkBar_);
  checkLayout->setContentsMargins(4, 2, 4, 2);
  check_ = new QCheckBox(checkBar_);
  check_->setObjectName("CheckBox1");
  checkLayout->addWidget(check_);

  model_ = new FinderModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName("DBGrid1");
  grid_->setModel(model_);
  grid_->horizontalHeader()->hide();
  grid_->horizontalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid_->verticalHeader()->setFixedWidth(kIndicatorWidth);
  grid_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setTabKeyNavigation(false);
  grid_->setWordWrap(false);
  grid_->setCornerButtonEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(searchBar);
  layout->addWidget(checkBar_);
  layout->addWidget(grid_, 1);
  resize(kDefaultWidth, kHeight);

  // Every change of text, typed or set, moves the grid; Activate blocks this signal while it
  // clears the box.
  connect(edit_, &QLineEdit::textChanged, this, [this] { LocateText(); });
  connect(ok_, &QPushButton::clicked, this, [this] { Ok(); });
  connect(close_, &QPushButton::clicked, this, [this] { reject(); });
  connect(check_, &QCheckBox::toggled, this, [this](bool on) { CheckBoxToggled(on); });
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) Ok();
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // The indicator follows the current row; -1 clears it when no row is current.
            model_->SetIndicatorRow(current.isValid() ? current.row() : -1);
          });
  // A model reset keeps the view's selection model, so this connection holds for every role.
  for (QObject* o : {static_cast<QObject*>(edit_), static_cast<QObject*>(check_), static_cast<QObject*>(grid_)})
    o->installEventFilter(this);
}

MemTable& Tspecform::TableOf(FinderTable table) const {
  switch (table) {
    case FinderTable::Airlines: return reference_.kbmMemTable31();
    case FinderTable::Airports: return reference_.kbmMemTable41();
    case FinderTable::AircraftTypes: break;
  }
  return reference_.kbmMemTable51();
}

void Tspecform::Prepare(int role, const QWidget* button) {
  role_ = role;
  // Each opening starts with the role live again, so a key pressed in the grid last time does not
  // block OK.
  roleEnded_ = false;
  table_ = FinderTableOfRole(role).value_or(FinderTable::Airlines);

  // 1: under the button, in screen coordinates; the advanced filters' button lifts the window by its own
  // offset within its window.
  if (button) {
    QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    // Example: a button whose bottom edge lies at screen y 500 and whose top sits 120 pixels down
    // its window puts the finder at y 380.
    if (role == 53) at.ry() -= button->mapTo(button->window(), QPoint(0, 0)).y();
    move(at);
  }
  Activate();
}

int Tspecform::OpenModal(int role, const QWidget* button) {
  Prepare(role, button);
  return exec();
}

void Tspecform::Activate() {
  MemTable& table = TableOf(table_);
  int width = kNarrowWidth;
  {
    // The setChecked calls below must not reach CheckBoxToggled, which would change the table's
    // filter.
    const QSignalBlocker block(check_);
    switch (table_) {
      case FinderTable::Airlines:
        model_->Bind(&table, "iAIRLINE", "AIRLINE", "THREECODE");
        check_->setText("Show Only Main Airlines");
        // The airline table keeps its filter from one opening to the next; the box says which.
        check_->setChecked(table.Filtered());
        checkBar_->show();
        // Example: 252 less 22 leaves 230 pixels for the single visible column.
        grid_->setColumnWidth(0, kNarrowWidth - kFillMargin);
        grid_->setColumnHidden(1, true);
        break;
      case FinderTable::Airports:
        table.ClearFilter();
        model_->Bind(&table, "iCITY", "CITY", "NAME");
        check_->setChecked(false);
        check_->setText("Show Only US/Canada Airports");
        checkBar_->show();
        grid_->setColumnHidden(1, false);
        grid_->setColumnWidth(0, kCityWidth);
        grid_->setColumnWidth(1, kAirportNameWidth);
        width = kAirportWidth;
        break;
      case FinderTable::AircraftTypes:
        model_->Bind(&table, "iNAME", "NAME", "ICAOCODE");
        checkBar_->hide();
        grid_->setColumnWidth(0, kNarrowWidth - kFillMargin);
        grid_->setColumnHidden(1, true);
        break;
    }
  }
  resize(width, kHeight);
  // Codes are typed in capitals; aircraft names are found as typed (the look-up ignores case anyway).
  edit_->setValidator(table_ == FinderTable::AircraftTypes ? nullptr : upperCase_);
  {
    // Blocked so the clearing does not locate; LocateText runs once below, after the move to row
    // 0.
    const QSignalBlocker block(edit_);
    edit_->clear();
  }
  // If Locate finds no row for the empty text, the grid stays on its first row; an empty grid is
  // left as it is.
  MoveToGridRow(0);
  LocateText();
  edit_->setFocus();
}

void Tspecform::MoveToGridRow(int gridRow) {
  // Rows outside the model, including any row of an empty model, are ignored.
  if (gridRow < 0 || gridRow >= model_->rowCount()) return;
  const QModelIndex index = model_->index(gridRow, 0);
  grid_->setCurrentIndex(index);
  grid_->scrollTo(index);
}

void Tspecform::LocateText() {
  try {
    const std::string text = edit_->text().toLatin1().toStdString();
    if (const auto row = model_->Locate(text)) MoveToGridRow(*row);
  } catch (...) {
    LogCaught("Finder text not located");
  }
}

std::optional<int> Tspecform::CurrentTableRow() const {
  const QModelIndex current = grid_->currentIndex();
  // The model translates the grid row into the table's own row, which stays valid when a filter
  // rebuilds the grid.
  return current.isValid() ? model_->TableRow(current.row()) : std::nullopt;
}

void Tspecform::CheckBoxToggled(bool on) {
  if (table_ == FinderTable::AircraftTypes) return;
  MemTable& table = TableOf(table_);
  // Taken before the filter changes, because Reload rebuilds the grid rows.
  const std::optional<int> was = CurrentTableRow();
  if (!on)
    table.ClearFilter();
  else
    table.SetFilter(table_ == FinderTable::Airlines ? ReferenceData::MainAirlinesFilter()
                                                    : ReferenceData::UsCanadaAirportsFilter());
  model_->Reload();
  // The entry the grid stood on stays current when the filter keeps it; otherwise the typed text decides.
  const std::optional<int> kept = was ? model_->GridRow(*was) : std::nullopt;
  if (kept) {
    MoveToGridRow(*kept);
  } else {
    MoveToGridRow(0);
    LocateText();
  }
}

void Tspecform::Ok() {
  if (!roleEnded_) {
    // With no current row nothing is announced, but the window still closes and the update still
    // runs.
    if (const auto row = CurrentTableRow()) {
      const std::string value = FinderValue(role_, TableOf(table_), *row);
      // ValueChosen comes while the window is still open; accept then runs done, which clears the
      // airport filter, before UpdateRequested.
      emit ValueChosen(role_, QString::fromLatin1(value.data(), static_cast<int>(value.size())));
    }
  }
  accept();
  emit UpdateRequested();
}

bool Tspecform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Escape closes as Close does, from the text box, the check box or the grid.
  if (key == Qt::Key_Escape) {
    reject();
    return true;
  }
  if (watched == edit_ && IsEnter(key)) {
    Ok();
    return true;
  }
  if (watched == grid_) {
    if (IsEnter(key)) {
      Ok();
      return true;
    }
    // Returning false lets the grid move as usual.
    if (IsNavigationKey(key) || IsModifierKey(key)) return false;
    // Any other key, a letter for instance, is swallowed: the grid does not move and the next OK
    // writes nothing.
    roleEnded_ = true;
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void Tspecform::done(int result) {
  // The airline table's filter is left as it is; only the airport table's is cleared, whichever
  // table was shown.
  reference_.kbmMemTable41().ClearFilter();
  QDialog::done(result);
}

}  // namespace skyloom

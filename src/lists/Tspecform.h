#pragma once
// The finder: a small borderless pick list of airlines, airports or aircraft types, opened modally under the
// "..." button that wants a code. Its role is the number of that button (40-44 on the search page, 50 and 51
// on the filter bar, 53 in the advanced filters); the role decides the table, the columns, the check box and
// what OK hands back. Typed text moves the grid to the first entry that begins with it.
//
// The window is made once and reused. It writes nothing itself: OK announces the chosen value for the role
// (ValueChosen) and then the filter update (UpdateRequested); the finder links put the value in its box.
#include <QDialog>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QValidator;
class QWidget;

namespace skyloom {

class FinderModel;
class MemTable;
class ReferenceData;

enum class FinderTable { Airlines, Airports, AircraftTypes };

// The table behind a role; nullopt for a number that is no role.
std::optional<FinderTable> FinderTableOfRole(int role);
// What OK writes for `row` of the role's table: the airline's "THREECODE"; for the search page's airport boxes
// "IDENT4", or "IDENT3" when "IDENT4" is empty; for the airport filter "IDENT4"; the type's "ICAOCODE".
std::string FinderValue(int role, const MemTable& table, int row);

class Tspecform : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kDefaultWidth = 244, kHeight = 416;
  static constexpr int kNarrowWidth = 252, kAirportWidth = 330;
  static constexpr int kFillMargin = 22, kCityWidth = 130, kAirportNameWidth = 166;

  // The finder copies of the reference tables (kbmMemTable31, 41, 51) are its tables; `reference` must outlive
  // the window.
  explicit Tspecform(ReferenceData& reference, QWidget* parent = nullptr);

  // Placement under `button` and activation for `role`; shows nothing.
  void Prepare(int role, const QWidget* button);
  // Prepare, then the modal run.
  int OpenModal(int role, const QWidget* button);

  int Role() const { return role_; }
  // A key pressed in the grid that is neither navigation, Enter nor Esc ends the role: OK then writes nothing.
  bool RoleEnded() const { return roleEnded_; }

  QLineEdit* Edit1() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CloseButton() const { return close_; }
  QCheckBox* CheckBox1() const { return check_; }
  QWidget* CheckBar() const { return checkBar_; }
  QTableView* DBGrid1() const { return grid_; }
  FinderModel* Model() const { return model_; }
  // The table row of the grid's current row; nullopt when none.
  std::optional<int> CurrentTableRow() const;

  // OK: the current row's value for the role (unless the role has ended), close, then the filter update.
  void Ok();

 signals:
  void ValueChosen(int role, const QString& value);
  void UpdateRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Every way of closing ends here: the airport table's filter is switched off.
  void done(int result) override;

 private:
  void Activate();
  void LocateText();
  void MoveToGridRow(int gridRow);
  void CheckBoxToggled(bool on);
  MemTable& TableOf(FinderTable table) const;

  ReferenceData& reference_;
  int role_ = 0;
  FinderTable table_ = FinderTable::Airlines;
  bool roleEnded_ = false;

  QLineEdit* edit_ = nullptr;
  QValidator* upperCase_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
  QWidget* checkBar_ = nullptr;
  QCheckBox* check_ = nullptr;
  QTableView* grid_ = nullptr;
  FinderModel* model_ = nullptr;
};

}  // namespace skyloom

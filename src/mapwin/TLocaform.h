#pragma once
// "Select Desired Location": the picker of several place-search hits, shown modally below the search box.
#include <QDialog>
#include <optional>
#include <vector>

#include "refdata/PlaceSearch.h"

class QPushButton;
class QTableWidget;
class QWidget;

namespace skyloom {

class TLocaform : public QDialog {
  Q_OBJECT
 public:
  explicit TLocaform(QWidget* parent = nullptr);

  // One row per hit: name, identifier, kind, latitude and longitude texts; at least two rows.
  void SetHits(const std::vector<PlaceHit>& hits);
  // The hit of the grid's current row once "OK" or a double click closed the picker; nothing otherwise.
  std::optional<std::size_t> Chosen() const { return chosen_; }
  // 1 after a key press in the grid.
  int Tag() const { return tag_; }

  QTableWidget* StringGrid5() const { return grid_; }
  QPushButton* SpeedButton1() const { return close_; }  // "Close"
  QPushButton* SpeedButton2() const { return ok_; }     // "OK"

  // Shows the picker modally with its top-left corner at `topLeft` (screen); the chosen hit, if any.
  static std::optional<std::size_t> Pick(const std::vector<PlaceHit>& hits, const QPoint& topLeft,
                                         QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Accept();

  QWidget* panel1_;
  QWidget* panel2_;
  QTableWidget* grid_;
  QPushButton* ok_;
  QPushButton* close_;
  std::size_t hitCount_ = 0;
  std::optional<std::size_t> chosen_;
  int tag_ = 0;
};

}  // namespace skyloom

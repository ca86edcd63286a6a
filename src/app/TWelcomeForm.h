#pragma once
// The welcome/tips window shown at start: the welcome page with its four tasks, the tips page with the tips of
// "data/V008.dat" and the "show next time" check box behind the setting "showtip".
#include <QDialog>
#include <utility>
#include <vector>

#include "app/TipsFile.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace skyloom {

class HelpTopics;

class TWelcomeForm : public QDialog {
  Q_OBJECT
 public:
  // Reads the tips file and shows a random tip on the (hidden) tips page.
  explicit TWelcomeForm(const std::string& tipsPath, QWidget* parent = nullptr);

  void ShowTip(int k);
  int CurrentTip() const { return tip_; }
  int TipCount() const { return tips_.count; }
  bool OnTipsPage() const;

  // The four tasks open their help pages; a task whose page is not shipped stays disabled.
  void UseHelp(const HelpTopics& help);
  // The task labels with their help contexts, in the order shown.
  const std::vector<std::pair<QLabel*, int>>& Tasks() const { return tasks_; }

  // Show (non-modal) and focus.
  void ShowAndFocus();

  QCheckBox* ShowNextTime() const { return showNextTime_; }  // "showtip"
  QPushButton* ToggleButton() const { return toggle_; }      // "Tips" / "Welcome"
  QPushButton* PreviousButton() const { return previous_; }
  QPushButton* NextButton() const { return next_; }
  QPlainTextEdit* TipText() const { return tipText_; }

 private:
  void TogglePage();

  TipsFile tips_;
  int tip_ = 1;
  QStackedWidget* pages_ = nullptr;
  QPlainTextEdit* tipText_ = nullptr;
  QPushButton* toggle_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QCheckBox* showNextTime_ = nullptr;
  std::vector<std::pair<QLabel*, int>> tasks_;
};

}  // namespace skyloom

#pragma once
// Turns typed text into upper case as it is entered (the identifier and code boxes of the lists).
#include <QValidator>

namespace skyloom {

class UpperCaseValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

}  // namespace skyloom

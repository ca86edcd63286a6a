#pragma once
// Turns typed text into upper case as it is entered (the identifier and code boxes of the lists). ASCII letters
// only, like every upper-casing of codes and identifiers in the client.
#include <QValidator>

namespace skyloom {

class UpperCaseValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    for (QChar& c : input)
      if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return Acceptable;
  }
};

}  // namespace skyloom

#pragma once
// What may be typed into the name fields of the searches and of the creation dialog.
#include <QValidator>

namespace vd {

// Letters only, the first in upper case and the rest in lower case.
class ClassNameValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// A species: lower case for a botanical plant; otherwise a single "?" or a text whose first
// letter is upper case. A double quote becomes an apostrophe.
class SpeciesValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  void setBotanical(bool on) { botanical_ = on; }
  bool botanical() const { return botanical_; }
  State validate(QString& input, int& pos) const override;
  // The text as the rule of the current type writes it.
  QString convert(const QString& text) const;

 private:
  bool botanical_ = true;
};

// Any text; a double quote becomes an apostrophe.
class QuoteValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace vd

/*
 * Validators that rewrite what is typed: capitalisation for class names, a botanical or garden
 * rule for species, and double quotes turned into apostrophes.
 */
#include "namevalidators.h"

namespace vd {

// An empty text is Acceptable. "rOSA" becomes "Rosa", and "Rosa1" is Invalid.
QValidator::State ClassNameValidator::validate(QString& input, int&) const {
  for (const QChar c : input)
    if (!c.isLetter()) return Invalid;
  input = input.left(1).toUpper() + input.mid(1).toLower();
  return Acceptable;
}

QString SpeciesValidator::convert(const QString& text) const {
  QString t = text;
  t.replace('"', '\'');
  if (botanical_) return t.toLower();
  return t.left(1).toUpper() + t.mid(1);
}

QValidator::State SpeciesValidator::validate(QString& input, int&) const {
  // Outside botanical mode, "?" alone passes but "?x" is refused.
  if (!botanical_ && input.startsWith('?') && input.size() > 1) return Invalid;
  input = convert(input);
  return Acceptable;
}

QValidator::State QuoteValidator::validate(QString& input, int&) const {
  input.replace('"', '\'');
  return Acceptable;
}

}  // namespace vd

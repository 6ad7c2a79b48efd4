/*
 * Reads and shows the number of a CheckedEdit field, whole when decimals_ is 0 and with decimals
 * otherwise. readNumber parses text and shown formats a value with a decimal comma. setValue
 * pushes a value in from outside without signalling. acceptEntry takes the typed text once the
 * entry is accepted and emits valueEdited only when the number changed. value_ holds the last
 * number taken, null for an empty field.
 */
#include "numberedit.h"

#include <QRegularExpression>

namespace vd {

NumberEdit::NumberEdit(QWidget* parent) : CheckedEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QVariant NumberEdit::readNumber(const QString& text) const {
  QString t = text;
  // Spaces, also the non-breaking ones French numbers group thousands with, are ignored.
  t.remove(QRegularExpression(QStringLiteral(R"([\s\x{00A0}\x{202F}])")));
  // Example with decimals: "1 234,5" has already lost its space, becomes "1234.5" here and reads
  // as 1234.5.
  t.replace(u',', u'.');
  static const QRegularExpression whole(QStringLiteral(R"([-+]?\d+)"));
  static const QRegularExpression decimal(QStringLiteral(R"([-+]?(\d+\.?\d*|\.\d+))"));
  const QRegularExpression& form = decimals_ > 0 ? decimal : whole;
  const auto m = form.match(t);
  // The match must cover the whole text. With whole numbers, "12,5" becomes "12.5", which matches
  // only "12", so it reads as null.
  if (t.isEmpty() || !m.hasMatch() || m.capturedLength() != t.size()) return {};
  if (decimals_ == 0) return QVariant(t.toLongLong());
  return QVariant(t.toDouble());
}

bool NumberEdit::readsAsValue() const {
  return text().trimmed().isEmpty() || !readNumber(text()).isNull();
}

QString NumberEdit::refusalMessage(const QString& label) const {
  const QString kind = decimals_ > 0 ? QStringLiteral("un nombre") : QStringLiteral("un nombre entier");
  return QStringLiteral("« %1 » n'est pas %2 : corrigez la valeur saisie dans « %3 ».")
      .arg(text().trimmed(), kind, label);
}

QString NumberEdit::shown(const QVariant& v) const {
  if (v.isNull() || !v.isValid()) return {};
  if (decimals_ == 0) return QString::number(v.toLongLong());
  return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
}

void NumberEdit::setValue(const QVariant& v) {
  value_ = v.isNull() ? QVariant() : (decimals_ == 0 ? QVariant(v.toLongLong()) : QVariant(v.toDouble()));
  // While the user types "12," the row holds 12: the field keeps what was typed.
  if (hasFocus() && readNumber(text()) == value_) return;
  const QString s = shown(value_);
  if (text() != s) setText(s);
}

void NumberEdit::acceptEntry() {
  const QVariant v = readNumber(text());
  // Null compared with null is equal, so clearing an already empty field emits nothing.
  const bool changed = v != value_;
  value_ = v;
  const QString s = shown(v);
  if (text() != s) setText(s);
  if (changed) emit valueEdited();
}

}  // namespace vd

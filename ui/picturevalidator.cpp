/*
 * Turns an input picture into a regular expression and validates field text against it after
 * applying a case rule. PictureParser walks the picture once with a shared index: element consumes
 * one element, and sequence gathers elements up to a stop character, recursing for optional parts
 * and alternatives. validate first converts the typed text and only then lets the expression judge
 * it.
 */
#include "picturevalidator.h"

namespace vd {

namespace {

class PictureParser {
 public:
  explicit PictureParser(const QString& p) : p_(p) {}

  // Stops before a stop character without consuming it, leaving ']', ',' or '}' to the caller.
  QString sequence(const QString& stops) {
    QString out;
    while (i_ < p_.size() && !stops.contains(p_[i_])) out += element();
    return out;
  }

 private:
  QString element() {
    const QChar c = p_[i_++];
    switch (c.unicode()) {
      case '#': return QStringLiteral("\\d");
      case '?':
      case '&':
      case '~': return QStringLiteral("\\p{L}");
      case '@':
      case '!': return QStringLiteral(".");
      // A trailing ';' with nothing after it yields nothing.
      case ';': return i_ < p_.size() ? QRegularExpression::escape(QString(p_[i_++])) : QString();
      case '[': {
        const QString inner = sequence(QStringLiteral("]"));
        // Skips the closing ']': "[#]" becomes "(?:\d)?".
        ++i_;
        return "(?:" + inner + ")?";
      }
      case '{': {
        QStringList alternatives;
        for (;;) {
          alternatives << sequence(QStringLiteral(",}"));
          // "{a,b}" becomes "(?:a|b)"; an unclosed brace ends at the end of the picture.
          if (i_ >= p_.size() || p_[i_++] == '}') break;
        }
        return "(?:" + alternatives.join('|') + ")";
      }
      case '*': {
        QString count;
        while (i_ < p_.size() && p_[i_].isDigit()) count += p_[i_++];
        if (i_ >= p_.size()) return {};
        const QString repeated = "(?:" + element() + ")";
        // "*3#" gives "(?:\d){3}" and "&*@" gives "\p{L}(?:.)*"; a '*' with nothing after it
        // yields nothing.
        return repeated + (count.isEmpty() ? QStringLiteral("*") : "{" + count + "}");
      }
      default: return QRegularExpression::escape(QString(c));
    }
  }

  const QString& p_;
  int i_ = 0;
};

}  // namespace

QString PictureValidator::pictureToRegex(const QString& picture) {
  if (picture.isEmpty()) return QStringLiteral(".*");
  return PictureParser(picture).sequence(QString());
}

PictureValidator::PictureValidator(const QString& picture, Case letterCase, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(pictureToRegex(picture),
                                                     QRegularExpression::DotMatchesEverythingOption),
                                  parent),
      case_(letterCase) {}

QValidator::State PictureValidator::validate(QString& input, int& pos) const {
  // The text is changed before matching, so the expression sees, and the field keeps, the
  // converted text.
  if (quoteToApostrophe_) input.replace(QLatin1Char('"'), QLatin1Char('\''));
  switch (case_) {
    case Case::Upper: input = input.toUpper(); break;
    case Case::Lower: input = input.toLower(); break;
    case Case::FirstUpper:
      if (!input.isEmpty()) input[0] = input[0].toUpper();
      break;
    case Case::AsTyped: break;
  }
  return QRegularExpressionValidator::validate(input, pos);
}

PictureValidator* nameValidator(QObject* parent) {
  auto* v = new PictureValidator(QStringLiteral("&*@"), PictureValidator::Case::FirstUpper, parent);
  v->setQuoteToApostrophe(true);
  return v;
}

}  // namespace vd

#pragma once
// Input pictures of the entry fields: what may be typed, and the case it is typed in.
#include <QRegularExpressionValidator>

namespace vd {

class PictureValidator : public QRegularExpressionValidator {
  Q_OBJECT
 public:
  enum class Case { AsTyped, Upper, Lower, FirstUpper };

  // `picture`: # a digit, ? a letter, & a letter (the case rule makes it upper case), @ any
  // character, ; takes the next character as it is, * repeats the next element (*3 three times),
  // [..] an optional part, {a,b} alternatives; any other character stands for itself.
  // An empty picture accepts any text.
  explicit PictureValidator(const QString& picture = QString(), Case letterCase = Case::AsTyped,
                            QObject* parent = nullptr);

  // A double quote typed becomes an apostrophe.
  void setQuoteToApostrophe(bool on) { quoteToApostrophe_ = on; }
  Case letterCase() const { return case_; }

  State validate(QString& input, int& pos) const override;

  // The regular expression (without anchors) that a picture stands for.
  static QString pictureToRegex(const QString& picture);

 private:
  Case case_;
  bool quoteToApostrophe_ = false;
};

// The name picture of the reference editors: a first letter, forced to upper case, then any
// characters; a double quote becomes an apostrophe.
PictureValidator* nameValidator(QObject* parent);

}  // namespace vd

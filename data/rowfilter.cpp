/*
 * Orders QVariants of mixed types and evaluates filter expressions and sort orders over rows.
 * compareValues is the single ordering used by sameValue, by filter comparisons and by rowLess:
 * nulls come first, then numbers by value, then dates, then numeric text, then text. Parser is a
 * recursive descent parser in which OR binds loosest, then AND, then NOT, then comparisons. It
 * turns the expression into a tree of Node with field names already resolved to column indexes, so
 * accepts only walks the tree and indexes the row. Names that are not columns and syntax faults
 * throw DbError with a French message.
 */
#include "rowfilter.h"

#include <QRegularExpression>

#include "dberror.h"

namespace vd {

namespace {

// Bool and the char types count as numbers, so true compares equal to 1.
bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Char:
      return true;
    default:
      return false;
  }
}

bool isTemporal(const QVariant& v) {
  return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

// Uses only operator<, so it serves integers, doubles and QDateTime alike. Two values where
// neither is less, NaN included, give 0.
template <typename T>
int sign(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

int compareNumbers(const QVariant& a, const QVariant& b) {
  // "Whole" means any type other than Double or Float, so Bool and Char qualify.
  const bool wholeA = a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float;
  const bool wholeB = b.typeId() != QMetaType::Double && b.typeId() != QMetaType::Float;
  if (wholeA && wholeB) {
    // Sign is settled from the signed side before any unsigned comparison. Example: a = -1 (Int),
    // b = 5 (ULongLong) gives negA true and negB false, so the result is -1. Comparing -1 as
    // unsigned would instead give a very large value.
    if (a.typeId() == QMetaType::ULongLong || b.typeId() == QMetaType::ULongLong) {
      const bool negA = a.toLongLong() < 0 && a.typeId() != QMetaType::ULongLong;
      const bool negB = b.toLongLong() < 0 && b.typeId() != QMetaType::ULongLong;
      if (negA != negB) return negA ? -1 : 1;
      return sign(a.toULongLong(), b.toULongLong());
    }
    return sign(a.toLongLong(), b.toLongLong());
  }
  return sign(a.toDouble(), b.toDouble());
}

QDateTime asDateTime(const QVariant& v) {
  // An invalid date yields an invalid QDateTime, which compareValues ranks below every valid one.
  if (v.typeId() == QMetaType::QDate) return v.toDate().isValid() ? v.toDate().startOfDay() : QDateTime();
  // A time alone is placed on a fixed day, so two times compare by time of day.
  if (v.typeId() == QMetaType::QTime) return QDateTime(QDate(2000, 1, 1), v.toTime());
  return v.toDateTime();
}

// Text to the type of the other side, for comparing a literal with a field.
QVariant literalLike(const QVariant& literal, const QVariant& other) {
  // Only text converts. ISO text such as 2024-03-01 compared with a date field is parsed as a
  // date, and a text that does not parse gives an invalid value.
  if (literal.typeId() != QMetaType::QString) return literal;
  if (other.typeId() == QMetaType::QDate) return QDate::fromString(literal.toString(), Qt::ISODate);
  if (other.typeId() == QMetaType::QDateTime) return QDateTime::fromString(literal.toString(), Qt::ISODate);
  return literal;
}

}  // namespace

int compareValues(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs) {
  // A value for which isZeroDate holds is not counted as null, even when isNull is true.
  const bool nullA = a.isNull() && !isZeroDate(a), nullB = b.isNull() && !isZeroDate(b);
  // Two nulls are equal, and a null sorts before any non-null value.
  if (nullA || nullB) return nullA == nullB ? 0 : (nullA ? -1 : 1);
  if (isNumeric(a) && isNumeric(b)) return compareNumbers(a, b);
  if (isTemporal(a) || isTemporal(b)) {
    const QDateTime x = asDateTime(literalLike(a, b)), y = asDateTime(literalLike(b, a));
    // An invalid side sorts first. For example, a literal 'abc' against a date field fails to
    // parse, so it ranks below every valid date.
    if (!x.isValid() || !y.isValid()) return x.isValid() == y.isValid() ? 0 : (x.isValid() ? 1 : -1);
    return sign(x, y);
  }
  // One side is a number and the other is not. Both are tried as doubles: "10" against 9 gives 1.
  // If either conversion fails, they are compared as text.
  if (isNumeric(a) || isNumeric(b)) {
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB) return sign(x, y);
  }
  // The text fallback: "10" against "9" gives -1 here.
  const int c = QString::compare(a.toString(), b.toString(), cs);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameValue(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs) {
  return compareValues(a, b, cs) == 0;
}

// ---- filter expressions ----

struct RowFilter::Node {
  // kind decides which members are used. Field uses column, Literal uses value, and the other
  // kinds use the children. op holds the comparison for Compare, and for IsNull it is "NOT" or
  // empty.
  enum Kind { Field, Literal, And, Or, Not, Compare, IsNull } kind = Literal;
  QString op;
  int column = -1;
  QVariant value;
  std::unique_ptr<Node> left, right;

  // column was resolved when the expression was parsed, so only the index is read here.
  QVariant operand(const Row& row) const { return kind == Field ? row.value(column) : value; }

  bool test(const Row& row) const {
    switch (kind) {
      case And: return left->test(row) && right->test(row);
      case Or: return left->test(row) || right->test(row);
      case Not: return !left->test(row);
      case IsNull: {
        const QVariant v = left->operand(row);
        // op "NOT" inverts the test, giving IS NOT NULL.
        return (v.isNull() && !isZeroDate(v)) != (op == "NOT");
      }
      // The prefix form is allowed only when the right side was written as a literal, never when
      // it is a field value.
      case Compare: return compare(left->operand(row), right->operand(row), right->kind == Literal);
      // Reached by a lone literal, which has no children. For example, "True" accepts every row.
      // The parser never leaves a lone Field here.
      default: return left ? left->test(row) : value.toBool();
    }
  }

  bool compare(const QVariant& a, const QVariant& b, bool literal) const {
    // LIKE runs before the null check. A null converts to empty text, so NULL LIKE '%' is true.
    if (op == "LIKE") return likeMatches(a.toString(), b.toString());
    // Every other operator returns false when either side is null, including <>.
    if ((a.isNull() && !isZeroDate(a)) || (b.isNull() && !isZeroDate(b))) return false;
    // Example: esp = 'A*' accepts "abies" and "Acer", matching by prefix without regard to case.
    if (op == "=" && literal && b.typeId() == QMetaType::QString && b.toString().endsWith(u'*'))
      return a.toString().startsWith(b.toString().chopped(1), Qt::CaseInsensitive);
    const int c = compareValues(a, b, Qt::CaseInsensitive);
    if (op == "=") return c == 0;
    if (op == "<>") return c != 0;
    if (op == "<") return c < 0;
    if (op == "<=") return c <= 0;
    if (op == ">") return c > 0;
    // The parser produces no other operator, so what remains is >=.
    return c >= 0;
  }

  // % becomes .* and _ becomes a single dot. Everything else is escaped, and the pattern is
  // anchored to the whole text. DotMatchesEverything lets % span line breaks.
  static bool likeMatches(const QString& text, const QString& pattern) {
    QString rx;
    for (const QChar c : pattern) {
      if (c == u'%') rx += ".*";
      else if (c == u'_') rx += '.';
      else rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
  }
};

namespace {

using Node = RowFilter::Node;

class Parser {
 public:
  // columns_ is a reference, so the column list must outlive the parser, which it does because the
  // parser lives only during construction.
  Parser(const QString& text, const QList<Column>& columns) : text_(text), columns_(columns) {}

  std::unique_ptr<Node> parse() {
    auto n = parseOr();
    skipSpace();
    // Text left over after a complete expression is a fault, as in "a = 1 b".
    if (pos_ < text_.size()) error();
    return n;
  }

 private:
  [[noreturn]] void error() const {
    throw DbError(QStringLiteral("Expression de filtre incorrecte : %1").arg(text_));
  }

  void skipSpace() {
    while (pos_ < text_.size() && text_[pos_].isSpace()) ++pos_;
  }

  // Matches without regard to case and requires a word end, so ORDER is not read as OR and NOTE is
  // not read as NOT.
  bool keyword(const char* word) {
    skipSpace();
    const QLatin1String w(word);
    if (text_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    const qsizetype end = pos_ + w.size();
    if (end < text_.size() && (text_[end].isLetterOrNumber() || text_[end] == u'_')) return false;
    pos_ = end;
    return true;
  }

  bool symbol(const QString& s) {
    skipSpace();
    // Case-sensitive and with no word boundary; it is used only for punctuation.
    if (!text_.mid(pos_).startsWith(s)) return false;
    pos_ += s.size();
    return true;
  }

  static std::unique_ptr<Node> binary(Node::Kind k, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
  }

  std::unique_ptr<Node> parseOr() {
    auto n = parseAnd();
    while (keyword("OR")) n = binary(Node::Or, std::move(n), parseAnd());
    return n;
  }

  std::unique_ptr<Node> parseAnd() {
    auto n = parseNot();
    while (keyword("AND")) n = binary(Node::And, std::move(n), parseNot());
    return n;
  }

  std::unique_ptr<Node> parseNot() {
    // NOT recurses, so NOT NOT x is accepted. NOT binds tighter than AND: NOT a = 1 AND b = 2
    // gives And(Not(a = 1), b = 2).
    if (keyword("NOT")) return binary(Node::Not, parseNot(), nullptr);
    return parseComparison();
  }

  std::unique_ptr<Node> parseComparison() {
    // A parenthesis restarts at the loosest level, OR, and must be closed.
    if (symbol("(")) {
      auto n = parseOr();
      if (!symbol(")")) error();
      return n;
    }
    auto left = parseOperand();
    // After IS, an optional NOT is read, and then NULL is required.
    if (keyword("IS")) {
      auto n = binary(Node::IsNull, std::move(left), nullptr);
      if (keyword("NOT")) n->op = "NOT";
      if (!keyword("NULL")) error();
      return n;
    }
    QString op;
    // Two-character operators are tried before their one-character prefixes, so <= is not read as
    // < followed by =.
    for (const char* o : {"<>", "!=", "<=", ">=", "=", "<", ">"})
      if (symbol(QLatin1String(o))) { op = QLatin1String(o); break; }
    if (op.isEmpty() && keyword("LIKE")) op = "LIKE";
    if (op.isEmpty()) {
      // A field with no operator is refused. A lone literal is returned as it is, and test then
      // uses its truth value.
      if (left->kind == Node::Field) error();
      return left;  // a lone literal: True, False
    }
    // != is stored as <>, so compare knows only one spelling.
    if (op == "!=") op = "<>";
    auto n = binary(Node::Compare, std::move(left), parseOperand());
    n->op = op;
    return n;
  }

  std::unique_ptr<Node> literal(const QVariant& v) {
    auto n = std::make_unique<Node>();
    n->kind = Node::Literal;
    n->value = v;
    return n;
  }

  std::unique_ptr<Node> parseOperand() {
    skipSpace();
    if (pos_ >= text_.size()) error();
    const QChar c = text_[pos_];
    // Both apostrophes and double quotes open a text, and it must close with the same character.
    if (c == u'\'' || c == u'"') return literal(quoted(c));
    // A sign or a leading dot counts as the start of a number only when a digit follows it.
    if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && pos_ + 1 < text_.size() && text_[pos_ + 1].isDigit()))
      return literal(number());
    if (keyword("TRUE")) return literal(true);
    if (keyword("FALSE")) return literal(false);
    // Comparisons other than LIKE against this literal are always false; IS NULL is the form that
    // tests for null.
    if (keyword("NULL")) return literal(QVariant());
    return field();
  }

  QString quoted(QChar q) {
    QString out;
    for (++pos_; pos_ < text_.size(); ++pos_) {
      if (text_[pos_] == q) {
        // A doubled quote stands for one: 'l''eau' reads as l'eau.
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == q) { out += q; ++pos_; continue; }
        ++pos_;
        return out;
      }
      out += text_[pos_];
    }
    // A text that is never closed is a fault.
    error();
  }

  QVariant number() {
    const qsizetype start = pos_;
    ++pos_;
    while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == u'.')) ++pos_;
    const QString s = text_.mid(start, pos_ - start);
    bool ok = false;
    // An integer without a dot becomes a qlonglong. If it overflows, it is read as a double
    // instead.
    if (!s.contains(u'.')) {
      const qlonglong v = s.toLongLong(&ok);
      if (ok) return v;
    }
    const double d = s.toDouble(&ok);
    if (!ok) error();
    return d;
  }

  std::unique_ptr<Node> field() {
    QString name;
    // Brackets allow names with spaces. The name ends at the first ], and there is no escape for
    // it.
    if (symbol("[")) {
      const qsizetype end = text_.indexOf(u']', pos_);
      if (end < 0) error();
      name = text_.mid(pos_, end - pos_);
      pos_ = end + 1;
    } else {
      const qsizetype start = pos_;
      while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'_' || text_[pos_] == u'.')) ++pos_;
      name = text_.mid(start, pos_ - start);
    }
    int col = -1;
    for (int i = 0; i < columns_.size(); ++i)
      if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) { col = i; break; }
    if (col < 0) throw DbError(QStringLiteral("Champ '%1' non trouvé").arg(name));
    auto n = std::make_unique<Node>();
    n->kind = Node::Field;
    n->column = col;
    return n;
  }

  QString text_;
  const QList<Column>& columns_;
  qsizetype pos_ = 0;
};

}  // namespace

RowFilter::RowFilter(const QString& expression, const QList<Column>& columns)
    : root_(Parser(expression, columns).parse()) {}
RowFilter::~RowFilter() = default;
RowFilter::RowFilter(RowFilter&&) noexcept = default;
RowFilter& RowFilter::operator=(RowFilter&&) noexcept = default;

bool RowFilter::accepts(const Row& row) const { return root_->test(row); }

QList<SortKey> parseSortKeys(const QString& names, const QList<Column>& columns) {
  QList<SortKey> keys;
  // Parts are separated by ';', and empty ones are skipped. simplified collapses runs of spaces,
  // so "esp   DESC" still splits into two words.
  for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
    QStringList words = part.simplified().split(u' ');
    if (words.isEmpty() || words.first().isEmpty()) continue;
    SortKey k;
    if (words.size() > 1) {
      const QString dir = words.last().toUpper();
      // The last word counts as a direction only when there are at least two words. "DESC" alone
      // is looked up as a column name.
      if (dir == "DESC" || dir == "ASC") {
        k.descending = dir == "DESC";
        words.removeLast();
      }
    }
    // The remaining words are rejoined with single spaces, so multi-word column names match.
    const QString name = words.join(u' ');
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) { k.column = i; break; }
    if (k.column < 0) throw DbError(QStringLiteral("Champ '%1' non trouvé").arg(name));
    keys << k;
  }
  return keys;
}

bool rowLess(const Row& a, const Row& b, const QList<SortKey>& keys) {
  for (const SortKey& k : keys) {
    const int c = compareValues(a[k.column], b[k.column], Qt::CaseInsensitive);
    // The first key that differs decides, and DESC inverts it. Rows equal on every key give false,
    // as std::sort requires.
    if (c != 0) return k.descending ? c > 0 : c < 0;
  }
  return false;
}

}  // namespace vd

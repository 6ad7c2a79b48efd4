#include "rowsort.h"

#include <algorithm>
#include <limits>

namespace vd {

namespace {

// One key value of one row, in the form cheapest to compare. Pairs of kinds that compareValues
// treats apart from the plain cases (mixed kinds, QTime, blobs) fall back to compareValues.
struct KeyValue {
  enum Kind : quint8 { Null, Signed, Unsigned, Real, Day, Moment, Text, Other };
  Kind kind = Other;
  qint64 i = 0;   // Signed; Day (Julian day) and Moment (ms since the epoch), the zero date lowest
  quint64 u = 0;  // Unsigned
  double d = 0;   // Real
  QString text;   // Text
};

constexpr qint64 kZeroDate = std::numeric_limits<qint64>::min();

KeyValue keyValue(const QVariant& v) {
  KeyValue k;
  if (v.isNull() && !isZeroDate(v)) {
    k.kind = KeyValue::Null;
    return k;
  }
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Bool:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Char:
      k.kind = KeyValue::Signed;
      k.i = v.toLongLong();
      break;
    case QMetaType::ULongLong:
      k.kind = KeyValue::Unsigned;
      k.u = v.toULongLong();
      break;
    case QMetaType::Double: case QMetaType::Float:
      k.kind = KeyValue::Real;
      k.d = v.toDouble();
      break;
    case QMetaType::QDate: {
      const QDate day = v.toDate();
      k.kind = KeyValue::Day;
      k.i = day.isValid() ? day.toJulianDay() : kZeroDate;
      break;
    }
    case QMetaType::QDateTime: {
      const QDateTime moment = v.toDateTime();
      k.kind = KeyValue::Moment;
      k.i = moment.isValid() ? moment.toMSecsSinceEpoch() : kZeroDate;
      break;
    }
    case QMetaType::QString:
      k.kind = KeyValue::Text;
      k.text = v.toString();
      break;
    default:
      break;
  }
  return k;
}

template <typename T>
int sign(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The same text read in many rows is often one shared string: nothing to compare then.
int compareTexts(const QString& a, const QString& b) {
  if (a.constData() == b.constData() && a.size() == b.size()) return 0;
  return sign(QString::compare(a, b, Qt::CaseInsensitive), 0);
}

int compareKeys(const KeyValue& a, const KeyValue& b, const QVariant& va, const QVariant& vb) {
  if (a.kind == KeyValue::Null || b.kind == KeyValue::Null)
    return a.kind == b.kind ? 0 : (a.kind == KeyValue::Null ? -1 : 1);
  if (a.kind != b.kind) return compareValues(va, vb, Qt::CaseInsensitive);
  switch (a.kind) {
    case KeyValue::Signed: case KeyValue::Day: case KeyValue::Moment: return sign(a.i, b.i);
    case KeyValue::Unsigned: return sign(a.u, b.u);
    case KeyValue::Real: return sign(a.d, b.d);
    case KeyValue::Text: return compareTexts(a.text, b.text);
    default: return compareValues(va, vb, Qt::CaseInsensitive);
  }
}

const QString* textIn(const QVariant& v) {
  return v.typeId() == QMetaType::QString && !v.isNull() ? static_cast<const QString*>(v.constData()) : nullptr;
}

// Compares two rows on the keys in place: texts, the usual keys, are not copied.
int compareRows(const Row& a, const Row& b, const QList<SortKey>& keys) {
  for (const SortKey& key : keys) {
    const QVariant &va = a[key.column], &vb = b[key.column];
    const QString *ta = textIn(va), *tb = textIn(vb);
    const int c = ta && tb ? compareTexts(*ta, *tb) : compareKeys(keyValue(va), keyValue(vb), va, vb);
    if (c != 0) return key.descending ? -c : c;
  }
  return 0;
}

// Neighbours compared in place, without a table of keys: rows the server already sent in this
// order cost one pass that mostly stops at the first key.
bool inOrder(const QVector<int>& view, const QList<Row>& rows, const QList<SortKey>& keys) {
  for (qsizetype i = 1; i < view.size(); ++i)
    if (compareRows(rows[view[i - 1]], rows[view[i]], keys) > 0) return false;
  return true;
}

}  // namespace

void sortRows(QVector<int>& view, const QList<Row>& rows, const QList<SortKey>& keys) {
  if (keys.isEmpty() || view.size() < 2 || inOrder(view, rows, keys)) return;
  const qsizetype width = keys.size();
  // Row-major by base row, only for the rows in the view.
  std::vector<KeyValue> values(size_t(rows.size() * width));
  for (int base : view)
    for (qsizetype k = 0; k < width; ++k) values[size_t(base * width + k)] = keyValue(rows[base][keys[k].column]);
  const auto less = [&](int a, int b) {
    for (qsizetype k = 0; k < width; ++k) {
      const int column = keys[k].column;
      const int c = compareKeys(values[size_t(a * width + k)], values[size_t(b * width + k)], rows[a][column],
                                rows[b][column]);
      if (c != 0) return keys[k].descending ? c > 0 : c < 0;
    }
    return false;
  };
  std::stable_sort(view.begin(), view.end(), less);
}

}  // namespace vd

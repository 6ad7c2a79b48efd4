// Cleaning a row before it is stored, and counting the rows of a data set.
#include "dataset.h"
#include "tdata.h"

namespace {

// The cleaned value of a field, or nullopt when it stays as it is.
std::optional<QVariant> cleaned(const vd::Column& c, const QVariant& v) {
  switch (c.kind) {
    case vd::FieldKind::String: {
      const QString s = v.toString();
      if (s.trimmed().isEmpty()) return QVariant();
      if (s.contains('"')) return QVariant(QString(s).replace('"', '\''));
      return std::nullopt;
    }
    case vd::FieldKind::Blob: {
      const QByteArray b = v.toByteArray();
      if (b.trimmed().isEmpty()) return QVariant();
      if (b.contains('"')) return QVariant(QByteArray(b).replace('"', '\''));
      return std::nullopt;
    }
    case vd::FieldKind::Date:
      if (vd::isZeroDate(v)) return QVariant();
      return std::nullopt;
    case vd::FieldKind::Integer:
      if (v.toLongLong() == 0 && v.toULongLong() == 0) return QVariant();
      return std::nullopt;
    default:
      // Long texts (rich text keeps its quotes), fixed-length texts, flags, decimals and
      // date-times stay as they are.
      return std::nullopt;
  }
}

}  // namespace

bool TData::SetNull(vd::DataSet& Dataset) {
  if (!Dataset.isActive()) return false;
  try {
    for (int i = 0; i < Dataset.fieldCount(); ++i) {
      const QVariant v = Dataset.value(i);
      if (v.isNull() && !vd::isZeroDate(v)) continue;
      if (const auto c = cleaned(Dataset.column(i), v)) Dataset.setValue(i, *c);
    }
    return true;
  } catch (const vd::DbError&) {
    return false;
  }
}

int TData::CountRecord(vd::DataSet& table) {
  if (!table.isActive()) return 0;
  int n = 0;
  table.first();
  while (!table.eof()) {
    ++n;
    // A move that a handler abandoned would otherwise never reach the end.
    if (!table.next() && !table.eof()) break;
  }
  table.first();
  return n;
}

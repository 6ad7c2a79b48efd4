// The exchange file as it arrives from another installation: read, then each value through
// the checks the import makes, then written back and read again unchanged.
#include "fuzztarget.h"
#include "refusedvalue.h"
#include "rowsetxml.h"

namespace vd::fuzz {

namespace {

// What the import asks of every value before it reaches a statement.
void importChecks(const QString& column, const QString& value) {
  vd::fieldLabel(column);
  vd::charactersOutsideCodePage(value);
  const QString number = value.trimmed();
  bool ok = false;
  number.toDouble(&ok);
  number.toUInt(&ok);
}

// The values under plain column names, so that what is compared is how values travel.
void roundTrip(const vd::rowset::Rowset& set) {
  QList<vd::rowset::Column> columns;
  for (int i = 0; i < set.columns.size(); ++i)
    columns.append({QStringLiteral("c%1").arg(i), vd::rowset::ColumnType::LongText});
  QList<vd::rowset::Row> rows;
  for (const auto& read : set.rows) {
    vd::rowset::Row row;
    for (int i = 0; i < set.columns.size(); ++i)
      if (read.contains(set.columns[i])) row.insert(columns[i].name, read.value(set.columns[i]));
    rows << row;
  }
  const auto bytes = vd::rowset::write(columns, rows);
  check(bytes.has_value(), "a value read from a file cannot be written");
  const auto again = vd::rowset::read(*bytes);
  check(again.has_value(), "a written file is not read back");
  check(again->rows.size() == rows.size(), "rows lost on the way back");
  for (int r = 0; r < rows.size(); ++r)
    for (const auto& c : columns) {
      check(again->rows[r].contains(c.name) == rows[r].contains(c.name), "a NULL column changed on the way back");
      check(again->rows[r].value(c.name) == rows[r].value(c.name).toString(), "a value changed on the way back");
    }
}

}  // namespace

void rowset(const QByteArray& input) {
  const auto set = vd::rowset::read(input);
  if (!set) return;
  for (const auto& row : set->rows)
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
      check(it.value().size() <= vd::rowset::MaxValueChars, "a value longer than the reader accepts");
      importChecks(it.key(), it.value());
    }
  roundTrip(*set);
}

}  // namespace vd::fuzz

VD_FUZZ_MAIN(vd::fuzz::rowset)

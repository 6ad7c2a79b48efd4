// The plant-name index's answer as the network delivers it: read as the delimited layout and,
// through the JSON mapping, as the search API's answer, then loaded into the result table with
// the window's filters and order.
#include "fuzztarget.h"
#include "ipnianswer.h"
#include "memtable.h"

namespace vd::fuzz {

namespace {

void fillResultTable(const QByteArray& answer, const QList<vd::ipni::MappedField>& map) {
  vd::ipni::isDelimitedAnswer(answer);
  const auto rows = vd::ipni::answerRows(answer, map);
  if (!rows) return;
  vd::MemTable table;
  for (const auto& m : map) table.addField(m.name, vd::FieldKind::String, m.size);
  table.open();
  for (const QStringList& fields : *rows) {
    check(fields.size() == map.size(), "a row without one field for each column");
    vd::Row row;
    for (const QString& text : fields) row << text;
    table.appendRow(row);
  }
  check(table.recordCount() == rows->size(), "rows lost on the way into the table");
  for (const char* filter : {"Hybride <> 'Y'", "Hybride = 'Y'"}) {
    table.setFilter(filter);
    table.setFiltered(true);
    table.setIndexFieldNames("Rang ASC;Nom ASC");
    for (table.first(); !table.eof(); table.next()) table.value("Nom");
  }
}

}  // namespace

void ipnianswer(const QByteArray& input) {
  static const QList<vd::ipni::MappedField> map = vd::ipni::parseColumnMap(vd::ipni::columnMap());
  fillResultTable(input, map);
  const QByteArray delimited = vd::ipni::jsonToDelimited(input);
  if (delimited.isEmpty()) return;
  check(vd::ipni::isDelimitedAnswer(delimited), "a JSON answer mapped onto a layout that is not delimited");
  check(vd::ipni::answerRows(delimited, map).has_value(), "a JSON answer mapped without a header line");
  fillResultTable(delimited, map);
}

}  // namespace vd::fuzz

VD_FUZZ_MAIN(vd::fuzz::ipnianswer)

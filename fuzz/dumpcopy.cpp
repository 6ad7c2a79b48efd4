// A copy of the database from a restored archive: read by the parser of copies. Whatever it
// accepts, it rebuilds into text that it reads back the same, and that holds no call, no
// comment and no second statement.
#include "dberror.h"
#include "dumpgrammar.h"
#include "fuzztarget.h"

namespace vd::fuzz {

void dumpcopy(const QByteArray& input) {
  QList<dump::Statement> statements;
  try {
    statements = dump::parseStatements(input);
  } catch (const DbError&) {
    return;
  }
  for (const dump::Statement& st : statements) {
    QList<dump::Statement> again;
    try {
      again = dump::parseStatements(st.sql);
    } catch (const DbError&) {
      check(false, "a rebuilt statement is refused");
    }
    check(again.size() == 1, "a rebuilt statement reads as several");
    check(again.first().sql == st.sql, "a rebuilt statement reads back differently");
    check(again.first().kind == st.kind && again.first().table == st.table, "a rebuilt statement changes kind");
  }
}

}  // namespace vd::fuzz

VD_FUZZ_MAIN(vd::fuzz::dumpcopy)

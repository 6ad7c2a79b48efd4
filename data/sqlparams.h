#pragma once
// ":name" parameters in SQL text become "?" markers bound by position.
#include <QString>
#include <QStringList>

namespace vd {

struct ParsedSql {
  QString sql;          // the text with each ":name" replaced by "?"
  QStringList names;    // parameter names in marker order, lower case; a name may repeat
};

// Quoted texts, quoted names and comments are left alone, as are "::" and ":=".
ParsedSql parseNamedParams(const QString& sql);

// Parameter names of the text, lower case, each once, in order of first use.
QStringList paramNames(const QString& sql);

}  // namespace vd

#pragma once
// A value the server refused for its column (too long, a character the table's code page does
// not hold, a value that does not convert), told in French with the field's name as the user
// sees it.
#include <QString>
#include <QVariant>
#include <QVector>

#include "dberror.h"

namespace vd {

// The error of a refused statement: the server's own text, or for a refused value the French
// message naming the field. `values` are the statement's parameters: the server quotes only the
// start of a refused text, the characters are named from the whole of it.
DbError serverError(const QString& text, unsigned code, const QVector<QVariant>& values = {});

// The label a column is shown under in the windows; the column name when it has none.
QString fieldLabel(const QString& column);

// The messages of a refused value, for checks made before the statement as well.
QString tooLongMessage(const QString& label);
QString outsideCodePageMessage(const QString& label, const QString& characters);
QString wrongValueMessage(const QString& label);

// Characters of `text` that the tables' code page (Windows West-European) cannot hold.
QString charactersOutsideCodePage(const QString& text);

}  // namespace vd

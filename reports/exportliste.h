#pragma once
// The plant list as a spreadsheet: a title row, then one row of 43 cells per plant in the order
// the result shows, written as .xls, .xlsx or .csv by the name's ending.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vd {
class DataSet;
}

namespace vd::exportliste {

using Table = QList<QStringList>;

QStringList titres();

// One line: each line of the plain text followed by one space unless it already ends with one,
// cut at 250 characters. Rich text is read for its plain text first.
QString aplatir(const QString& text);

// "Perdue", "Vendue", "Echangée", "Donnée" for 1 to 4, empty otherwise.
QString causeSortie(const QVariant& raisonsep);

// Cultivation labels by id, from a data set with idlibcult and libcult (all its rows, whatever
// filter it has).
QHash<qint64, QString> libelles(DataSet& libculture);

// Title row and one row per plant of `result`, in its current order.
Table tableau(const DataSet& result, const QHash<qint64, QString>& libelles);

// Writes the table; the format follows the file's ending (.xlsx, .csv, otherwise .xls).
// False with a French reason when the file cannot be written.
bool ecrire(const QString& path, const Table& table, QString* error);

bool ecrireXlsx(const QString& path, const Table& table, QString* error);
// UTF-8 with a byte-order mark, cells separated by ";", quoted when they need it.
bool ecrireCsv(const QString& path, const Table& table, QString* error);

}  // namespace vd::exportliste

#pragma once
// The plant list as a spreadsheet: a title row, then one row of 43 cells per plant in the order
// the result shows, written as .xls, .xlsx or .csv by the name's ending.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vd {
class DataSet;
}

namespace vd::exportliste {

// One cell: a text, a number or a date, so that a spreadsheet can compute with the last two.
struct Cell {
  enum Kind : quint8 { Empty, Text, Number, Date };
  Kind kind = Empty;
  double number = 0;  // Number; Date: the day's Julian day number
  QString text;       // Text

  Cell() = default;
  Cell(const QString& t) : kind(t.isEmpty() ? Empty : Text), text(t) {}  // NOLINT: texts are cells
  Cell(const char* t) : Cell(QString::fromUtf8(t)) {}                   // NOLINT
  static Cell ofNumber(double v);
  static Cell ofDate(const QDate& d);  // empty when invalid
  QDate date() const { return QDate::fromJulianDay(qint64(number)); }
  // As the .xls shows it: "." as decimal separator, dates dd/mm/yyyy.
  QString shown() const;
};

using Row = QList<Cell>;
using Table = QList<Row>;

QStringList titres();

// One line: each line of the plain text followed by one space unless it already ends with one,
// cut at 250 characters. Rich text is read for its plain text first.
QString aplatir(const QString& text);

// "Perdue", "Vendue", "Echangée", "Donnée" for 1 to 4, empty otherwise.
QString causeSortie(const QVariant& raisonsep);

// Cultivation labels by id, from a data set with idlibcult and libcult (all its rows, whatever
// filter it has).
QHash<qint64, QString> libelles(DataSet& libculture);

// Title row and one row per plant of `result`, in its current order. Number and date fields
// give number and date cells, every other field text.
Table tableau(const DataSet& result, const QHash<qint64, QString>& libelles);

// Writes the table; the format follows the file's ending (.xlsx, .csv, otherwise .xls).
// False with a French reason when the file cannot be written.
bool ecrire(const QString& path, const Table& table, QString* error);

// Every cell as text, as the report engine's spreadsheet filter wrote them.
bool ecrireXls(const QString& path, const Table& table, QString* error);
// Numbers as numbers, dates as dates shown dd/mm/yyyy, the title row frozen, columns sized.
bool ecrireXlsx(const QString& path, const Table& table, QString* error);
// The French convention: UTF-8 with a byte-order mark, ";" between cells, decimal comma,
// dates dd/mm/yyyy, cells quoted when they need it.
bool ecrireCsv(const QString& path, const Table& table, QString* error);

}  // namespace vd::exportliste

/*
 * Builds the plant list export. tableau turns a result dataset into a Table of typed cells: a
 * title row, then one row per record, with the columns of kColumns in order. ecrire then writes
 * that table as xlsx, csv or xls, chosen by the path's extension. The culture labels come from the
 * map that libelles builds, and texts held as RTF are flattened by aplatir. Failures are reported
 * through the optional error string.
 */
#include "exportliste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <xlsxwriter.h>

#include "dataset.h"
#include "ecriture.h"
#include "rtf.h"
#include "xlswriter.h"

namespace vd::exportliste {

namespace {

// What a cell holds: a field's display text, a flattened text, a label or the leaving cause.
enum class Kind { Plain, Flat, Label, Cause };

// One export column: its title, the result field it reads, and how its value becomes a cell.
struct ColumnDef {
  const char* title;
  const char* field;
  Kind kind;
};

// The order here is the column order of every export and of titres.
const ColumnDef kColumns[] = {
    {"Famille", "lib_fam", Kind::Plain},
    {"Genre", "lib_genr", Kind::Plain},
    {"Sous-genre", "lib_sg", Kind::Plain},
    {"Espèce", "esp", Kind::Plain},
    {"Varitété", "var", Kind::Plain},
    {"N° plante", "numpl", Kind::Plain},
    {"Parents", "parents", Kind::Plain},
    {"Date acquisition", "dacq", Kind::Plain},
    {"Provenance", "lib_prov", Kind::Plain},
    {"Habitat", "habit", Kind::Flat},
    {"Taille plante", "tplante", Kind::Plain},
    {"Unité taille plante", "unit_plante", Kind::Plain},
    {"Taille fleur", "tfleur", Kind::Plain},
    {"Unité taille fleur", "unit_fleur", Kind::Plain},
    {"Epoque floraison", "epflor", Kind::Plain},
    {"Parfum", "parf", Kind::Plain},
    {"Prix achat", "prix", Kind::Plain},
    {"Emplacement", "lib_empl", Kind::Plain},
    {"Dans collection", "stk", Kind::Plain},
    {"Date sortie", "datsep", Kind::Plain},
    {"Cause sortie", "raisonsep", Kind::Cause},
    {"Prix vente", "prixsep", Kind::Plain},
    {"Obs sortie", "causesep", Kind::Plain},
    {"Observations", "obspl", Kind::Flat},
    {"Repos", "repos", Kind::Plain},
    {"Support", "support", Kind::Label},
    {"Interval rempotage", "intrempot", Kind::Plain},
    {"Dernier rempotage", "der_rempot", Kind::Plain},
    {"Temp.Repos", "tempr", Kind::Label},
    {"Temp.Activité", "tempa", Kind::Label},
    {"Lum.Repos", "lumr", Kind::Label},
    {"Lum.Activité", "luma", Kind::Label},
    {"Aération.Repos", "airr", Kind::Label},
    {"Aération.Activité", "aira", Kind::Label},
    {"Hygro.Repos", "hygror", Kind::Label},
    {"Hygro.Activité", "hygroa", Kind::Label},
    {"Arrosage.Repos", "arrosr", Kind::Label},
    {"Arrosage.Activité", "arrosa", Kind::Label},
    {"Engrais.Repos", "engr", Kind::Label},
    {"Engrais.Activité", "enga", Kind::Label},
    {"Température minimum", "temp_mini", Kind::Plain},
    {"Observations culture", "obscult", Kind::Flat},
    {"Observations dernier rempotage", "der_obs_rempot", Kind::Flat},
};

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Text is cut to its first ten characters and read as an ISO date, so any time after the date is
// ignored. An unreadable text gives an invalid date, which ofDate turns into a default cell.
QDate dateOf(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    default: return QDate::fromString(v.toString().left(10), Qt::ISODate);  // "yyyy-mm-dd" from a sub-select
  }
}

// A field's cell: numbers and dates keep their type, flags read Oui / Non, the rest is text.
Cell cellOf(const QVariant& v, FieldKind kind) {
  if (v.isNull()) return {};
  switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Float: {
      bool ok = false;
      const double d = v.toDouble(&ok);
      // A value that does not convert to a number is kept as its text.
      return ok ? Cell::ofNumber(d) : Cell(v.toString());
    }
    case FieldKind::Date:
    case FieldKind::DateTime: return Cell::ofDate(dateOf(v));
    case FieldKind::Boolean: return Cell(v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non"));
    default: return Cell(v.toString());
  }
}

// Sets the reason when the caller asked for one and returns false, so a writer can return
// fail(...) directly.
bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

// Keeps up to 15 significant digits: 2.5 gives "2.5" and 1e20 gives "1e+20".
QString numberText(double v) { return QString::number(v, 'g', 15); }

}  // namespace

QStringList titres() {
  QStringList t;
  for (const ColumnDef& c : kColumns) t << QString::fromUtf8(c.title);
  return t;
}

// The text is read as RTF first. Its lines are joined with one space unless a line already ends in
// one, trailing spaces are dropped, and the result is cut to 250 characters. For example, the
// lines "a" and "b " give "a b", and an empty line in between adds one more space.
QString aplatir(const QString& text) {
  QString plain = rtfToPlainText(text);
  plain.remove(QLatin1Char('\r'));
  if (plain.isEmpty()) return {};
  QString out;
  for (const QString& line : plain.split(QLatin1Char('\n'))) {
    out += line;
    if (!line.endsWith(QLatin1Char(' '))) out += QLatin1Char(' ');
  }
  while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out.left(250);
}

// The values 1 to 4 give Perdue, Vendue, Echangée and Donnée. Any other value gives an empty text,
// including null, which toInt reads as 0.
QString causeSortie(const QVariant& raisonsep) {
  static const QStringList causes{"Perdue", "Vendue", "Echangée", "Donnée"};
  const int r = raisonsep.toInt();
  return r >= 1 && r <= 4 ? causes[r - 1] : QString();
}

QHash<qint64, QString> libelles(DataSet& libculture) {
  QHash<qint64, QString> out;
  // The filter is lifted so every row is read, then put back as it was. If either field is
  // missing, the map stays empty.
  const bool wasFiltered = libculture.filtered();
  libculture.setFiltered(false);
  const int id = libculture.fieldIndex("idlibcult"), lib = libculture.fieldIndex("libcult");
  for (int r = 0; id >= 0 && lib >= 0 && r < libculture.recordCount(); ++r)
    out.insert(libculture.rowValue(r, id).toLongLong(), libculture.rowValue(r, lib).toString());
  libculture.setFiltered(wasFiltered);
  return out;
}

Cell Cell::ofNumber(double v) {
  Cell c;
  c.kind = Number;
  c.number = v;
  return c;
}

Cell Cell::ofDate(const QDate& d) {
  Cell c;
  if (!d.isValid()) return c;
  c.kind = Date;
  // A valid date is kept as its Julian day in number; an invalid date leaves the default cell.
  c.number = double(d.toJulianDay());
  return c;
}

QString Cell::shown() const {
  switch (kind) {
    case Number: return numberText(number);
    case Date: return dateText(date());
    default: return text;
  }
}

Table tableau(const DataSet& result, const QHash<qint64, QString>& labels) {
  Table table;
  // One slot for the title row and one per record.
  table.reserve(result.recordCount() + 1);
  Row head;
  for (const QString& t : titres()) head << Cell(t);
  table << head;
  QList<int> fields;
  QList<FieldKind> kinds;
  for (const ColumnDef& c : kColumns) {
    fields << result.fieldIndex(QString::fromLatin1(c.field));
    // A field missing from the result gets index -1, reads as null in every row and is treated as
    // text.
    kinds << (fields.last() < 0 ? FieldKind::String : result.column(fields.last()).kind);
  }
  for (int row = 0; row < result.recordCount(); ++row) {
    Row cells;
    cells.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
      const int f = fields[i];
      const QVariant v = f < 0 ? QVariant() : result.rowValue(row, f);
      switch (kColumns[i].kind) {
        case Kind::Plain: cells << cellOf(v, kinds[i]); break;
        case Kind::Flat: cells << Cell(aplatir(v.toString())); break;
        // A null gives an empty cell, and an id absent from labels also gives an empty text.
        case Kind::Label: cells << Cell(v.isNull() ? QString() : labels.value(v.toLongLong())); break;
        case Kind::Cause: cells << Cell(causeSortie(v)); break;
      }
    }
    table << cells;
  }
  return table;
}

namespace {

// Days from the spreadsheets' day 0 (30 December 1899) to the Julian day.
constexpr double kSerialOffset = 2415019;

// About the characters a number shows, without writing it out: its whole digits, a sign and
// room for two decimals.
int numberWidth(double v) {
  // For example, -1234.5 gives 4 digits, plus 1 for the sign and 3 for the decimals: 8. 0.5 gives
  // 1 + 3 = 4.
  const double a = std::abs(v);
  return (a < 1 ? 1 : int(std::log10(a)) + 1) + (v < 0 ? 1 : 0) + (a == std::floor(a) ? 0 : 3);
}

// Characters of the widest shown text of each column, within reason.
QList<int> columnWidths(const Table& table) {
  QList<int> widths;
  for (const Row& row : table) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (int c = 0; c < row.size(); ++c) {
      const Cell& cell = row[c];
      const int n = cell.kind == Cell::Text     ? int(cell.text.size())
                    : cell.kind == Cell::Date   ? 10
                    : cell.kind == Cell::Number ? numberWidth(cell.number)
                                                : 0;
      widths[c] = std::max(widths[c], n);
    }
  }
  // Adds two characters of margin and keeps the result between 6 and 60: a 3-character column gets
  // 6, a 100-character one gets 60.
  for (int& w : widths) w = std::clamp(w + 2, 6, 60);
  return widths;
}

// One buffer for every text handed to libxlsxwriter, which copies it: no allocation per cell.
class Utf8Buffer {
 public:
  const char* text(const QString& t) {
    // requiredSpace gives the most bytes the UTF-8 text can take; one more byte holds the
    // terminating zero written after it.
    buffer_.resize(encoder_.requiredSpace(t.size()) + 1);
    *encoder_.appendToBuffer(buffer_.data(), t) = '\0';
    return buffer_.constData();
  }

 private:
  QStringEncoder encoder_{QStringEncoder::Utf8};
  QByteArray buffer_;
};

// libxlsxwriter writes the whole file when the workbook closes; it writes beside the target so
// that a failed write leaves an older file whole.
QString partName(const QString& path) {
  const QFileInfo f(path);
  // The part file is hidden beside the target, so the rename stays within one folder:
  // /d/liste.xlsx gives /d/.liste.xlsx.part.
  return f.absoluteDir().filePath("." + f.fileName() + ".part");
}

bool replaceBy(const QString& part, const QString& path, QString* error) {
  // The old file is removed first because QFile::rename does not overwrite. errno is read before
  // the part is removed, so the reason given is the rename's.
  QFile::remove(path);
  if (QFile::rename(part, path)) return true;
  const int err = errno;
  QFile::remove(part);
  return fail(error, erreurEcriture(path, err));
}

}  // namespace

bool ecrireXlsx(const QString& path, const Table& table, QString* error) {
  const QList<int> widths = columnWidths(table);
  const QString part = partName(path);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to the file as they come: linear time, little memory
  lxw_workbook* book = workbook_new_opt(QFile::encodeName(part).constData(), &options);
  if (!book) return fail(error, erreurEcriture(path, errno));
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Feuil1");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "dd/mm/yyyy");
  // Freezing below row 0 keeps the title row in view.
  worksheet_freeze_panes(sheet, 1, 0);
  for (int c = 0; c < widths.size(); ++c) worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
  Utf8Buffer utf8;
  // Rows are written strictly top to bottom, as the constant-memory mode needs, since it cannot go
  // back to an earlier row.
  for (int r = 0; r < table.size(); ++r) {
    const Row& row = table[r];
    for (int c = 0; c < row.size(); ++c) {
      const Cell& cell = row[c];
      switch (cell.kind) {
        case Cell::Empty: break;
        case Cell::Number: worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.number, nullptr); break;
        case Cell::Date:
          // The Julian day minus kSerialOffset is the spreadsheet serial: Julian day 2415020 gives
          // serial 1.
          worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.number - kSerialOffset, date);
          break;
        case Cell::Text:
          // Only title-row texts are bold.
          worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.text(cell.text), r == 0 ? bold : nullptr);
          break;
      }
    }
  }
  // errno is cleared so that a close failing without a system error reports no stale number.
  errno = 0;
  if (workbook_close(book) != LXW_NO_ERROR) {
    const int err = errno;
    QFile::remove(part);
    return fail(error, erreurEcriture(path, err));
  }
  return replaceBy(part, path, error);
}

namespace {

QString csvCell(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Empty: return {};
    // Numbers take a decimal comma, which the semicolon separator leaves free: 12.5 gives 12,5.
    case Cell::Number: return numberText(cell.number).replace(QLatin1Char('.'), QLatin1Char(','));
    case Cell::Date: return dateText(cell.date());
    case Cell::Text: break;
  }
  // A text containing a semicolon, a quote or a line break is quoted, with its quotes doubled: a"b
  // becomes "a""b".
  QString t = cell.text;
  if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
      t.contains(QLatin1Char('\r')))
    t = QLatin1Char('"') + t.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
  return t;
}

// The whole of `bytes` into `path`, replacing it only once everything is written.
bool saveBytes(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(path);
  errno = 0;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any older file as it was.
  if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
  return fail(error, erreurEcriture(path, errno));
}

}  // namespace

bool ecrireCsv(const QString& path, const Table& table, QString* error) {
  QByteArray out("\xEF\xBB\xBF");  // lets spreadsheets recognise UTF-8
  QString line;
  for (const Row& row : table) {
    line.clear();
    for (int c = 0; c < row.size(); ++c) {
      if (c) line += QLatin1Char(';');
      line += csvCell(row[c]);
    }
    // Each row ends in CRLF; the rows are gathered in memory and written in one go.
    out += line.toUtf8() + "\r\n";
  }
  return saveBytes(path, out, error);
}

bool ecrireXls(const QString& path, const Table& table, QString* error) {
  // Checked before anything is opened, so a table that is too long leaves the disk untouched.
  if (table.size() > XlsWriter::kMaxRows)
    return fail(error, QString("Un fichier xls ne peut contenir plus de %1 lignes : choisissez le format xlsx.")
                           .arg(XlsWriter::kMaxRows));
  int columns = 0;
  // The column count passed on is that of the widest row.
  for (const Row& row : table) columns = std::max(columns, int(row.size()));
  QSaveFile f(path);
  errno = 0;
  if (f.open(QIODevice::WriteOnly)) {
    XlsStream xls(f, int(table.size()), columns);
    QStringList texts;
    for (const Row& row : table) {
      texts.clear();
      // XlsStream is given each cell's shown text, so numbers and dates arrive as strings.
      for (const Cell& cell : row) texts << cell.shown();
      xls.addRow(texts);
    }
    if (xls.finish() && f.commit()) return true;
  }
  return fail(error, erreurEcriture(path, errno));
}

bool ecrire(const QString& path, const Table& table, QString* error) {
  // A file held open elsewhere is refused before any writing. erreurEcriture, called with no
  // errno, finds the lock file again and names that cause.
  if (ouvertAilleurs(path)) return fail(error, erreurEcriture(path));
  const QString lower = path.toLower();
  if (lower.endsWith(QLatin1String(".xlsx"))) return ecrireXlsx(path, table, error);
  if (lower.endsWith(QLatin1String(".csv"))) return ecrireCsv(path, table, error);
  // The extension is compared in lower case, and any path not ending in .xlsx or .csv is written
  // as xls.
  return ecrireXls(path, table, error);
}

}  // namespace vd::exportliste

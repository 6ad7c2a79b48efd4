#include "exportliste.h"

#include <QDate>
#include <QSaveFile>
#include <xlsxwriter.h>

#include "dataset.h"
#include "rtf.h"
#include "xlswriter.h"

namespace vd::exportliste {

namespace {

// What a cell holds: a field's display text, a flattened text, a label or the leaving cause.
enum class Kind { Plain, Flat, Label, Cause };

struct ColumnDef {
  const char* title;
  const char* field;
  Kind kind;
};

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

// The text a field shows: short French dates, "." as decimal separator, Oui / Non for flags.
QString displayText(const QVariant& v, FieldKind kind) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate: return dateText(v.toDate());
    case QMetaType::QDateTime: return dateText(v.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    default: break;
  }
  if (kind == FieldKind::Boolean) return v.toBool() ? QStringLiteral("Oui") : QStringLiteral("Non");
  // A date read as text ("yyyy-mm-dd", e.g. from a sub-select) shows like any other date.
  if (kind == FieldKind::Date) return dateText(QDate::fromString(v.toString().left(10), Qt::ISODate));
  return v.toString();
}

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

QStringList titres() {
  QStringList t;
  for (const ColumnDef& c : kColumns) t << QString::fromUtf8(c.title);
  return t;
}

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

QString causeSortie(const QVariant& raisonsep) {
  static const QStringList causes{"Perdue", "Vendue", "Echangée", "Donnée"};
  const int r = raisonsep.toInt();
  return r >= 1 && r <= 4 ? causes[r - 1] : QString();
}

QHash<qint64, QString> libelles(DataSet& libculture) {
  QHash<qint64, QString> out;
  const bool wasFiltered = libculture.filtered();
  libculture.setFiltered(false);
  const int id = libculture.fieldIndex("idlibcult"), lib = libculture.fieldIndex("libcult");
  for (int r = 0; id >= 0 && lib >= 0 && r < libculture.recordCount(); ++r)
    out.insert(libculture.rowValue(r, id).toLongLong(), libculture.rowValue(r, lib).toString());
  libculture.setFiltered(wasFiltered);
  return out;
}

Table tableau(const DataSet& result, const QHash<qint64, QString>& labels) {
  Table table{titres()};
  QList<int> fields;
  for (const ColumnDef& c : kColumns) fields << result.fieldIndex(QString::fromLatin1(c.field));
  for (int row = 0; row < result.recordCount(); ++row) {
    QStringList cells;
    for (int i = 0; i < fields.size(); ++i) {
      const int f = fields[i];
      const QVariant v = f < 0 ? QVariant() : result.rowValue(row, f);
      switch (kColumns[i].kind) {
        case Kind::Plain: cells << (f < 0 ? QString() : displayText(v, result.column(f).kind)); break;
        case Kind::Flat: cells << aplatir(v.toString()); break;
        case Kind::Label: cells << (v.isNull() ? QString() : labels.value(v.toLongLong())); break;
        case Kind::Cause: cells << causeSortie(v); break;
      }
    }
    table << cells;
  }
  return table;
}

bool ecrireXlsx(const QString& path, const Table& table, QString* error) {
  lxw_workbook* book = workbook_new(path.toLocal8Bit().constData());
  if (!book) return fail(error, "Impossible de créer le fichier " + path);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Feuil1");
  for (int r = 0; r < table.size(); ++r)
    for (int c = 0; c < table[r].size(); ++c)
      if (!table[r][c].isEmpty()) worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), table[r][c].toUtf8().constData(), nullptr);
  const lxw_error result = workbook_close(book);
  if (result != LXW_NO_ERROR) return fail(error, "Impossible d'écrire le fichier " + path);
  return true;
}

bool ecrireCsv(const QString& path, const Table& table, QString* error) {
  QByteArray out("\xEF\xBB\xBF");  // lets spreadsheets recognise UTF-8
  for (const QStringList& row : table) {
    QStringList cells;
    for (QString cell : row) {
      if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n')))
        cell = QLatin1Char('"') + cell.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
      cells << cell;
    }
    out += cells.join(QLatin1Char(';')).toUtf8() + "\r\n";
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(out) < 0 || !f.commit())
    return fail(error, "Impossible d'écrire le fichier " + path + " : " + f.errorString());
  return true;
}

bool ecrire(const QString& path, const Table& table, QString* error) {
  const QString lower = path.toLower();
  if (lower.endsWith(QLatin1String(".xlsx"))) return ecrireXlsx(path, table, error);
  if (lower.endsWith(QLatin1String(".csv"))) return ecrireCsv(path, table, error);
  if (table.size() > XlsWriter::kMaxRows)
    return fail(error, QString("Un fichier xls ne peut contenir plus de %1 lignes : choisissez le format xlsx.")
                           .arg(XlsWriter::kMaxRows));
  XlsWriter xls;
  for (const QStringList& row : table) xls.addRow(row);
  if (!xls.save(path)) return fail(error, "Impossible d'écrire le fichier " + path + " : " + xls.errorString());
  return true;
}

}  // namespace vd::exportliste

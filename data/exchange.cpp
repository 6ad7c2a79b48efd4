// The plant exchange file: one plant sheet with its names and culture needs as texts, so that
// it does not depend on the keys of the database it came from.
#include <cmath>

#include "nestedtransaction.h"
#include "query.h"
#include "refusedvalue.h"
#include "rowsetxml.h"
#include "tdata.h"

namespace {

using vd::rowset::Column;
using vd::rowset::ColumnType;

struct ExchangeColumn {
  Column file;
  const char* plantColumn;  // the plant column it fills on import; null for the names
  int labelCat;             // category of a culture label, 0 otherwise
};

// File order.
const QList<ExchangeColumn>& exchangeColumns() {
  static const QList<ExchangeColumn> columns{
      {{"lib_fam", ColumnType::Text, 40, "famille", "lib_fam"}, nullptr, 0},
      {{"lib_genr", ColumnType::Text, 40, "genre", "lib_genr"}, nullptr, 0},
      {{"lib_sg", ColumnType::Text, 40, "sousgenre", "lib_sg"}, nullptr, 0},
      {{"esp", ColumnType::Text, 80, "plante", "esp"}, "esp", 0},
      {{"var", ColumnType::Text, 80, "plante", "var"}, "var", 0},
      {{"numpl", ColumnType::UInt32, 0, "plante", "numpl"}, nullptr, 0},
      {{"typ", ColumnType::FixedText, 1, "plante", "typ"}, "typ", 0},
      {{"nom", ColumnType::Text, 30, "product", "nom"}, nullptr, 0},
      {{"parents", ColumnType::Text, 80, "plante", "parents"}, "parents", 0},
      {{"habit", ColumnType::LongText, 0, "plante", "habit"}, "habit", 0},
      {{"tplante", ColumnType::Text, 15, "plante", "tplante"}, "tplante", 0},
      {{"tfleur", ColumnType::Text, 15, "plante", "tfleur"}, "tfleur", 0},
      {{"epflor", ColumnType::Text, 30, "plante", "epflor"}, "epflor", 0},
      {{"parf", ColumnType::Text, 30, "plante", "parf"}, "parf", 0},
      {{"repos", ColumnType::Text, 30, "plante", "repos"}, "repos", 0},
      {{"temp_repos", ColumnType::Text, 128, "libculture", "libcult"}, "tempr", 2},
      {{"temp_activ", ColumnType::Text, 128, "libculture", "libcult"}, "tempa", 2},
      {{"lum_repos", ColumnType::Text, 128, "libculture", "libcult"}, "lumr", 1},
      {{"lum_activ", ColumnType::Text, 128, "libculture", "libcult"}, "luma", 1},
      {{"air_repos", ColumnType::Text, 128, "libculture", "libcult"}, "airr", 5},
      {{"air_activ", ColumnType::Text, 128, "libculture", "libcult"}, "aira", 5},
      {{"hygro_repos", ColumnType::Text, 128, "libculture", "libcult"}, "hygror", 3},
      {{"hygro_activ", ColumnType::Text, 128, "libculture", "libcult"}, "hygroa", 3},
      {{"arros_repos", ColumnType::Text, 128, "libculture", "libcult"}, "arrosr", 4},
      {{"arros_activ", ColumnType::Text, 128, "libculture", "libcult"}, "arrosa", 4},
      {{"eng_repos", ColumnType::Text, 128, "libculture", "libcult"}, "engr", 7},
      {{"eng_activ", ColumnType::Text, 128, "libculture", "libcult"}, "enga", 7},
      {{"support", ColumnType::Text, 128, "libculture", "libcult"}, "support", 6},
      {{"intrempot", ColumnType::UInt16, 0, "plante", "intrempot"}, "intrempot", 0},
      {{"prix", ColumnType::Double, 0, "plante", "prix"}, "prix", 0},
      {{"unit_plante", ColumnType::FixedText, 3, "plante", "unit_plante"}, "unit_plante", 0},
      {{"unit_fleur", ColumnType::FixedText, 3, "plante", "unit_fleur"}, "unit_fleur", 0},
      {{"temp_mini", ColumnType::Double, 0, "plante", "temp_mini"}, "temp_mini", 0},
      {{"obspl", ColumnType::LongText, 0, "plante", "obspl"}, "obspl", 0},
      {{"obscult", ColumnType::LongText, 0, "plante", "obscult"}, "obscult", 0},
  };
  return columns;
}

QList<Column> fileColumns() {
  QList<Column> out;
  for (const auto& c : exchangeColumns()) out << c.file;
  return out;
}

QString exportQuery() {
  QStringList select{"f.lib_fam", "g.lib_genr", "s.lib_sg"};
  for (const auto& c : exchangeColumns()) {
    if (c.file.baseTable == "plante") {
      select << "p." + c.file.name;
    } else if (c.labelCat) {
      select << QStringLiteral("(select libcult from libculture where idlibcult = p.%1) as %2")
                    .arg(c.plantColumn, c.file.name);
    } else if (c.file.name == "nom") {
      select << "pr.nom";
    }
  }
  return "select " + select.join(", ") +
         " from plante p"
         " left join famille f on f.idfamille = p.idfamille"
         " left join genre g on g.idgenre = p.idgenre"
         " left join sousgenre s on s.idsgenre = p.idsgenre"
         " left join product pr on pr.idprod = p.idprod"
         " where p.idplante = :id";
}

// A value of the file that does not fit the column it is meant for, and why.
struct BadValue {
  QString message;
};

}  // namespace

bool TData::ExportXMLPlante(int idplante, const QString& fich) {
  try {
    const vd::Rows r = db().query(exportQuery(), {{"id", idplante}});
    if (r.rows.isEmpty()) return false;
    vd::rowset::Row row;
    for (int i = 0; i < r.columns.size(); ++i) row.insert(r.columns[i].name, r.rows[0][i]);
    return vd::rowset::writeFile(fich, fileColumns(), {row});
  } catch (const vd::DbError&) {
    return false;
  }
}

int TData::GetIdLibCult(int cat, const QString& libcult) {
  try {
    const QVariant id = db().scalar("select idlibcult from libculture where cat = :cat and libcult = :lib",
                                    {{"cat", cat}, {"lib", libcult}});
    if (!id.isNull()) return id.toInt();
  } catch (const vd::DbError&) {
    return 0;
  }
  return insertRow("insert into libculture (cat, libcult) values (:cat, :lib)", {{"cat", cat}, {"lib", libcult}});
}

namespace {

// Text of the file for a column; an absent attribute is an empty text.
QString fileText(const QHash<QString, QString>& file, const ExchangeColumn& c) {
  const QString v = file.value(c.file.name);
  const QString label = vd::fieldLabel(c.file.name);
  if (c.file.maxLength > 0 && v.size() > c.file.maxLength) throw BadValue{vd::tooLongMessage(label)};
  if (const QString chars = vd::charactersOutsideCodePage(v); !chars.isEmpty())
    throw BadValue{vd::outsideCodePageMessage(label, chars)};
  return v;
}

// An absent or empty number leaves the column empty rather than inventing a 0 (a minimum
// temperature of 0 degrees is a real value).
QVariant fileNumber(const QHash<QString, QString>& file, const ExchangeColumn& c) {
  const QString v = file.value(c.file.name).trimmed();
  if (v.isEmpty()) return QVariant();
  bool ok = false;
  const BadValue wrong{vd::wrongValueMessage(vd::fieldLabel(c.file.name))};
  if (c.file.type == ColumnType::Double) {
    // "nan" and "inf" convert, but are no price or temperature.
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) throw wrong;
    return d;
  }
  const uint n = v.toUInt(&ok);
  if (!ok || (c.file.type == ColumnType::UInt16 && n > 0xFFFF)) throw wrong;
  return n;
}

}  // namespace

// Finds a row by its name, or adds it; the key, or a vd::DbError.
int TData::findOrAdd(const QString& find, const QString& add, const vd::Params& params) {
  const QVariant id = db().scalar(find, params);
  if (!id.isNull()) return id.toInt();
  db().exec(add, params);
  return int(db().lastInsertId());
}

int TData::ImportXMLPlante(const QString& fich) {
  vd::DialogService& dialogs = *services_.dialogs;
  const auto set = vd::rowset::readFile(fich);
  if (!set) {
    vd::errorBox(dialogs, "Fichier XML non conforme : " + fich);
    return 0;
  }
  if (set->rows.isEmpty()) {
    vd::infoBox(dialogs, "Le fichier ne contient aucune fiche");
    return 0;
  }
  const QHash<QString, QString>& file = set->rows.first();
  lastError_.clear();
  try {
    vd::NestedTransaction tx(db());
    const QString libFam = file.value("lib_fam");
    const QVariant idfamille =
        db().scalar("select idfamille from famille where lib_fam = :lib", {{"lib", libFam}});
    if (idfamille.isNull()) {
      dialogs.messageDlg("Importation impossible, famille inexistante : " + libFam, vd::MsgType::Warning,
                         {vd::mbOK}, vd::mbOK);
      return 0;
    }
    const int id = importPlant(file, idfamille.toInt());
    if (id == 0) throw BadValue{lastError_};
    tx.commit();
    return id;
  } catch (const vd::DbError& e) {
    importError(e.message());
  } catch (const BadValue& e) {
    importError(e.message);
  }
  return 0;
}

// The reason, when known, follows on a second line.
void TData::importError(const QString& reason) {
  vd::errorBox(*services_.dialogs, "Erreur lors de l'importation" + (reason.isEmpty() ? QString() : "\n" + reason));
}

// The new plant row from the file, inside the import's transaction; its key, 0 or an
// exception on failure.
int TData::importPlant(const QHash<QString, QString>& file, int idfamille) {
  QHash<QString, const ExchangeColumn*> byName;
  for (const auto& c : exchangeColumns()) byName.insert(c.file.name, &c);
  auto text = [&](const char* name) { return fileText(file, *byName.value(name)); };

  vd::Params row;
  row.insert("idfamille", idfamille);
  const vd::Params genre{{"idfamille", idfamille}, {"lib", text("lib_genr")}};
  const int idgenre = findOrAdd("select idgenre from genre where idfamille = :idfamille and lib_genr = :lib",
                                "insert into genre (idfamille, lib_genr) values (:idfamille, :lib)", genre);
  row.insert("idgenre", idgenre);
  const vd::Params sgenre{{"idfamille", idfamille}, {"idgenre", idgenre}, {"lib", text("lib_sg")}};
  const int idsgenre = findOrAdd(
      "select idsgenre from sousgenre where idfamille = :idfamille and idgenre = :idgenre and lib_sg = :lib",
      "insert into sousgenre (idfamille, idgenre, lib_sg) values (:idfamille, :idgenre, :lib)", sgenre);
  row.insert("idsgenre", idsgenre);

  const QString esp = text("esp"), var = text("var");
  if (esp.trimmed().isEmpty()) throw BadValue{QStringLiteral("Espèce obligatoire")};
  row.insert("esp", esp);
  row.insert("var", var);
  row.insert("numpl", GetNumPl(idfamille, idgenre, idsgenre, esp, var) + 1);
  const QString typ = text("typ");
  if (!typ.isEmpty() && !QStringList{"B", "H", "P"}.contains(typ))
    throw BadValue{vd::wrongValueMessage(vd::fieldLabel("typ"))};
  row.insert("typ", typ);

  // A file without a source or a label leaves the column empty instead of inventing a source
  // or a label with an empty name.
  const QString nom = text("nom");
  if (!nom.trimmed().isEmpty())
    row.insert("idprod", findOrAdd("select idprod from product where nom = :nom order by idprod limit 1",
                                   "insert into product (nom) values (:nom)", {{"nom", nom}}));

  for (const auto& c : exchangeColumns()) {
    if (!c.plantColumn || row.contains(c.plantColumn)) continue;
    if (c.labelCat) {
      const QString label = fileText(file, c);
      if (label.trimmed().isEmpty()) continue;
      const int id = GetIdLibCult(c.labelCat, label);
      if (id == 0) return 0;
      row.insert(c.plantColumn, id);
    } else if (c.file.type == ColumnType::Double || c.file.type == ColumnType::UInt16) {
      row.insert(c.plantColumn, fileNumber(file, c));
    } else if (file.contains(c.file.name)) {
      // An absent attribute is a NULL column of the exported row: it stays NULL here too.
      row.insert(c.plantColumn, fileText(file, c));
    }
  }
  row.insert("stk", 1);
  return storeImportedPlant(row);
}

// Stored through a data set on the plant table, cleaned like any row an editor stores.
int TData::storeImportedPlant(const vd::Params& row) {
  vd::Query MyTable1(db());
  MyTable1.setSql("select * from plante where idplante = 0");
  MyTable1.setUpdatingTable("plante");
  if (!MyTable1.open() || !MyTable1.append()) return 0;
  for (auto it = row.cbegin(); it != row.cend(); ++it) MyTable1.setValue(it.key(), it.value());
  if (!SetNull(MyTable1) || !MyTable1.post()) return 0;
  return int(db().lastInsertId());
}

// Look-ups by name or key. GetNumPl, GetIdPl and GetMaxOrdre let a database error through;
// the others answer 0 or an empty text instead.
#include "refusedvalue.h"
#include "tdata.h"

namespace {

// An empty variety and NULL both mean "no variety".
bool hasVariety(const QVariant& v) { return !v.isNull() && !v.toString().isEmpty(); }

// With a variety this gives "var = :var"; without one it matches an empty text or NULL and binds
// nothing, which agrees with callers adding :var only when there is a variety.
QString varietyTest(const QVariant& v, const QString& column) {
  return hasVariety(v) ? column + " = :var" : "(" + column + " = '' or " + column + " is null)";
}

// NULL, from no row or from max over no rows, becomes 0.
int toKey(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

}  // namespace

// Answers the query's single value as an int key; no row, NULL or a DbError all give 0, and
// lastError_ is left as it was.
int TData::keyOrZero(const QString& sql, const vd::Params& params) {
  try {
    return toKey(db().scalar(sql, params));
  } catch (const vd::DbError&) {
    return 0;
  }
}

// Highest numpl among plants with the same family, genus, subgenus, species and variety, or 0 when
// there are none; names with characters outside the tables' code page also give 0.
int TData::GetNumPl(int IdFamille, int IdGenre, int IdSGenre, const QString& ESP, const QVariant& variete) {
  // No stored name holds a character outside the tables' code page, and the server would refuse
  // the comparison; the store that follows refuses the name with its own message.
  if (!vd::charactersOutsideCodePage(ESP + variete.toString()).isEmpty()) return 0;
  vd::Params p{{"idfamille", IdFamille}, {"idgenre", IdGenre}, {"idsgenre", IdSGenre}, {"esp", ESP}};
  if (hasVariety(variete)) p.insert("var", variete.toString());
  return toKey(db().scalar("select max(numpl) from plante where idfamille = :idfamille and idgenre = :idgenre"
                           " and idsgenre = :idsgenre and esp = :esp and " + varietyTest(variete, "var"),
                           p));
}

// Finds the plant with the lowest idplante that matches the family and genus labels, the species
// and the variety; the subgenus plays no part. No match gives 0.
int TData::GetIdPl(const QString& Famille, const QString& Genre, const QString& Esp, const QString& variete) {
  vd::Params p{{"fam", Famille}, {"genr", Genre}, {"esp", Esp}};
  if (!variete.isEmpty()) p.insert("var", variete);
  return toKey(db().scalar("select p.idplante from plante p"
                           " join famille f on f.idfamille = p.idfamille"
                           " join genre g on g.idgenre = p.idgenre"
                           " where f.lib_fam = :fam and g.lib_genr = :genr and p.esp = :esp and " +
                               varietyTest(variete, "p.var") + " order by p.idplante limit 1",
                           p));
}

QString TData::GetNomPlante(int idplante) {
  try {
    const vd::Rows r = db().query("select g.lib_genr, p.esp, p.var, p.numpl from plante p"
                                  " left join genre g on g.idgenre = p.idgenre where p.idplante = :id",
                                  {{"id", idplante}});
    if (r.rows.isEmpty()) return QString();
    // A plant whose genus row is missing gives an empty genus text, so the name starts with a
    // space.
    QString name = r.value(0, "lib_genr").toString() + " " + r.value(0, "esp").toString();
    // An empty variety is no variety: it would leave a stray space in the name.
    if (hasVariety(r.value(0, "var"))) name += " " + r.value(0, "var").toString();
    const int numpl = r.value(0, "numpl").toInt();
    // Only numbers above 1 are shown: genus "G", species "e", variety "v" and numpl 3 give "G e v
    // (3)", while numpl 1 gives "G e v".
    if (numpl > 1) name += " (" + QString::number(numpl) + ")";
    return name;
  } catch (const vd::DbError&) {
    return QString();
  }
}

int TData::GetIdFamille(const QString& Lib_Fam) {
  return keyOrZero("select idfamille from famille where lib_fam = :lib", {{"lib", Lib_Fam}});
}

int TData::GetIdGenre(int IdFamille, const QString& Lib_Genr) {
  return keyOrZero("select idgenre from genre where idfamille = :idfamille and lib_genr = :lib",
                   {{"idfamille", IdFamille}, {"lib", Lib_Genr}});
}

int TData::GetIdSGenre(int IdFamille, int IdGenre, const QString& Lib_SG) {
  return keyOrZero("select idsgenre from sousgenre where idfamille = :idfamille and idgenre = :idgenre"
                   " and lib_sg = :lib",
                   {{"idfamille", IdFamille}, {"idgenre", IdGenre}, {"lib", Lib_SG}});
}

int TData::GetIdFamille_Pl(int idplante) {
  return keyOrZero("select idfamille from plante where idplante = :id", {{"id", idplante}});
}

int TData::GetIdGenre_Pl(int idplante) {
  return keyOrZero("select idgenre from plante where idplante = :id", {{"id", idplante}});
}

int TData::GetIdSGenre_Pl(int idplante) {
  return keyOrZero("select idsgenre from plante where idplante = :id", {{"id", idplante}});
}

// A DbError reads as 0 images.
int TData::GetNbImage(int idplante) {
  return keyOrZero("select count(*) from image where idplante = :id", {{"id", idplante}});
}

int TData::GetNbPlante() { return keyOrZero("select count(*) from plante"); }

// A missing image, a NULL link or a DbError all answer an empty text.
QString TData::GetLienImage(int idimage) {
  try {
    return db().scalar("select lien from image where idimage = :id", {{"id", idimage}}).toString();
  } catch (const vd::DbError&) {
    return QString();
  }
}

// A plant with no image gives NULL, which reads as 0, so its first image gets ordre 1.
int TData::GetMaxOrdre(int idplante) {
  return toKey(db().scalar("select max(ordre) from image where idplante = :id", {{"id", idplante}}));
}

/*
 * Checks a reopened collection against the "ack" lines that runOperations wrote before a kill.
 * Each line is split into kind, id and sometimes a species name; ackHolds then runs the queries
 * that prove that kind of unit is stored whole. Family ids with an "ack deleted" line are
 * collected first, because a family's expected state depends on whether a later deletion was
 * acknowledged. Independently, each HalfStored query names the units found partly written, whether
 * acknowledged or not, and the three lists go back in one CheckResult.
 */
#include "crashcheck.h"

#include <QSet>

#include "connection.h"
#include "crashops.h"

namespace vd::test {

namespace {

// Runs a count query with :id bound to the given key; a failed query converts to 0.
int count(Connection& db, const QString& sql, int id) { return db.scalar(sql, {{"id", id}}).toInt(); }

// Exactly one active synonym must carry the plant's own species name; none or two such rows both
// fail.
bool plantWithOwnName(Connection& db, int id, const QString& esp) {
  return db.scalar("select count(*) from plante p join synonyme s on s.idplante = p.idplante and s.act <> 0"
                   " and s.esp = p.esp where p.idplante = :id and p.esp = :esp",
                   {{"id", id}, {"esp", esp}})
             .toInt() == 1;
}

// One repotting row and exactly two calendar rows of type 1 that point back to it.
bool repottingWithCalendar(Connection& db, int id) {
  return count(db, "select count(*) from rempotage where idrempot = :id", id) == 1 &&
         count(db, "select count(*) from calendrier where typ = 1 and idsource = :id", id) == 2;
}

// A copy must hold exactly as many flowerings, repottings and events as the model it was copied
// from.
bool copyWithHistory(Connection& db, int id) {
  return count(db, "select count(*) from floraison where idplante = :id", id) == names::ModelFlowerings &&
         count(db, "select count(*) from rempotage where idplante = :id", id) == names::ModelRepottings &&
         count(db, "select count(*) from histo where idplante = :id", id) == names::ModelEvents;
}

// Everything a prepared family holds, by table: the family, its genus and subgenus, two plants
// with their own names and one repotting each.
QList<int> familyRows(Connection& db, int id) {
  // The counts come back in table order (family, genus, subgenus, plants, synonyms, repottings),
  // matching WholeFamily and NoFamily position by position.
  QList<int> rows;
  for (const char* sql :
       {"select count(*) from famille where idfamille = :id", "select count(*) from genre where idfamille = :id",
        "select count(*) from sousgenre where idfamille = :id", "select count(*) from plante where idfamille = :id",
        "select count(*) from synonyme where idfamille = :id",
        "select count(*) from rempotage r join plante p on p.idplante = r.idplante where p.idfamille = :id"})
    rows << count(db, sql, id);
  return rows;
}
// One family, genus and subgenus, with two plants, two synonyms and two repottings: the shape
// cascadeDelete builds.
const QList<int> WholeFamily{1, 1, 1, 2, 2, 2};
const QList<int> NoFamily{0, 0, 0, 0, 0, 0};

// f[0] is "ack", f[1] the kind and f[2] the key; f.value(3) gives an empty name when the line has
// no fourth field. Any kind not listed here returns false, so its line is counted as lost.
bool ackHolds(Connection& db, const QStringList& f, const QSet<QString>& deleted) {
  const QString& kind = f[1];
  const int id = f[2].toInt();
  if (kind == "plant") return plantWithOwnName(db, id, f.value(3));
  if (kind == "rempot") return repottingWithCalendar(db, id);
  if (kind == "copy") return count(db, "select count(*) from plante where idplante = :id", id) == 1 && copyWithHistory(db, id);
  // The genus name must be 'I' followed by the plant's species, the name the import step wrote
  // into the exchange file.
  if (kind == "import")
    return count(db,
                 "select count(*) from plante p join genre g on g.idgenre = p.idgenre"
                 " where p.idplante = :id and g.lib_genr = concat('I', p.esp)",
                 id) == 1;
  if (kind == "family") {
    // Deleted since, acknowledged or not: whole or gone, never in between.
    const QList<int> rows = familyRows(db, id);
    // "ack family" is written before the delete runs, so without "ack deleted" the family may be
    // whole or gone, but it may never be partly deleted.
    return deleted.contains(f[2]) ? rows == NoFamily : (rows == WholeFamily || rows == NoFamily);
  }
  if (kind == "deleted") return familyRows(db, id) == NoFamily;
  return false;
}

// Each query lists the units found half stored, one text each.
const char* const HalfStored[] = {
    // a sheet stored without its own name
    "select concat('plante sans son nom ', p.idplante) from plante p where (p.esp like 's%' or p.esp like 'd%'"
    " or p.esp = 'm') and not exists (select 1 from synonyme s where s.idplante = p.idplante and s.act <> 0"
    " and s.esp = p.esp)",
    // a repotting without its two calendar entries (copies take repottings without entries)
    "select concat('rempotage sans calendrier ', r.idrempot) from rempotage r join plante p on p.idplante ="
    " r.idplante where p.esp not like 'c%' and (select count(*) from calendrier c where c.typ = 1 and"
    " c.idsource = r.idrempot) <> 2",
    // calendar entries of a plant that is there, for a repotting that is not
    "select concat('calendrier sans rempotage ', c.idcalendrier) from calendrier c join plante p on"
    " p.idplante = c.idplante where c.typ = 1 and not exists (select 1 from rempotage r where r.idrempot ="
    " c.idsource)",
    // a copy without its whole history
    "select concat('copie incomplète ', p.idplante) from plante p where p.esp like 'c%' and ((select count(*)"
    " from floraison f where f.idplante = p.idplante) <> 2 or (select count(*) from rempotage r where"
    " r.idplante = p.idplante) <> 3 or (select count(*) from histo h where h.idplante = p.idplante) <> 1)",
    // a genus an import added, without the imported plant
    "select concat('genre importé sans plante ', g.idgenre) from genre g where g.lib_genr like 'Ii%' and not"
    " exists (select 1 from plante p where p.idgenre = g.idgenre)",
    // rows whose owner is gone: what a half-done cascade leaves
    "select concat('genre orphelin ', g.idgenre) from genre g where not exists (select 1 from famille f where"
    " f.idfamille = g.idfamille)",
    "select concat('sous-genre orphelin ', s.idsgenre) from sousgenre s where not exists (select 1 from genre g"
    " where g.idgenre = s.idgenre)",
    "select concat('plante orpheline ', p.idplante) from plante p where not exists (select 1 from sousgenre s"
    " where s.idsgenre = p.idsgenre)",
    "select concat('synonyme orphelin ', s.idsynonyme) from synonyme s where not exists (select 1 from plante p"
    " where p.idplante = s.idplante)",
    "select concat('rempotage orphelin ', r.idrempot) from rempotage r where not exists (select 1 from plante p"
    " where p.idplante = r.idplante)",
    "select concat('floraison orpheline ', f.idflor) from floraison f where not exists (select 1 from plante p"
    " where p.idplante = f.idplante)",
    "select concat('historique orphelin ', h.idhisto) from histo h where not exists (select 1 from plante p"
    " where p.idplante = h.idplante)",
};

}  // namespace

// Lines with fewer than three space-separated fields are skipped. Every other line ends up in
// exactly one of checked and lost.
CheckResult checkCollection(Connection& db, const QStringList& acks) {
  CheckResult r;
  QSet<QString> deleted;
  for (const QString& a : acks)
    if (a.startsWith("ack deleted ")) deleted.insert(a.section(' ', 2, 2));
  for (const QString& a : acks) {
    const QStringList f = a.split(' ');
    if (f.size() < 3) continue;
    (ackHolds(db, f, deleted) ? r.checked : r.lost) << a;
  }
  // The half-stored queries run whatever the acknowledgements say, so units from an operation
  // killed before its ack are found too.
  for (const char* sql : HalfStored)
    for (const auto& row : db.query(QString::fromLatin1(sql)).rows) r.half << row.value(0).toString();
  return r;
}

}  // namespace vd::test

#pragma once
// A new database in a temporary program directory, with short ways to fill and read it, and to
// make the server refuse a change.
#include <QMap>
#include <QtTest>

#include "collectiondb.h"

namespace vd::test {

class RecordsDb : public CollectionDb {
 public:
  // No window stands behind these tests.
  void open() { connect(nullptr); }

  // Back to the rows of a new database.
  void reset() {
    emptyTables({"famille", "genre", "sousgenre", "plante", "synonyme", "image", "floraison", "rempotage", "histo",
                 "calendrier"});
    db().execText("delete from product where idprod > 4");
    db().execText("delete from libculture where idlibcult > 26");
    db().execText("delete from catculture where idcatcult > 8");
    ts.dialogs.clear();
  }

  QVariant value(const QString& sql, const Params& params = {}) { return db().scalar(sql, params); }

  // Row counts of every table: a change anywhere shows.
  QMap<QString, int> snapshot() {
    QMap<QString, int> out;
    for (const char* t : {"famille", "genre", "sousgenre", "plante", "synonyme", "image", "floraison", "rempotage",
                          "histo", "calendrier", "product", "libculture", "catculture"})
      out.insert(t, count(t));
    return out;
  }

  // Makes the server refuse every `event` ("insert", "update", "delete") on the table, or only
  // on the rows meeting `condition` (on old. and new.).
  void refuse(const QString& event, const QString& table, const QString& condition = "true") {
    db().execText(QStringLiteral("create trigger vd_refuse before %1 on %2 for each row"
                                 " if %3 then signal sqlstate '45000' set message_text = 'refus'; end if")
                      .arg(event, table, condition.isEmpty() ? "true" : condition));
  }
  void allow() { db().execText("drop trigger if exists vd_refuse"); }
};

}  // namespace vd::test

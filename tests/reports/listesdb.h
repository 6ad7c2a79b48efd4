#pragma once
// A small collection for the list windows: three families, five plants with acquisitions,
// repottings, flowerings and culture labels chosen so that each criterion keeps a known set.
// The clock stands on 15/05/2026.
#include <QtTest>
#include <memory>

#include "query.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "collectiondb.h"
#include "testservices.h"

namespace vd::test {

struct ListeIds {
  int orchid, cactus, cattleya, mammillaria, botanique, hybride, sgCact;
  int chaud, frais, ombre, terreau, serre, jardinerie;  // labels and a source
  int alba, bicolor, forbesii, elongata, perdue;        // plants
};

class ListesDb : public CollectionDb {
 public:
  ListeIds ids{};

  void open() {
    connect(nullptr);
    fill();
  }



  int plant(int sg, int genre, int fam, const QString& esp, Params more) {
    more.insert("idsgenre", sg);
    more.insert("idgenre", genre);
    more.insert("idfamille", fam);
    more.insert("esp", esp);
    return insert("plante", more);
  }

  void fill() {
    emptyTables({"famille", "genre", "sousgenre", "plante", "floraison", "rempotage", "libculture", "product"});
    ListeIds& i = ids;
    i.orchid = insert("famille", {{"lib_fam", "Orchidaceae"}});
    i.cactus = insert("famille", {{"lib_fam", "Cactaceae"}});
    i.cattleya = insert("genre", {{"idfamille", i.orchid}, {"lib_genr", "Cattleya"}});
    i.mammillaria = insert("genre", {{"idfamille", i.cactus}, {"lib_genr", "Mammillaria"}});
    i.botanique = insert("sousgenre", {{"idfamille", i.orchid}, {"idgenre", i.cattleya}, {"lib_sg", "Botanique"}});
    i.hybride = insert("sousgenre", {{"idfamille", i.orchid}, {"idgenre", i.cattleya}, {"lib_sg", "Hybride"}});
    i.sgCact = insert("sousgenre", {{"idfamille", i.cactus}, {"idgenre", i.mammillaria}, {"lib_sg", "Espèces"}});
    i.chaud = insert("libculture", {{"cat", 2}, {"libcult", "Chaud"}});
    i.frais = insert("libculture", {{"cat", 2}, {"libcult", "Frais"}});
    i.ombre = insert("libculture", {{"cat", 1}, {"libcult", "Ombre légère"}});
    i.terreau = insert("libculture", {{"cat", 6}, {"libcult", "Écorce"}});
    i.serre = insert("libculture", {{"cat", 8}, {"libcult", "Serre"}});
    i.jardinerie = insert("product", {{"nom", "Jardinerie Dupré"}});

    // Repotted 01/05/2025 every 12 months: due this month, already overdue.
    i.alba = plant(i.botanique, i.cattleya, i.orchid, "alba",
                   {{"typ", "B"}, {"stk", 1}, {"dacq", QDate(2024, 3, 10)}, {"idprod", i.jardinerie},
                    {"epflor", "Printemps"}, {"parf", "Oui"}, {"repos", "Hiver"}, {"tempr", i.chaud},
                    {"luma", i.ombre}, {"support", i.terreau}, {"empl", i.serre}, {"temp_mini", 12},
                    {"intrempot", 12}, {"prix", 12.5}});
    // No acquisition date; due in March of next year; warm in its active period only.
    i.bicolor = plant(i.hybride, i.cattleya, i.orchid, "bicolor",
                      {{"var", "rubra"}, {"typ", "H"}, {"stk", 1}, {"tempa", i.chaud}, {"temp_mini", 18},
                       {"intrempot", 24}});
    // Acquired after today; repotting interval but never repotted.
    i.forbesii = plant(i.botanique, i.cattleya, i.orchid, "forbesii",
                       {{"typ", "P"}, {"stk", 1}, {"dacq", QDate(2026, 6, 1)}, {"tempr", i.frais}, {"intrempot", 12}});
    // Sold; repotted but with an interval of 0.
    i.elongata = plant(i.sgCact, i.mammillaria, i.cactus, "elongata",
                       {{"typ", "B"}, {"stk", 0}, {"raisonsep", 2}, {"dacq", QDate(2020, 1, 1)}, {"intrempot", 0}});
    // Lost; due in July of this year.
    i.perdue = plant(i.sgCact, i.mammillaria, i.cactus, "perdita", {{"typ", "B"}, {"stk", 0}, {"raisonsep", 1},
                                                                     {"intrempot", 6}});
    repot(i.alba, QDate(2024, 5, 1), "Ancien");
    repot(i.alba, QDate(2025, 5, 1), "Dernier");
    repot(i.bicolor, QDate(2025, 3, 1), "");
    repot(i.elongata, QDate(2024, 1, 1), "");
    repot(i.perdue, QDate(2026, 1, 10), "");
  }

  void repot(int plante, const QDate& d, const QString& obs) {
    insert("rempotage", {{"idplante", plante}, {"drempot", d}, {"obsrempot", obs}});
  }
  // A flowering without end keeps the zero date of the column's default.
  void flower(int plante, const QDate& debut, const QDate& fin = QDate()) {
    if (fin.isValid()) insert("floraison", {{"idplante", plante}, {"ddeb", debut}, {"dfin", fin}});
    else insert("floraison", {{"idplante", plante}, {"ddeb", debut}});
  }
  void clearFlowerings() { db().execText("delete from floraison"); }

  QDate today() const { return ts.clock.today(); }

  // The species of the rows of an open data set, in its order.
  static QStringList species(const DataSet& rows) {
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r) out << rows.rowValue(r, rows.fieldIndex("esp")).toString();
    return out;
  }
};

}  // namespace vd::test

/*
 * Builds a temporary program directory whose settings file holds only an empty [Param] section,
 * points the Settings at it, and creates the data object through a factory so a test can supply a
 * subclass of TData. connect() and db() go straight to that object. resetCollection() rewrites a
 * fixed set of rows through the same connection.
 */
#pragma once
// One embedded server for the whole test program, on its own temporary program directory,
// with a small collection that each test starts from.
#include "tdata.h"
#include "testservices.h"

namespace vd::test {

class DataFixture {
 public:
  using Factory = std::function<std::unique_ptr<TData>(const Settings&, Services&)>;
  // make<T>() returns a factory that builds T from the given settings and services; make<TData>()
  // is the default.
  template <class T>
  static Factory make() {
    return [](const Settings& s, Services& sv) { return std::make_unique<T>(s, sv); };
  }

  explicit DataFixture(const QString& dataDir = "data\\", const Factory& factory = make<TData>())
      : dir_(dataDir, "[Param]\n") {
    settings.DirAppli = dir_.path();
    // The settings get forward slashes, so the default "data\\" becomes "data/", while the
    // directory object keeps the path as written.
    settings.DirData = QString(dataDir).replace('\\', '/');
    data = factory(settings, ts.services);
  }
  void connect() { data->Connect(); }
  Connection& db() { return data->connection(); }
  const TempProgramDir& dir() const { return dir_; }

  // Three families, five genera, seven plants with fixed keys.
  void resetCollection() {
    // The tables are emptied first so the fixed keys cannot clash with rows an earlier test left.
    // rempotage is cleared too, although no repotting is inserted again.
    for (const char* t : {"famille", "genre", "sousgenre", "plante", "rempotage"})
      db().execText(QStringLiteral("DELETE FROM %1").arg(t));
    db().execText("INSERT INTO famille (idfamille, lib_fam) VALUES (1,'Orchidaceae'),(2,'Cactaceae'),(3,'Bromeliaceae')");
    db().execText("INSERT INTO genre (idgenre, idfamille, lib_genr) VALUES (1,1,'Cattleya'),(2,1,'Dendrobium'),"
                  "(3,1,'Paphiopedilum'),(4,2,'Mammillaria'),(5,2,'Echinopsis')");
    // The rows cover edge cases: plant 3 has the zero date '0000-00-00', plant 4 has neither price
    // nor date, and plants 5 and 6 differ only in the capital of the species and in the variety.
    db().execText("INSERT INTO plante (idplante, idfamille, idgenre, idsgenre, esp, var, numpl, typ, stk, prix, dacq) VALUES "
                  "(1,1,1,1,'labiata',NULL,1,'B',1,25.5,'2020-04-12'),"
                  "(2,1,1,1,'walkeriana','alba',1,'B',1,40,'2021-09-01'),"
                  "(3,1,2,2,'nobile',NULL,1,'B',0,8,'0000-00-00'),"
                  "(4,1,3,3,'Maudiae',NULL,1,'H',1,NULL,NULL),"
                  "(5,2,4,4,'elongata',NULL,1,'B',1,4.5,'2019-05-20'),"
                  "(6,2,4,4,'Elongata','cristata',1,'B',1,12,NULL),"
                  "(7,2,5,5,'aurea',NULL,1,'B',0,6,NULL)");
  }

  TestServices ts;
  Settings settings;
  std::unique_ptr<TData> data;

 private:
  TempProgramDir dir_;
};

}  // namespace vd::test

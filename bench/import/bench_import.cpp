// The import of a 10,000-row spreadsheet: its preview (the file read, the collection's look-ups
// and the verdicts) against reading the same file bare plus the same look-up statements through
// the C API; and the import itself against the same inserts sent bare through the C API from a
// worker thread. Medians of interleaved runs. Usage: bench_import [rows] [runs]
#include <QApplication>
#include <functional>
#include <QFile>
#include <QTextStream>

#include "../support/baredb.h"
#include "lecturenue.h"
#include "../support/benchsupport.h"

#include "apercu.h"
#include "connection.h"
#include "exportliste.h"
#include "importation.h"
#include "settings.h"
#include "tableau.h"
#include "tdata.h"
#include "testservices.h"

using namespace vd;
using namespace vd::import;

namespace {

// The ids and names of one family, genus and subgenus, which the file rows and the bare inserts
// use.
struct Niveau {
  int famille, genre, sousGenre;
  QString lib_fam, lib_genr, lib_sg;
};

// 10 families x 10 genera, each with its subgenus "Botanique", and one plant in each.
QList<Niveau> generer(Connection& db) {
  QList<Niveau> niveaux;
  db.startTransaction();
  for (int f = 0; f < 10; ++f) {
    db.exec("insert into famille (lib_fam) values (:l)", {{"l", QString("Famille%1").arg(f)}});
    // Each child row needs the id just created, so the inserts run one at a time inside the
    // transaction.
    const int idf = int(db.lastInsertId());
    for (int g = 0; g < 10; ++g) {
      const QString genre = QString("Genre%1x%2").arg(f).arg(g);
      db.exec("insert into genre (idfamille, lib_genr) values (:f, :l)", {{"f", idf}, {"l", genre}});
      const int idg = int(db.lastInsertId());
      db.exec("insert into sousgenre (idfamille, idgenre, lib_sg) values (:f, :g, 'Botanique')", {{"f", idf}, {"g", idg}});
      const int ids = int(db.lastInsertId());
      // Each genus gets one plant with species "deja". effacer keeps these plants, so every run
      // starts from the same 100 plants.
      db.exec("insert into plante (idfamille, idgenre, idsgenre, esp, numpl, typ, stk) values (:f, :g, :s, 'deja', 1, 'B', 1)",
              {{"f", idf}, {"g", idg}, {"s", ids}});
      niveaux << Niveau{idf, idg, ids, QString("Famille%1").arg(f), genre, "Botanique"};
    }
  }
  db.commit();
  return niveaux;
}

QString espece(int i) { return QString("espece%1").arg(i); }
QDate achat(int i) { return QDate(2000, 1, 1).addDays(i % 9000); }
QString note(int i) { return QString("Achetée au salon, note %1").arg(i); }

// The file a grower would give: names, copy, date, price, a culture label and a remark.
exportliste::Table tableau(const QList<Niveau>& niveaux, int lignes) {
  // A title row followed by `lignes` rows that cycle through the 100 levels, so row 105 uses level
  // 5. Every row gets copy number 1 and price 12.5, and a purchase date that repeats every 9,000
  // days.
  exportliste::Table t;
  t << exportliste::Row{"Famille", "Genre", "Sous-genre", "Espèce", "N° plante", "Date acquisition",
                        "Prix achat", "Temp.Repos", "Observations"};
  for (int i = 0; i < lignes; ++i) {
    const Niveau& n = niveaux[i % niveaux.size()];
    t << exportliste::Row{n.lib_fam, n.lib_genr, n.lib_sg, espece(i), exportliste::Cell::ofNumber(1),
                          exportliste::Cell::ofDate(achat(i)), exportliste::Cell::ofNumber(12.5), "Chaude", note(i)};
  }
  return t;
}

QByteArray echappe(MYSQL* m, const QString& s) {
  const QByteArray u = s.toUtf8();
  // mysql_real_escape_string needs up to twice the input length plus one byte. The array is then
  // cut to the length it returns and wrapped in single quotes.
  QByteArray out(u.size() * 2 + 1, Qt::Uninitialized);
  out.resize(int(mysql_real_escape_string(m, out.data(), u.constData(), u.size())));
  return "'" + out + "'";
}

void sql(MYSQL* m, const QByteArray& q) {
  if (mysql_real_query(m, q.constData(), q.size()) != 0) qFatal("%s", mysql_error(m));
}

// The plant and its own-name synonym, for each row, in one transaction, as text statements.
void insererNu(bench::BareDb& bare, const QList<Niveau>& niveaux, int lignes, int tempr) {
  // One text statement per insert and one transaction for all rows, all on the connection BareDb
  // provides.
  bare.withConnection([&](MYSQL* m) {
    sql(m, "START TRANSACTION");
    for (int i = 0; i < lignes; ++i) {
      const Niveau& n = niveaux[i % niveaux.size()];
      const QByteArray ids = QByteArray::number(n.famille) + ", " + QByteArray::number(n.genre) + ", " +
                             QByteArray::number(n.sousGenre);
      const QByteArray esp = echappe(m, espece(i));
      sql(m, "insert into plante (idfamille, idgenre, idsgenre, esp, numpl, typ, dacq, prix, tempr, obspl, stk)"
             " values (" + ids + ", " + esp + ", 1, 'B', '" + achat(i).toString(Qt::ISODate).toLatin1() +
                 "', 12.5, " + QByteArray::number(tempr) + ", " + echappe(m, note(i)) + ", 1)");
      // The id of the plant just inserted links the synonym row to it. The synonym repeats the
      // plant's levels and species with act = 1 and no variety.
      const QByteArray id = QByteArray::number(qulonglong(mysql_insert_id(m)));
      sql(m, "insert into synonyme (idplante, idfamille, idgenre, idsgenre, esp, act, var) values (" + id + ", " +
                 ids + ", " + esp + ", 1, NULL)");
    }
    sql(m, "COMMIT");
  });
}

// Removes every imported plant and every synonym. The seed plants stay, so the program and the
// bare side both insert into the same starting collection.
void effacer(Connection& db) {
  db.execText("delete from plante where esp <> 'deja'");
  db.execText("delete from synonyme");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bench::Sizes s = bench::sizesFrom(argc, argv, {10000});
  // At least 3 runs, whatever the argument says.
  const int lignes = s.sizes.first(), runs = std::max(3, s.runs);
  test::TempProgramDir dir;
  test::TestServices ts;
  Settings settings;
  settings.DirAppli = dir.path();
  settings.DirData = "data/";
  TData data(settings, ts.services);
  data.Connect();
  Connection& db = data.connection();
  const QList<Niveau> niveaux = generer(db);
  // The id of the "Chaude" culture label in category 2, the text the file's Temp.Repos column
  // holds. The bare inserts write this id.
  const int tempr = db.scalar("select idlibcult from libculture where cat = 2 and libcult = 'Chaude'").toInt();
  const QString csv = dir.path() + "plantes.csv";
  QString erreur;
  // The csv file is written once and then read by every csv preview.
  if (!exportliste::ecrire(csv, tableau(niveaux, lignes), &erreur)) qFatal("%s", qPrintable(erreur));
  bench::BareDb bare("plantes");
  QTextStream(stdout) << "rows: " << lignes << ", runs: " << runs << Qt::endl;

  // VD_BENCH_PARTS=1 first prints the preview's parts once; "seules" stops there.
  if (qEnvironmentVariableIsSet("VD_BENCH_PARTS")) {
    std::optional<Tableau> t;
    Referentiel ref;
    const QStringList titres{"Famille", "Genre", "Sous-genre", "Espèce", "N° plante", "Date acquisition",
                             "Prix achat", "Temp.Repos", "Observations"};
    // Times the file read, the look-ups, and the verdicts twice, once on each side of a second
    // call, each part on its own.
    QTextStream(stdout) << "read " << bench::timeMs([&] { t = lireTableau(csv, {}, &erreur); }) << " lookups "
                        << bench::timeMs([&] { ref = Referentiel::lire(db); }) << " verdicts "
                        << bench::timeMs([&] { apercu(*t, correspondanceAuto(titres), ref, {}); }) << " again "
                        << bench::timeMs([&] { apercu(*t, correspondanceAuto(titres), ref, {}); }) << Qt::endl;
    if (qEnvironmentVariable("VD_BENCH_PARTS") == "seules") return 0;
  }
  // VD_BENCH_PROFILE=csv or xlsx runs only that file's preview, for a profiler to watch.
  if (const QString seul = qEnvironmentVariable("VD_BENCH_PROFILE"); !seul.isEmpty()) {
    const QString chemin = dir.path() + "plantes." + seul;
    // The csv file already exists, so only the other type is written first.
    if (seul != "csv" && !exportliste::ecrire(chemin, tableau(niveaux, lignes), &erreur)) qFatal("%s", qPrintable(erreur));
    const QStringList titres{"Famille", "Genre", "Sous-genre", "Espèce", "N° plante", "Date acquisition",
                             "Prix achat", "Temp.Repos", "Observations"};
    for (int r = 0; r < runs; ++r) {
      const auto t = lireTableau(chemin, {}, &erreur);
      if (!t) qFatal("%s", qPrintable(erreur));
      apercu(*t, correspondanceAuto(titres), Referentiel::lire(db), {});
    }
    return 0;
  }
  // The preview of each file against the bare library reading it plus the same look-ups.
  const QString xlsx = dir.path() + "plantes.xlsx";
  if (!exportliste::ecrire(xlsx, tableau(niveaux, lignes), &erreur)) qFatal("%s", qPrintable(erreur));
  const QStringList titres{"Famille", "Genre", "Sous-genre", "Espèce", "N° plante", "Date acquisition",
                           "Prix achat", "Temp.Repos", "Observations"};
  struct Fichier {
    QString nom, chemin;
    std::function<qint64()> lectureNue;
  };
  // Each file type comes with its bare reading, which the reference timing calls in place of the
  // program's reader.
  const QList<Fichier> fichiers{{"csv", csv, [&] { return bench::champsCsv(csv); }},
                                {"xlsx", xlsx, [&] { return bench::cellulesXlsx(xlsx); }}};
  QList<double> programme, reference;
  std::optional<Apercu> dernier;
  for (const Fichier& f : fichiers) {
    programme.clear();
    reference.clear();
    for (int r = 0; r < runs; ++r) {
      // The last run's preview is let go outside the timing: a preview is made, not replaced.
      dernier.reset();
      programme << bench::timeMs([&] {
        const auto t = lireTableau(f.chemin, {}, &erreur);
        if (!t) qFatal("%s", qPrintable(erreur));
        dernier = apercu(*t, correspondanceAuto(titres), Referentiel::lire(db), {});
      });
      reference << bench::timeMs([&] {
        f.lectureNue();
        // The same look-up statements the program's reference makes, sent bare, after the bare
        // reading of the file.
        for (const QString& q : Referentiel::requetes()) bare.read(q.toUtf8());
      });
    }
    // Every row must be judged new. `dernier` now holds the xlsx file's last preview, which the
    // import below uses.
    if (dernier->nombre(Verdict::Nouvelle) != lignes)
      qFatal("preview: %d new rows", dernier->nombre(Verdict::Nouvelle));
    bench::printLine(QString("preview of %1 rows (%2)").arg(lignes).arg(f.nom), programme, reference);
  }

  programme.clear();
  reference.clear();
  for (int r = 0; r < runs; ++r) {
    programme << bench::timeMs([&] {
      // The import must succeed and create exactly `lignes` plants, or the run stops.
      const Bilan b = importer(data, *dernier);
      if (!b.reussi() || b.creees != lignes) qFatal("import: %s", qPrintable(b.erreur));
    });
    // The clean-up runs between the timings, outside both, so each side inserts into the seed
    // collection only.
    effacer(db);
    reference << bench::timeMs([&] { insererNu(bare, niveaux, lignes, tempr); });
    effacer(db);
  }
  bench::printLine(QString("import of %1 rows").arg(lignes), programme, reference);
  return 0;
}

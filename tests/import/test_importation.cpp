// The import from a spreadsheet: what comes back of an exported collection, the rows refused and
// why, and that a failed or cancelled import leaves the collection as it was.
#include <QtTest>

#include <zip.h>

#include "importdb.h"
#include "plantsave.h"

using namespace vd;
using namespace vd::import;
using vd::test::ImportDb;

// A zip archive holding one text file: what a renamed archive looks like.
QByteArray zipDeTexte() {
  // QTemporaryDir deletes the archive when the function returns, after its bytes have been read.
  QTemporaryDir dir;
  const QString path = dir.filePath("a.zip");
  int err = 0;
  zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  static const char texte[] = "pas un tableau";
  // The length leaves out the array's closing NUL; the last argument 0 stops libzip from freeing
  // the static buffer.
  zip_file_add(z, "lisez-moi.txt", zip_source_buffer(z, texte, sizeof texte - 1, 0), 0);
  zip_close(z);
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// One ImportDb serves every test in this class; init() restores its plants before each test.
class TestImportation : public QObject {
  Q_OBJECT

  ImportDb f;

  Apercu apercuDe(const Tableau& t, OptionsApercu options = {}) {
    // Titles come from the table's first row, and the reference lists are read at call time, so
    // names a test inserts beforehand count as known.
    return apercu(t, correspondanceAuto(vd::test::titresDe(t)), Referentiel::lire(f.db()), options);
  }

  // A table of the titles given and one row; cells left out stay empty.
  static Tableau uneLigne(const QStringList& titres, const QStringList& valeurs) {
    return vd::test::tableauDeTextes({titres, valeurs});
  }

 private slots:
  void initTestCase() { f.open(); }
  // Plants, synonyms and calendar entries are cleared, then remplir() refills the plants and adds
  // completer()'s extra fields and copies, so each test starts from the same plants.
  void init() {
    f.db().execText("delete from plante");
    f.db().execText("delete from synonyme");
    f.db().execText("delete from calendrier");
    f.remplir();
  }

  void exportedTitlesMapEveryField() {
    // The export's own titles must map to 43 fields, with none left unmapped.
    const QList<Champ> m = correspondanceAuto(exportliste::titres());
    QCOMPARE(m.size(), 43);
    QVERIFY(!m.contains(Champ::Aucun));
    // Matching tolerates case and missing accents ("espece", "Variete") and accepts "Sous genre";
    // "Couleur" matches nothing, and the second "Genre" gets Aucun because "GENRE" already took
    // that field.
    QCOMPARE(correspondanceAuto({"GENRE", "espece", "Variete", "Date d'achat", "Prix", "Remarques", "Sous genre",
                                 "Couleur", "Genre"}),
             (QList<Champ>{Champ::Genre, Champ::Espece, Champ::Variete, Champ::Dacq, Champ::Prix, Champ::ObsPl,
                           Champ::SousGenre, Champ::Aucun, Champ::Aucun}));
  }

  void savedMappingComesBack() {
    const QStringList titres{"Nom du genre", "Sp.", "Autre"};
    // The mapping is stored under a name in the fixture's settings.
    QVERIFY(enregistrerCorrespondance(f.settings, "Mon carnet", titres, {Champ::Genre, Champ::Espece, Champ::Aucun}));
    QCOMPARE(correspondancesEnregistrees(f.settings), QStringList{"Mon carnet"});
    // Lookup goes by title, not by position: "sp" finds the field saved for "Sp.", whatever the
    // case, and an unknown title gets Aucun.
    QCOMPARE(correspondanceEnregistree(f.settings, "Mon carnet", {"sp", "NOM DU GENRE", "Nouvelle"}),
             (QList<Champ>{Champ::Espece, Champ::Genre, Champ::Aucun}));
  }

  // An exported collection imported into an empty one gives the same plants.
  void roundTrip_data() {
    QTest::addColumn<QString>("format");
    // An empty format takes the export's table directly, with no file between writer and reader.
    QTest::newRow("tableau") << "";
    QTest::newRow("csv") << "csv";
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
  }
  void roundTrip() {
    QFETCH(QString, format);
    // Snapshot of the plant lines, taken before the collection is emptied.
    const QStringList avant = f.plantes();
    Tableau t = vd::test::tableauDeLExport(f.exporter());
    QTemporaryDir dir;
    if (!format.isEmpty()) {
      const QString path = dir.filePath("liste." + format);
      QString erreur;
      // Each format is written and then read back, so the round trip covers both the writer and
      // the reader.
      QVERIFY2(exportliste::ecrire(path, f.exporter(), &erreur), qPrintable(erreur));
      const auto lu = lireTableau(path, {}, &erreur);
      QVERIFY2(lu, qPrintable(erreur));
      t = *lu;
    }
    // Labels and sources go too, so every name must come back through the import.
    f.vider();
    const Apercu a = apercuDe(t);
    QCOMPARE(a.nombre(Verdict::Refusee), 0);
    // Every plant reads as new and none is refused.
    QCOMPARE(a.nombre(Verdict::Nouvelle), avant.size());
    // The location label, removed by vider(), is listed as missing.
    QVERIFY(a.manquants.libelles.contains("Emplacement : Serre"));
    const Bilan b = importer(*f.data, a);
    QVERIFY2(b.reussi(), qPrintable(b.erreur));
    QCOMPARE(b.creees, avant.size());
    const QStringList apres = f.plantes();
    // Lines compare one by one in name order, with observations flattened, the stock flag as 0 or
    // 1 and the last repotting.
    for (int i = 0; i < avant.size(); ++i) QCOMPARE(apres.value(i), avant[i]);
    // One synonym per created plant.
    QCOMPARE(f.count("synonyme"), avant.size());
    // The last repottings come back with their calendar entries and reminders.
    QVERIFY(f.count("calendrier") >= 4);
  }

  // Files LibreOffice wrote: dates and numbers as it stored them, the formula column left out.
  void filesFromLibreOffice_data() {
    QTest::addColumn<QString>("nom");
    for (const char* n : {"collection.csv", "collection.xlsx", "collection.ods", "collection.xls"})
      QTest::newRow(n) << n;
  }
  void filesFromLibreOffice() {
    QFETCH(QString, nom);
    // Added before the file is read, so the preview's reference lists, read at call time, know
    // these genres.
    for (const char* g : {"Aerides", "Zygopetalum"}) f.insert("genre", {{"idfamille", f.ids.orchid}, {"lib_genr", g}});
    QString erreur;
    const auto t = lireTableau(QStringLiteral(FICHIERS "/") + nom, {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    const Apercu a = apercuDe(*t);
    // Four data rows: the second is refused for its missing species, and the other three are new.
    QCOMPARE(a.lignes.size(), 4);
    QCOMPARE(a.lignes[1].raison, "Espèce obligatoire");
    QCOMPARE(a.nombre(Verdict::Nouvelle), 3);
    const Bilan b = importer(*f.data, a);
    QVERIFY2(b.reussi(), qPrintable(b.erreur));
    const auto r = f.db().query("select esp, dacq, prix, obspl from plante where esp in"
                                " ('odorata', 'labiata', 'intermedium') order by esp");
    QCOMPARE(r.rows.size(), 3);
    QCOMPARE(r.rows[0][0].toString(), "intermedium");
    // The first row in species order, intermedium, has no purchase date, a price of 1234.56 and an
    // accented note.
    QVERIFY(r.rows[0][1].isNull());
    QCOMPARE(r.rows[0][2].toDouble(), 1234.56);
    QCOMPARE(r.rows[0][3].toString(), "dernière");
    QCOMPARE(r.rows[1][1].toDate(), QDate(2024, 2, 29));
    QCOMPARE(r.rows[1][2].toDouble(), 0.75);
    QCOMPARE(r.rows[2][1].toDate(), QDate(2024, 3, 5));
    QCOMPARE(r.rows[2][2].toDouble(), 12.5);
    // A line break inside a cell comes back as "\n".
    QCOMPARE(r.rows[2][3].toString(), "Fleurs parfumées\nsur deux lignes");
  }

  // Files that give no row to import: the reader's or the preview's message, nothing stored.
  void hostileFiles_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    QTest::newRow("vide") << "vide.csv" << QByteArray() << "Le fichier « vide.csv » est vide.";
    QTest::newRow("titres seuls") << "titres.csv" << QByteArray("Genre;Espèce\r\n")
                                  << "Le fichier ne contient que la ligne des titres : aucune plante à importer.";
    QTest::newRow("zip") << "archive.xlsx" << zipDeTexte()
                         << "Le fichier « archive.xlsx » est une archive zip mais pas un classeur .xlsx ou .ods.";
  }
  void hostileFiles() {
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile fichier(dir.filePath(nom));
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(contenu);
    fichier.close();
    QString erreur;
    const auto t = lireTableau(fichier.fileName(), {}, &erreur);
    // A read failure yields the reader's message; a table that reads yields the preview's verdict
    // instead, which is empty when the table is usable and then fails the comparison.
    const QString dit = t ? tableauInutilisable(*t, correspondanceAuto(vd::test::titresDe(*t))).value_or(QString()) : erreur;
    QCOMPARE(dit, message);
  }

  void existingPlantsSkippedOrUpdated() {
    // Names in other cases, a comma decimal and a day/month/year date: "02/01/2021" is 2 January
    // 2021.
    const Tableau t = uneLigne({"Famille", "Genre", "Sous-genre", "Espèce", "N° plante", "Prix", "Date d'achat"},
                               {"orchidaceae", "CATTLEYA", "botanique", "Alba", "1", "14,75", "02/01/2021"});
    Apercu a = apercuDe(t);
    // The row matches copy 1 of the fixture's alba.
    QCOMPARE(a.lignes[0].verdict, Verdict::Existante);
    QCOMPARE(a.lignes[0].idplante, f.ids.alba);
    Bilan b = importer(*f.data, a);
    // Without options the existing plant is skipped, and its price stays at 12.5.
    QCOMPARE(b.ignorees, 1);
    QCOMPARE(f.db().scalar("select prix from plante where idplante = :id", {{"id", f.ids.alba}}).toDouble(), 12.5);
    // With updates allowed the price and date are rewritten, but the species keeps its stored
    // spelling "alba".
    a = apercuDe(t, {.creerManquants = true, .mettreAJour = true});
    b = importer(*f.data, a);
    QCOMPARE(b.misesAJour, 1);
    const auto r = f.db().query("select prix, dacq, esp from plante where idplante = :id", {{"id", f.ids.alba}});
    QCOMPARE(r.rows[0][0].toDouble(), 14.75);
    QCOMPARE(r.rows[0][1].toDate(), QDate(2021, 1, 2));
    QCOMPARE(r.rows[0][2].toString(), "alba");
  }

  // A type given to a plant already there is stored as the sheet stores it: the species written
  // as the new type wants it, in the plant and in its own-name synonym.
  void updatedTypeRewritesTheSpecies() {
    const Tableau t = uneLigne({"Famille", "Genre", "Sous-genre", "Espèce", "N° plante", "Type"},
                               {"Orchidaceae", "Cattleya", "Botanique", "alba", "1", "Hybride"});
    const Apercu a = apercuDe(t, {.creerManquants = true, .mettreAJour = true});
    QCOMPARE(a.lignes[0].verdict, Verdict::Existante);
    const Bilan b = importer(*f.data, a);
    QVERIFY2(b.reussi(), qPrintable(b.erreur));
    const auto r = f.db().query("select typ, esp from plante where idplante = :id", {{"id", f.ids.alba}});
    // "Hybride" is stored as "H", and the species takes a capital as a hybrid's does.
    QCOMPARE(r.rows[0][0].toString(), "H");
    QCOMPARE(r.rows[0][1].toString(), "Alba");
    // The active synonym, the plant's own name, changes with the plant.
    QCOMPARE(f.db().scalar("select esp from synonyme where idplante = :id and act = 1", {{"id", f.ids.alba}}).toString(),
             "Alba");
  }

  // Names written as the sheet writes them; missing levels made with them; a row without a copy
  // number stands for a copy already there, the next one is numbered on.
  void newPlantsFollowTheSheetsRules() {
    const Tableau t = vd::test::tableauDeTextes(
        {{"Famille", "Genre", "Espèce", "Type"},
         {"orchidaceae", "cattleya", "Alba", ""},
         {"orchidaceae", "cattleya", "alba", ""},
         {"", "cattleya", "porphyroglossa", "Hybride"},
         {"bromeliaceae", "tillandsia", "Xerographica", "botanique"},
         {"orchidaceae", "cattleya", "alba", ""},
         {"orchidaceae", "cattleya", "alba", ""}});
    const Apercu a = apercuDe(t);
    // "Alba" with a capital and no type becomes a hybrid in the "Hybride" sub-genre, so it matches
    // none of the botanical alba copies and is new as copy 1.
    QCOMPARE(a.lignes[0].numpl, 1);
    QCOMPARE(a.lignes[0].verdict, Verdict::Nouvelle);
    // The three "alba" rows: the two copies there, then a third.
    QCOMPARE(a.lignes[1].idplante, f.ids.alba);
    // Rows 1 and 4 stand for the existing copies 1 and 2; row 5 is numbered 3 and is new.
    QCOMPARE((QList<int>{a.lignes[1].numpl, a.lignes[4].numpl, a.lignes[5].numpl}), (QList<int>{1, 2, 3}));
    QCOMPARE((QList<Verdict>{a.lignes[1].verdict, a.lignes[4].verdict, a.lignes[5].verdict}),
             (QList<Verdict>{Verdict::Existante, Verdict::Existante, Verdict::Nouvelle}));
    QCOMPARE(a.lignes[0].type, "H");  // a capital and no type: a hybrid
    QCOMPARE(a.lignes[0].sousGenre, "Hybride");
    // Row 2 takes its family from the known genre Cattleya, and its hybrid species gets a capital;
    // row 3 is botanical, so its species is lowered.
    QCOMPARE(a.lignes[2].famille, "Orchidaceae");
    QCOMPARE(a.lignes[2].espece, "Porphyroglossa");
    QCOMPARE(a.lignes[3].espece, "xerographica");
    // Missing names are listed with their parents, joined by " / ".
    QCOMPARE(a.manquants.familles, QStringList{"Bromeliaceae"});
    QCOMPARE(a.manquants.genres, QStringList{"Bromeliaceae / Tillandsia"});
    QCOMPARE(a.manquants.sousGenres, QStringList{"Bromeliaceae / Tillandsia / Botanique"});
    const Bilan b = importer(*f.data, a);
    QVERIFY2(b.reussi(), qPrintable(b.erreur));
    // Rows 0, 2, 3 and 5 are created.
    QCOMPARE(b.creees, 4);
    // The sub-genre is created once for Tillandsia, not once per row.
    QCOMPARE(f.db().scalar("select count(*) from sousgenre where lib_sg = 'Botanique' and idgenre ="
                           " (select idgenre from genre where lib_genr = 'Tillandsia')").toInt(), 1);
  }

  // Each refusal, with its reason, and nothing stored.
  void hostileRows_data() {
    QTest::addColumn<QStringList>("titres");
    QTest::addColumn<QStringList>("valeurs");
    QTest::addColumn<QString>("raison");
    const QStringList noms{"Famille", "Genre", "Espèce"};
    QTest::newRow("espèce manquante") << noms << QStringList{"Orchidaceae", "Cattleya", ""} << "Espèce obligatoire";
    QTest::newRow("genre manquant") << noms << QStringList{"Orchidaceae", "", "alba"} << "Genre obligatoire";
    // Vanda is not in the collection, so no family can be taken from the genre.
    QTest::newRow("famille inconnue du genre")
        << noms << QStringList{"", "Vanda", "alba"} << "Famille obligatoire";
    // 31 February does not exist, and it is reported apart from a text that is no date at all.
    QTest::newRow("date qui n'existe pas") << noms + QStringList{"Date d'achat"}
                                           << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", "31/02/2020"}
                                           << "Date d'achat : la date « 31/02/2020 » n'existe pas";
    QTest::newRow("pas une date") << noms + QStringList{"Date d'achat"}
                                  << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", "printemps"}
                                  << "Date d'achat : « printemps » n'est pas une date";
    QTest::newRow("pas un nombre") << noms + QStringList{"Prix"}
                                   << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", "12 €"}
                                   << "Prix : « 12 € » n'est pas un nombre";
    QTest::newRow("copie non entière") << noms + QStringList{"N° plante"}
                                       << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", "2,5"}
                                       << "N° plante : « 2,5 » n'est pas un nombre entier positif";
    // 81 characters against a limit of 80.
    QTest::newRow("texte trop long") << noms << QStringList{"Orchidaceae", "Cattleya", QString(81, 'a')}
                                     << "Espèce : texte trop long (81 caractères, 80 au plus)";
    // 1 << 20 is 1048576 characters, against a limit of 65535 for remarks.
    QTest::newRow("cellule de 1 Mo") << noms + QStringList{"Remarques"}
                                     << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", QString(1 << 20, 'x')}
                                     << "Remarques : texte trop long (1048576 caractères, 65535 au plus)";
    QTest::newRow("caractère impossible") << noms << QStringList{"Orchidaceae", "Cattleya", "alba ✿"}
                                          << "Espèce : le caractère « ✿ » ne peut pas être enregistré dans la collection";
    // With creerManquants false, an unknown label or genre refuses the row instead of being listed
    // for creation.
    QTest::newRow("libellé inconnu") << noms + QStringList{"Temp.Repos"}
                                     << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", "Tiède"}
                                     << "Temp.Repos : libellé de culture « Tiède » inconnu (à créer)";
    QTest::newRow("libellé trop long") << noms + QStringList{"Support"}
                                       << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", QString(129, 's')}
                                       << "Support : texte trop long (129 caractères, 128 au plus)";
    QTest::newRow("type inconnu") << noms + QStringList{"Type"}
                                  << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", "Cultivar"}
                                  << "Type « Cultivar » inconnu (Botanique, Hybride ou Hybride primaire)";
    QTest::newRow("cause inconnue") << noms + QStringList{"Cause sortie"}
                                    << QStringList{"Orchidaceae", "Cattleya", "gaskelliana", "Volée"}
                                    << "Cause sortie : cause « Volée » inconnue (Perdue, Vendue, Echangée ou Donnée)";
    QTest::newRow("genre absent") << noms << QStringList{"Orchidaceae", "Vanda", "coerulea"}
                                  << "Genre « Vanda » absent de la collection (à créer)";
  }
  void hostileRows() {
    QFETCH(QStringList, titres);
    QFETCH(QStringList, valeurs);
    QFETCH(QString, raison);
    // Counts taken before the preview, compared after the import to show that nothing was stored.
    const int plantes = f.count("plante"), genres = f.count("genre"), libelles = f.count("libculture");
    const Apercu a = apercuDe(uneLigne(titres, valeurs), {.creerManquants = false});
    // One data row, refused with the exact reason; the import then counts it as refused and
    // creates nothing.
    QCOMPARE(a.lignes.size(), 1);
    QCOMPARE(a.lignes[0].verdict, Verdict::Refusee);
    QCOMPARE(a.lignes[0].raison, raison);
    const Bilan b = importer(*f.data, a);
    QCOMPARE(b.refusees, 1);
    QCOMPARE(b.creees, 0);
    QCOMPARE(f.count("plante"), plantes);
    QCOMPARE(f.count("genre"), genres);
    QCOMPARE(f.count("libculture"), libelles);
  }

  void formulaAndMergedCellsRefused_data() {
    QTest::addColumn<bool>("formule");
    QTest::addColumn<QString>("raison");
    QTest::newRow("formule") << true
                             << "Prix : la cellule contient une formule ; enregistrez le tableau avec ses valeurs seules";
    QTest::newRow("fusionnée") << false << "Prix : cellule fusionnée avec une autre";
  }
  void formulaAndMergedCellsRefused() {
    QFETCH(bool, formule);
    QFETCH(QString, raison);
    Tableau t = uneLigne({"Famille", "Genre", "Espèce", "Prix"}, {"Orchidaceae", "Cattleya", "gaskelliana", "12"});
    (formule ? t.lignes[1][3].formule : t.lignes[1][3].fusionnee) = true;
    const Apercu a = apercuDe(t);
    QCOMPARE(a.lignes[0].raison, raison);
  }

  void unusableTables_data() {
    QTest::addColumn<QList<QStringList>>("lignes");
    QTest::addColumn<QString>("message");
    QTest::newRow("vide") << QList<QStringList>{} << "Le fichier est vide.";
    QTest::newRow("titres seuls") << QList<QStringList>{{"Genre", "Espèce"}}
                                  << "Le fichier ne contient que la ligne des titres : aucune plante à importer.";
    // "Nom" maps to no field, so no species column is found.
    QTest::newRow("sans espèce") << QList<QStringList>{{"Genre", "Nom"}, {"Cattleya", "alba"}}
                                 << "Indiquez la colonne du genre et celle de l'espèce.";
  }
  void unusableTables() {
    QFETCH(QList<QStringList>, lignes);
    QFETCH(QString, message);
    const Tableau t = vd::test::tableauDeTextes(lignes);
    QCOMPARE(tableauInutilisable(t, correspondanceAuto(vd::test::titresDe(t))).value_or(QString()), message);
  }

  // A grower mends the refused rows of a file without copy numbers and imports it again: the
  // plants of the first import are found, not added a second time.
  void fileImportedAgainAddsNothing() {
    const Tableau t = vd::test::tableauDeTextes({{"Famille", "Genre", "Espèce", "Prix"},
                                                 {"Gesneriaceae", "Sinningia", "speciosa", "3"},
                                                 {"Gesneriaceae", "Sinningia", "speciosa", "4"},
                                                 {"Gesneriaceae", "Sinningia", "leucotricha", "5"}});
    // The first import creates the three plants along with their missing names.
    QVERIFY(importer(*f.data, apercuDe(t, {.creerManquants = true})).reussi());
    const int plantes = f.count("plante");
    const Apercu encore = apercuDe(t, {.creerManquants = true});
    QList<int> copies;
    for (const LigneImport& l : encore.lignes) {
      QCOMPARE(l.verdict, Verdict::Existante);
      copies << l.numpl;
    }
    // Without copy numbers, the two speciosa rows stand for copies 1 and 2 and leucotricha for its
    // copy 1, so all three are found.
    QCOMPARE(copies, (QList<int>{1, 2, 1}));
    const Bilan b = importer(*f.data, encore);
    QVERIFY2(b.reussi(), qPrintable(b.erreur));
    QCOMPARE(b.creees, 0);
    QCOMPARE(f.count("plante"), plantes);
  }

  void sameRowTwiceRefused() {
    const Apercu a = apercuDe(vd::test::tableauDeTextes(
        {{"Famille", "Genre", "Espèce", "N° plante"},
         {"Orchidaceae", "Cattleya", "gaskelliana", "4"},
         {"ORCHIDACEAE", "cattleya", "gaskelliana", "4"}}));
    QCOMPARE(a.lignes[1].raison, "Même plante que la ligne 2");
  }

  // Copy numbers given or not, against the collection's own (alba is there up to copy 2) and the
  // rows above: each row's number, "déjà là" or its refusal.
  void copiesNumberedAcrossRows_data() {
    QTest::addColumn<QList<QStringList>>("lignes");  // species, copy number
    QTest::addColumn<QStringList>("attendus");
    // The collection holds "alba" copies 1 and 2.
    QTest::newRow("unnumbered stand for the collection's copies, then follow them")
        << QList<QStringList>{{"alba", ""}, {"alba", ""}, {"alba", ""}} << QStringList{"déjà là", "déjà là", "3"};
    // 7 is taken as given; the unnumbered rows stand for copies 1 and 2 already there, and the
    // next gets 8, after the highest number used.
    QTest::newRow("unnumbered after a number given above")
        << QList<QStringList>{{"alba", "7"}, {"alba", ""}, {"alba", ""}, {"alba", ""}}
        << QStringList{"7", "déjà là", "déjà là", "8"};
    QTest::newRow("given number taken by an unnumbered row") << QList<QStringList>{{"alba", ""}, {"alba", "1"}}
                                                             << QStringList{"déjà là", "Même plante que la ligne 2"};
    QTest::newRow("unnumbered row passes a copy given above")
        << QList<QStringList>{{"alba", "1"}, {"alba", ""}, {"alba", ""}, {"ALBA", "2"}}
        << QStringList{"déjà là", "déjà là", "3", "Même plante que la ligne 3"};
    // skinneri has no copies in the collection: 1 for the unnumbered row, 3 as given, then 4.
    QTest::newRow("another name starts at 1")
        << QList<QStringList>{{"alba", ""}, {"skinneri", ""}, {"skinneri", "3"}, {"skinneri", ""}}
        << QStringList{"déjà là", "1", "3", "4"};
  }
  void copiesNumberedAcrossRows() {
    QFETCH(QList<QStringList>, lignes);
    QFETCH(QStringList, attendus);
    QList<QStringList> table{{"Famille", "Genre", "Sous-genre", "Espèce", "N° plante"}};
    for (const QStringList& l : lignes) table << QStringList{"Orchidaceae", "Cattleya", "Botanique", l[0], l[1]};
    const Apercu a = apercuDe(vd::test::tableauDeTextes(table));
    QStringList vus;
    // Each row as its refusal reason, as "déjà là" for an existing copy, or as its new copy
    // number.
    for (const LigneImport& l : a.lignes)
      vus << (l.verdict == Verdict::Refusee ? l.raison : l.verdict == Verdict::Existante ? "déjà là" : QString::number(l.numpl));
    QCOMPARE(vus, attendus);
  }

  // A plant stored by someone else between the preview and the import: the server refuses the
  // row, and the rows before it go as well.
  void failureRollsBackAndNamesTheRow() {
    QList<QStringList> lignes{{"Famille", "Genre", "Espèce", "Variété", "Temp.Repos"}};
    for (int i = 0; i < 5; ++i) lignes << QStringList{"Orchidaceae", "Cattleya", QString("sp%1").arg(i), "v", "Tiède"};
    const Apercu a = apercuDe(vd::test::tableauDeTextes(lignes));
    f.plant(f.ids.botanique, f.ids.cattleya, f.ids.orchid, "sp3", {{"typ", "B"}, {"numpl", 1}, {"var", "v"}});
    const int plantes = f.count("plante"), libelles = f.count("libculture");
    const Bilan b = importer(*f.data, a);
    // The error names the line and carries the server's refusal; whatever was stored for the
    // earlier rows, labels included, is taken back, and no transaction stays open.
    QVERIFY(b.erreur.startsWith("Ligne 5 : "));
    QVERIFY2(b.erreur.contains("lib_esp"), qPrintable(b.erreur));
    QCOMPARE(f.count("plante"), plantes);
    QCOMPARE(f.count("libculture"), libelles);
    QVERIFY(!f.db().inTransaction());
  }

  // The sheet's save run inside a caller's transaction, as the import runs it: a plant row or
  // its own-name synonym refused takes back only the plant; the caller's work before it stands
  // until the caller decides. An import with the synonym refused stores nothing and names the row.
  void plantSaveJoinsTheCallersTransaction_data() {
    QTest::addColumn<QString>("refusee");  // the table whose inserts are refused, or none
    QTest::newRow("stored") << QString();
    QTest::newRow("plant row refused") << "plante";
    QTest::newRow("synonym refused") << "synonyme";
  }
  void plantSaveJoinsTheCallersTransaction() {
    QFETCH(QString, refusee);
    const int plantes = f.count("plante"), synonymes = f.count("synonyme"), familles = f.count("famille");
    // Triggers are made and dropped outside the transaction: the server commits around them.
    if (!refusee.isEmpty())
      f.db().execText("create trigger vd_refus before insert on " + refusee +
                      " for each row signal sqlstate '45000' set message_text = 'refusé'");
    // The trigger refuses each insert into the chosen table with SQLSTATE 45000 and the message
    // 'refusé'; this guard drops it however the test ends, even when a check returns early.
    const auto sansTrigger = qScopeGuard([&] {
      if (!refusee.isEmpty()) f.db().execText("drop trigger if exists vd_refus");
    });
    // The caller's own transaction and work: a family insert that must outlive the refused plant.
    f.db().startTransaction();
    f.db().execText("insert into famille (lib_fam) values ('Araceae')");
    PlantRow row{0, f.ids.orchid, f.ids.cattleya, f.ids.botanique, "B", "Nova", {}, 1};
    // A valid row gets no error from checkPlantRow, which lowers the botanical species "Nova" to
    // "nova".
    QVERIFY(!checkPlantRow(row));
    QCOMPARE(row.esp, "nova");
    QString erreur;
    try {
      // storePlant calls the given function to insert the plant row; the function returns the new
      // id.
      storePlant(*f.data, row, [&](const PlantRow& r) {
        f.db().exec("insert into plante (idfamille, idgenre, idsgenre, esp, numpl, typ, stk)"
                    " values (:f, :g, :s, :e, :n, :t, 1)",
                    {{"f", r.idfamille}, {"g", r.idgenre}, {"s", r.idsgenre}, {"e", r.esp}, {"n", r.numpl}, {"t", r.typ}});
        return int(f.db().lastInsertId());
      });
    } catch (const DbError& e) {
      erreur = e.message();
    }
    // storePlant leaves the caller's transaction open, whether it succeeded or failed.
    QVERIFY(f.db().inTransaction());
    QCOMPARE(erreur, refusee.isEmpty() ? QString() : "refusé");
    // If either table refuses, neither the plant nor its synonym remains; the family stays until
    // the caller's rollback.
    QCOMPARE(f.count("plante"), plantes + (refusee.isEmpty() ? 1 : 0));
    QCOMPARE(f.count("synonyme"), synonymes + (refusee.isEmpty() ? 1 : 0));
    QCOMPARE(f.count("famille"), familles + 1);
    f.db().rollback();
    QCOMPARE(f.count("famille"), familles);

    if (refusee.isEmpty()) return;
    const Apercu a = apercuDe(vd::test::tableauDeTextes(
        {{"Famille", "Genre", "Espèce"}, {"Orchidaceae", "Cattleya", "nova"}, {"Araceae", "Anthurium", "warocqueanum"}}));
    const Bilan b = importer(*f.data, a);
    QCOMPARE(b.erreur, "Ligne 2 : refusé");
    QCOMPARE(f.count("plante"), plantes);
    QCOMPARE(f.count("synonyme"), synonymes);
    QCOMPARE(f.count("famille"), familles);
    QVERIFY(!f.db().inTransaction());
  }

  void cancelStoresNothing() {
    QList<QStringList> lignes{{"Famille", "Genre", "Espèce"}};
    for (int i = 0; i < 450; ++i) lignes << QStringList{"Gesneriaceae", "Sinningia", QString("sp%1").arg(i)};
    const Apercu a = apercuDe(vd::test::tableauDeTextes(lignes));
    const int plantes = f.count("plante"), familles = f.count("famille");
    QList<int> vues;
    // The progress callback gets the rows done and the total, and returning false cancels; it
    // returns true on the first call and false on the second.
    const Bilan b = importer(*f.data, a, [&](int faites, int total) {
      vues << faites;
      return total == 450 && vues.size() < 2;
    });
    QVERIFY(b.annule);
    // Calls come every 200 rows: the one at 200 continues, and the one at 400 cancels before all
    // 450 rows are stored.
    QCOMPARE(vues, (QList<int>{200, 400}));
    QCOMPARE(f.count("plante"), plantes);
    QCOMPARE(f.count("famille"), familles);
    // A cancelled import stores nothing and leaves no transaction open.
    QVERIFY(!f.db().inTransaction());
  }
};

QTEST_MAIN(TestImportation)
#include "test_importation.moc"

// The spreadsheet readers on real files: delimited text in its encodings and separators,
// workbooks written by LibreOffice and by the program's own list export, and hostile files,
// each refused with a French sentence naming the file.
#include <QtTest>

#include <unistd.h>

#include "tableau.h"

using namespace vd::import;

namespace {

// Every cell as its text, row by row.
QList<QStringList> textes(const Tableau &t)
{
  QList<QStringList> rows;
  for (const Ligne &l : t.lignes) {
    QStringList row;
    for (const Cellule &c : l) row << c.texte;
    rows << row;
  }
  return rows;
}

}  // namespace

class TestTableau : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString ecrire(const QString &nom, const QByteArray &octets)
  {
    const QString chemin = dir.filePath(nom);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
      qFatal("cannot write %s", qPrintable(chemin));
    return chemin;
  }

 private slots:
  void csvLuSelonSonSeparateurEtSesGuillemets_data()
  {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<QList<QStringList>>("attendu");
    QTest::newRow("point-virgule, virgule décimale")
        << QByteArray("Genre;Prix\nAerides;12,5\n") << ";"
        << QList<QStringList>{{"Genre", "Prix"}, {"Aerides", "12,5"}};
    QTest::newRow("virgule") << QByteArray("Genre,Prix\r\nAerides,\"12,5\"\r\n") << ","
                             << QList<QStringList>{{"Genre", "Prix"}, {"Aerides", "12,5"}};
    QTest::newRow("tabulation") << QByteArray("Genre\tEspèce\tPrix\nA\tb,c\t3;4") << "\t"
                                << QList<QStringList>{{"Genre", "Espèce", "Prix"}, {"A", "b,c", "3;4"}};
    QTest::newRow("guillemets doublés et retour à la ligne")
        << QByteArray("Nom;Remarques\nA;\"dit \"\"le grand\"\"\nsur deux lignes\";\"\"\n") << ";"
        << QList<QStringList>{{"Nom", "Remarques"}, {"A", "dit \"le grand\"\nsur deux lignes"}};
    QTest::newRow("ligne vide gardée, fin sans retour")
        << QByteArray("A;B\n\n;x\r\n\n\n") << ";" << QList<QStringList>{{"A", "B"}, {}, {"", "x"}};
    QTest::newRow("titres seuls") << QByteArray("Genre;Espèce;Variété\n") << ";"
                                  << QList<QStringList>{{"Genre", "Espèce", "Variété"}};
    QTest::newRow("une colonne, virgules dans les valeurs")
        << QByteArray("Prix\n1,5\n") << ";" << QList<QStringList>{{"Prix"}, {"1,5"}};
    QTest::newRow("séparateur entre guillemets ignoré")
        << QByteArray("\"a;b\",c,d\n") << "," << QList<QStringList>{{"a;b", "c", "d"}};
  }
  void csvLuSelonSonSeparateurEtSesGuillemets()
  {
    QFETCH(QByteArray, octets);
    QFETCH(QString, separateur);
    QFETCH(QList<QStringList>, attendu);
    QString erreur;
    const auto t = lireTableau(ecrire("liste.csv", octets), {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->format, "csv");
    QCOMPARE(QString(t->separateur), separateur);
    QCOMPARE(textes(*t), attendu);
    for (const Ligne &l : t->lignes)
      for (const Cellule &c : l)
        QVERIFY(c.sorte == (c.texte.isEmpty() ? Cellule::Sorte::Vide : Cellule::Sorte::Texte));
  }

  void csvEncodageDetecteOuImpose_data()
  {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("impose");
    QTest::addColumn<QString>("encodage");
    QTest::addColumn<QString>("espece");
    const QString espece = QStringLiteral("Œillet à 3 €");
    const QByteArray utf8 = "Espèce\n" + espece.toUtf8();
    const QByteArray cp1252 = QByteArray("Esp\xE8" "ce\n\x8C" "illet \xE0 3 \x80");
    QTest::newRow("UTF-8 avec BOM") << "\xEF\xBB\xBF" + utf8 << "" << "UTF-8" << espece;
    QTest::newRow("UTF-8 sans BOM") << utf8 << "" << "UTF-8" << espece;
    QTest::newRow("Windows-1252") << cp1252 << "" << "Windows-1252" << espece;
    QTest::newRow("Windows-1252 imposé sur de l'ASCII")
        << QByteArray("Esp\nA") << "windows-1252" << "Windows-1252" << "A";
    QTest::newRow("UTF-8 imposé") << cp1252 << "UTF-8" << "UTF-8" << QString(QChar::ReplacementCharacter) + "illet \uFFFD 3 \uFFFD";
  }
  void csvEncodageDetecteOuImpose()
  {
    QFETCH(QByteArray, octets);
    QFETCH(QString, impose);
    QFETCH(QString, encodage);
    QFETCH(QString, espece);
    OptionsLecture options;
    if (!impose.isEmpty()) options.encodage = impose;
    QString erreur;
    const auto t = lireTableau(ecrire("encodage.csv", octets), options, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->encodage, encodage);
    QCOMPARE(t->lignes.size(), 2);
    if (impose.isEmpty()) QCOMPARE(t->lignes[0][0].texte, "Espèce");
    QCOMPARE(t->lignes[1][0].texte, espece);
  }

  void csvSeparateurImpose()
  {
    OptionsLecture options;
    options.separateur = u',';
    QString erreur;
    const auto t = lireTableau(ecrire("impose.csv", "Genre;Prix,Devise\nA;1,5\n"), options, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->separateur, u',');
    QCOMPARE(textes(*t), (QList<QStringList>{{"Genre;Prix", "Devise"}, {"A;1", "5"}}));
  }

  // Refusals that depend on the bytes only: each message names the file.
  void fichiersRefuses_data()
  {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("message");
    QTest::newRow("vide") << "vide.csv" << QByteArray() << "Le fichier « vide.csv » est vide.";
    QTest::newRow("séparateurs seuls")
        << "rien.csv" << QByteArray(";;\n\n") << "Le fichier « rien.csv » ne contient aucune donnée";
    QTest::newRow("guillemet jamais refermé")
        << "ouvert.csv" << QByteArray("A;B\nx;\"début\nsuite\n")
        << "Le fichier « ouvert.csv » ouvre des guillemets à la ligne 2 sans jamais les refermer.";
    QTest::newRow("cellule de plus d'un million de caractères")
        << "long.csv" << "Remarques\n" + QByteArray((1 << 20) + 1, 'x')
        << "Dans le fichier « long.csv », la cellule A2 contient plus d'un million de caractères";
    QTest::newRow("trop de colonnes") << "large.csv" << QByteArray(1024, ';') + "x"
                                      << "Le fichier « large.csv » a des données au-delà de la colonne AMJ";
    QTest::newRow("trop de lignes") << "long2.csv" << QByteArray("x\n").repeated(1'000'001)
                                    << "Le fichier « long2.csv » a plus de 1";
    QTest::newRow("binaire") << "image.csv" << QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)
                             << "Le fichier « image.csv » n'est ni un tableau texte (CSV) ni un classeur";
    QTest::newRow("texte nommé .xlsx") << "faux.xlsx" << QByteArray("Genre;Espèce\n")
                                       << "Le fichier « faux.xlsx » porte l'extension .xlsx mais n'est pas un classeur";
  }
  void fichiersRefuses()
  {
    QFETCH(QString, nom);
    QFETCH(QByteArray, octets);
    QFETCH(QString, message);
    QString erreur;
    QVERIFY(!lireTableau(ecrire(nom, octets), {}, &erreur));
    QVERIFY2(erreur.startsWith(message), qPrintable(erreur));
  }

  void celluleDUnMegaAcceptee()
  {
    const QString remarque((1 << 20), u'é');
    QString erreur;
    const auto t = lireTableau(ecrire("mega.csv", "Remarques\n\"" + remarque.toUtf8() + "\"\n"), {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->lignes[1][0].texte, remarque);
  }

  void fichierAbsentOuIllisible()
  {
    QString erreur;
    QVERIFY(!lireTableau(dir.filePath("absent.csv"), {}, &erreur));
    QCOMPARE(erreur, "Le fichier « absent.csv » n'existe pas.");
    QVERIFY(!lireTableau(dir.path(), {}, &erreur));
    QVERIFY2(erreur.endsWith("est un dossier, pas un fichier."), qPrintable(erreur));
    if (geteuid() == 0) QSKIP("root reads every file");
    const QString chemin = ecrire("ferme.csv", "A\n");
    QFile::setPermissions(chemin, {});
    QVERIFY(!lireTableau(chemin, {}, &erreur));
    QCOMPARE(erreur, "Le fichier « ferme.csv » ne peut pas être ouvert en lecture (vérifiez ses droits d'accès).");
  }
};

QTEST_GUILESS_MAIN(TestTableau)
#include "test_tableau.moc"

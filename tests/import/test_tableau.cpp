// The spreadsheet readers on real files: delimited text in its encodings and separators,
// workbooks written by LibreOffice and by the program's own list export, and hostile files,
// each refused with a French sentence naming the file.
#include <QtTest>

#include <unistd.h>
#include <zip.h>

#include "exportliste.h"
#include "tableau.h"
#include "xlswriter.h"

using namespace vd::import;

namespace {

// Every cell as its text, row by row.
QList<QStringList> textes(const Tableau &t)
{
  // Each row keeps the cells exactly as the reader returned them, so a short row stays short and
  // an empty row stays an empty list; the tests compare whole lists, so any trimmed trailing cell
  // shows up here.
  QList<QStringList> rows;
  for (const Ligne &l : t.lignes) {
    QStringList row;
    for (const Cellule &c : l) row << c.texte;
    rows << row;
  }
  return rows;
}

// One cell in a few characters: "T:text", "N:12.5", "D:2024-03-05", "" when empty; "=" after a
// formula, "+" after a cell a merge covers.
QString decrire(const Cellule &c)
{
  QString d;
  switch (c.sorte) {
    case Cellule::Sorte::Vide: break;
    case Cellule::Sorte::Texte: d = "T:" + c.texte; break;
    case Cellule::Sorte::Nombre: d = "N:" + QString::number(c.nombre); break;
    case Cellule::Sorte::Date: d = "D:" + c.date.toString(Qt::ISODate); break;
  }
  // Both markers are appended after the typed part, so a formula whose cached result is empty
  // shows as "=" alone, and a covered cell with nothing in it shows as "+".
  return d + (c.formule ? "=" : "") + (c.fusionnee ? "+" : "");
}

// Row-by-row companion to textes(), used when the tests must check the kind of each cell, its
// formula flag and merge flag, not only its text.
QList<QStringList> decrire(const Tableau &t)
{
  QList<QStringList> rows;
  for (const Ligne &l : t.lignes) {
    QStringList row;
    for (const Cellule &c : l) row << decrire(c);
    rows << row;
  }
  return rows;
}

using Entrees = QList<std::pair<QString, QByteArray>>;

// A zip archive of the given entries, compressed.
void zipper(const QString &chemin, const Entrees &entrees)
{
  int code = 0;
  // ZIP_TRUNCATE empties an archive left by an earlier data row under the same path, so each row
  // starts from only its own entries.
  zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) qFatal("zip_open %d", code);
  for (const auto &[nom, octets] : entrees) {
    // With freep set to 0, libzip neither copies nor frees the buffer and reads it only at
    // zip_close, so the QByteArrays in entrees must outlive the loop; they do, since entrees lives
    // until the function returns.
    zip_source_t *s = zip_source_buffer(z, octets.constData(), zip_uint64_t(octets.size()), 0);
    if (!s || zip_file_add(z, nom.toUtf8().constData(), s, ZIP_FL_OVERWRITE) < 0) qFatal("zip_file_add");
  }
  // Compression and writing happen here, so a failure to write the file surfaces at this call and
  // aborts the test run through qFatal.
  if (zip_close(z) != 0) qFatal("zip_close");
}

const QByteArray kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The parts of a workbook around one sheet's <sheetData> and what follows it.
Entrees xlsx(const QByteArray &feuille, const QByteArray &partages = {}, const QByteArray &styles = {},
             const QByteArray &classeurPr = {})
{
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The workbook reaches its sheet only through relationship rId7, whose target is an absolute
  // path with a made-up name, and shared strings and styles use relative made-up names; a reader
  // that assumed the usual part names would miss all three. Index 1 is the package relationships
  // and index 4 the sheet, which the refusal tests patch directly.
  Entrees e{
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                      "</Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + kNsMain + "\" xmlns:r=\"" + rel + "\">" + classeurPr +
                              "<sheets><sheet name=\"Plantes\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId7\" Type=\"" + rel + "/worksheet\" Target=\"/xl/worksheets/feuille.xml\"/>"
       "<Relationship Id=\"rId8\" Type=\"" + rel + "/sharedStrings\" Target=\"partages.xml\"/>"
       "<Relationship Id=\"rId9\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
       "</Relationships>"},
      {"xl/worksheets/feuille.xml", "<worksheet xmlns=\"" + kNsMain + "\">" + feuille + "</worksheet>"}};
  // The relationships always list shared strings and styles, but their parts are added only when
  // given, so a sheet with no shared strings points at a missing part.
  if (!partages.isEmpty()) e.append({"xl/partages.xml", "<sst xmlns=\"" + kNsMain + "\">" + partages + "</sst>"});
  if (!styles.isEmpty()) e.append({"xl/styles.xml", "<styleSheet xmlns=\"" + kNsMain + "\">" + styles + "</styleSheet>"});
  return e;
}

// An OpenDocument spreadsheet around the rows of its first table.
Entrees ods(const QByteArray &lignes, const QByteArray &type = "application/vnd.oasis.opendocument.spreadsheet")
{
  // A second table holding "non" follows the first, so a reader that took the last table or merged
  // tables would fail every ods row; the type argument lets a test put a non-spreadsheet mimetype
  // in front.
  return {{"mimetype", type},
          {"content.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
           "<table:table table:name=\"Plantes\">" + lignes + "</table:table>"
           "<table:table table:name=\"Autre\"><table:table-row><table:table-cell office:value-type=\"string\">"
           "<text:p>non</text:p></table:table-cell></table:table-row></table:table>"
           "</office:spreadsheet></office:body></office:document-content>"}};
}

}  // namespace

// Every slot writes into one temporary directory that lasts the whole run; files are written under
// fixed names, so later writes replace earlier ones.
class TestTableau : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString ecrire(const QString &nom, const QByteArray &octets)
  {
    const QString chemin = dir.filePath(nom);
    // Truncate matters because names such as "abime.xlsx" are written many times in a row with
    // contents of different lengths.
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
    // The decimal comma appears inside an unquoted cell, so ';' must win over ',' as the
    // separator: with ',' the row would split into "Aerides;12" and "5".
    QTest::newRow("point-virgule, virgule décimale")
        << QByteArray("Genre;Prix\nAerides;12,5\n") << ";"
        << QList<QStringList>{{"Genre", "Prix"}, {"Aerides", "12,5"}};
    // CRLF line ends are read as line breaks, and the quoted "12,5" stays one cell even though ','
    // is the separator.
    QTest::newRow("virgule") << QByteArray("Genre,Prix\r\nAerides,\"12,5\"\r\n") << ","
                             << QList<QStringList>{{"Genre", "Prix"}, {"Aerides", "12,5"}};
    // Both ',' and ';' appear inside values, so detection must settle on the tab, and the last
    // line has no final newline.
    QTest::newRow("tabulation") << QByteArray("Genre\tEspèce\tPrix\nA\tb,c\t3;4") << "\t"
                                << QList<QStringList>{{"Genre", "Espèce", "Prix"}, {"A", "b,c", "3;4"}};
    // A doubled quote inside quotes becomes one quote, a newline inside quotes stays in the cell,
    // and the empty quoted third field "" yields no cell: the expected row has two cells.
    QTest::newRow("guillemets doublés et retour à la ligne")
        << QByteArray("Nom;Remarques\nA;\"dit \"\"le grand\"\"\nsur deux lignes\";\"\"\n") << ";"
        << QList<QStringList>{{"Nom", "Remarques"}, {"A", "dit \"le grand\"\nsur deux lignes"}};
    // The blank second line is kept as an empty row, but the blank lines at the end are dropped,
    // so three rows remain.
    QTest::newRow("ligne vide gardée, fin sans retour")
        << QByteArray("A;B\n\n;x\r\n\n\n") << ";" << QList<QStringList>{{"A", "B"}, {}, {"", "x"}};
    QTest::newRow("titres seuls") << QByteArray("Genre;Espèce;Variété\n") << ";"
                                  << QList<QStringList>{{"Genre", "Espèce", "Variété"}};
    // With one column there is no separator to find; ';' is reported, and the comma inside "1,5"
    // is not taken as a separator.
    QTest::newRow("une colonne, virgules dans les valeurs")
        << QByteArray("Prix\n1,5\n") << ";" << QList<QStringList>{{"Prix"}, {"1,5"}};
    // The semicolon is inside quotes, so only the commas count and ',' is chosen.
    QTest::newRow("séparateur entre guillemets ignoré")
        << QByteArray("\"a;b\",c,d\n") << "," << QList<QStringList>{{"a;b", "c", "d"}};
  }
  void csvLuSelonSonSeparateurEtSesGuillemets()
  {
    QFETCH(QByteArray, octets);
    QFETCH(QString, separateur);
    QFETCH(QList<QStringList>, attendu);
    QString erreur;
    // An empty OptionsLecture lets the reader detect both encoding and separator.
    const auto t = lireTableau(ecrire("liste.csv", octets), {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->format, "csv");
    QCOMPARE(QString(t->separateur), separateur);
    QCOMPARE(textes(*t), attendu);
    // CSV never yields numbers or dates: each cell is Vide when its text is empty and Texte
    // otherwise, even for "12,5".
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
    // The same text as utf8, spelled in single-byte Windows-1252, with the byte values written as
    // escapes.
    const QByteArray cp1252 = QByteArray("Esp\xE8" "ce\n\x8C" "illet \xE0 3 \x80");
    QTest::newRow("UTF-8 avec BOM") << "\xEF\xBB\xBF" + utf8 << "" << "UTF-8" << espece;
    QTest::newRow("UTF-8 sans BOM") << utf8 << "" << "UTF-8" << espece;
    QTest::newRow("Windows-1252") << cp1252 << "" << "Windows-1252" << espece;
    // Plain ASCII would decode the same way in either encoding; the lowercase name given in the
    // options comes back in the spelling "Windows-1252".
    QTest::newRow("Windows-1252 imposé sur de l'ASCII")
        << QByteArray("Esp\nA") << "windows-1252" << "Windows-1252" << "A";
    // Forcing UTF-8 on the single-byte text turns each byte that is not valid UTF-8 into U+FFFD
    // rather than refusing the file.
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
    // Under an imposed encoding the title line is left unchecked, since in the UTF-8 row its "è"
    // is also replaced.
    if (impose.isEmpty()) QCOMPARE(t->lignes[0][0].texte, "Espèce");
    QCOMPARE(t->lignes[1][0].texte, espece);
  }

  void csvSeparateurImpose()
  {
    OptionsLecture options;
    options.separateur = u',';
    QString erreur;
    // The imposed ',' overrides what detection would pick from these bytes: the semicolons stay
    // inside cells and "1,5" splits into "1" and "5", as the expected rows show.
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
    // An empty file gets its own sentence before any format detection.
    QTest::newRow("vide") << "vide.csv" << QByteArray() << "Le fichier « vide.csv » est vide.";
    // Only separators and line breaks: cells exist but none holds text, so the file counts as
    // having no data.
    QTest::newRow("séparateurs seuls")
        << "rien.csv" << QByteArray(";;\n\n") << "Le fichier « rien.csv » ne contient aucune donnée";
    QTest::newRow("guillemet jamais refermé")
        << "ouvert.csv" << QByteArray("A;B\nx;\"début\nsuite\n")
        << "Le fichier « ouvert.csv » ouvre des guillemets à la ligne 2 sans jamais les refermer.";
    // (1 << 20) + 1 is 1,048,577 characters in the only cell of row 2, hence cell A2;
    // celluleDUnMegaAcceptee shows that 1,048,576 passes.
    QTest::newRow("cellule de plus d'un million de caractères")
        << "long.csv" << "Remarques\n" + QByteArray((1 << 20) + 1, 'x')
        << "Dans le fichier « long.csv », la cellule A2 contient plus d'un million de caractères";
    // 1024 separators put "x" in column 1025; column AMJ is 1×676 + 13×26 + 10 = 1024, the last
    // allowed.
    QTest::newRow("trop de colonnes") << "large.csv" << QByteArray(1024, ';') + "x"
                                      << "Le fichier « large.csv » a des données au-delà de la colonne AMJ";
    // 1,000,001 lines; the expected prefix stops at the first digit of the limit, so only the
    // start of the number is checked.
    QTest::newRow("trop de lignes") << "long2.csv" << QByteArray("x\n").repeated(1'000'001)
                                    << "Le fichier « long2.csv » a plus de 1";
    // The explicit length of 10 keeps the two NUL bytes, which the constructor from a C string
    // alone would stop at.
    QTest::newRow("binaire") << "image.csv" << QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)
                             << "Le fichier « image.csv » n'est ni un tableau texte (CSV) ni un classeur";
    // This message ends in a colon followed by a reason, so only the part up to the reason is
    // compared.
    QTest::newRow("xls sans classeur") << "abime.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(1024, '\0')
                                       << "Le fichier « abime.xls » n'est pas un classeur Excel 97-2003 lisible : ";
    // The .xlsx extension decides the sentence: the bytes are valid delimited text, yet the reader
    // refuses them rather than reading them as CSV.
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
    // startsWith lets each row check the fixed start of a sentence while its tail, such as a row
    // count or a reason, may vary.
    QVERIFY2(erreur.startsWith(message), qPrintable(erreur));
  }

  void celluleDUnMegaAcceptee()
  {
    // Exactly 1,048,576 characters, one over being refused above; each "é" takes two bytes in
    // UTF-8, so the file holds twice that many bytes and the limit is counted in characters.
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
    // A directory path exists but cannot be read as a file, and gets its own sentence.
    QVERIFY(!lireTableau(dir.path(), {}, &erreur));
    QVERIFY2(erreur.endsWith("est un dossier, pas un fichier."), qPrintable(erreur));
    // Permissions do not stop the root user, so the unreadable-file case would read successfully
    // and is skipped rather than failed.
    if (geteuid() == 0) QSKIP("root reads every file");
    const QString chemin = ecrire("ferme.csv", "A\n");
    // An empty permission set removes every read right, so opening fails while the file still
    // exists.
    QFile::setPermissions(chemin, {});
    QVERIFY(!lireTableau(chemin, {}, &erreur));
    QCOMPARE(erreur, "Le fichier « ferme.csv » ne peut pas être ouvert en lecture (vérifiez ses droits d'accès).");
  }

  // Made by LibreOffice from collection.csv (French settings: decimal comma, dd/mm/yyyy) and
  // from fusion.fods:
  //   soffice --headless --infilter="CSV:59,34,76,1,,1036" --convert-to xlsx|ods|xls collection.csv
  //   soffice --headless --convert-to xlsx|ods|xls fusion.fods
  void fichiersDeLibreOffice_data()
  {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("feuille");
    QTest::addColumn<QList<QStringList>>("attendu");
    // The fifth row is empty in the source and stays as an empty row, and rows end at their last
    // filled cell: Cattleya has no Remarques cell and Zygopetalum no date. The "=" cells carry the
    // formula's cached number.
    const QList<QStringList> collection{
        {"T:Genre", "T:Espèce", "T:Variété", "T:Date d'achat", "T:Prix", "T:Double du prix", "T:Remarques"},
        {"T:Aerides", "T:odorata", "", "D:2024-03-05", "N:12.5", "N:25=", "T:Fleurs parfumées\nsur deux lignes"},
        {"T:Épidendrum", "", "T:« Rouge »", "D:1999-12-31", "N:3", "N:6=", "T:Œillet à 3 €"},
        {"T:Cattleya", "T:labiata", "", "D:2024-02-29", "N:0.75", "N:1.5="},
        {},
        {"T:Zygopetalum", "T:intermedium", "", "", "N:1234.56", "N:2469.12=", "T:dernière"}};
    // A merge anchored at B2 covers A3 and B3, and the "Espèce" cell of the Aerides row is itself
    // covered by a merge from A2. The last row holds a formula whose result is the text "xy".
    const QList<QStringList> fusion{{"T:Genre", "T:Espèce", "T:Remarques"},
                                    {"T:Aerides", "+", "T:un"},
                                    {"+", "+", "T:deux"},
                                    {"T:xy="}};
    QTest::newRow("xlsx") << "collection.xlsx" << "collection" << collection;
    QTest::newRow("ods") << "collection.ods" << "collection" << collection;
    QTest::newRow("xls") << "collection.xls" << "collection" << collection;
    QTest::newRow("xlsx fusionné") << "fusion.xlsx" << "Fusions" << fusion;
    QTest::newRow("ods fusionné") << "fusion.ods" << "Fusions" << fusion;
    // LibreOffice stores no text result for a formula in an .xls, only a zero.
    QList<QStringList> fusionXls = fusion;
    // Only the last row differs; the merged cells still come out marked in the .xls.
    fusionXls.last() = QStringList{"N:0="};
    QTest::newRow("xls fusionné") << "fusion.xls" << "Fusions" << fusionXls;
  }
  void fichiersDeLibreOffice()
  {
    QFETCH(QString, nom);
    QFETCH(QString, feuille);
    QFETCH(QList<QStringList>, attendu);
    QString erreur;
    // FICHIERS is a directory path given when the test is built; these files are read in place,
    // not copied into the temporary directory.
    const auto t = lireTableau(QStringLiteral(FICHIERS "/") + nom, {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    // The reported format is the file's extension, checked for xlsx, ods and xls alike.
    QCOMPARE(t->format, QFileInfo(nom).suffix());
    QCOMPARE(t->feuille, feuille);
    QCOMPARE(decrire(*t), attendu);
    // What a grower reads: the decimal comma and the day first.
    if (nom.startsWith("collection")) {
      // texte holds the value as the sheet displays it under French settings, while decrire shows
      // the typed value (D:2024-03-05, N:12.5).
      QCOMPARE(t->lignes[1][3].texte, "05/03/2024");
      QCOMPARE(t->lignes[1][4].texte, "12,5");
    }
  }

  void classeursConstruits_data()
  {
    QTest::addColumn<Entrees>("entrees");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QList<QStringList>>("attendu");
    // Rows 2 and 3 are absent from the XML and come back empty; the second cell of row 4 has no
    // reference and lands in C4, after B4; A5 is a shared string with no value and leaves row 5
    // empty. Shared string 0 joins its rich runs into "Aérides " with the kept space, and its
    // phonetic run "X" is left out.
    QTest::newRow("xlsx: cellules éparses, lignes vides, textes partagés riches")
        << xlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>Prix</t></is></c></row>"
                "<row r=\"4\"><c r=\"B4\"><v>2</v></c><c t=\"s\"><v>1</v></c></row>"
                "<row r=\"5\"><c r=\"A5\" t=\"s\"/></row><row r=\"6\"><c r=\"A6\" t=\"s\"><v>1</v></c></row></sheetData>",
                "<si><r><rPr><b/></rPr><t>Aéri</t></r><r><t xml:space=\"preserve\">des </t></r><rPh><t>X</t></rPh></si>"
                "<si><t>Œ</t></si>")
        << "xlsx" << QList<QStringList>{{"T:Aérides ", "", "T:Prix"}, {}, {}, {"", "N:2", "T:Œ"}, {}, {"T:Œ"}};
    // Dates come from the number format of each cell's style: s=1 (id 14) and s=2 (a custom
    // day-month-year code behind a locale prefix) give dates, dropping the .75 time part; s=3
    // elapsed hours, s=4 with quoted text, and s=5 (id 20) keep the number. Errors and text
    // results of formulas come back as text, a formula with no cached value is "=" alone, and
    // serial 60, the nonexistent 29 February 1900, stays a number while 59 becomes 1900-02-28.
    QTest::newRow("xlsx: dates par leur format, heures, booléens, formules")
        << xlsx("<sheetData><row>"
                "<c s=\"1\"><v>45356</v></c><c s=\"2\"><v>45356.75</v></c><c s=\"3\"><v>0.5</v></c>"
                "<c s=\"4\"><v>45356</v></c><c s=\"5\"><v>45356</v></c><c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v></c>"
                "<c><f>1/0</f><v>#DIV/0!</v></c><c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c t=\"str\"><f>A1&amp;\"x\"</f><v>ax</v></c>"
                "<c><f>B1</f></c><c s=\"1\"><v>60</v></c><c s=\"1\"><v>59</v></c></row></sheetData>",
                {},
                "<numFmts><numFmt numFmtId=\"164\" formatCode=\"[$-40C]dd\\ mmmm\\ yyyy;@\"/>"
                "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm:ss\"/><numFmt numFmtId=\"166\" formatCode=\"&quot;jour &quot;0.00\"/></numFmts>"
                "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
                "<xf numFmtId=\"166\"/><xf numFmtId=\"20\"/></cellXfs>")
        << "xlsx"
        << QList<QStringList>{{"D:2024-03-05", "D:2024-03-05", "N:0.5", "N:45356", "N:45356", "T:VRAI", "T:FAUX",
                               "T:#DIV/0!=", "T:#DIV/0!=", "T:ax=", "=", "N:60", "D:1900-02-28"}};
    // With date1904, serial 43894 plus the 1462 days between the two calendars' origins gives
    // 45356, that is 2024-03-05; 0.5, under a day, stays a number.
    QTest::newRow("xlsx: dates du calendrier 1904")
        << xlsx("<sheetData><row><c s=\"1\"><v>0.5</v></c><c s=\"1\"><v>43894</v></c></row></sheetData>", {},
                "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>", "<workbookPr date1904=\"1\"/>")
        << "xlsx" << QList<QStringList>{{"N:0.5", "D:2024-03-05"}};
    // A1:B2 marks B1, A2 and B2; C3:XFD1048576 marks only D3, since the table is four columns wide
    // from D1 and gains no cells from the range, and C3, its anchor, stays empty; the malformed
    // ref "Z" is ignored.
    QTest::newRow("xlsx: plages fusionnées, même au-delà des données")
        << xlsx("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"D1\"><v>1</v></c></row>"
                "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row></sheetData>"
                "<mergeCells><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"C3:XFD1048576\"/><mergeCell ref=\"Z\"/></mergeCells>")
        << "xlsx" << QList<QStringList>{{"T:a", "+", "", "N:1"}, {"+", "+"}, {"N:3", "", "", "+"}};
    // Rows and cells that are only empty repetitions, 16,379 cells and 1,048,570 rows among them,
    // add nothing and do not trip the size limits. text:s with c=3 gives three spaces, a tab
    // becomes "\t", paragraphs and line breaks become "\n", and the annotation is left out. Typed
    // values win over displayed text (12.5, not "12,50"), booleans read VRAI, times keep their
    // displayed text, and the covered cells become "+".
    QTest::newRow("ods: répétitions, paragraphes, espaces, couvertes, types")
        << ods("<table:table-column table:number-columns-repeated=\"16384\"/>"
               "<table:table-header-rows><table:table-row><table:table-cell table:number-columns-repeated=\"2\" "
               "office:value-type=\"string\"><text:p>x</text:p></table:table-cell><table:table-cell/>"
               "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"3\"/>b<text:s/>c<text:tab/>d"
               "</text:p><text:p><text:span>e</text:span><text:line-break/>f</text:p>"
               "<office:annotation><text:p>note</text:p></office:annotation></table:table-cell>"
               "<table:table-cell table:number-columns-repeated=\"16379\"/></table:table-row></table:table-header-rows>"
               "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
               "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"12.5\"><text:p>12,50</text:p></table:table-cell>"
               "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"/>"
               "<table:table-cell office:value-type=\"currency\" office:value=\"3\"/>"
               "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-05T10:30:00\"/>"
               "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
               "<table:table-cell office:value-type=\"time\" office:time-value=\"PT10H\"><text:p>10:00</text:p></table:table-cell>"
               "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\"><text:p>#DIV/0!</text:p></table:table-cell>"
               "<table:covered-table-cell table:number-columns-repeated=\"2\"/>"
               "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
               "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>")
        << "ods"
        << QList<QStringList>{{"T:x", "T:x", "", "T:a   b c\td\ne\nf"}, {}, {},
                              {"N:12.5", "N:0.25", "N:3", "D:2024-03-05", "T:VRAI", "T:10:00", "T:#DIV/0!=", "+", "+"}};
    // A repeated row that holds data is expanded to as many copies, with its leading empty cell
    // kept in each.
    QTest::newRow("ods: ligne non vide répétée")
        << ods("<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/>"
               "<table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>")
        << "ods" << QList<QStringList>{{"", "N:1"}, {"", "N:1"}, {"", "N:1"}};
  }
  void classeursConstruits()
  {
    QFETCH(Entrees, entrees);
    QFETCH(QString, extension);
    QFETCH(QList<QStringList>, attendu);
    const QString chemin = dir.filePath("construit." + extension);
    zipper(chemin, entrees);
    QString erreur;
    const auto t = lireTableau(chemin, {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->format, extension);
    // "Plantes" is the name of the first sheet or table in both builders, so this also checks that
    // the ods reader stops at the first table.
    QCOMPARE(t->feuille, "Plantes");
    QCOMPARE(decrire(*t), attendu);
  }

  // Archives refused, each with a sentence naming the file.
  void archivesRefusees_data()
  {
    QTest::addColumn<Entrees>("entrees");
    QTest::addColumn<QString>("message");
    // Each entity level repeats the previous one ten times, so &c; stands for 1,000 characters;
    // the refusal must come from the DTD itself, not from the size of the expansion.
    const QByteArray rire = "<!DOCTYPE lol [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    QTest::newRow("zip sans classeur") << Entrees{{"lisezmoi.txt", "bonjour"}}
                                       << "Le fichier « piege.zip » est une archive zip mais pas un classeur .xlsx ou .ods.";
    // The package relationship is pointed at a word-processing part, so nothing leads to a
    // workbook although the workbook parts are still in the archive.
    Entrees docx = xlsx({});
    docx[1].second.replace("xl/workbook.xml", "word/document.xml");
    QTest::newRow("document Word") << docx
                                   << "Le fichier « piege.zip » est une archive zip mais pas un classeur .xlsx ou .ods.";
    QTest::newRow("document texte OpenDocument")
        << ods({}, "application/vnd.oasis.opendocument.text")
        << "Le fichier « piege.zip » est une archive zip mais pas un classeur .xlsx ou .ods.";
    Entrees dtd = xlsx("<sheetData><row><c t=\"inlineStr\"><is><t>&c;</t></is></c></row></sheetData>");
    // Index 4 is the sheet part, so the DTD lands before its root element and the message names
    // that part.
    dtd[4].second.prepend(rire);
    QTest::newRow("entités d'un DTD")
        << dtd << "Le fichier « piege.zip » contient une déclaration de type de document (DTD) dans « xl/worksheets/feuille.xml »";
    Entrees bombe = xlsx("<sheetData/>");
    // Just over 200 MiB of spaces inside the sheet, which compress into a small archive; the
    // refusal is based on the size once decompressed.
    bombe[4].second.insert(bombe[4].second.indexOf("<sheetData"), QByteArray((200 << 20) + 1, ' '));
    QTest::newRow("bombe zip") << bombe
                               << "Le fichier « piege.zip » est trop gros pour être importé (plus de 200 Mo une fois décompressé).";
    // An unclosed <c> makes the sheet XML malformed, and the message names the part it is in.
    QTest::newRow("XML abîmé") << xlsx("<sheetData><row><c></row></sheetData>")
                               << "Le fichier « piege.zip » n'est pas un classeur lisible : le XML de « xl/worksheets/feuille.xml » est abîmé";
    // Index 3 points past the single shared string, and the message gives the cell by its own
    // reference, B2.
    QTest::newRow("texte partagé absent") << xlsx("<sheetData><row><c r=\"B2\" t=\"s\"><v>3</v></c></row></sheetData>", "<si><t>a</t></si>")
                                          << "Le fichier « piege.zip » n'est pas un classeur lisible : la cellule B2 renvoie à un texte qui n'existe pas.";
    // AMK is column 1025, one past AMJ, the same limit as for CSV.
    QTest::newRow("xlsx: colonne au-delà de la limite")
        << xlsx("<sheetData><row><c r=\"AMK1\"><v>1</v></c></row></sheetData>")
        << "Le fichier « piege.zip » a des données au-delà de la colonne AMJ";
    // Row 1,000,001 is over the row limit even though it is the only row in the sheet.
    QTest::newRow("xlsx: ligne au-delà de la limite")
        << xlsx("<sheetData><row r=\"1000001\"><c><v>1</v></c></row></sheetData>") << "Le fichier « piege.zip » a plus de 1";
    QTest::newRow("xlsx: cellule trop longue")
        << xlsx("<sheetData><row><c t=\"inlineStr\"><is><t>" + QByteArray((1 << 20) + 1, 'x') + "</t></is></c></row></sheetData>")
        << "Dans le fichier « piege.zip », la cellule A1 contient plus d'un million de caractères";
    // One text:s element asks for two billion spaces; the cell is refused as too long, and the
    // empty first cell puts it at B1.
    QTest::newRow("ods: milliard d'espaces")
        << ods("<table:table-row><table:table-cell/><table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"2000000000\"/>"
               "</text:p></table:table-cell></table:table-row>")
        << "Dans le fichier « piege.zip », la cellule B1 contient plus d'un million de caractères";
    // Unlike empty repeated rows, a repeated row holding a value counts toward the row limit.
    QTest::newRow("ods: ligne pleine répétée sans fin")
        << ods("<table:table-row table:number-rows-repeated=\"2000000\"><table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>")
        << "Le fichier « piege.zip » a plus de 1";
    // 16,384 repeated filled cells reach past column AMJ.
    QTest::newRow("ods: cellule pleine répétée sans fin")
        << ods("<table:table-row><table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"float\" office:value=\"1\"/></table:table-row>")
        << "Le fichier « piege.zip » a des données au-delà de la colonne AMJ";
  }
  void archivesRefusees()
  {
    QFETCH(Entrees, entrees);
    QFETCH(QString, message);
    // Every row writes the same name, so the messages all name "piege.zip" whatever the archive
    // holds; the reader does not go by the .zip extension.
    const QString chemin = dir.filePath("piege.zip");
    zipper(chemin, entrees);
    QString erreur;
    QVERIFY(!lireTableau(chemin, {}, &erreur));
    QVERIFY2(erreur.startsWith(message), qPrintable(erreur));
  }

  // The program's own list export, in each of its formats: the 43 titles come back as they
  // were, and each value as the format keeps it (the .xls writer stores text only).
  void exportDeLaListe_data()
  {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("plante");
    // xlsx keeps numbers and dates typed; the empty second cell stays empty in every format.
    QTest::newRow("xlsx") << "xlsx"
                          << QStringList{"T:Aerides", "", "T:Œillet; \"rouge\"", "N:12.5", "D:2024-03-05", "N:3"};
    // The .xls values come back as text, with a decimal point and the date written day first.
    QTest::newRow("xls") << "xls"
                         << QStringList{"T:Aerides", "", "T:Œillet; \"rouge\"", "T:12.5", "T:05/03/2024", "T:3"};
    // The CSV export writes the decimal comma, so 12.5 comes back as "12,5".
    QTest::newRow("csv") << "csv"
                         << QStringList{"T:Aerides", "", "T:Œillet; \"rouge\"", "T:12,5", "T:05/03/2024", "T:3"};
  }
  void exportDeLaListe()
  {
    QFETCH(QString, extension);
    QFETCH(QStringList, plante);
    namespace ex = vd::exportliste;
    ex::Table table;
    ex::Row titres;
    for (const QString &t : ex::titres()) titres << ex::Cell(t);
    // The empty third row checks that a blank line between data rows survives the round trip, and
    // the last row that a leading empty cell keeps the filled one in column B.
    table << titres
          << ex::Row{ex::Cell("Aerides"), ex::Cell(), ex::Cell("Œillet; \"rouge\""), ex::Cell::ofNumber(12.5),
                     ex::Cell::ofDate(QDate(2024, 3, 5)), ex::Cell::ofNumber(3)}
          << ex::Row{} << ex::Row{ex::Cell(), ex::Cell("dernière")};
    const QString chemin = dir.filePath("export." + extension);
    QString erreur;
    QVERIFY2(ex::ecrire(chemin, table, &erreur), qPrintable(erreur));
    const auto t = lireTableau(chemin, {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    QCOMPARE(t->format, extension);
    QCOMPARE(t->lignes.size(), 4);
    // textes() gives plain strings, so the titles compare directly with the list the export wrote.
    QCOMPARE(textes(*t).first(), ex::titres());
    QCOMPARE(decrire(*t)[1], plante);
    QCOMPARE(decrire(*t)[2], QStringList());
    QCOMPARE(decrire(*t)[3], (QStringList{"", "T:dernière"}));
  }

  // Damaged copies of real workbooks: each is read or refused with a sentence, never a crash.
  void classeursAbimes_data()
  {
    QTest::addColumn<QString>("nom");
    QTest::newRow("xls") << "collection.xls";
    QTest::newRow("xlsx") << "collection.xlsx";
    QTest::newRow("ods") << "collection.ods";
  }
  void classeursAbimes()
  {
    QFETCH(QString, nom);
    QFile f(QStringLiteral(FICHIERS "/") + nom);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray sain = f.readAll();
    // Starting at offset 8 and stepping 61 bytes spreads the damage points across the whole file,
    // about (size − 8) / 61 of them for each workbook.
    for (qsizetype pos = 8; pos < sain.size(); pos += 61) {
      // Two damaged copies per point: one cut short at pos, and one whole with 8 bytes flipped
      // from pos.
      QByteArray coupe = sain.left(pos), brouille = sain;
      // std::min stops the flipping at the end of the file when fewer than 8 bytes follow pos.
      for (qsizetype i = pos; i < std::min(pos + 8, brouille.size()); ++i) brouille[i] = char(brouille[i] ^ 0x5A);
      for (const QByteArray &octets : {coupe, brouille}) {
        QString erreur;
        const auto t = lireTableau(ecrire("abime." + QFileInfo(nom).suffix(), octets), {}, &erreur);
        // A damaged file may still read, as long as the reader either returns a table or names the
        // file in its sentence; the failing offset is printed to locate the damage.
        QVERIFY2(t || erreur.contains("« abime."), qPrintable(QString::number(pos) + ": " + erreur));
      }
    }
  }

  // Excel stores a formula's text result in a record of its own, and its other results in
  // place of the number; FreeXL reads none of them, nor merged ranges.
  void xlsFormulesEtFusions()
  {
    // The writer gives four rows: five titles, an empty row that the formula records fill, "m",
    // and "fin" in B4.
    vd::XlsWriter xls;
    xls.addRow({"A", "B", "C", "D", "E"});
    xls.addRow({});
    xls.addRow({"m"});
    xls.addRow({"", "fin"});
    // The workbook stream is edited by hand, then wrapped into a compound file below.
    QByteArray flux = xls.workbook();
    flux.chop(4);  // the sheet's EOF, put back after the records below
    // Each record is a 16-bit type and a 16-bit body length, both little-endian, followed by the
    // body.
    auto enregistrement = [&flux](quint16 type, const QByteArray &corps) {
      QByteArray r(4, '\0');
      qToLittleEndian<quint16>(type, r.data());
      qToLittleEndian<quint16>(quint16(corps.size()), r.data() + 2);
      flux += r + corps;
    };
    // Each formula record places its cell in row index 1, the empty second row, at the given
    // column; the result bytes differ per call and the trailing zeros complete the body.
    auto formule = [&](quint16 col, const QByteArray &resultat) {
      QByteArray c(6, '\0');
      qToLittleEndian<quint16>(1, c.data());
      qToLittleEndian<quint16>(col, c.data() + 2);
      qToLittleEndian<quint16>(15, c.data() + 4);
      enregistrement(0x0006, c + resultat + QByteArray(8, '\0'));
    };
    // The only plain number among the results, 2.5 as a little-endian double, expected back as
    // N:2.5 with the formula flag.
    QByteArray nombre(8, '\0');
    qToLittleEndian<double>(2.5, nombre.data());
    // The record right after this formula holds its text result, which comes back as "xy" in A2.
    formule(0, QByteArray::fromHex("000000000000FFFF"));
    // This is the separate text record the comment above the method speaks of; without it A2 would
    // not read "xy".
    enregistrement(0x0207, QByteArray::fromHex("020000") + "xy");
    formule(1, QByteArray::fromHex("010001000000FFFF"));
    formule(2, QByteArray::fromHex("020007000000FFFF"));
    formule(3, nombre);
    formule(4, QByteArray::fromHex("030000000000FFFF"));
    // One merge record; the expected rows show the range it covers: anchored at A3 ("m") over B3,
    // A4 and B4, so "fin" in B4 is marked covered.
    enregistrement(0x00E5, QByteArray::fromHex("0100" "0200" "0300" "0000" "0100"));
    // An empty body of type 0x000A puts back the four bytes removed by chop(4), after the added
    // records.
    enregistrement(0x000A, {});
    const QString chemin = dir.filePath("formules.xls");
    QFile f(chemin);
    // The compound file holds this stream only, which the reader must find and read.
    QVERIFY(f.open(QIODevice::WriteOnly) && vd::writeCompoundFile(f, {flux}));
    f.close();
    QString erreur;
    const auto t = lireTableau(chemin, {}, &erreur);
    QVERIFY2(t, qPrintable(erreur));
    // The formula flag is set on every cell of row 2, including E2, whose result yields no value
    // and shows as "=" alone.
    QCOMPARE(decrire(*t), (QList<QStringList>{{"T:A", "T:B", "T:C", "T:D", "T:E"},
                                              {"T:xy=", "T:VRAI=", "T:#DIV/0!=", "N:2.5=", "="},
                                              {"T:m", "+"},
                                              {"+", "T:fin+"}}));
  }
};

QTEST_GUILESS_MAIN(TestTableau)
#include "test_tableau.moc"

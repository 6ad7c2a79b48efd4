// Our .xls writer read back by xlrd: texts in both encodings of the format, and a workbook large
// enough to need more than the header's table of allocation sectors.
#include <QtTest>

#include <cerrno>

#include "ecriture.h"
#include "exportliste.h"
#include "readback.h"
#include "xlswriter.h"

using namespace vd;
using namespace vd::test;

class TestXlsWriter : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void textsKeepTheirCharacters() {
    XlsWriter xls;
    // è and à lie inside Latin-1, while Œ and € do not.
    xls.addRow({"Espèce", "", "Œillet à 3 €"});
    xls.addRow({"", "250:" + QString(300, QChar(0x00E9))});
    const QString path = dir.filePath("textes.xls");
    QVERIFY(xls.save(path));
    const QList<QStringList> rows = readSheet(path);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"Espèce", "", "Œillet à 3 €"}));
    // The 300 é come back as 251. With the four characters of "250:", the cell reads back at 255
    // characters.
    QCOMPARE(rows[1][1], "250:" + QString(251, QChar(0x00E9)));
  }

  void aLargeWorkbookReadsBackWhole() {
    XlsWriter xls;
    const QString text(240, 'a');
    for (int r = 0; r < 20000; ++r) xls.addRow({QString::number(r), text, text});
    // 109 * 128 * 512 is 7,143,424 bytes: the header lists 109 allocation-table sectors, and each
    // table sector of 512 bytes names 128 sectors of 512 bytes. 20000 rows carrying two
    // 240-character texts go past that.
    QVERIFY(xls.workbook().size() > 109 * 128 * 512);  // past what the header's sector table can reach
    const QString path = dir.filePath("grand.xls");
    QVERIFY(xls.save(path));
    const QList<QStringList> rows = readSheet(path);
    QCOMPARE(rows.size(), 20000);
    QCOMPARE(rows[19999], (QStringList{"19999", text, text}));
    // The export writes the same workbook as its rows come.
    exportliste::Table table;
    // The rows read back become an export table, written by ecrire and compared after reading back
    // again.
    for (const QStringList& row : rows) table << exportliste::Row(row.cbegin(), row.cend());
    const QString streamed = dir.filePath("flux.xls");
    QString error;
    QVERIFY2(exportliste::ecrire(streamed, table, &error), qPrintable(error));
    QCOMPARE(readSheet(streamed), rows);
  }

  void tooManyRowsForTheFormatAreRefused() {
    // kMaxRows + 1 rows are one too many. The write fails, the error points to xlsx, and no file
    // is left behind.
    exportliste::Table table(XlsWriter::kMaxRows + 1, exportliste::Row{"x"});
    QString error;
    QVERIFY(!exportliste::ecrire(dir.filePath("trop.xls"), table, &error));
    QVERIFY(error.contains("xlsx"));
    QVERIFY(!QFile::exists(dir.filePath("trop.xls")));
  }

  void csvFollowsTheFrenchConvention() {
    using exportliste::Cell;
    // Fields are separated by semicolons and quoted when they hold a semicolon or a quote, with
    // inner quotes doubled. Numbers use a decimal comma (12,5), dates use dd/MM/yyyy, text such as
    // "1e" and "0012" is written as typed, and an empty Cell gives an empty field. Lines end with
    // CRLF.
    const exportliste::Table table{{"Espèce", "Prix achat", "Date acquisition", "Parents"},
                                   {"1e", Cell::ofNumber(12.5), Cell::ofDate(QDate(2024, 3, 10)), "a; \"b\""},
                                   {"0012", Cell::ofNumber(3), Cell(), ""}};
    const QString path = dir.filePath("liste.csv");
    QString error;
    QVERIFY2(exportliste::ecrire(path, table, &error), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                     "Esp\xC3\xA8" "ce;Prix achat;Date acquisition;Parents\r\n"
                                     "1e;12,5;10/03/2024;\"a; \"\"b\"\"\"\r\n"
                                     "0012;3;;\r\n"));
  }

  // What the user reads when a file cannot be written, whatever its format.
  void writeFailuresSayWhyInFrench_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason");
    // Five cases for each of the three formats make fifteen rows.
    for (const char* format : {"xls", "xlsx", "csv"}) {
      const QString f = QString::fromLatin1(format);
      QTest::addRow("missing folder, %s", format) << "absent/liste." + f << "le dossier %1/absent n'existe pas";
      QTest::addRow("a folder by that name, %s", format) << "dossier." + f << "un dossier porte déjà ce nom";
      QTest::addRow("open in LibreOffice, %s", format)
          << "ouvert." + f << "le fichier est ouvert dans un autre programme ; fermez-le puis recommencez";
      QTest::addRow("open in Excel, %s", format)
          << "excel." + f << "le fichier est ouvert dans un autre programme ; fermez-le puis recommencez";
      QTest::addRow("read-only folder, %s", format)
          << "lecture/liste." + f << "vous n'avez pas le droit d'écrire dans le dossier %1/lecture";
    }
  }
  void writeFailuresSayWhyInFrench() {
    QFETCH(QString, place);
    QFETCH(QString, reason);
    const QString root = dir.filePath("echecs");
    // Each row rebuilds the folder from nothing: a read-only subfolder, a folder named like the
    // target file, and two lock files.
    QDir(root).removeRecursively();
    QDir().mkpath(root + "/lecture");
    QDir().mkpath(root + "/dossier." + QFileInfo(place).suffix());
    // A lock file beside ouvert.* or excel.* marks that file as open in another program.
    for (const QString& lock : {".~lock.ouvert." + QFileInfo(place).suffix() + "#", "~$excel." + QFileInfo(place).suffix()}) {
      QFile f(root + "/" + lock);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Owner may read and enter but not write. A user who can still write there (root) skips the
    // read-only row.
    QFile(root + "/lecture").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (place.startsWith("lecture") && QFileInfo(root + "/lecture").isWritable())
      QSKIP("this user writes into read-only folders (root)");
    const QString path = root + "/" + place;
    QString error;
    QVERIFY(!exportliste::ecrire(path, exportliste::Table{{"Espèce"}, {"alba"}}, &error));
    // %1 in the expected reason stands for the root folder.
    QCOMPARE(error, "Impossible d'écrire le fichier " + path + " : " + QString(reason).replace("%1", root));
    QVERIFY(!QFileInfo(path).isFile());
  }

  void fullDiskIsNamed() {
    // A full disk cannot be made here: the reason given for the system's own error.
    QCOMPARE(raisonEcriture(dir.filePath("liste.xls"), ENOSPC), QString("le disque est plein"));
  }

  void flatteningJoinsLinesAndCuts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Line breaks and a trailing space turn into single spaces between the pieces.
    QTest::newRow("three lines, one ending with a space") << "Forêt\r\ndu Brésil \r\nhumide" << "Forêt du Brésil humide";
    QTest::newRow("empty") << "" << "";
    // Longer text is cut to 250 characters.
    QTest::newRow("cut at 250") << QString(300, 'y') << QString(250, 'y');
    // Rich text is reduced to its words, with paragraphs joined by a space.
    QTest::newRow("rich text") << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Un\\par Deux\\par}"
                               << "Un Deux";
  }
  void flatteningJoinsLinesAndCuts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(exportliste::aplatir(text), expected);
  }
};

QTEST_MAIN(TestXlsWriter)
#include "test_xlswriter.moc"

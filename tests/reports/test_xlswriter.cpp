// Our .xls writer read back by xlrd: texts in both encodings of the format, and a workbook large
// enough to need more than the header's table of allocation sectors.
#include <QtTest>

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
    xls.addRow({"Espèce", "", "Œillet à 3 €"});
    xls.addRow({"", "250:" + QString(300, QChar(0x00E9))});
    const QString path = dir.filePath("textes.xls");
    QVERIFY(xls.save(path));
    const QList<QStringList> rows = readSheet(path);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"Espèce", "", "Œillet à 3 €"}));
    QCOMPARE(rows[1][1], "250:" + QString(251, QChar(0x00E9)));
  }

  void aLargeWorkbookReadsBackWhole() {
    XlsWriter xls;
    const QString text(240, 'a');
    for (int r = 0; r < 20000; ++r) xls.addRow({QString::number(r), text, text});
    QVERIFY(xls.workbook().size() > 109 * 128 * 512);  // past what the header's sector table can reach
    const QString path = dir.filePath("grand.xls");
    QVERIFY(xls.save(path));
    const QList<QStringList> rows = readSheet(path);
    QCOMPARE(rows.size(), 20000);
    QCOMPARE(rows[19999], (QStringList{"19999", text, text}));
  }

  void tooManyRowsForTheFormatAreRefused() {
    exportliste::Table table(XlsWriter::kMaxRows + 1, QStringList{"x"});
    QString error;
    QVERIFY(!exportliste::ecrire(dir.filePath("trop.xls"), table, &error));
    QVERIFY(error.contains("xlsx"));
    QVERIFY(!QFile::exists(dir.filePath("trop.xls")));
  }

  void flatteningJoinsLinesAndCuts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three lines, one ending with a space") << "Forêt\r\ndu Brésil \r\nhumide" << "Forêt du Brésil humide";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("cut at 250") << QString(300, 'y') << QString(250, 'y');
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

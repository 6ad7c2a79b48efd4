// Version comparison, versions read from program files, signatures and the archive checks.
#include <QtTest>

#include "signature.h"
#include "updatesite.h"
#include "updextract.h"
#include "updversion.h"

using namespace vd;
using namespace vd::test;

class TestUpdVersion : public QObject {
  Q_OBJECT
 private slots:
  void compareNoVersion_data();
  void compareNoVersion();
  void noVersionReadsTheFile_data();
  void noVersionReadsTheFile();
  void signatureChecks();
  void unsafeArchivesAreRefused_data();
  void unsafeArchivesAreRefused();
  void archiveIsUnpackedWithItsFolders();
};

void TestUpdVersion::compareNoVersion_data() {
  QTest::addColumn<QString>("local");
  QTest::addColumn<QString>("published");
  QTest::addColumn<bool>("newer");
  QTest::newRow("1.6.2.0 vs 1.6.3") << "1.6.2.0" << "1.6.3" << true;
  QTest::newRow("1.6.2.0 vs 1.6.2") << "1.6.2.0" << "1.6.2" << false;
  // As text "1.9" would sort after "1.10", but as numbers 10 beats 9.
  QTest::newRow("numbers, not text") << "1.10.0.0" << "1.9.5" << false;
  QTest::newRow("9 before 10") << "1.9.5.0" << "1.10.0" << true;
  QTest::newRow("equal") << "1.6.2.1" << "1.6.2.1" << false;
  QTest::newRow("published older") << "1.6.2.1" << "1.6.2.0" << false;
  QTest::newRow("last part") << "1.6.2.1" << "1.6.2.2" << true;
  QTest::newRow("no version vs 0.0.0.1") << "0.0.0.0" << "0.0.0.1" << true;
  QTest::newRow("no version vs 1.0.0.0") << "0.0.0.0" << "1.0.0.0" << true;
  QTest::newRow("no version vs 0.0.0.0") << "0.0.0.0" << "0.0.0.0" << false;
  QTest::newRow("parts differ") << "1.6.2.0" << "1.7" << true;
}

void TestUpdVersion::compareNoVersion() {
  QFETCH(QString, local);
  QFETCH(QString, published);
  QFETCH(bool, newer);
  QCOMPARE(CompareNoVersion(local, published), newer);
}

void TestUpdVersion::noVersionReadsTheFile_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("version");
  // programText writes the version marker; a partial marker like "VERDISCA_VERSION=1.2" yields
  // 0.0.0.0.
  QTest::newRow("marker") << programText("1.9.11.0") << "1.9.11.0";
  QTest::newRow("no marker") << QByteArray("#!/bin/sh\n") << "0.0.0.0";
  QTest::newRow("incomplete marker") << QByteArray("VERDISCA_VERSION=1.2") << "0.0.0.0";
}

void TestUpdVersion::noVersionReadsTheFile() {
  QFETCH(QByteArray, content);
  QFETCH(QString, version);
  QTemporaryDir dir;
  QFile f(dir.filePath("verdisca"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(content);
  f.close();
  QCOMPARE(NoVersion(f.fileName()), version);
  // A missing file also reads as 0.0.0.0.
  QCOMPARE(NoVersion(dir.filePath("absent")), QString("0.0.0.0"));
}

void TestUpdVersion::signatureChecks() {
  const KeyPair maker, other;
  const QByteArray data = "contenu de l'archive";
  const QByteArray sig = maker.sign(data);
  QVERIFY(signatureValid(data, sig, maker.publicBase64()));
  QVERIFY(signatureValid(data, QByteArray::fromBase64(sig), maker.publicBase64()));  // raw form
  // A single trailing space in the data makes the signature invalid.
  QVERIFY(!signatureValid(data + " ", sig, maker.publicBase64()));
  QVERIFY(!signatureValid(data, sig, other.publicBase64()));
  QVERIFY(!signatureValid(data, other.sign(data), maker.publicBase64()));
  // An empty signature, text that is not a key and an empty key are each refused.
  QVERIFY(!signatureValid(data, QByteArray(), maker.publicBase64()));
  QVERIFY(!signatureValid(data, sig, "pas une clé"));
  QVERIFY(!signatureValid(data, sig, QString()));
}

void TestUpdVersion::unsafeArchivesAreRefused_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<quint32>("mode");
  QTest::addColumn<int>("size");
  QTest::newRow("parent folder") << "../evil" << 0100644u << 10;
  QTest::newRow("parent inside") << "a/../../evil" << 0100644u << 10;
  QTest::newRow("absolute") << "/tmp/evil" << 0100644u << 10;
  QTest::newRow("backslash") << "..\\evil" << 0100644u << 10;
  QTest::newRow("drive") << "C:/evil" << 0100644u << 10;
  // 0120777 is the mode of a symbolic link.
  QTest::newRow("symbolic link") << "lien" << 0120777u << 10;
  QTest::newRow("too large unpacked") << "gros" << 0100644u << 4096;
}

void TestUpdVersion::unsafeArchivesAreRefused() {
  QFETCH(QString, name);
  QFETCH(quint32, mode);
  QFETCH(int, size);
  QTemporaryDir dir;
  QFile zip(dir.filePath("a.zip"));
  QVERIFY(zip.open(QIODevice::WriteOnly));
  zip.write(makeZip({{"first.txt", "ok"}, {name, QByteArray(size, 'x'), mode}}));
  zip.close();
  ExtractLimits limits;
  limits.maxTotalBytes = 1024;
  const QString dest = dir.filePath("out/inner/");
  QVERIFY(!extractArchiveSafely(zip.fileName(), dest, limits).isEmpty());
  // Judged before anything is written.
  QVERIFY(!QFileInfo::exists(dest + "first.txt"));
  QVERIFY(!QFileInfo::exists(dir.filePath("out/evil")));
}

void TestUpdVersion::archiveIsUnpackedWithItsFolders() {
  QTemporaryDir dir;
  QFile zip(dir.filePath("a.zip"));
  QVERIFY(zip.open(QIODevice::WriteOnly));
  zip.write(makeZip({{"verdisca", programText("2.0.0.0"), 0100755}, {"share/fr/lisezmoi.txt", "é"}}));
  zip.close();
  // The destination needs no trailing slash, and the folders share/fr are created as needed.
  QCOMPARE(extractArchiveSafely(zip.fileName(), dir.filePath("out")), QString());
  QVERIFY(QFileInfo(dir.filePath("out/verdisca")).isExecutable());
  QCOMPARE(NoVersion(dir.filePath("out/verdisca")), QString("2.0.0.0"));
  QFile text(dir.filePath("out/share/fr/lisezmoi.txt"));
  QVERIFY(text.open(QIODevice::ReadOnly));
  QCOMPARE(text.readAll(), QByteArray("é"));
  // The text entry, given no mode, is not unpacked as executable.
  QVERIFY(!QFileInfo(dir.filePath("out/share/fr/lisezmoi.txt")).isExecutable());
}

QTEST_MAIN(TestUpdVersion)
#include "test_updversion.moc"

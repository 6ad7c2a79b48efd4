// Zip archives without a window: folders in and out, store or deflate, progress, cancel, and the
// refusal of hostile or broken archives before anything is written.
#include <QtTest>

#include "ziparchive.h"
#include "ziptestfiles.h"

using namespace vd::test;

class TestZipArchive : public QObject {
  Q_OBJECT
  QTemporaryDir tmp_;
  QString path(const QString& rel) const { return tmp_.filePath(rel); }

  // A picture folder: nested folders, an empty one, compressed and plain files, a space and an
  // accent in names.
  void makeFolder(const QString& root) {
    writeBytes(root + "/cattleya labiata.jpg", QByteArray(70000, 'j'));
    writeBytes(root + "/notes/été.txt", QByteArray("fleurs blanches\n").repeated(5000));
    writeBytes(root + "/notes/deep/x.PNG", QByteArray(3000, 'p'));
    QDir().mkpath(root + "/vide");
  }

  static int methodOf(const QString& zipFile, const QString& name) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &err);
    zip_stat_t st;
    const int m = z && zip_stat(z, name.toUtf8().constData(), 0, &st) == 0 ? st.comp_method : -1;
    if (z) zip_discard(z);
    return m;
  }

 private slots:
  void folderRoundTrip() {
    const QString src = path("rt/src"), dst = path("rt/dst"), zipFile = path("rt/photos.zip");
    makeFolder(src);
    writeBytes(dst + "/notes/été.txt", "ancien");  // overwritten
    writeBytes(dst + "/autre.txt", "reste");       // a restore deletes nothing
    QList<QPair<int, int>> seen;
    const auto out = vd::zip::writeArchive(zipFile, vd::zip::folderEntries(src), [&](int f, int t) {
      seen << qMakePair(f, t);
      return true;
    });
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(methodOf(zipFile, "cattleya labiata.jpg"), int(ZIP_CM_STORE));
    QCOMPARE(methodOf(zipFile, "notes/deep/x.PNG"), int(ZIP_CM_STORE));
    QCOMPARE(methodOf(zipFile, "notes/été.txt"), int(ZIP_CM_DEFLATE));
    QVERIFY(vd::zip::entryNames(zipFile).contains("vide/"));
    // Whole-archive progress only grows and ends at 100; every file reaches 100.
    QVERIFY(!seen.isEmpty());
    for (int i = 1; i < seen.size(); ++i) QVERIFY(seen[i].second >= seen[i - 1].second);
    QCOMPARE(seen.last(), qMakePair(100, 100));

    QVERIFY(vd::zip::extractArchive(zipFile, dst).ok);
    auto expected = checksums(src);
    expected.insert("autre.txt", checksums(dst).value("autre.txt"));
    QCOMPARE(checksums(dst), expected);
  }

  void emptyFolderGivesAnEmptyArchive() {
    QDir().mkpath(path("empty/src"));
    QVERIFY(vd::zip::writeArchive(path("empty/e.zip"), vd::zip::folderEntries(path("empty/src"))).ok);
    QVERIFY(vd::zip::entryNames(path("empty/e.zip")).isEmpty());
    QVERIFY(vd::zip::extractArchive(path("empty/e.zip"), path("empty/dst")).ok);
  }

  // A cancelled archive leaves no file, nor the temporary one beside it.
  void cancelLeavesNothing() {
    const QString src = path("cancel/src");
    makeFolder(src);
    QDir().mkpath(path("cancel/out"));
    int calls = 0;
    const auto out = vd::zip::writeArchive(path("cancel/out/p.zip"), vd::zip::folderEntries(src),
                                           [&](int, int) { return ++calls < 3; });
    QVERIFY2(!out.ok && out.cancelled, qPrintable(out.error));
    QVERIFY(QDir(path("cancel/out")).isEmpty());
    // The same on extraction: the file being written is not left half-done.
    QVERIFY(vd::zip::writeArchive(path("cancel/p.zip"), vd::zip::folderEntries(src)).ok);
    calls = 0;
    const auto in = vd::zip::extractArchive(path("cancel/p.zip"), path("cancel/dst"), "*.*",
                                            [&](int, int) { return ++calls < 1; });
    QVERIFY(!in.ok && in.cancelled);
    QCOMPARE(checksums(path("cancel/dst")).keys().filter(QRegularExpression("[^/]$")), QStringList());
  }

  void maskKeepsMatchingFiles() {
    const QString src = path("mask/src");
    makeFolder(src);
    QVERIFY(vd::zip::writeArchive(path("mask/m.zip"), vd::zip::folderEntries(src, "*.jpg")).ok);
    QCOMPARE(vd::zip::entryNames(path("mask/m.zip")).filter(QRegularExpression("[^/]$")),
             QStringList{"cattleya labiata.jpg"});
  }

  void hostileArchivesAreRefused_data() {
    QTest::addColumn<QList<ZipItem>>("items");
    QTest::addColumn<QByteArray>("raw");  // written as is when not empty
    const ZipItem good{"bon.txt", "bon"};
    QTest::newRow("traversal") << QList<ZipItem>{good, {"../evil.txt", "x"}} << QByteArray();
    QTest::newRow("inner traversal") << QList<ZipItem>{good, {"a/../../evil.txt", "x"}} << QByteArray();
    QTest::newRow("absolute") << QList<ZipItem>{good, {QFile::encodeName(path("evil.txt")), "x"}} << QByteArray();
    QTest::newRow("backslash") << QList<ZipItem>{good, {"..\\evil.txt", "x"}} << QByteArray();
    QTest::newRow("drive letter") << QList<ZipItem>{good, {"C:evil.txt", "x"}} << QByteArray();
    QTest::newRow("symlink") << QList<ZipItem>{good, {"lien", QFile::encodeName(tmp_.path()), true},
                                               {"lien/evil.txt", "x"}}
                             << QByteArray();
    QTest::newRow("bomb") << QList<ZipItem>{good, {"bombe.txt", QByteArray(40 << 20, '\0')}} << QByteArray();
    QTest::newRow("not a zip") << QList<ZipItem>{} << QByteArray("PK\3\4 ceci n'est pas une archive");
    QTest::newRow("truncated") << QList<ZipItem>{} << QByteArray("truncate");
  }
  void hostileArchivesAreRefused() {
    QFETCH(QList<ZipItem>, items);
    QFETCH(QByteArray, raw);
    const QString zipFile = path("hostile.zip"), dest = path("dest");
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    if (raw == "truncate") {
      QVERIFY(makeZip(zipFile, {{"a.txt", QByteArray(5000, 'a')}, {"b.txt", QByteArray(5000, 'b')}}));
      QByteArray whole = readBytes(zipFile);
      writeBytes(zipFile, whole.left(whole.size() * 2 / 3));
    } else if (!raw.isEmpty()) {
      writeBytes(zipFile, raw);
    } else {
      QVERIFY(makeZip(zipFile, items));
    }
    QVERIFY(!vd::zip::checkArchive(zipFile, dest).isEmpty());
    const auto out = vd::zip::extractArchive(zipFile, dest);
    QVERIFY(!out.ok);
    QVERIFY(!out.error.isEmpty());
    QVERIFY(QDir(dest).isEmpty());
    QVERIFY(!QFile::exists(path("evil.txt")));
  }

  // A link already in the destination does not carry an entry out of it.
  void existingLinkInDestination() {
    const QString dest = path("linked/dest");
    QDir().mkpath(dest);
    QDir().mkpath(path("linked/outside"));
    QVERIFY(QFile::link(path("linked/outside"), dest + "/sub"));
    QVERIFY(makeZip(path("linked/l.zip"), {{"sub/evil.txt", "x"}}));
    QVERIFY(!vd::zip::extractArchive(path("linked/l.zip"), dest).ok);
    QVERIFY(QDir(path("linked/outside")).isEmpty());
  }

  void entryNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "a/b.jpg" << true;
    QTest::newRow("folder") << "a/b/" << true;
    QTest::newRow("dots in name") << "a..b/c...jpg" << true;
    QTest::newRow("dot") << "./a" << false;
    QTest::newRow("empty part") << "a//b" << false;
    QTest::newRow("control") << "a\nb" << false;
    QTest::newRow("empty") << "" << false;
  }
  void entryNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(vd::zip::safeEntryName(name), safe);
  }
};

QTEST_GUILESS_MAIN(TestZipArchive)
#include "test_ziparchive.moc"

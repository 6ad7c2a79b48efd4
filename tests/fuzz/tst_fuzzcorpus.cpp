// Every fuzz target over its seeds (fuzz/corpus/<target>/) and over the inputs that once broke
// it (fuzz/regress/<target>/). A broken invariant aborts the program on the input's row.
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

#include "fuzztarget.h"

class TestFuzzCorpus : public QObject {
  Q_OBJECT
 private slots:
  void keptInputs_data();
  void keptInputs();
};

namespace {

const QList<QPair<QString, std::function<void(const QByteArray&)>>>& targets() {
  static const QList<QPair<QString, std::function<void(const QByteArray&)>>> all{
      {"rowset", vd::fuzz::rowset},         {"rtf", vd::fuzz::rtf},
      {"inifile", vd::fuzz::inifile},       {"ipnianswer", vd::fuzz::ipnianswer},
      {"zipcheck", vd::fuzz::zipcheck},
      {"dumpcopy", vd::fuzz::dumpcopy}};
  return all;
}

}  // namespace

void TestFuzzCorpus::keptInputs_data() {
  QTest::addColumn<int>("target");
  QTest::addColumn<QString>("path");
  int seeds = 0;
  for (int t = 0; t < targets().size(); ++t)
    for (const char* kind : {"corpus", "regress"}) {
      const QDir dir(QStringLiteral(VD_FUZZ_DIR "/%1/%2").arg(kind, targets()[t].first));
      for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QTest::addRow("%s/%s/%s", kind, qPrintable(targets()[t].first), qPrintable(name)) << t << dir.filePath(name);
        if (QLatin1String(kind) == "corpus") ++seeds;
      }
    }
  // A moved corpus would otherwise leave this test passing over nothing.
  QVERIFY2(seeds > 0, "no seed inputs found under " VD_FUZZ_DIR);
}

void TestFuzzCorpus::keptInputs() {
  QFETCH(int, target);
  QFETCH(QString, path);
  QFile f(path);
  QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
  targets()[target].second(f.readAll());
}

QTEST_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"

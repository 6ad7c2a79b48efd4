// The grower's guide: every page and picture it links is there, in the sources and in what the
// build ships, and the PDF manual carries every page's heading.
#include <QtTest>

namespace {

// VD_GUIDE_SRC and VD_GUIDE_DIR are defined at build time: the Markdown sources and the built
// guide.
const QString kSource = VD_GUIDE_SRC;
const QString kBuilt = VD_GUIDE_DIR;

QString readText(const QString& path) {
  QFile f(path);
  // An unreadable file reads as empty text, so the checks below fail on it instead of stopping the
  // test.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList captures(const QString& text, const QString& pattern) {
  QStringList out;
  for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext();) out << it.next().captured(1);
  return out;
}

QStringList sourcePages() { return QDir(kSource).entryList({"*.md"}, QDir::Files, QDir::Name); }

}  // namespace

class TestGuide : public QObject {
  Q_OBJECT
 private slots:
  void linksLeadToExistingFiles();
  void everyPageIsReachableFromTheContents();
  void manualCarriesEveryHeading();
};

void TestGuide::linksLeadToExistingFiles() {
  // More than one page is required, so a wrong source directory cannot pass over an empty list.
  QVERIFY(sourcePages().size() > 1);
  for (const QString& page : sourcePages()) {
    const QString text = readText(QDir(kSource).filePath(page));
    QVERIFY2(text.startsWith("# "), qPrintable(page + " has no title"));
    // Group 1 is a link target cut before any "#": "](care.md#light)" gives "care.md".
    for (const QString& target : captures(text, R"(\]\(([^)#]+)\))")) {
      if (target.startsWith("http")) continue;
      QVERIFY2(QFileInfo::exists(QDir(kSource).filePath(target)), qPrintable(page + " -> " + target));
      // Pages ship as .html; other targets such as pictures keep their name.
      const QString shipped = QString(target).replace(QRegularExpression(R"(\.md$)"), ".html");
      QVERIFY2(QFileInfo::exists(QDir(kBuilt).filePath(shipped)), qPrintable(page + " -> built " + shipped));
    }
  }
}

// Walks breadth-first from index.md, following only links to .md names made of letters, digits,
// "_" and "-", then demands that every source page was reached.
void TestGuide::everyPageIsReachableFromTheContents() {
  QSet<QString> reached{"index.md"};
  QStringList todo{"index.md"};
  while (!todo.isEmpty()) {
    const QString text = readText(QDir(kSource).filePath(todo.takeFirst()));
    for (const QString& page : captures(text, R"(\]\(([\w-]+\.md)\))"))
      if (!reached.contains(page)) reached.insert(page), todo << page;
  }
  for (const QString& page : sourcePages()) QVERIFY2(reached.contains(page), qPrintable(page + " is not linked"));
}

void TestGuide::manualCarriesEveryHeading() {
  QProcess p;
  // The "-" argument makes pdftotext write the extracted text to standard output.
  p.start("pdftotext", {QDir(kBuilt).filePath("verdisca.pdf"), "-"});
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitCode(), 0);
  // Text as extracted: runs of spaces and line ends folded, typographic apostrophes kept.
  const QString manual = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  for (const QString& page : sourcePages()) {
    const QString text = readText(QDir(kSource).filePath(page));
    // Only level 1 and 2 headings are checked, each folded the same way as the manual text.
    for (const QString& heading : captures(text, R"((?m)^#{1,2} (.+)$)"))
      QVERIFY2(manual.contains(heading.simplified()), qPrintable(page + ": " + heading));
  }
}

QTEST_GUILESS_MAIN(TestGuide)
#include "test_guide.moc"

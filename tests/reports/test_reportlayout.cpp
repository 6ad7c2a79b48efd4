// Cutting a report into pages: tables of band heights in, pages out; then whole reports whose
// growing rich text splits or moves, whose group headers open pages, whose details alternate.
#include <QtTest>

#include "reportengine.h"

using namespace vd::report;

// Registers LayoutInput so it can be a QTest data column.
Q_DECLARE_METATYPE(LayoutInput)

namespace {

// `breaks` are offsets inside the band where it may be cut. `newPage` makes the band start a new
// page.
LayoutBand band(double h, QList<double> breaks = {}, bool newPage = false) { return {h, breaks, newPage}; }

// Pages written as "band@y+from:height" separated by spaces.
QString describe(const QList<PageLayout>& pages) {
  QStringList out;
  for (const PageLayout& p : pages) {
    QStringList s;
    for (const Slice& x : p) {
      QString t = QString::number(x.band) + "@" + QString::number(x.y);
      // The offset into the band is written only for a continued piece. For example, "1@0+30:30"
      // means band 1 at y 0, starting 30 into the band, 30 tall.
      if (x.from != 0) t += "+" + QString::number(x.from);
      s << t + ":" + QString::number(x.height);
    }
    out << s.join(' ');
  }
  return out.join(" | ");
}

// A one-line detail numbered `n`, so each can be found on its page.
QString rtfLines(int count) {
  QStringList l;
  for (int i = 1; i <= count; ++i) l << QStringLiteral("Ligne %1").arg(i);
  return l.join('\n');
}

}  // namespace

class TestReportLayout : public QObject {
  Q_OBJECT
 private slots:
  void pages_data();
  void pages();
  void growingRichTextSplitsBetweenLines();
  void growingRichTextMovesWhenItCannotSplit();
  void groupHeaderStartsAPage();
  void detailsAlternateByRecordNumber();
  void pageNumbersAndFooterOnEveryPage();
};

void TestReportLayout::pages_data() {
  QTest::addColumn<LayoutInput>("in");
  QTest::addColumn<QString>("expected");
  // Page height is 100. A footer or header of -1 means there is none. In the expected text, body
  // bands count from 0, and the rows below show -2 for the header, -1 for the title, -3 for the
  // column header, -4 for the summary and -5 for the footer.
  auto input = [](QList<LayoutBand> body, double footer = -1, double header = -1) {
    LayoutInput in;
    in.pageHeight = 100;
    in.footer = footer;
    in.header = header;
    in.body = body;
    return in;
  };
  QTest::newRow("fits on one page") << input({band(40), band(60)}) << "0@0:40 1@40:60";
  QTest::newRow("band that does not fit moves") << input({band(40), band(61)}) << "0@0:40 | 1@0:61";
  // The footer keeps 10 at y 90, and 40+50=90 still fits above it.
  QTest::newRow("footer space is kept") << input({band(40), band(50)}, 10) << "0@0:40 1@40:50 -5@90:10";
  // 40+51=91 runs into the footer space, so band 1 moves to page 2 and each page gets its own
  // footer.
  QTest::newRow("footer pushes a band over")
      << input({band(40), band(51)}, 10) << "0@0:40 -5@90:10 | 1@0:51 -5@90:10";
  QTest::newRow("header on every page") << input({band(50), band(50)}, -1, 20) << "-2@0:20 0@20:50 | -2@0:20 1@20:50";
  // Band 0 leaves 30. Of the breaks 10, 20, 30 and 40, the deepest one within 30 is 30, so 30
  // stays on page 1 and the other 30 continues from offset 30.
  QTest::newRow("split at the deepest break that fits")
      << input({band(70), band(60, {10, 20, 30, 40})}) << "0@0:70 1@70:30 | 1@0+30:30";
  // 250 is cut at its breaks 100 and 200, giving pieces of 100, 100 and 50.
  QTest::newRow("split more than once")
      << input({band(250, {50, 100, 150, 200})}) << "0@0:100 | 0@0+100:100 | 0@0+200:50";
  // Only 10 is left after band 0, and the single break at 20 does not fit, so band 1 moves whole.
  QTest::newRow("no break fits: moves whole") << input({band(90), band(30, {20})}) << "0@0:90 | 1@0:30";
  // With no breaks, the band is cut at the page height: 100 on page 1 and 30 on page 2.
  QTest::newRow("taller than a page without break is cut") << input({band(130)}) << "0@0:100 | 0@0+100:30";
  // Band 2 would fit on page 1 at y 30, but its newPage flag starts page 2.
  QTest::newRow("group header on a new page")
      << input({band(10, {}, true), band(20), band(10, {}, true), band(20)}) << "0@0:10 1@10:20 | 2@0:10 3@10:20";
  {
    LayoutInput in = input({band(30)}, 10, 10);
    in.title = 15;
    in.columnHeader = 5;
    in.summary = 60;
    // The title comes only on page 1, under the header. The column header comes on every page. The
    // summary of 60 would end at 120, past the footer at 90, so it moves to page 2.
    QTest::newRow("title first page, column titles every page, summary moves")
        << in << "-2@0:10 -1@10:15 -3@25:5 0@30:30 -5@90:10 | -2@0:10 -3@10:5 -4@15:60 -5@90:10";
  }
  {
    LayoutInput in = input({band(50), band(50)}, 10, 10);
    in.firstPageHeader = false;
    in.lastPageFooter = false;
    // Page 1 starts at y 0 with no header, and the last page has no footer.
    QTest::newRow("no header on page 1, no footer on the last")
        << in << "0@0:50 -5@90:10 | -2@0:10 1@10:50";
  }
}

void TestReportLayout::pages() {
  QFETCH(LayoutInput, in);
  QFETCH(QString, expected);
  // paginate's output is compared in describe's text form.
  QCOMPARE(describe(paginate(in)), expected);
}

void TestReportLayout::growingRichTextSplitsBetweenLines() {
  Report r;
  r.add(BandKind::Detail, 250).text({0, 0, 50, 5}, "Avant");
  r.add(BandKind::Detail, 5).rich({0, 0, 190, 5}, rtfLines(40));  // about 40 lines of 10 pt
  const Document doc = r.run();
  QCOMPARE(doc.pageCount(), 2);
  // The lines that fit stay under "Avant"; the others continue at the top of page 2.
  QStringList first = doc.texts(0).join('\n').split('\n'), second = doc.texts(1).join('\n').split('\n');
  QCOMPARE(first.takeFirst(), QString("Avant"));
  // The lines that fit stay under "Avant", the others continue at the top of page 2, each
  // line printed once.
  QVERIFY(first.size() >= 5);
  QVERIFY(second.size() >= 5);
  // Together the two pages hold the 40 lines once each, in order.
  QCOMPARE(first + second, rtfLines(40).split('\n'));
}

void TestReportLayout::growingRichTextMovesWhenItCannotSplit() {
  Report r;
  r.add(BandKind::Detail, 270).text({0, 0, 50, 5}, "Avant");
  // Two lines below a 15 mm caption: no cut lies below the caption within the space left.
  Band& b = r.add(BandKind::Detail, 5);
  b.text({0, 0, 30, 15}, "Légende");
  b.rich({30, 0, 160, 5}, rtfLines(2));
  const Document doc = r.run();
  QCOMPARE(doc.pageCount(), 2);
  QCOMPARE(doc.texts(0), QStringList({"Avant"}));
  // On page 2 the caption and the rich block stay together, and the block keeps both lines in one
  // text.
  QCOMPARE(doc.texts(1), QStringList({"Légende", "Ligne 1\nLigne 2"}));
}

void TestReportLayout::groupHeaderStartsAPage() {
  Report r;
  for (const char* group : {"Cattleya", "Dendrobium"}) {
    Band& g = r.add(BandKind::GroupHeader, 8);
    // newPage on each group header puts every group on a page of its own.
    g.newPage = true;
    g.text({0, 0, 100, 8}, group);
    r.add(BandKind::Detail, 5).text({0, 0, 100, 5}, QString(group) + " 1");
  }
  const Document doc = r.run();
  QCOMPARE(doc.pageCount(), 2);
  QCOMPARE(doc.texts(0), QStringList({"Cattleya", "Cattleya 1"}));
  QCOMPARE(doc.texts(1), QStringList({"Dendrobium", "Dendrobium 1"}));
}

void TestReportLayout::detailsAlternateByRecordNumber() {
  Report r;
  // With zero margins, page pixels line up with band millimetres. Band i spans y 10i to 10i+10 and
  // is sampled at 10i+5.
  r.page.topMm = 0;
  r.page.leftMm = 0;
  r.alternateColor = QColor(200, 0, 0);
  for (int i = 0; i < 4; ++i) r.add(BandKind::Detail, 10).recordNo = i;
  const Document doc = r.run();
  const QImage page = doc.render(0, 210);  // one pixel a millimetre
  const QList<QRgb> expected = {qRgb(255, 255, 255), qRgb(200, 0, 0), qRgb(255, 255, 255), qRgb(200, 0, 0)};
  // Records 1 and 3 take alternateColor, while records 0 and 2 stay white.
  for (int i = 0; i < 4; ++i) QCOMPARE(QColor(page.pixel(100, 10 * i + 5)), QColor(expected[i]));
}

void TestReportLayout::pageNumbersAndFooterOnEveryPage() {
  Report r;
  Band footer;
  footer.kind = BandKind::PageFooter;
  footer.heightMm = 5;
  // pageNumbers fills %1 and %2 with the page number and the page count.
  footer.text({0, 0, 100, 5}, "Page %1 / %2").pageNumbers = true;
  r.pageFooter = footer;
  // Three 200-tall bands give three pages, and the footer must appear on each of them.
  for (int i = 0; i < 3; ++i) {
    Band& b = r.add(BandKind::Detail, 200);
    b.text({0, 0, 100, 5}, QString::number(i));
  }
  const Document doc = r.run();
  QCOMPARE(doc.pageCount(), 3);
  for (int i = 0; i < 3; ++i)
    QCOMPARE(doc.texts(i), QStringList({QString::number(i), QStringLiteral("Page %1 / 3").arg(i + 1)}));
}

QTEST_MAIN(TestReportLayout)
#include "test_reportlayout.moc"

// The preview window: caption and status panels, page buttons and keys, zoom limits, printing
// offered or not, and the PDF written after the overwrite question.
#include <QtTest>
#include <QtWidgets>

#include "fctdiv.h"
#include "previewrun.h"
#include "reportpreview.h"
#include "testservices.h"

using namespace vd;
using namespace vd::report;
using namespace vd::test;

namespace {

// Each detail band is 200 tall, so every band takes a page of its own: pages(3) gives a three-page
// document. recordCount is twice the page count, so pages(1) shows "2 lignes" in the status panel.
// An empty title is shown as "Sans titre".
Document pages(int count, const QString& title = "Liste") {
  Report r;
  r.title = title;
  r.recordCount = count * 2;
  for (int i = 0; i < count; ++i) {
    Band& b = r.add(BandKind::Detail, 200);
    b.text({0, 0, 100, 5}, QStringLiteral("Contenu de la page %1").arg(i + 1));
  }
  return r.run();
}

}  // namespace

class TestPreview : public QObject {
  Q_OBJECT
 private slots:
  // Runs before every test row. It empties the fake dialog log and its queued answers, and turns
  // printing off again, so a row of printOfferedOnlyWhenAllowed that allowed printing does not
  // leak into later tests.
  void init() {
    ts_.dialogs.clear();
    ts_.dialogs.answers.clear();
    ts_.dialogs.fileAnswers.clear();
    PreviewAllowPrint = false;
  }
  void onePageReport();
  void untitledReport();
  void pageButtonsAndKeys();
  void keysTurnPagesWhereverTheFocusIs_data();
  void keysTurnPagesWhereverTheFocusIs();
  void zoomStaysWithinItsLimits();
  void printOfferedOnlyWhenAllowed_data();
  void printOfferedOnlyWhenAllowed();
  void pdfWrittenInTheChosenFile();
  void existingPdfReplacedOnlyAfterYes_data();
  void existingPdfReplacedOnlyAfterYes();
  void cancelledSaveWritesNothing();
  void pdfInAMissingFolderSaysSoInFrench();

 private:
  // whilePreviewOpen runs Preview and hands the open window to `user` before the window closes. A
  // false return fails the check.
  void preview(const Document& doc, const std::function<void(TEPreviewQR&)>& user) {
    QVERIFY(whilePreviewOpen([&] { Preview(doc, ts_.services); }, user));
  }
  // The middle status panel holds the position text, e.g. "Page 2 / 3".
  QString pageInfo(TEPreviewQR& w) { return w.panel[1]->text(); }

  // Shared by every test. Answers queued on ts_.dialogs are given, in order, to the dialogs the
  // preview opens, and the calls are logged for the checks.
  TestServices ts_;
  QTemporaryDir dir_;
};

void TestPreview::onePageReport() {
  const Document doc = pages(1);
  preview(doc, [&](TEPreviewQR& w) {
    QCOMPARE(w.windowTitle(), QString("Liste - 1 page"));
    // With a single page, every navigation button is disabled.
    for (QToolButton* b : {w.pagprem, w.pagprec, w.pagsuiv, w.pagder}) QVERIFY(!b->isEnabled());
    QCOMPARE(pageInfo(w), QString("Page 1 / 1"));
    QCOMPARE(w.panel[0]->text(), QString("Terminé"));
    QCOMPARE(w.panel[2]->text(), QString("2 lignes"));
    // The zoom starts at 90.
    QCOMPARE(w.LblZoomSize->text(), QString("90"));
  });
}

void TestPreview::untitledReport() {
  const Document doc = pages(3, QString());
  preview(doc, [&](TEPreviewQR& w) { QCOMPARE(w.windowTitle(), QString("Sans titre - 3 pages")); });
}

void TestPreview::pageButtonsAndKeys() {
  const Document doc = pages(3);
  preview(doc, [&](TEPreviewQR& w) {
    // Gives the enabled state of first, previous, next and last as four digits. For example,
    // "0011" on page 1 of 3 means only next and last can be pressed.
    auto buttons = [&] {
      QString s;
      for (QToolButton* b : {w.pagprem, w.pagprec, w.pagsuiv, w.pagder}) s += b->isEnabled() ? "1" : "0";
      return s;
    };
    // The key clicks below go to the page area, so the page area needs the focus.
    w.scroll->setFocus();
    QCOMPARE(buttons(), QString("0011"));
    QTest::keyClick(w.scroll, Qt::Key_PageUp);  // nothing before page 1
    QCOMPARE(pageInfo(w), QString("Page 1 / 3"));
    QTest::keyClick(w.scroll, Qt::Key_PageDown);
    QCOMPARE(pageInfo(w), QString("Page 2 / 3"));
    QCOMPARE(buttons(), QString("1111"));
    // End jumps straight to the last page, and Home jumps back to the first.
    QTest::keyClick(w.scroll, Qt::Key_End);
    QCOMPARE(pageInfo(w), QString("Page 3 / 3"));
    QCOMPARE(buttons(), QString("1100"));
    QTest::keyClick(w.scroll, Qt::Key_PageDown);  // nothing after the last page
    QCOMPARE(pageInfo(w), QString("Page 3 / 3"));
    QTest::keyClick(w.scroll, Qt::Key_Home);
    QCOMPARE(pageInfo(w), QString("Page 1 / 3"));
    // The four buttons must move pages the same way the keys do.
    QTest::mouseClick(w.pagder, Qt::LeftButton);
    QCOMPARE(pageInfo(w), QString("Page 3 / 3"));
    QTest::mouseClick(w.pagprec, Qt::LeftButton);
    QCOMPARE(pageInfo(w), QString("Page 2 / 3"));
    QTest::mouseClick(w.pagprem, Qt::LeftButton);
    QCOMPARE(pageInfo(w), QString("Page 1 / 3"));
    QTest::mouseClick(w.pagsuiv, Qt::LeftButton);
    QCOMPARE(pageInfo(w), QString("Page 2 / 3"));
  });
}

// The focus is set on the zoom spin box (plain, Ctrl or Shift), on the PDF button, or on the page
// area with Ctrl. In every row the page keys must still turn pages.
void TestPreview::keysTurnPagesWhereverTheFocusIs_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::newRow("zoom box") << "ZoomUpDown" << Qt::KeyboardModifiers();
  QTest::newRow("zoom box, Ctrl") << "ZoomUpDown" << Qt::KeyboardModifiers(Qt::ControlModifier);
  QTest::newRow("zoom box, Shift") << "ZoomUpDown" << Qt::KeyboardModifiers(Qt::ShiftModifier);
  QTest::newRow("PDF button") << "bPDF" << Qt::KeyboardModifiers();
  QTest::newRow("page area, Ctrl") << "scroll" << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestPreview::keysTurnPagesWhereverTheFocusIs() {
  QFETCH(QString, focus);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  const Document doc = pages(3);
  preview(doc, [&](TEPreviewQR& w) {
    auto* target = w.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    QStringList seen;
    // From page 1, the keys End, Home, PageDown, PageDown and PageUp should give pages 3, 1, 2, 3
    // and 2.
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}) {
      // Each key goes to whichever widget holds the focus at that moment, as a user's key would.
      // The target is only used when no widget has the focus.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, key, modifiers);
      seen << pageInfo(w);
    }
    QCOMPARE(seen, (QStringList{"Page 3 / 3", "Page 1 / 3", "Page 2 / 3", "Page 3 / 3", "Page 2 / 3"}));
    QCOMPARE(w.QRPreview1->zoom(), 90);  // the zoom box took none of them
    QCOMPARE(w.ZoomUpDown->value(), 90);
  });
}

// Presses continue past each limit. The value ends at exactly 10 and 300, which shows it stops at
// the limits rather than wrapping around.
void TestPreview::zoomStaysWithinItsLimits() {
  const Document doc = pages(1);
  preview(doc, [&](TEPreviewQR& w) {
    w.ZoomUpDown->setFocus();
    for (int i = 0; i < 12; ++i) QTest::keyClick(w.ZoomUpDown, Qt::Key_Down);
    QCOMPARE(w.LblZoomSize->text(), QString("10"));
    QCOMPARE(w.QRPreview1->zoom(), 10);
    for (int i = 0; i < 35; ++i) QTest::keyClick(w.ZoomUpDown, Qt::Key_Up);
    QCOMPARE(w.LblZoomSize->text(), QString("300"));
    QCOMPARE(w.QRPreview1->zoom(), 300);
    // ZoomButton picks a zoom that fits the whole page. The label and the spin box must then show
    // that same value.
    QTest::mouseClick(w.ZoomButton, Qt::LeftButton);
    const int fit = w.QRPreview1->zoom();
    QVERIFY(fit >= 10 && fit < 300);
    QCOMPARE(w.LblZoomSize->text(), QString::number(fit));
    QCOMPARE(w.ZoomUpDown->value(), fit);
    // The whole page now shows without scrolling.
    QVERIFY(w.QRPreview1->height() <= w.scroll->viewport()->height());
  });
}

void TestPreview::printOfferedOnlyWhenAllowed_data() {
  QTest::addColumn<bool>("allowed");
  QTest::newRow("allowed") << true;
  QTest::newRow("not allowed") << false;
}

void TestPreview::printOfferedOnlyWhenAllowed() {
  QFETCH(bool, allowed);
  // The global is set before the preview opens. init() sets it back to false.
  PreviewAllowPrint = allowed;
  const Document doc = pages(2);
  preview(doc, [&](TEPreviewQR& w) {
    QCOMPARE(w.PrintButton->isVisible(), allowed);
    QCOMPARE(w.PrintButton->isEnabled(), allowed);
    if (!allowed) return;
    ts_.dialogs.answers.enqueue(mbCancel);  // the print dialog is cancelled: nothing printed
    QTest::mouseClick(w.PrintButton, Qt::LeftButton);
    // Exactly one print dialog opened, and no error message followed the cancel.
    QCOMPARE(ts_.dialogs.count("print"), 1);
    QCOMPARE(ts_.dialogs.count("message"), 0);
  });
}

void TestPreview::pdfWrittenInTheChosenFile() {
  const QString path = dir_.filePath("liste");  // the extension is added
  // The save dialog returns this path as the user's choice.
  ts_.dialogs.fileAnswers.enqueue(path);
  const Document doc = pages(2);
  QString shown;
  preview(doc, [&](TEPreviewQR& w) {
    QTest::mouseClick(w.bPDF, Qt::LeftButton);
    // After saving, lFichier becomes visible and its tooltip shows the written file in native
    // separators.
    shown = w.lFichier->isVisible() ? w.lFichier->toolTip() : QString();
    // bDossier asks the desktop service to open the folder that holds the PDF. openedFiles records
    // that folder.
    QTest::mouseClick(w.bDossier, Qt::LeftButton);
  });
  QCOMPARE(ts_.dialogs.count("message"), 0);
  // The dialog proposed a file named after the report and the day, not a folder.
  QCOMPARE(ts_.dialogs.calls.first().dir, QDir(RepSpecial()).filePath("Liste 2026-05-15.pdf"));
  QCOMPARE(shown, QDir::toNativeSeparators(path + ".pdf"));
  QCOMPARE(ts_.desktop.openedFiles, QStringList{dir_.path()});
  const QString text = pdfText(path + ".pdf");
  QVERIFY2(text.contains("Contenu de la page 1") && text.contains("Contenu de la page 2"), qPrintable(text));
  // One form feed per page, and the document has two pages.
  QCOMPARE(text.count('\f'), 2);
}

void TestPreview::existingPdfReplacedOnlyAfterYes_data() {
  QTest::addColumn<int>("answer");
  QTest::newRow("no") << int(mbNo);
  QTest::newRow("yes") << int(mbYes);
}

// A file holding "ancien" is written first, so saving hits the overwrite question. The queued
// answer replies to that question.
void TestPreview::existingPdfReplacedOnlyAfterYes() {
  QFETCH(int, answer);
  const QString path = dir_.filePath("existant.pdf");
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("ancien");
  }
  ts_.dialogs.fileAnswers.enqueue(path);
  ts_.dialogs.answers.enqueue(answer);
  const Document doc = pages(1);
  preview(doc, [&](TEPreviewQR& w) { QTest::mouseClick(w.bPDF, Qt::LeftButton); });
  QCOMPARE(ts_.dialogs.texts("message"),
           QStringList({"Fichier existant (" + path + "), souhaitez-vous le remplacer ?"}));
  // The question defaults to No, so just confirming keeps the old file.
  QCOMPARE(ts_.dialogs.calls.last().defaultButton, int(mbNo));
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // On No the old bytes stay untouched. On Yes the file is now a PDF of the report.
  if (answer == mbNo) QCOMPARE(f.readAll(), QByteArray("ancien"));
  else QVERIFY(pdfText(path).contains("Contenu de la page 1"));
}

void TestPreview::cancelledSaveWritesNothing() {
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  // An empty file answer stands for a cancelled save dialog. The folder listing must be the same
  // as before.
  ts_.dialogs.fileAnswers.enqueue(QString());
  const Document doc = pages(1);
  preview(doc, [&](TEPreviewQR& w) { QTest::mouseClick(w.bPDF, Qt::LeftButton); });
  QCOMPARE(ts_.dialogs.count("save"), 1);
  QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
}

void TestPreview::pdfInAMissingFolderSaysSoInFrench() {
  const QString path = dir_.filePath("absent/liste.pdf");
  ts_.dialogs.fileAnswers.enqueue(path);
  const Document doc = pages(1);
  preview(doc, [&](TEPreviewQR& w) { QTest::mouseClick(w.bPDF, Qt::LeftButton); });
  // The message names both the full path and the folder that is missing.
  QCOMPARE(ts_.dialogs.texts("message"),
           QStringList{"Impossible d'écrire le fichier " + path + " : le dossier " + dir_.filePath("absent") +
                       " n'existe pas"});
}

QTEST_MAIN(TestPreview)
#include "test_preview.moc"

// Pot labels: where each label lands on the sheet for every stock and first free position, read
// back from the PDF; the QR codes of three plants printed through the dialog and decoded by a
// barcode reader at the positions asked for; labels too small for a readable code; the custom
// stock kept in the settings.
#include <QtTest>
#include <QtWidgets>

#include "application.h"
#include "labelcode.h"
#include "labelsheet.h"
#include "labelsreadback.h"
#include "previewrun.h"
#include "reportsdb.h"
#include "tfetiquettes.h"

using namespace vd;
using namespace vd::labels;
using namespace vd::report;
using namespace vd::test;

// The metatype lets a Stock be a column of the data rows and be read back with QFETCH.
Q_DECLARE_METATYPE(vd::labels::Stock)

using Placed = QList<QPair<int, QRectF>>;  // page (1-based), label rectangle in mm

class TestLabelSheet : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    useFrenchLocale();  // as the program runs: sizes are typed with a decimal comma
    db_.open();
  }
  void init();

  void codeText_data();
  void codeText();
  void labelsLandWhereTheStockSays_data();
  void labelsLandWhereTheStockSays();
  void threePlantsDecodeAtTheirPositions();
  void tooSmallForTheCodeIsRefused();
  void customStockIsRemembered();

 private:
  // Shows the dialog for `ids`, lets `user` fill it and presses OK; when the preview opens, saves
  // it as a PDF. The PDF's path, empty when no preview opened.
  QString print(const QList<int>& ids, const std::function<void(TfEtiquettes&)>& user) {
    // Each call writes to a new numbered file, so PDFs from earlier calls in the same run stay
    // untouched.
    const QString path = QStringLiteral("%1/etiquettes%2.pdf").arg(out_.path()).arg(++printed_);
    bool previewed = false;
    TfEtiquettes dialog(db_.ctx);
    // The hook stands in for the dialog's modal run. It shows the dialog, applies the user's
    // steps, then clicks OK through savePreviewAsPdf, which records whether a preview opened and
    // was saved. It returns the dialog's result, as a modal run would.
    db_.ts.dialogs.onExec = [&](QWidget*) {
      dialog.show();
      if (!QTest::qWaitForWindowExposed(&dialog)) qWarning("dialog not shown");
      user(dialog);
      previewed = savePreviewAsPdf(db_.ts.dialogs, path, [&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); });
      const int result = dialog.result();
      dialog.hide();
      return result;
    };
    // The plants must be set before Execute, because the user steps already read the dialog's
    // plant count.
    dialog.SetPlants(ids);
    dialog.Execute();
    return previewed ? path : QString();
  }
  // Ctrl+A selects the current text so the typed text replaces it, and Tab moves focus away so the
  // box takes the new value.
  static void typeInto(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }
  // Home goes to the first entry and each Down press moves one entry further, so `index` presses
  // select that entry. This is done through keys, as a user would.
  static void chooseFormat(TfEtiquettes& d, int index) {
    d.cFormat->setFocus();
    QTest::keyClick(d.cFormat, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(d.cFormat, Qt::Key_Down);
  }
  // Space flips the box, so the resulting state depends on how the dialog opened it.
  static void toggle(QCheckBox* c) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
  }

  ReportsDb db_;
  QTemporaryDir out_;
  int printed_ = 0;
  // The plant ids from init, in the order Cattleya labiata, Laelia anceps alba, Dendrobium nobile,
  // which matches the names checked in the decoded codes.
  QList<int> plants_;
};

// Runs before each test, starting from emptied tables, so ids differ between tests. Each plant
// gets its own genus. Laelia's variety "alba" and number 2, and the shared acquisition date,
// appear later in the printed text checks.
void TestLabelSheet::init() {
  db_.reset();
  const int fam = db_.insert("famille", {{"lib_fam", "Orchidaceae"}});
  const int sg = db_.insert("sousgenre", {{"idfamille", fam}, {"lib_sg", "Botanique"}});
  auto genus = [&](const char* name) { return db_.insert("genre", {{"idfamille", fam}, {"lib_genr", name}}); };
  const int prod = db_.insert("product", {{"nom", "Orchidées du Val"}});
  auto plant = [&](int genre, const char* esp, const QVariant& var, int numpl) {
    return db_.insert("plante", {{"idfamille", fam}, {"idgenre", genre}, {"idsgenre", sg}, {"esp", esp}, {"var", var},
                                 {"numpl", numpl}, {"typ", "B"}, {"stk", 1}, {"idprod", prod},
                                 {"dacq", QDate(2024, 4, 12)}});
  };
  plants_ = {plant(genus("Cattleya"), "labiata", QVariant(), 1), plant(genus("Laelia"), "anceps", "alba", 2),
             plant(genus("Dendrobium"), "nobile", QVariant(), 1)};
}

// The rows accept the prefix in any case, trim surrounding whitespace, collapse inner space runs,
// and make the name optional. An id that is missing, not a number or 0 is rejected.
void TestLabelSheet::codeText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("name");
  QTest::newRow("as printed") << "VD:12\tCattleya labiata" << 12 << "Cattleya labiata";
  QTest::newRow("any case, spaces around") << " vd:7\tLaelia  anceps alba \r" << 7 << "Laelia anceps alba";
  QTest::newRow("number alone") << "VD:40" << 40 << "";
  QTest::newRow("no number") << "VD:\tCattleya" << 0 << "";
  QTest::newRow("not a number") << "VD:1x\tCattleya" << 0 << "";
  QTest::newRow("zero") << "VD:0\tCattleya" << 0 << "";
  QTest::newRow("another code") << "https://example.org/12" << 0 << "";
}

void TestLabelSheet::codeText() {
  QFETCH(QString, text);
  QFETCH(int, id);
  QFETCH(QString, name);
  const auto code = readLabelCode(text);
  QCOMPARE(code.has_value(), id > 0);
  if (!code) return;
  QCOMPARE(code->idplante, id);
  QCOMPARE(code->name, name);
  // Writing a code and reading it back must return the same name.
  QCOMPARE(readLabelCode(labelCodeText(id, name))->name, name);
}

// placed gives the page and the mm rectangle of each printed label in order. empty gives positions
// on page 1, before the first one asked for, that must stay without a frame.
void TestLabelSheet::labelsLandWhereTheStockSays_data() {
  QTest::addColumn<Stock>("stock");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("count");
  QTest::addColumn<Placed>("placed");
  QTest::addColumn<QList<QRectF>>("empty");  // positions left free on page 1
  const QList<Stock> std = standardStocks();
  QTest::newRow("3x8 70x37, from 1") << std[0] << 1 << 2
                                     << Placed{{1, {0, 0.5, 70, 37}}, {1, {70, 0.5, 70, 37}}} << QList<QRectF>();
  // Positions are numbered row by row, three per row, so position 5 is row 2, column 2: x = 70 and
  // y = 0.5 + 37 = 37.5. Position 7 starts row 3 at y = 74.5.
  QTest::newRow("3x8 70x37, from 5") << std[0] << 5 << 3
                                     << Placed{{1, {70, 37.5, 70, 37}}, {1, {140, 37.5, 70, 37}},
                                               {1, {0, 74.5, 70, 37}}}
                                     << QList<QRectF>{{0, 0.5, 70, 37}, {0, 37.5, 70, 37}};
  // Position 14 is row 7, column 2: y = 15.15 + 6 × 38.1 = 243.75. The second copy has no room
  // left and goes to position 1 of sheet 2.
  QTest::newRow("2x7 99.1x38.1, last position then a new sheet")
      << std[1] << 14 << 2 << Placed{{1, {106.25, 243.75, 99.1, 38.1}}, {2, {4.65, 15.15, 99.1, 38.1}}}
      << QList<QRectF>{{4.65, 243.75, 99.1, 38.1}};
  QTest::newRow("4x10 48.5x25.4, from 7") << std[2] << 7 << 2
                                          << Placed{{1, {105, 46.9, 48.5, 25.4}}, {1, {153.5, 46.9, 48.5, 25.4}}}
                                          << QList<QRectF>{{56.5, 46.9, 48.5, 25.4}};
  Stock custom = defaultCustomStock();
  custom.columns = 2;
  custom.rows = 3;
  custom.width = 80;
  custom.height = 60;
  custom.left = 20;
  custom.top = 30;
  custom.hgap = 10;
  custom.vgap = 15;
  // With 2 columns, position 4 is row 2, column 2: x = 20 + 80 + 10 = 110 and y = 30 + 60 + 15 =
  // 105. Positions 5 and 6 fill row 3 at y = 105 + 60 + 15 = 180.
  QTest::newRow("custom 2x3 80x60 with gaps, from 4")
      << custom << 4 << 3 << Placed{{1, {110, 105, 80, 60}}, {1, {20, 180, 80, 60}}, {1, {110, 180, 80, 60}}}
      << QList<QRectF>{{20, 105, 80, 60}};
}

void TestLabelSheet::labelsLandWhereTheStockSays() {
  QFETCH(Stock, stock);
  QFETCH(int, first);
  QFETCH(int, count);
  QFETCH(Placed, placed);
  QFETCH(QList<QRectF>, empty);
  Options o;
  o.stock = stock;
  o.first = first;
  o.content.outline = true;
  // One plant printed `count` times makes the positions depend only on the stock and the first
  // position. The outline gives each label a frame to find.
  const QList<Plant> plants = readPlants(db_.db(), plants_).mid(0, 1);
  o.copies = count;
  const QString pdf = out_.path() + "/stock.pdf";
  const Document doc = labelReport(plants, o).run();
  QVERIFY(doc.writePdf(pdf));
  // The expected page count is the page of the last placement.
  QCOMPARE(doc.pageCount(), placed.last().first);
  QMap<int, QImage> pages;
  // Each page is drawn by pdftoppm once, then reused from the map.
  for (const auto& [page, expected] : placed) {
    if (!pages.contains(page)) pages[page] = pdfPage(pdf, page);
    // The probe starts 0.8 mm inside the expected top-left corner, within the frame. Each edge
    // found must lie within 0.5 mm, about four pixels at 200 dpi.
    const QRectF found = frameAround(pages[page], expected.topLeft() + QPointF(0.8, 0.8));
    QVERIFY2(found.isValid(), qPrintable(QString("no label at %1,%2").arg(expected.x()).arg(expected.y())));
    const std::pair<double, double> edges[] = {{found.left(), expected.left()},
                                               {found.top(), expected.top()},
                                               {found.right(), expected.right()},
                                               {found.bottom(), expected.bottom()}};
    for (const auto& [got, want] : edges)
      QVERIFY2(std::abs(got - want) <= 0.5, qPrintable(QString("edge at %1 mm, expected %2 mm").arg(got).arg(want)));
  }
  // A free position passes when no frame surrounds the probe, or when the frame found has its left
  // edge more than 0.5 mm away. pages[1] is filled by the loop above, since every row places its
  // first label on page 1.
  for (const QRectF& free : empty) {
    const QRectF found = frameAround(pages[1], free.topLeft() + QPointF(0.8, 0.8));
    QVERIFY2(!found.isValid() || std::abs(found.left() - free.left()) > 0.5,
             qPrintable(QString("a label at the free position %1,%2").arg(free.x()).arg(free.y())));
  }
}

// Format entry 1 is the 2 x 7 stock, so the labels start at its position 4 and positions 1 to 3
// stay empty. The text check below shows the toggled box adds the "Acquise le" line.
void TestLabelSheet::threePlantsDecodeAtTheirPositions() {
  const QString pdf = print(plants_, [&](TfEtiquettes& d) {
    QCOMPARE(d.lPlantes->text(), QString("3 plantes"));
    chooseFormat(d, 1);  // 2 x 7 labels of 99.1 x 38.1 mm
    typeInto(d.cPremiere, "4");
    toggle(d.cDacq);
  });
  QVERIFY(!pdf.isEmpty());
  // No message box may appear on the way to the preview.
  QVERIFY(db_.ts.dialogs.texts("message").isEmpty());
  const QImage page = pdfPage(pdf, 1);
  QVERIFY(!page.isNull());
  const QStringList names{"Cattleya labiata", "Laelia anceps alba", "Dendrobium nobile"};
  // Positions 4, 5 and 6: second row right, third row left and right.
  const QList<QRectF> at{{106.25, 53.25, 99.1, 38.1}, {4.65, 91.35, 99.1, 38.1}, {106.25, 91.35, 99.1, 38.1}};
  // Each label's area must decode to exactly one code: "VD:", the plant id, a tab and the full
  // name including the variety.
  for (int i = 0; i < 3; ++i)
    QCOMPARE(qrCodes(page, at[i]), QStringList{"VD:" + QString::number(plants_[i]) + "\t" + names[i]});
  for (const QRectF& used : {QRectF(4.65, 15.15, 99.1, 38.1), QRectF(106.25, 15.15, 99.1, 38.1),
                             QRectF(4.65, 53.25, 99.1, 38.1)})
    QCOMPARE(qrCodes(page, used), QStringList());
  const QString text = pdfText(pdf);
  for (const char* shown : {"Laelia anceps", "alba", "Orchidaceae", "Exemplaire n° 2", "Acquise le 12/04/2024"})
    QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
}

// A 40 x 13 mm custom label is refused at OK with the message, and the dialog stays open.
// Unchecking the QR code then lets the OK click made by savePreviewAsPdf print.
void TestLabelSheet::tooSmallForTheCodeIsRefused() {
  const QString pdf = print(plants_.mid(0, 1), [&](TfEtiquettes& d) {
    chooseFormat(d, 3);  // custom
    typeInto(d.cLargeur, "40");
    typeInto(d.cHauteur, "13");
    QTest::mouseClick(d.bOk, Qt::LeftButton);
    QCOMPARE(db_.ts.dialogs.texts("message"),
             QStringList{"Ces étiquettes sont trop petites pour un code QR lisible (12 mm au moins) : choisissez "
                         "des étiquettes plus grandes ou décochez le code QR."});
    QVERIFY(d.isVisible());
    toggle(d.cQR);
  });
  QVERIFY2(!pdf.isEmpty(), "without the code the labels print");
  // Searching the whole A4 page, 210 x 297 mm, shows that no code was drawn anywhere.
  QCOMPARE(qrCodes(pdfPage(pdf, 1), {0, 0, 210, 297}), QStringList());
  QVERIFY(pdfText(pdf).contains("Cattleya labiata"));
}

// The sizes are typed with a decimal comma, as the French locale set in initTestCase expects. A
// second dialog must read them back, so they outlive the first dialog.
void TestLabelSheet::customStockIsRemembered() {
  const QString pdf = print(plants_.mid(0, 1), [&](TfEtiquettes& d) {
    chooseFormat(d, 3);
    typeInto(d.cColonnes, "2");
    typeInto(d.cLargeur, "95,5");
    typeInto(d.cHauteur, "30");
    typeInto(d.cMargeG, "7,25");
  });
  QVERIFY(!pdf.isEmpty());
  TfEtiquettes again(db_.ctx);
  QCOMPARE(again.cFormat->currentText(), QString("Format personnalisé"));
  QCOMPARE(again.cColonnes->value(), 2);
  QCOMPARE(again.cLargeur->value(), 95.5);
  QCOMPARE(again.cHauteur->value(), 30.0);
  QCOMPARE(again.cMargeG->value(), 7.25);
  QCOMPARE(again.cLignes->value(), 8);  // untouched: the default
  // Switching to a standard stock shows its own width. Switching back restores the typed custom
  // width, so choosing a standard stock does not overwrite the custom one.
  chooseFormat(again, 0);
  QCOMPARE(again.cLargeur->value(), 70.0);
  chooseFormat(again, 3);
  QCOMPARE(again.cLargeur->value(), 95.5);  // the custom size comes back
}

QTEST_MAIN(TestLabelSheet)
#include "test_labelsheet.moc"

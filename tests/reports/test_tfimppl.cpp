// The printed plant sheet, opened as the plant sheet opens it: the picture choice, then the PDF
// saved from the preview and read back.
#include <QtTest>
#include <QtWidgets>

#include "previewrun.h"
#include "reportsdb.h"
#include "tfimppl.h"

using namespace vd;
using namespace vd::report;
using namespace vd::test;

class TestTfImpPl : public QObject {
  Q_OBJECT
 private slots:
  // The database is opened once for the class. init() resets and refills it before every test.
  void initTestCase() { db_.open(); }
  void init();

  void pictureChoice_data();
  void pictureChoice();
  void sheetShowsThePlant();
  void onlyTickedTablesPrint_data();
  void onlyTickedTablesPrint();
  void chosenPictureReplacesTheLogo_data();
  void chosenPictureReplacesTheLogo();
  void restPriceAndFirstCopy();
  void cancelPrintsNothing();

 private:
  // Opens the dialog for `idplante`, lets `user` fill it, presses OK and saves the preview as
  // a PDF; returns the PDF's path (empty when no preview opened).
  QString print(int idplante, const std::function<void(TfImpPl&)>& user = {}) {
    // printed_ is never reset, so every print, across all tests, gets its own file: fiche1.pdf,
    // then fiche2.pdf, and so on.
    const QString path = QStringLiteral("%1/fiche%2.pdf").arg(out_.path()).arg(++printed_);
    bool previewed = false;
    TfImpPl dialog(db_.ctx);
    // onExec stands in for the dialog's modal loop. It shows the dialog, lets `user` act on it,
    // presses OK through savePreviewAsPdf and returns the dialog's result as exec would. It must
    // be set before Execute().
    db_.ts.dialogs.onExec = [&](QWidget*) {
      dialog.show();
      if (user) user(dialog);
      // Inside the preview it checks that printing is offered from this sheet. The return value
      // tells whether a preview opened and was saved to `path`.
      previewed = savePreviewAsPdf(db_.ts.dialogs, path, [&] { QTest::mouseClick(dialog.bOk, Qt::LeftButton); },
                                   [&](TEPreviewQR& w) { QVERIFY(w.PrintButton->isVisible()); });
      return int(dialog.result());
    };
    dialog.SetId(idplante);
    dialog.Execute();
    return previewed ? path : QString();
  }
  // The boxes start ticked (pictureChoice checks this), so a single Space press unticks one, the
  // way a user would.
  static void untick(QCheckBox* c) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
  }

  ReportsDb db_;
  QTemporaryDir out_;
  int printed_ = 0;
  int plant_ = 0;
};

void TestTfImpPl::init() {
  // After the reset: one family, the genera Cattleya and Laelia, one subgenus, a producer, three
  // culture labels, and one plant. The plant has two synonyms and one row each of flowering,
  // repotting and history.
  db_.reset();
  const int fam = db_.insert("famille", {{"lib_fam", "Orchidaceae"}});
  const int genre = db_.insert("genre", {{"idfamille", fam}, {"lib_genr", "Cattleya"}});
  const int laelia = db_.insert("genre", {{"idfamille", fam}, {"lib_genr", "Laelia"}});
  const int sg = db_.insert("sousgenre", {{"idfamille", fam}, {"idgenre", genre}, {"lib_sg", "Botanique"}});
  const int prod = db_.insert("product", {{"nom", "Orchidées du Val"}});
  auto label = [&](int cat, const char* text) { return db_.insert("libculture", {{"cat", cat}, {"libcult", text}}); };
  const int chaude = label(1, "Serre chaude"), tempere = label(1, "Serre tempérée"), vive = label(2, "Lumière vive");
  plant_ = db_.insert("plante", {{"idfamille", fam}, {"idgenre", genre}, {"idsgenre", sg}, {"esp", "labiata"},
                                 {"var", "alba"}, {"numpl", 2}, {"typ", "B"}, {"repos", "Non"}, {"idprod", prod},
                                 {"tempa", chaude}, {"tempr", tempere}, {"luma", vive}, {"intrempot", 24},
                                 {"prix", 12.5}, {"tplante", "40"}, {"unit_plante", "cm"}, {"stk", 1},
                                 {"obspl", "Plante vigoureuse"}});
  // The active synonym repeats the plant's own name, and the inactive one is under Laelia.
  // sheetShowsThePlant expects only the Laelia one to print.
  db_.insert("synonyme", {{"idplante", plant_}, {"idgenre", genre}, {"idsgenre", sg}, {"esp", "labiata"}, {"var", "alba"}, {"act", 1}});
  db_.insert("synonyme", {{"idplante", plant_}, {"idgenre", laelia}, {"esp", "labiata"}, {"act", 0}});
  db_.insert("floraison", {{"idplante", plant_}, {"ddeb", QDate(2025, 3, 1)}, {"dfin", QDate(2025, 3, 20)},
                           {"obsflor", "Sept fleurs"}});
  db_.insert("rempotage", {{"idplante", plant_}, {"drempot", QDate(2024, 5, 2)}, {"obsrempot", "Écorce fine"}});
  db_.insert("histo", {{"idplante", plant_}, {"dhisto", QDate(2024, 9, 9)}, {"obshisto", "Division en deux"}});
}

void TestTfImpPl::pictureChoice_data() {
  QTest::addColumn<int>("pictures");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<int>("value");
  // With no picture, the spin box is disabled at 0. With three, it is enabled, starts at 1 and
  // goes up to 3.
  QTest::newRow("none") << 0 << false << 0;
  QTest::newRow("three") << 3 << true << 1;
}

void TestTfImpPl::pictureChoice() {
  QFETCH(int, pictures);
  QFETCH(bool, enabled);
  QFETCH(int, value);
  for (int i = 1; i <= pictures; ++i)
    db_.insert("image", {{"idplante", plant_}, {"lien", QString("p%1.png").arg(i)}, {"ordre", i}});
  TfImpPl dialog(db_.ctx);
  dialog.SetId(plant_);
  QCOMPARE(dialog.windowTitle(), QString("Impression d'une fiche"));
  QCOMPARE(dialog.cNbImage->isEnabled(), enabled);
  QCOMPARE(dialog.cNbImage->value(), value);
  QCOMPARE(dialog.cNbImage->maximum(), pictures);
  for (QCheckBox* c : {dialog.cFlor, dialog.cRempot, dialog.cHisto}) QVERIFY(c->isChecked());
}

void TestTfImpPl::sheetShowsThePlant() {
  const QString text = pdfText(print(plant_));
  // "/2" comes from numpl 2, "Pas de période de repos" from repos "Non", "Tous les 24 mois" from
  // intrempot 24, and "12.5 €" from prix.
  for (const char* expected :
       {"Cattleya labiata alba/2 (Orchidaceae)", "Pas de période de repos", "Sous genre :", "Botanique",
        "Provenance :", "Orchidées du Val", "12.5 €", "40 cm", "Plante vigoureuse", "Culture :", "Activité",
        "Repos", "Température :", "Serre chaude", "Serre tempérée", "Luminosité :", "Lumière vive", "Aération :",
        "Hygrométrie :", "Arrosage :", "Engrais :", "Température minimum :", "Support :", "Tous les 24 mois",
        "Synonymes :", "Laelia labiata"})
    QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
  // The current name is not among the synonyms; the footer tells when the program started.
  QVERIFY(!text.contains("Cattleya labiata alba ( Botanique )"));
  // The date comes from ProgramStart rather than the current time, so it is the same whenever the
  // sheet is printed during the run.
  QVERIFY(text.contains("Imprimé le " + ProgramStart().toString("dd/MM/yyyy") + " à "));
  QVERIFY(text.contains("par Verdisca(R)"));
}

void TestTfImpPl::onlyTickedTablesPrint_data() {
  QTest::addColumn<QStringList>("unticked");
  QTest::addColumn<QStringList>("present");
  QTest::addColumn<QStringList>("absent");
  QTest::newRow("all") << QStringList() << QStringList({"Durée/jour", "Sept fleurs", "Écorce fine", "Autres évènements :", "Division en deux"})
                       << QStringList();
  QTest::newRow("repottings only") << QStringList({"cFlor", "cHisto"}) << QStringList({"Écorce fine"})
                                   << QStringList({"Durée/jour", "Sept fleurs", "Autres évènements :", "Division en deux"});
  // With every box unticked, none of the three tables prints.
  QTest::newRow("none") << QStringList({"cFlor", "cRempot", "cHisto"}) << QStringList()
                        << QStringList({"Durée/jour", "Écorce fine", "Autres évènements :"});
}

void TestTfImpPl::onlyTickedTablesPrint() {
  QFETCH(QStringList, unticked);
  QFETCH(QStringList, present);
  QFETCH(QStringList, absent);
  const QString text = pdfText(print(plant_, [&](TfImpPl& d) {
    for (const QString& name : unticked) untick(d.findChild<QCheckBox*>(name));
  }));
  for (const QString& p : present) QVERIFY2(text.contains(p), qPrintable(p));
  for (const QString& a : absent) QVERIFY2(!text.contains(a), qPrintable(a));
  // "Rempotage :" heads the repotting table and also names the interval in the culture block.
  QCOMPARE(text.count("Rempotage :"), unticked.contains("cRempot") ? 1 : 2);
  QVERIFY(text.contains("Floraison :"));  // the sheet's own flowering season caption
}

void TestTfImpPl::chosenPictureReplacesTheLogo_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("image");
  // a.png is 64x48 and b.png is 30x20. A 40x40 image is what prints when 0 is typed.
  QTest::newRow("first picture") << "1" << "64x48";
  QTest::newRow("second picture") << "2" << "30x20";
  QTest::newRow("no picture: logo") << "0" << "40x40";
}

void TestTfImpPl::chosenPictureReplacesTheLogo() {
  QFETCH(QString, typed);
  QFETCH(QString, image);
  db_.picture("a.png", 64, 48);
  db_.picture("b.png", 30, 20);
  db_.insert("image", {{"idplante", plant_}, {"lien", "a.png"}, {"ordre", 1}});
  db_.insert("image", {{"idplante", plant_}, {"lien", "b.png"}, {"ordre", 2}});
  const QString path = print(plant_, [&](TfImpPl& d) {
    d.cNbImage->setFocus();
    // Ctrl+A selects the spin box text, so the typed digits replace the value instead of being
    // appended.
    QTest::keyClick(d.cNbImage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.cNbImage, typed);
  });
  // The PDF holds exactly one image: the chosen picture appears instead of the logo.
  QCOMPARE(pdfImageSizes(path), QStringList({image}));
}

void TestTfImpPl::restPriceAndFirstCopy() {
  // numpl 1 drops the "/1" suffix, an empty repos prints "Période de repos en", and a prix of 0
  // prints no price.
  db_.db().exec("update plante set numpl = 1, repos = '', prix = 0 where idplante = :id", {{"id", plant_}});
  const QString text = pdfText(print(plant_));
  QVERIFY(text.contains("Cattleya labiata alba (Orchidaceae)"));
  QVERIFY(!text.contains("alba/1"));
  QVERIFY(text.contains("Période de repos en"));
  QVERIFY(!text.contains("€"));
}

void TestTfImpPl::cancelPrintsNothing() {
  TfImpPl dialog(db_.ctx);
  db_.ts.dialogs.onExec = [&](QWidget*) {
    dialog.show();
    // Cancel closes the dialog, so no preview is opened afterwards.
    QTest::mouseClick(dialog.bAnnul, Qt::LeftButton);
    return int(dialog.result());
  };
  dialog.SetId(plant_);
  dialog.Execute();
  QVERIFY(!dialog.isVisible());
  QVERIFY(!openPreview());
}

QTEST_MAIN(TestTfImpPl)
#include "test_tfimppl.moc"

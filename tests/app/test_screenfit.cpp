// The windows around the files a grower takes elsewhere, on a small laptop screen (the test runs
// once per screen size): the plant list, its export and its preview, and the backup dialog, each
// opened as the program opens them, with its frame inside the screen and every button in sight.
#include <QtTest>
#include <QtWidgets>

#include "fctdiv.h"
#include "reportpreview.h"
#include "tdata.h"
#include "testservices.h"
#include "tfdetailpl.h"
#include "tfimpliste.h"
#include "tfsauve.h"
#include "tmain.h"

using vd::test::TempProgramDir;
using vd::test::TestServices;

// One main window with four plants serves both tests; each test drives a dialog by putting a hook
// in place with whenOpened, triggers the action that opens the dialog, then clears the hook so
// that later dialogs are not driven by it.
class TestScreenFit : public QObject {
  Q_OBJECT
  std::unique_ptr<TempProgramDir> dir_;
  TestServices t_;
  std::unique_ptr<TMain> main_;
  QTemporaryDir out_;

  // availableGeometry leaves out the screen areas that the window manager reserves, so a frame
  // that reaches under a panel counts as outside the screen.
  QRect screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The window's frame lies inside the screen and each button shows whole inside the window.
  void checkFits(QWidget* window, const QList<QWidget*>& buttons) {
    // Frame geometry and visible regions are only read once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->frameGeometry();
    QVERIFY2(screenArea().contains(frame), qPrintable(QString("%1: frame %2,%3 %4x%5 outside the screen %6x%7")
                                                         .arg(window->objectName())
                                                         .arg(frame.x()).arg(frame.y())
                                                         .arg(frame.width()).arg(frame.height())
                                                         .arg(screenArea().width()).arg(screenArea().height())));
    for (QWidget* b : buttons) {
      QVERIFY2(b->isVisible(), qPrintable(b->objectName() + " hidden"));
      // The button's top-left corner is mapped into window coordinates. For example, a button at
      // (10,5) in a panel placed at (100,400) gives a rectangle starting at (110,405).
      const QRect inWindow(b->mapTo(window, QPoint()), b->size());
      QVERIFY2(window->rect().contains(inWindow), qPrintable(b->objectName() + " cut by the window's edge"));
      // The bounding rectangle of the visible region matches the full size only when no sibling or
      // parent clips part of the button.
      QCOMPARE(b->visibleRegion().boundingRect().size(), b->size());
    }
  }

  // The hook replaces whatever was set before it. It shows and drives only a widget of type W,
  // returns that dialog's result, and returns 0 for any other widget.
  template <class W>
  void whenOpened(const std::function<void(W*)>& drive) {
    t_.dialogs.onExec = [drive](QWidget* w) {
      auto* d = qobject_cast<W*>(w);
      if (!d) return 0;
      d->show();
      drive(d);
      return d->result();
    };
  }

  // AjoutPlante returns the new plant's id, and the update uses that id to give the plant a price
  // and a dacq value.
  void addPlant(int fam, int genre, int sg, const QString& esp, double prix) {
    TData* data = main_->data();
    const int id = data->AjoutPlante(fam, genre, sg, esp, "", "B", "");
    data->connection().exec("update plante set prix = :p, dacq = '2024-03-10' where idplante = :id",
                            {{"p", prix}, {"id", id}});
  }

 private slots:
  void initTestCase() {
    // Without this, closing a dialog or preview that is the last visible window would end the
    // application in the middle of a test.
    QApplication::setQuitOnLastWindowClosed(false);
    // The screen comes from the platform's configuration file that each run names.
    QVERIFY(QList<int>({1366, 1280}).contains(QGuiApplication::primaryScreen()->geometry().width()));
    // The settings file and vddb.ini both point at the same data folder.
    dir_ = std::make_unique<TempProgramDir>("data\\", "[Param]\nver_bd=1.6\n");
    dir_->writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=0\ndate=\n");
    main_ = std::make_unique<TMain>(dir_->path(), t_.services);
    main_->showAsConfigured();
    TData* data = main_->data();
    for (const char* name : {"Bromeliaceae", "Orchidaceae"}) {
      const QString family = QString::fromLatin1(name);
      const int fam = data->AjoutFamille(family);
      // Each genus name is the first five letters of the family plus "ia". For example,
      // "Bromeliaceae" gives "Brome" + "ia" = "Bromeia".
      const int genre = data->AjoutGenre(fam, family.left(5) + "ia");
      const int sg = data->AjoutSGenre(fam, genre, "Botanique");
      addPlant(fam, genre, sg, "alba", 12.5);
      addPlant(fam, genre, sg, "rubra", 3);
    }
  }

  void plantListExportAndPreviewFitTheScreen() {
    main_->action("ActDetailPl")->trigger();
    auto* sheet = main_->findChild<TfDetailPl*>();
    QVERIFY(sheet);
    const QString file = out_.filePath("liste.xlsx");
    QString shownFile, previewPdf;
    // The export dialog is checked twice, because the export adds the bDossier button that must
    // also fit.
    whenOpened<TfImpListe>([&](TfImpListe* d) {
      checkFits(d, {d->bAfficher, d->bImp, d->bExport, d->bInit, d->bAnnul});
      QTest::mouseClick(d->bAfficher, Qt::LeftButton);
      // The answer is queued before the click, so the save dialog that the export opens takes this
      // file.
      t_.dialogs.fileAnswers.enqueue(file);
      QTest::mouseClick(d->bExport, Qt::LeftButton);
      shownFile = d->lFichier->toolTip();
      checkFits(d, {d->bAfficher, d->bImp, d->bExport, d->bInit, d->bAnnul, d->bDossier});
      QTest::mouseClick(d->bDossier, Qt::LeftButton);
      // The check is queued before the print click. It then runs from the event loop while the
      // preview is up, finds the visible preview among the top-level windows, checks it, and
      // closes it.
      QTimer::singleShot(0, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* p = qobject_cast<vd::report::TEPreviewQR*>(w); p && p->isVisible()) {
            checkFits(p, {p->pagprem, p->pagprec, p->pagsuiv, p->pagder, p->ZoomButton, p->ZoomUpDown,
                          p->PrintButton, p->bPDF, p->bClose});
            previewPdf = p->proposedPdf();
            p->close();
          }
      });
      QTest::mouseClick(d->bImp, Qt::LeftButton);
      QTest::mouseClick(d->bAnnul, Qt::LeftButton);
    });
    QTest::mouseClick(sheet->findChild<QToolButton*>("bListe"), Qt::LeftButton);
    t_.dialogs.onExec = nullptr;

    // Only the directories of the "save" calls are kept; the other calls that were recorded are
    // ignored.
    const QStringList saves = [&] {
      QStringList s;
      for (const auto& c : t_.dialogs.calls)
        if (c.kind == "save") s << c.dir;
      return s;
    }();
    // Exactly one save dialog was asked for, and it proposed a file in RepSpecial named after the
    // list.
    QCOMPARE(saves, QStringList{QDir(vd::RepSpecial()).filePath("Liste des plantes 2026-05-15.xlsx")});
    QVERIFY(QFile::exists(file));
    QCOMPARE(shownFile, QDir::toNativeSeparators(file));
    // bDossier asks the desktop service to open the folder of the exported file.
    QCOMPARE(t_.desktop.openedFiles, QStringList{out_.path()});
    QCOMPARE(previewPdf, QDir(vd::RepSpecial()).filePath("Liste des plantes 2026-05-15.pdf"));
  }

  void backupProposesDocumentsAndRefusesAnEmptyLocation() {
    // Calls recorded by the previous test are cleared, so the message check below sees only this
    // dialog's texts.
    t_.dialogs.clear();
    const QString target = out_.filePath("sauvegardes");
    QDir().mkpath(target);
    QString proposed;
    bool openAfterRefusal = false;
    whenOpened<TfSauve>([&](TfSauve* d) {
      checkFits(d, {d->Button1, d->Button2, d->bDirSauve});
      proposed = d->cDirSauve->text();
      d->cDirSauve->setFocus();
      d->cDirSauve->selectAll();
      // With the folder field emptied, Button1 must refuse: the dialog stays open and shows a
      // message.
      QTest::keyClick(d->cDirSauve, Qt::Key_Delete);
      QTest::mouseClick(d->Button1, Qt::LeftButton);
      openAfterRefusal = d->isVisible();
      QTest::keyClicks(d->cDirSauve, QDir::toNativeSeparators(target));
      // cPhoto is clicked before the second save, and the save then writes a single zip into the
      // target.
      QTest::mouseClick(d->cPhoto, Qt::LeftButton);
      QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    main_->action("ActSauvegarde")->trigger();
    t_.dialogs.onExec = nullptr;
    QCOMPARE(proposed, QDir::toNativeSeparators(vd::RepSpecial()));
    QVERIFY(openAfterRefusal);
    QCOMPARE(t_.dialogs.texts("message").value(0), QString("Choisissez le dossier où enregistrer la sauvegarde."));
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{"Verdisca-BD 15-05-2026 10_00.zip"});
    // Nothing is written into the program folder.
    QVERIFY(QDir(dir_->path()).entryList({"Verdisca-*"}, QDir::Files).isEmpty());
  }
};

QTEST_MAIN(TestScreenFit)
#include "test_screenfit.moc"

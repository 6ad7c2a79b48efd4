// Plant pictures: the picture dialog bringing files into the picture folder, the strip, deletion.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "historyfixture.h"
#include "pictures_ops.h"
#include "plantpictures.h"
#include "tfajimage.h"

using vd::test::PlantFixture;

// Tests the picture strip of a plant sheet against a PlantFixture whose picture folder is the
// Photos path under the fixture directory. Each test writes real image files, scripts the
// add-picture dialog through the fixture's onExec hook and queues the answers to question boxes in
// dialogs.answers. It then checks the image table, the files in the folder, the recorded messages
// and the strip's tab pages. init empties the folder, resets the fixture and builds a new strip
// before each test; cleanup destroys the strip and clears the hook and the queued answers.
class TestPictures : public QObject {
  Q_OBJECT
  PlantFixture f_;
  // Source files placed here lie outside the picture folder, which is what triggers the copy
  // question.
  QTemporaryDir elsewhere_;
  std::unique_ptr<vd::PlantPictures> strip_;
  QString photos() const { return f_.t.dir.path() + "Photos"; }

  static void writeImage(const QString& path, QSize size, const char* format = "JPG") {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    // A failing QVERIFY here only leaves the helper; the calling test then carries on.
    QVERIFY(img.save(path, format));
  }
  // The dialog as the user fills it: file, caption, scaling, then OK.
  void answerDialog(const QString& file, bool scale = true, const QString& legende = "fleur") {
    // The lambda captures by value because it outlives this call. Any window other than the
    // picture dialog is answered 0.
    f_.t.ts.dialogs.onExec = [=](QWidget* w) {
      auto* dlg = qobject_cast<vd::TfAjImage*>(w);
      if (!dlg) return 0;
      dlg->cfich->setText(file);
      dlg->cLeg->setText(legende);
      dlg->cEchelle->setChecked(scale);
      QTest::mouseClick(dlg->bOk, Qt::LeftButton);
      // If the dialog refuses its input, it stays open without a result, so 0 is returned.
      return dlg->result();
    };
  }
  QStringList pages() {
    QStringList out;
    for (int i = 0; i < strip_->pcImage()->count(); ++i) out << strip_->pcImage()->tabText(i);
    return out;
  }
  void addRow(const QString& lien, int ordre) {
    // The caption is set to the file name so that a page's caption shows which file it holds.
    f_.t.insert("image", {{"idplante", f_.plant}, {"lien", lien}, {"legende", lien}, {"ordre", ordre}});
  }

 private slots:
  void initTestCase() {
    f_.t.settings.DirPhoto = photos();
    f_.open();
  }
  void init() {
    // Removing and recreating the folder gives every test an empty folder, so file listings
    // compare exactly.
    QDir(photos()).removeRecursively();
    QDir().mkpath(photos());
    f_.reset();
    // The strip gets the fixture's context, its image query, a function giving the current plant
    // id and one giving the title text.
    strip_ = std::make_unique<vd::PlantPictures>(f_.t.ctx, *f_.qImage, [this] { return f_.plant; },
                                                 [] { return QString("Paphiopedilum insigne "); });
  }
  void cleanup() {
    strip_.reset();
    f_.t.ts.dialogs.onExec = nullptr;
    f_.t.ts.dialogs.answers.clear();
  }

  void scaledCopy_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("stored");
    // The longer side becomes 800: 1600x1200 gives 800x600. For 600x900, 600*800/900 = 533.3,
    // giving 533x800.
    QTest::newRow("landscape reduced") << QSize(1600, 1200) << QSize(800, 600);
    QTest::newRow("portrait reduced") << QSize(600, 900) << QSize(533, 800);
    // Scaling also enlarges: 400x300 grows to 800x600.
    QTest::newRow("small enlarged") << QSize(400, 300) << QSize(800, 600);
  }
  // A file outside the picture folder is copied in at the configured size after one question.
  void scaledCopy() {
    QFETCH(QSize, source);
    QFETCH(QSize, stored);
    const QString file = elsewhere_.path() + "/orchidee.jpg";
    writeImage(file, source);
    answerDialog(file);
    // The queued yes answers the copy question.
    f_.t.ts.dialogs.answers << vd::mbYes;
    QTest::mouseClick(strip_->findChild<QToolButton*>("bNewImage"), Qt::LeftButton);
    QCOMPARE(f_.t.ts.dialogs.texts("message"),
             QStringList{"Le fichier image doit être dans le dossier photos de l'application, souhaitez-vous le copier ?"});
    QCOMPARE(QImageReader(photos() + "/orchidee.jpg").size(), stored);
    // Only the bare file name is stored, not its path.
    QCOMPARE(f_.t.value("select lien from image").toString(), QString("orchidee.jpg"));
    QCOMPARE(pages(), QStringList{"Photo 1"});
    QVERIFY(strip_->findChild<QToolButton*>("bSupImage")->isEnabled());
  }

  void halvesRoundToEven() {
    // 600*800/900 = 533.33, which rounds down to 533.
    QCOMPARE(vd::scaledSize(QSize(600, 900), 800), QSize(533, 800));
    QCOMPARE(vd::scaledSize(QSize(5, 8), 4), QSize(2, 4));    // 2.5 -> 2
    QCOMPARE(vd::scaledSize(QSize(7, 8), 4), QSize(4, 4));    // 3.5 -> 4
  }

  void chosenFile_data() {
    QTest::addColumn<QString>("file");      // relative to the program directory
    QTest::addColumn<bool>("asked");        // the copy question
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("recorded");  // lien, empty when nothing is recorded
    // The folder name matches in any case, so no question is asked and nothing is added to the
    // folder. A sub-folder does not count as the folder itself.
    QTest::newRow("picture folder in other case") << "PHOTOS/deja.jpg" << false << 0 << "deja.jpg";
    QTest::newRow("sub-folder offered for copying") << "Photos/sub/deja.jpg" << true << int(vd::mbYes) << "deja.jpg";
    QTest::newRow("copy refused") << "ailleurs/deja.jpg" << true << int(vd::mbNo) << "";
  }
  void chosenFile() {
    QFETCH(QString, file);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(QString, recorded);
    const QString path = f_.t.dir.path() + file;
    // Creates folders such as Photos/sub or ailleurs before the image is written.
    QDir().mkpath(QFileInfo(path).path());
    writeImage(path, QSize(40, 30));
    // An answer is queued only when the copy question is expected.
    if (asked) f_.t.ts.dialogs.answers << answer;
    // Scaling is off, so the chosen file is used without being rewritten.
    answerDialog(path, false);
    const QStringList before = QDir(photos()).entryList(QDir::Files);
    strip_->bNewImageClick();
    QCOMPARE(f_.t.ts.dialogs.count("message"), asked ? 1 : 0);
    QCOMPARE(f_.t.value("select lien from image").toString(), recorded);
    if (!asked) QCOMPARE(QDir(photos()).entryList(QDir::Files), before);
    // A refused copy leaves the dialog unaccepted.
    if (recorded.isEmpty()) QVERIFY(!strip_->dialog()->result());
  }

  void typedPathScaled_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // a picture format, or bytes written as they are
    QTest::addColumn<QString>("error");       // the message shown, empty when recorded
    QTest::newRow("PNG keeps its format") << "plan.png" << QByteArray("PNG") << "";
    QTest::newRow("JPEG") << "plan.jpg" << QByteArray("JPG") << "";
    QTest::newRow("not a picture") << "notes.png" << QByteArray("du texte") << "Format graphique non autorisé";
    // The %1 is filled with the typed path when the error is compared.
    QTest::newRow("no such file") << "absent.jpg" << QByteArray() << "Fichier image (%1) non trouvé";
  }
  // A path typed into "Fichier image" is taken as one chosen by browsing; scaling works for any
  // picture format and says why when it cannot.
  void typedPathScaled() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString file = elsewhere_.path() + "/" + name;
    // "PNG" and "JPG" name a picture format to write. Other non-empty content is written as raw
    // bytes. Empty content writes no file at all.
    if (content == "PNG" || content == "JPG") {
      writeImage(file, QSize(100, 80), content.constData());
    } else if (!content.isEmpty()) {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(content);
    }
    f_.t.ts.dialogs.answers << vd::mbYes;
    bool accepted = false;
    f_.t.ts.dialogs.onExec = [&](QWidget* w) {
      auto* dlg = qobject_cast<vd::TfAjImage*>(w);
      dlg->show();
      dlg->cfich->setFocus();
      QTest::keyClicks(dlg->cfich, file);
      // Tab leaves the file field, which is the point where the typed path is taken as chosen.
      QTest::keyClick(dlg->cfich, Qt::Key_Tab);
      QTest::keyClicks(dlg->cLeg, "plan");
      // The scaling box must already be checked; otherwise the hook returns 0 and accepted stays
      // false.
      if (!dlg->cEchelle->isChecked()) return 0;
      QTest::mouseClick(dlg->bOk, Qt::LeftButton);
      accepted = dlg->result() == QDialog::Accepted;
      dlg->hide();
      return dlg->result();
    };
    strip_->bNewImageClick();
    QStringList errors;
    // Only Error calls count here; the copy question is recorded with another type.
    for (const auto& c : f_.t.ts.dialogs.calls)
      if (c.type == vd::MsgType::Error) errors << c.text;
    QCOMPARE(accepted, error.isEmpty());
    if (!error.isEmpty()) {
      QCOMPARE(errors, QStringList{error.arg(file)});
      QCOMPARE(f_.t.count("image"), 0);
      QVERIFY(!QFile::exists(photos() + "/" + name));
      return;
    }
    QVERIFY(errors.isEmpty());
    QCOMPARE(f_.t.value("select lien from image").toString(), name);
    QImageReader stored(photos() + "/" + name);
    // QImageReader names the formats "png" and "jpeg", so PNG input must stay PNG after scaling.
    QCOMPARE(stored.format(), content == "PNG" ? QByteArray("png") : QByteArray("jpeg"));
    // 100x80 is scaled by 8 to 800x640.
    QCOMPARE(stored.size(), QSize(800, 640));
  }

  void emptyFileName() {
    answerDialog("", true);
    // The hook presses OK as soon as the dialog opens, with no file name typed.
    f_.t.ts.dialogs.onExec = [this](QWidget* w) {
      auto* dlg = static_cast<vd::TfAjImage*>(w);
      QTest::mouseClick(dlg->bOk, Qt::LeftButton);
      return dlg->result();
    };
    strip_->bNewImageClick();
    QCOMPARE(f_.t.ts.dialogs.texts("message"), QStringList{"Nom du fichier image manquant"});
    QCOMPARE(f_.t.count("image"), 0);
  }

  // Without a photo folder nothing is copied anywhere (the copy would go to the root of the disk).
  void noPhotoFolder() {
    const QString file = elsewhere_.filePath("sans_dossier.jpg");
    writeImage(file, QSize(40, 30));
    answerDialog(file);
    // The folder setting is restored before any check, so a failing check cannot leave it empty
    // for later tests.
    f_.t.settings.DirPhoto.clear();
    strip_->bNewImageClick();
    f_.t.settings.DirPhoto = photos();
    QCOMPARE(f_.t.ts.dialogs.texts("message"),
             QStringList{"Aucun dossier photos n'est défini : choisissez-le dans les options (\"Fichiers photos\"), "
                         "puis ajoutez la photo."});
    QCOMPARE(f_.t.count("image"), 0);
    QVERIFY(!QFile::exists("/sans_dossier.jpg"));
  }

  // Three pictures, the second file missing: one error box, then two pages numbered 1 and 2.
  void missingFileReportedOnce() {
    writeImage(photos() + "/a.jpg", QSize(40, 30));
    writeImage(photos() + "/c.jpg", QSize(40, 30));
    addRow("a.jpg", 1);
    addRow("b.jpg", 2);
    addRow("c.jpg", 3);
    // The second argument picks the page to show, as changeCaption's check of currentIndex 1 bears
    // out.
    strip_->AffichImages(f_.plant, 0);
    // Only one message is shown for b.jpg. The remaining pages are numbered consecutively, so page
    // 2 holds c.jpg.
    QCOMPARE(f_.t.ts.dialogs.texts("message"), QStringList{"Fichier image (" + photos() + "/b.jpg) manquant"});
    QCOMPARE(pages(), (QStringList{"Photo 1", "Photo 2"}));
    QCOMPARE(strip_->pcImage()->widget(1)->findChild<QLabel*>("Legende1")->text(), QString("c.jpg"));
    QVERIFY(!strip_->pcImage()->isHidden());
    QCOMPARE(strip_->pcImage()->currentIndex(), 0);
  }

  void deletion_data() {
    QTest::addColumn<int>("removeFile");
    QTest::newRow("file kept") << int(vd::mbNo);
    QTest::newRow("file removed") << int(vd::mbYes);
  }
  void deletion() {
    QFETCH(int, removeFile);
    writeImage(photos() + "/a.jpg", QSize(40, 30));
    writeImage(photos() + "/b.jpg", QSize(40, 30));
    addRow("a.jpg", 1);
    addRow("b.jpg", 2);
    strip_->AffichImages(f_.plant, 0);
    // The first answer confirms removing the picture row; the second decides whether the file is
    // deleted too.
    f_.t.ts.dialogs.answers << vd::mbYes << removeFile;
    QTest::mouseClick(strip_->findChild<QToolButton*>("bSupImage"), Qt::LeftButton);
    QCOMPARE(f_.t.ts.dialogs.calls.at(0).defaultButton, int(vd::mbNo));
    QCOMPARE(f_.t.ts.dialogs.calls.at(1).defaultButton, int(vd::mbYes));
    // Page 0 was current, so the a.jpg row is the one removed.
    QCOMPARE(f_.t.value("select lien from image").toString(), QString("b.jpg"));
    QCOMPARE(QFile::exists(photos() + "/a.jpg"), removeFile == vd::mbNo);
    QCOMPARE(pages(), QStringList{"Photo 1"});
  }

  // A stored name never reaches a file outside the picture folder.
  void namesStayInFolder() {
    const QString outside = f_.t.dir.path() + "secret.jpg";
    writeImage(outside, QSize(10, 10));
    addRow("../secret.jpg", 1);
    // Both questions are answered yes, yet the file reached through ".." must survive.
    f_.t.ts.dialogs.answers << vd::mbYes << vd::mbYes;
    f_.qImage->refresh();
    // The page is added directly with the row's id, so the stored name reaches deletion unchanged.
    strip_->AjoutPageImage(f_.qImage->value("idimage").toInt(), 0, "../secret.jpg", "");
    strip_->bSupImageClick();
    QVERIFY(QFile::exists(outside));
    // A name leading out of the folder maps to no path. bareFileName strips a Windows path, and
    // ".." yields nothing.
    QCOMPARE(vd::picturePath(photos(), "../secret.jpg"), QString());
    QCOMPARE(vd::bareFileName("C:\\Images\\fleur.jpg"), QString("fleur.jpg"));
    QCOMPARE(vd::bareFileName(".."), QString());
  }

  // Changing the caption keeps the file and rebuilds the strip on the same page.
  void changeCaption() {
    writeImage(photos() + "/a.jpg", QSize(40, 30));
    writeImage(photos() + "/b.jpg", QSize(40, 30));
    addRow("a.jpg", 1);
    addRow("b.jpg", 2);
    // Page 1 holds b.jpg, so the caption change applies to that row.
    strip_->AffichImages(f_.plant, 1);
    f_.t.ts.dialogs.onExec = [](QWidget* w) {
      auto* dlg = static_cast<vd::TfAjImage*>(w);
      dlg->cLeg->setText("en boutons");
      QTest::mouseClick(dlg->bOk, Qt::LeftButton);
      return dlg->result();
    };
    QTest::mouseClick(strip_->findChild<QToolButton*>("bModifimage"), Qt::LeftButton);
    QCOMPARE(f_.t.value("select legende from image where lien = 'b.jpg'").toString(), QString("en boutons"));
    QCOMPARE(strip_->pcImage()->currentIndex(), 1);
    QCOMPARE(f_.t.ts.dialogs.count("message"), 0);
  }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"

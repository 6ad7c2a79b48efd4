#pragma once
// One database for the test program, a stand-in main window and plant sheet, and the five
// reference windows opened as the main window opens them.
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "fakeshell.h"
#include "settings.h"
#include "tdata.h"
#include "testservices.h"
#include "tffamille.h"
#include "tfgenre.h"
#include "tflibcult.h"
#include "tfproduct.h"
#include "tfsgenre.h"

namespace vd::test {

// Records what the reference windows ask of the plant sheet.
class FakePlantSheet : public QWidget {
  Q_OBJECT
 public:
  explicit FakePlantSheet(Navigation& nav) : nav_(nav) { setObjectName("fDetailPl"); }
  QStringList calls;
  QList<Navigation> targets;  // the navigation values at each call

 public slots:
  void FormActivate() { note("FormActivate"); }
  void AffichSGenre() { note("AffichSGenre"); }

 private:
  void note(const QString& what) {
    calls << what;
    targets << nav_;
  }
  Navigation& nav_;
};

class ReferenceDb {
 public:
  TempProgramDir dir;
  TestServices ts;
  Settings settings;
  std::unique_ptr<TData> data;
  FakeShell shell;
  Navigation nav;
  AppContext ctx;
  FakePlantSheet* plantSheet = nullptr;

  ReferenceDb() {
    settings.DirAppli = dir.path();
    settings.DirData = "data/";
    data = std::make_unique<TData>(settings, ts.services);
    data->Connect();
    ctx = AppContext{&settings, &ts.services, data.get(), &shell, &nav};
    shell.factories.insert("fFamille", [this] { return new TfFamille(ctx); });
    shell.factories.insert("fGenre", [this] { return new TfGenre(ctx); });
    shell.factories.insert("fSGenre", [this] { return new TfSGenre(ctx); });
    shell.factories.insert("fProduct", [this] { return new TfProduct(ctx); });
    shell.factories.insert("fLibCult", [this] { return new TfLibCult(ctx); });
    shell.factories.insert("fDetailPl", [this] { return plantSheet = new FakePlantSheet(nav); });
  }

  Connection& db() { return data->connection(); }

  // Two families, three genera, three subgenera, two plants from one source (the second out of
  // the collection, using the light label "Plein soleil").
  void reset() {
    closeAll();
    for (const char* t : {"famille", "genre", "sousgenre", "plante", "synonyme"})
      db().execText(QStringLiteral("delete from %1").arg(t));
    db().execText("delete from product where idprod > 4");
    db().execText("delete from libculture where idlibcult > 26");
    db().execText("drop trigger if exists vd_refuse");
    db().execText("insert into famille (idfamille, lib_fam) values (1,'Araceae'),(2,'Cactaceae')");
    db().execText("insert into genre (idgenre, idfamille, lib_genr) values (1,1,'Anthurium'),(2,1,'Monstera'),"
                  "(3,2,'Mammillaria')");
    db().execText("insert into sousgenre (idsgenre, idfamille, idgenre, lib_sg) values (1,1,1,'Botanique'),"
                  "(2,1,1,'Hybride'),(3,2,3,'Botanique')");
    db().execText("insert into product (idprod, nom, ville) values (5,'Serres du Lac','ANNECY')");
    db().execText("insert into plante (idplante, idfamille, idgenre, idsgenre, esp, var, numpl, stk, idprod, lumr) "
                  "values (1,1,1,1,'andreanum',NULL,1,1,5,NULL),(2,1,1,2,'Rainbow','Rouge',1,0,5,2)");
    ts.dialogs.clear();
    ts.desktop.mails.clear();
    ts.desktop.openedUrls.clear();
    shell.navigation.clear();
    shell.affichBrowser = 0;
    shell.opened.clear();
    nav = Navigation{};
  }

  void closeAll() {
    // A window a test left in editing drops its row.
    ts.dialogs.answers.clear();
    for (QMdiSubWindow* sub : shell.area.subWindowList()) {
      Q_UNUSED(sub);
      ts.dialogs.answers.enqueue(mbNo);
    }
    shell.area.closeAllSubWindows();
    ts.dialogs.answers.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    plantSheet = nullptr;
  }

  template <class W>
  W* open(const QString& form) {
    auto* w = qobject_cast<W*>(shell.openForm(form));
    if (w && !shell.area.isActiveWindow()) {
      shell.area.activateWindow();
      (void)QTest::qWaitForWindowActive(&shell.area);
    }
    return w;
  }
  QWidget* openAny(const QString& form) { return open<QWidget>(form); }
  bool isOpen(const QString& form) { return vd::openForm(&shell.area, form) != nullptr; }

  int count(const QString& table, const QString& where = QString(), const Params& params = {}) {
    return db().scalar("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where), params)
        .toInt();
  }
  QVariant value(const QString& sql, const Params& params = {}) { return db().scalar(sql, params); }
  QMap<QString, int> snapshot() {
    QMap<QString, int> out;
    for (const char* t : {"famille", "genre", "sousgenre", "plante", "product", "libculture"}) out.insert(t, count(t));
    return out;
  }
  // Makes the server refuse inserts into `table`.
  void refuseInserts(const QString& table) {
    db().execText(QStringLiteral("create trigger vd_refuse before insert on %1 for each row "
                                 "signal sqlstate '45000' set message_text = 'refus'")
                      .arg(table));
  }
};

// The database every test of the program uses.
inline ReferenceDb* db = nullptr;

// Base of the test classes: the database is made once, the collection afresh before each test.
class ReferenceTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { db = new ReferenceDb; }
  void cleanupTestCase() {
    db->closeAll();
    delete db;
    db = nullptr;
  }
  void init() { db->reset(); }
};

// A control of a window by its name.
template <class T = QWidget>
T* control(QWidget* window, const QString& name) {
  T* c = window->findChild<T*>(name);
  if (!c) qWarning("control %s not found", qPrintable(name));
  return c;
}

inline void click(QWidget* window, const QString& button) {
  QTest::mouseClick(control<QToolButton>(window, button), Qt::LeftButton);
}

// Clicks the tree nodes of a path "family/genus/..." one after the other, as a user opens a
// branch before picking in it; a node is found by the beginning of its text.
inline bool pickNode(QWidget* window, const QString& path) {
  auto* tree = control<QTreeView>(window, "DBTreeView1");
  QModelIndex at;
  for (const QString& part : path.split('/')) {
    const QModelIndexList hits =
        tree->model()->match(tree->model()->index(0, 0, at), Qt::DisplayRole, part, 1, Qt::MatchStartsWith);
    if (hits.isEmpty()) return false;
    at = hits.first();
    tree->scrollTo(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
    if (tree->currentIndex() != at) return false;
  }
  return true;
}

}  // namespace vd::test

#pragma once
// The plant sheet on a small collection, with a main window that records what it is asked.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPixmap>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "datatree.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "collectiondb.h"
#include "testservices.h"
#include "tfdetailpl.h"

namespace vd::test {

class FakeShell : public Shell {
 public:
  QMdiArea area;
  bool navigationEnabled = true;
  int browserCalls = 0;
  QStringList opened;
  QMdiArea* mdiArea() override { return &area; }
  void setNavigationEnabled(bool on) override { navigationEnabled = on; }
  void AffichBrowser() override { ++browserCalls; }
  QWidget* openForm(const QString& name) override {
    opened << name;
    return nullptr;
  }
  QPixmap logo() const override { return {}; }
};

// A tree node found by a test; true when it was found.
struct Node : QModelIndex {
  Node(const QModelIndex& i = {}) : QModelIndex(i) {}
  explicit operator bool() const { return isValid(); }
};

// Ids of the fixture collection.
struct Ids {
  int orchid, cattleya, hybride, botanique;  // family, genus, two subgenera
  int brom, tillandsia, especes;
  int cact, mammillaria, sgCact;  // a family whose only plant has left the collection
  int alba, bicolor, gone;        // plants: two in Botanique, one out of the collection
};

class SheetFixture : public CollectionDb {
 public:
  FakeShell shell;
  std::unique_ptr<TfDetailPl> form;
  Ids ids{};

  void open() {
    connect(&shell);
  }



  int plant(int f, int g, int s, const QString& esp, const QVariant& var, int numpl, bool stk, const QString& typ = "B") {
    return insert("plante", {{"idfamille", f}, {"idgenre", g}, {"idsgenre", s}, {"esp", esp}, {"var", var},
                             {"numpl", numpl}, {"stk", stk}, {"typ", typ}});
  }

  // A fresh collection and a fresh window, activated once as the main window would.
  void reset() {
    form.reset();
    emptyTables({"famille", "genre", "sousgenre", "plante", "synonyme", "image", "floraison", "rempotage", "histo",
                 "calendrier"});
    ts.dialogs.clear();
    nav = Navigation{};
    ids.orchid = insert("famille", {{"lib_fam", "Orchidaceae"}});
    ids.cattleya = insert("genre", {{"idfamille", ids.orchid}, {"lib_genr", "Cattleya"}});
    ids.hybride = insert("sousgenre", {{"idfamille", ids.orchid}, {"idgenre", ids.cattleya}, {"lib_sg", "Hybride"}});
    ids.botanique =
        insert("sousgenre", {{"idfamille", ids.orchid}, {"idgenre", ids.cattleya}, {"lib_sg", "Botanique"}});
    ids.brom = insert("famille", {{"lib_fam", "Bromeliaceae"}});
    ids.tillandsia = insert("genre", {{"idfamille", ids.brom}, {"lib_genr", "Tillandsia"}});
    ids.especes = insert("sousgenre", {{"idfamille", ids.brom}, {"idgenre", ids.tillandsia}, {"lib_sg", "Especes"}});
    ids.cact = insert("famille", {{"lib_fam", "Cactaceae"}});
    ids.mammillaria = insert("genre", {{"idfamille", ids.cact}, {"lib_genr", "Mammillaria"}});
    ids.sgCact = insert("sousgenre", {{"idfamille", ids.cact}, {"idgenre", ids.mammillaria}, {"lib_sg", "Sg"}});
    ids.alba = plant(ids.orchid, ids.cattleya, ids.botanique, "alba", QVariant(), 1, true);
    ids.bicolor = plant(ids.orchid, ids.cattleya, ids.botanique, "bicolor", "rubra", 1, true);
    ids.gone = plant(ids.cact, ids.mammillaria, ids.sgCact, "elongata", QVariant(), 1, false);
    shell.navigationEnabled = true;
    form = std::make_unique<TfDetailPl>(ctx);
    form->resize(1200, 800);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->FormActivate();
  }

  DataTree* tree() { return form->tree(); }

  // Ticks the three "show empty levels" boxes, so that subgenera without plants show.
  void showEmptyLevels() {
    auto* boxes = find<QListWidget>("cFamGenrVides");
    for (int i = 0; i < 3; ++i) boxes->item(i)->setCheckState(Qt::Checked);
  }

  template <class T>
  T* find(const QString& name) {
    T* w = form->findChild<T*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
  }
  QWidget* widget(const QString& name) { return find<QWidget>(name); }

  // Clicks the tab of a page of the sheet, as a user does before working on it.
  void openTab(const QString& page) {
    auto* tabs = find<QTabWidget>("PageControl1");
    const int i = tabs->indexOf(widget(page));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    QTRY_COMPARE(tabs->currentIndex(), i);
  }
  bool enabled(const QString& name) { return widget(name)->isEnabled(); }

  // The node found by the beginning of its text at each step of the path, or an invalid index.
  Node node(const QStringList& path) {
    QAbstractItemModel* m = tree()->model();
    QModelIndex at;
    for (const QString& part : path) {
      QModelIndex found;
      for (int r = 0; r < m->rowCount(at) && !found.isValid(); ++r)
        if (m->index(r, 0, at).data().toString().startsWith(part)) found = m->index(r, 0, at);
      if (!found.isValid()) return {};
      at = found;
    }
    return at;
  }

  // Clicks the nodes of the path one after the other, as a user opens a branch before picking in it.
  Node pick(const QStringList& path) {
    // Picking a plant re-reads its level, which may move its node.
    QPersistentModelIndex at;
    for (int i = 1; i <= path.size(); ++i) {
      at = node(path.mid(0, i));
      if (!at.isValid()) return {};
      tree()->scrollTo(at);
      QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(at).center());
      if (tree()->currentIndex() != at) return {};
    }
    return QModelIndex(at);
  }

  // Types into a line edit as a user does.
  void type(const QString& name, const QString& text, bool clear = true) {
    auto* e = find<QLineEdit>(name);
    e->setFocus();
    if (clear) {
      e->selectAll();
      QTest::keyClick(e, Qt::Key_Backspace);
    }
    QTest::keyClicks(e, text);
  }

  void choose(const QString& name, const QString& text) {
    auto* c = find<QComboBox>(name);
    c->setFocus();
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
    emit c->activated(i);
  }

  void save() { QTest::keyClick(find<QWidget>("cEsp"), Qt::Key_F8); }

  QVariant value(const QString& sql, const Params& params = {}) { return db().scalar(sql, params); }
  Query& qPlante() { return form->qPlante(); }
};

}  // namespace vd::test

#pragma once
// A plant with its sheet's detail data sets on a fresh database, and a context for the pages.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

#include "query.h"
#include "recordsdb.h"

namespace vd::test {

struct PlantFixture {
  RecordsDb t;
  int fam = 0, gen = 0, sg = 0, plant = 0;
  std::unique_ptr<Query> qPlante, qRempot, qHisto, qFloraison, qImage, qSynonyme;

  void open() { t.open(); }

  // A plant "Paphiopedilum insigne", copy 2, with the given repotting interval.
  void reset(int intrempot = 0) {
    t.allow();
    t.reset();
    qRempot.reset(); qHisto.reset(); qFloraison.reset(); qImage.reset(); qSynonyme.reset(); qPlante.reset();
    fam = t.insert("famille", {{"lib_fam", "Orchidaceae"}});
    gen = t.insert("genre", {{"idfamille", fam}, {"lib_genr", "Paphiopedilum"}});
    sg = t.insert("sousgenre", {{"idfamille", fam}, {"idgenre", gen}, {"lib_sg", "Botanique"}});
    plant = t.insert("plante", {{"idfamille", fam}, {"idgenre", gen}, {"idsgenre", sg}, {"esp", "insigne"},
                                {"numpl", 2}, {"typ", "B"}, {"stk", -1}, {"intrempot", intrempot}});
    Connection& c = t.db();
    qPlante = std::make_unique<Query>(c);
    qPlante->setSql("select * from plante where idplante = :idplante");
    qPlante->setParam("idplante", plant);
    qPlante->open();
    auto detail = [&](const QString& sql) {
      auto q = std::make_unique<Query>(c);
      q->setSql(sql);
      q->setMaster(qPlante.get());
      q->open();
      return q;
    };
    qRempot = detail("select * from rempotage where idplante = :idplante order by drempot DESC");
    qHisto = detail("select * from histo where idplante = :idplante order by dhisto DESC");
    qFloraison = detail(
        "select *, DATEDIFF(ddeb,dhampe)+1 as nbjourhampe, DATEDIFF(dfin,ddeb)+1 as nbjour from floraison"
        " where idplante = :idplante order by dhampe DESC, ddeb DESC");
    qImage = detail("select * from image where image.idplante = :idplante order by ordre");
  }

  void setInterval(int months) {
    t.db().exec("update plante set intrempot = :m where idplante = :id", {{"m", months}, {"id", plant}});
    qPlante->refresh();
  }
};

// Keys as typed; letters outside ASCII arrive as text, as from a French keyboard.
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 128) QTest::keyClick(w, c.toLatin1());
    else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Types into a cell as a user does: the cell's editor opens and receives the keys.
inline void typeCell(QAbstractItemView* grid, int row, int column, const QString& text) {
  const QModelIndex i = grid->model()->index(row, column);
  grid->setCurrentIndex(i);
  grid->edit(i);
  QWidget* editor = nullptr;
  for (QWidget* w : grid->viewport()->findChildren<QWidget*>())
    if (w->objectName() == "dateEditor" || w->objectName() == "memoEditor") editor = w;
  QVERIFY2(editor, "no cell editor");
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) memo->selectAll();
  typeText(editor, text);
}

// Runs a context-menu item as the user does: the menu opens (its states are set), then the item.
inline bool menuItem(QWidget* owner, const QString& menuName, const QString& item) {
  auto* menu = owner->findChild<QMenu*>(menuName);
  if (!menu) return false;
  emit menu->aboutToShow();
  QAction* a = menu->findChild<QAction*>(menuName + item);
  if (!a) {
    for (QAction* x : menu->actions())
      if (x->objectName() == menuName + item || x->objectName() == item) a = x;
  }
  if (!a || !a->isEnabled()) return false;
  a->trigger();
  return true;
}

}  // namespace vd::test

#pragma once
// The main window driven by keys as a user drives it: keys go to the widget that has the focus,
// fields are reached with Tab, menus with the menu key, dialogs are answered while they are shown.
#include <QtTest>
#include <QtWidgets>
#include <functional>
#include <memory>

#include "datatree.h"
#include "ipniserver.h"
#include "resultgrid.h"
#include "tdata.h"
#include "testservices.h"
#include "tfcreerpl.h"
#include "tfdetailpl.h"
#include "tfrechipni.h"
#include "tmain.h"

namespace vd::test {

class KeySession : public QObject {
 protected:
  // A program directory on `datadir` (written as in vddb.ini), the index on the loopback server.
  void makeProgramDir(const QString& datadir, const QString& settingsText) {
    dir_ = std::make_unique<TempProgramDir>(datadir, settingsText);
    dir_->writeFile("vddb.ini", "[Database]\ndatadir=" + datadir + "\n[MAJ]\njour=0\ndate=\n[Web]\nipni=" +
                                    ipni_.host() + "\nipniapi=delimited\n");
  }
  // The main window, shown and active.
  bool openMain() {
    t_ = std::make_unique<TestServices>();
    main_ = std::make_unique<TMain>(dir_->path(), t_->services);
    main_->resize(1366, 768);
    main_->show();
    return QTest::qWaitForWindowActive(main_.get());
  }

  // Keys go to the widget that has the focus, as from a keyboard.
  static QWidget* focus() { return QApplication::focusWidget(); }
  static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focus();
    QVERIFY2(w, qPrintable(QString("nothing has the focus for the key %1 (active window: %2)")
                               .arg(QKeySequence(k | m).toString(),
                                    QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                                 : QString("none"))));
    QTest::keyClick(w, k, m);
  }
  // One key after the other, each to the widget that has the focus then (a grid hands the keys
  // after the first to the cell editor the first one opened).
  static void type(const QString& text) {
    for (const QChar c : text) {
      QVERIFY2(focus(), "nothing has the focus");
      QTest::keyClick(focus(), c.toLatin1());
    }
  }
  // Tab until the named field has the focus (an editable list counts by its own line edit).
  static bool tabTo(const QString& name, Qt::Key k = Qt::Key_Tab) {
    for (int i = 0; i < 80; ++i) {
      for (QWidget* w = focus(); w; w = w->parentWidget())
        if (w->objectName() == name) return true;
      QTest::keyClick(focus(), k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return false;
  }
  // The menu key: the focused widget's menu opens; the item is reached with the arrows.
  static bool menuItem(const QString& text) {
    QWidget* w = focus();
    QContextMenuEvent e(QContextMenuEvent::Keyboard, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (int i = 0; i < menu->actions().size(); ++i) {
      QTest::keyClick(menu, Qt::Key_Down);
      if (menu->activeAction() && menu->activeAction()->text().remove('&') == text) {
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
      }
    }
    menu->hide();
    return false;
  }
  // A toolbar button reached with Tab and pressed with the space bar.
  static bool press(const QString& button) { return tabTo(button) && (QTest::keyClick(focus(), Qt::Key_Space), true); }

  TfDetailPl* sheet() const { return main_->findChild<TfDetailPl*>(); }
  Connection& db() const { return main_->findChild<TData*>()->connection(); }
  int id(const QString& sql) const { return db().scalar(sql).toInt(); }


  // Runs `user` on the modal dialog once it is shown and active, as the program's own dialog
  // would be; dialogs opened from it come back here.
  void whileShown(const std::function<void(QDialog*)>& user) {
    t_->dialogs.onExec = [user](QWidget* w) {
      auto* d = qobject_cast<QDialog*>(w);
      d->show();
      d->activateWindow();
      if (!QTest::qWaitFor([d] { return d->isActiveWindow() && d->isAncestorOf(QApplication::focusWidget()); }))
        qWarning("dialog %s not active: %s has the focus", qPrintable(d->objectName()),
                 focus() ? qPrintable(focus()->objectName()) : "nothing");
      user(d);
      const int result = d->result();
      d->hide();
      // The window below takes the activation back, as the window manager gives it.
      if (QWidget* below = d->parentWidget() ? d->parentWidget()->window() : nullptr) {
        below->activateWindow();
        if (!QTest::qWaitForWindowActive(below)) qWarning("%s not active again", qPrintable(below->objectName()));
      }
      return result;
    };
  }
  // Tab from the tree to a button of the sheet and press it.
  bool pressFromTree(const QString& button) {
    sheet()->tree()->setFocus();
    return press(button);
  }
  // The index search for "Cattleya" and the menu item on its first row; in the creation dialog,
  // Return from `creationField` (or from where the focus lands once the dialog has filled itself).
  void fromIndex(const QString& item, const QString& creationField = QString()) {
    whileShown([&, item](QDialog* d) {
      if (auto* search = qobject_cast<TfRechIpni*>(d)) {
        QCOMPARE(focus(), static_cast<QWidget*>(search->cGenre));
        type("Cattleya");
        key(Qt::Key_Return);
        QTRY_VERIFY(search->lResult->model()->rowCount() > 0);
        QVERIFY(tabTo("lResult"));
        QVERIFY(menuItem(item));
        if (search->isVisible()) key(Qt::Key_Escape);
      } else if (auto* creation = qobject_cast<TfCreerPl*>(d)) {
        QVERIFY(QTest::qWaitFor([creation] { return !creation->Timer1->isActive(); }));
        if (!creationField.isEmpty()) QVERIFY(tabTo(creationField));
        key(Qt::Key_Return);
      }
    });
    QVERIFY(pressFromTree("bIPNI"));
  }
  // The index knows one Cattleya.
  void answerCattleya(const QString& species) {
    ipni_.answers.insert("delimited", {200, delimitedAnswer({{"Orchidaceae", "Cattleya", "", species, "", "",
                                                               "Cattleya " + species, ""}})});
  }

  std::unique_ptr<TempProgramDir> dir_;
  std::unique_ptr<TestServices> t_;
  std::unique_ptr<TMain> main_;
  IpniServer ipni_;
};

}  // namespace vd::test

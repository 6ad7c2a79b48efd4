#pragma once
// A new database in a temporary program directory, a context for the search windows, and short
// ways to put the classification, plants and their names in and read rows back.
#include <QtTest>
#include <QtWidgets>
#include <functional>
#include <memory>

#include "fakeshell.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "collectiondb.h"
#include "testservices.h"

namespace vd::test {

class SearchDb : public CollectionDb {
 public:
  FakeShell shell;

  void open() {
    connect(&shell);
  }


  void reset() {
    emptyTables({"synonyme", "plante", "sousgenre", "genre", "famille"});
    clearDialogs();
    nav = Navigation();
  }



  // Runs `user` while the modal dialog is shown, as the user of the real program would.
  void whileShown(const std::function<void(QWidget*)>& user) {
    ts.dialogs.onExec = [user, this](QWidget* w) {
      auto* d = qobject_cast<QDialog*>(w);
      d->show();
      if (!QTest::qWaitForWindowExposed(d)) qWarning("dialog not shown");
      user(w);
      const int result = d->result();
      d->hide();
      return result;
    };
  }
};

// The texts a grid shows in one column, row by row.
inline QStringList columnTexts(const QTableView* grid, const QString& title) {
  const QAbstractItemModel* m = grid->model();
  int column = -1;
  for (int c = 0; c < m->columnCount(); ++c)
    if (!grid->isColumnHidden(c) && m->headerData(c, Qt::Horizontal).toString() == title) column = c;
  QStringList out;
  for (int r = 0; column >= 0 && r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
  return out;
}

// The titles a grid shows, left to right.
inline QStringList shownTitles(const QTableView* grid) {
  QStringList out;
  const QHeaderView* h = grid->horizontalHeader();
  for (int v = 0; v < h->count(); ++v) {
    const int c = h->logicalIndex(v);
    if (!grid->isColumnHidden(c)) out << grid->model()->headerData(c, Qt::Horizontal).toString();
  }
  return out;
}

// Drops a list down and clicks the item with that text, as the user does.
inline void pickFromList(QComboBox* combo, const QString& text) {
  combo->setFocus();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  const int row = combo->findText(text);
  QVERIFY2(row >= 0, qPrintable("no item " + text));
  const QRect cell = view->visualRect(view->model()->index(row, combo->modelColumn()));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTRY_VERIFY(!view->isVisible());
}

// Clicks the title of a column, as the user does.
inline void clickTitle(QTableView* grid, const QString& title) {
  const QAbstractItemModel* m = grid->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (!grid->isColumnHidden(c) && m->headerData(c, Qt::Horizontal).toString() == title) {
      QHeaderView* h = grid->horizontalHeader();
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
      return;
    }
  QFAIL(qPrintable("no column " + title));
}

}  // namespace vd::test

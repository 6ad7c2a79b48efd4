// The read-only grid over a data set: the selected line and the current row follow each other,
// through a proxy that hides columns and reorders lines too.
#include <QSortFilterProxyModel>
#include <QtTest>

#include "datagrid.h"
#include "memtable.h"

using namespace vd;

namespace {

struct Events {
  MemTable table;
  Events() {
    table.addField("id", FieldKind::Integer);
    table.addField("titre", FieldKind::String, 30);
    for (const auto& [id, titre] : {std::pair{1, "Rempotage"}, {2, "Arrosage"}, {3, "Engrais"}})
      table.appendRow({id, titre});
    table.open();
  }
};

// The lines sorted by title, as a window's proxy may show them.
QSortFilterProxyModel* byTitle(DataSet& rows, QObject* parent) {
  auto* proxy = new QSortFilterProxyModel(parent);
  proxy->setSourceModel(&rows);
  proxy->sort(1);
  return proxy;
}

}  // namespace

class TestDataGrid : public QObject {
  Q_OBJECT
 private slots:
  void linesAndRowsFollowEachOther_data();
  void linesAndRowsFollowEachOther();
  void refusedMoveKeepsTheLine();
};

void TestDataGrid::linesAndRowsFollowEachOther_data() {
  QTest::addColumn<bool>("sorted");
  QTest::newRow("the data set itself") << false;
  QTest::newRow("through a sorting proxy") << true;
}

void TestDataGrid::linesAndRowsFollowEachOther() {
  QFETCH(bool, sorted);
  Events e;
  DataGrid grid(&e.table);
  if (sorted) grid.setRowModel(byTitle(e.table, &grid));
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  auto titleOfLine = [&](int line) { return grid.model()->index(line, 1).data().toString(); };
  QCOMPARE(titleOfLine(grid.currentIndex().row()), QString("Rempotage"));

  // A click on a line moves the data set.
  const int line = sorted ? 1 : 2;  // "Engrais"
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(line, 1)).center());
  QCOMPARE(e.table.value("titre").toString(), QString("Engrais"));
  // Keys too.
  QTest::keyClick(&grid, Qt::Key_Up);
  QCOMPARE(e.table.value("titre").toString(), titleOfLine(line - 1));

  // The data set moved by the program moves the selection.
  e.table.first();
  QCOMPARE(titleOfLine(grid.currentIndex().row()), QString("Rempotage"));
  // And after the rows are read again.
  e.table.last();
  e.table.refresh();
  QCOMPARE(titleOfLine(grid.currentIndex().row()), e.table.value("titre").toString());
}

void TestDataGrid::refusedMoveKeepsTheLine() {
  Events e;
  DataGrid grid(&e.table);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  e.table.beforeScroll = [](DataSet&) { throw Abort(); };
  QTest::keyClick(&grid, Qt::Key_Down);
  QCOMPARE(e.table.recNo(), 0);
  QCOMPARE(grid.currentIndex().row(), 0);
}

QTEST_MAIN(TestDataGrid)
#include "test_datagrid.moc"

#pragma once
// The plant sheet's collection tree beside the same tree read from the database with SQL: every
// node the tree shows with its count, and under every node whose children the tree has read, the
// children the database holds for it, in the same order. A branch the tree has not read (shown
// closed, read when opened) is listed on neither side.
#include <QAbstractItemModel>
#include <QStringList>

#include "connection.h"
#include "datatree.h"

namespace vd::test {

// What the sheet's list choice and "show empty" boxes ask for.
struct TreeFilter {
  int choice = 1;  // 0 every plant, 1 plants in the collection, 2 plants that left it
  bool emptyFamilies = false, emptyGenera = false, emptySubgenera = false;
};

struct TreeTruth {
  QStringList shown, database;
};

namespace detail {

inline const char* const keyFields[] = {"idfamille", "idgenre", "idsgenre", "idplante"};

struct DbNode {
  QVariant key;
  QString text;
};

inline QList<DbNode> databaseChildren(Connection& db, int level, const QVariant& parent, const TreeFilter& f) {
  const QString cond = f.choice == 1 ? " and p.stk<>0" : f.choice == 2 ? " and p.stk=0" : "";
  QString sql;
  switch (level) {
    case 0:
      sql = "select f.idfamille, f.lib_fam, (select count(*) from plante p where p.idfamille=f.idfamille" + cond +
            ") from famille f order by f.lib_fam";
      break;
    case 1:
      sql = "select g.idgenre, g.lib_genr, (select count(*) from plante p where p.idgenre=g.idgenre" + cond +
            ") from genre g where g.idfamille = :p order by g.lib_genr";
      break;
    case 2:
      sql = "select s.idsgenre, s.lib_sg, (select count(*) from plante p where p.idsgenre=s.idsgenre" + cond +
            ") from sousgenre s where s.idgenre = :p order by s.lib_sg";
      break;
    default:
      sql = "select p.idplante, p.esp, p.var, p.numpl from plante p where p.idsgenre = :p" + cond +
            " order by p.esp, p.var";
  }
  const bool showEmpty[] = {f.emptyFamilies, f.emptyGenera, f.emptySubgenera};
  QList<DbNode> out;
  const Rows rows = db.query(sql, level == 0 ? Params{} : Params{{"p", parent}});
  for (const Row& r : rows.rows) {
    if (level < 3) {
      if (r[2].toInt() == 0 && !showEmpty[level]) continue;
      out << DbNode{r[0], r[1].toString() + " (" + r[2].toString() + ")"};
    } else {
      QString text = r[1].toString() + " " + r[2].toString();
      if (r[3].toInt() >= 2) text += " - " + r[3].toString();
      out << DbNode{r[0], text};
    }
  }
  return out;
}

inline bool branchRead(const QAbstractItemModel* m, const QModelIndex& node) {
  return m->rowCount(node) > 0 || !m->hasChildren(node);
}

inline void walkShown(const DataTree& tree, const QModelIndex& parent, int level, int depth, QStringList& out) {
  const QAbstractItemModel* m = tree.model();
  for (int r = 0; r < m->rowCount(parent); ++r) {
    const QModelIndex node = m->index(r, 0, parent);
    out << QString(depth * 2, ' ') + node.data().toString();
    if (level < 3 && branchRead(m, node)) walkShown(tree, node, level + 1, depth + 1, out);
  }
}

// The database side opens the branches the tree has read, found by their keys.
inline void walkDatabase(Connection& db, const DataTree& tree, const QModelIndex& parent, int level,
                         const QVariant& parentKey, const TreeFilter& f, int depth, QStringList& out) {
  const QAbstractItemModel* m = tree.model();
  for (const DbNode& n : databaseChildren(db, level, parentKey, f)) {
    out << QString(depth * 2, ' ') + n.text;
    if (level == 3) continue;
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex node = m->index(r, 0, parent);
      if (tree.nodeValue(node, keyFields[level]).toLongLong() != n.key.toLongLong()) continue;
      if (branchRead(m, node)) walkDatabase(db, tree, node, level + 1, n.key, f, depth + 1, out);
      break;
    }
  }
}

}  // namespace detail

inline TreeTruth treeTruth(Connection& db, const DataTree& tree, const TreeFilter& f) {
  TreeTruth t;
  detail::walkShown(tree, {}, 0, 0, t.shown);
  detail::walkDatabase(db, tree, {}, 0, QVariant(), f, 0, t.database);
  return t;
}

}  // namespace vd::test

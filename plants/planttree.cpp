/*
 * Mirrors the four classification data sets in a tree: families at the root, then genera,
 * subgenera and plants. Each node's position under its parent equals its row in that level's data
 * set. Any change to a set calls sync, which goes down the chain of current rows and keeps
 * children only under the current node at each level. Choosing a node moves each data set to the
 * matching row on the path to it, and syncing_ and moving_ stop those moves from coming back into
 * the tree. Plants can be dragged onto a subgenus, and a typed letter jumps to a plant by its
 * species.
 */
#include "planttree.h"

#include <QDataStream>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include "dataset.h"
#include "plantrules.h"

namespace vd {

namespace {

// A format only this tree writes and accepts, so drags from elsewhere are refused.
const char* kMime = "application/x-verdisca-plante";

// Selected nodes are written white, plants out of the collection always red.
class NodeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the colour of selected text changes: red for a plant out of the collection, white
  // otherwise.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    const bool out = i.data(OutRole).toBool();
    o->palette.setColor(QPalette::HighlightedText, out ? QColor(255, 0, 0) : QColor(255, 255, 255));
  }
};

// The look of each level, indexed 0 to 3: font pixels, boldness, colour, the field shown as text
// and the key field stored as the node's id.
struct LevelLook {
  int pixels;
  bool bold;
  QColor colour;
  const char* lib;
  const char* key;
};

const LevelLook kLooks[4] = {
    {18, true, QColor(0, 0, 128), "lib_fam", "idfamille"},
    {16, true, QColor(0, 128, 128), "lib_genr", "idgenre"},
    {16, true, QColor(128, 0, 128), "lib_sg", "idsgenre"},
    {16, false, QColor(0, 0, 0), "esp", "idplante"},
};

}  // namespace

// Resets, insertions, removals, layout or data changes and current-row moves in any of the four
// sets all call sync. Expanding a node with no children yet makes it current, which moves the data
// sets there and lets sync fill it.
PlantTree::PlantTree(DataSet& famille, DataSet& genre, DataSet& sgenre, DataSet& plante, QWidget* parent)
    : QTreeWidget(parent), ds_{&famille, &genre, &sgenre, &plante} {
  setObjectName("DBTreeView1");
  setHeaderHidden(true);
  setIndentation(19);
  setRootIsDecorated(true);
  setUniformRowHeights(false);
  setItemDelegate(new NodeDelegate(this));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setSelectionMode(QAbstractItemView::SingleSelection);
  for (DataSet* ds : ds_) {
    connect(ds, &QAbstractItemModel::modelReset, this, &PlantTree::sync);
    connect(ds, &QAbstractItemModel::rowsInserted, this, &PlantTree::sync);
    connect(ds, &QAbstractItemModel::rowsRemoved, this, &PlantTree::sync);
    connect(ds, &QAbstractItemModel::layoutChanged, this, &PlantTree::sync);
    connect(ds, &QAbstractItemModel::dataChanged, this, &PlantTree::sync);
    connect(ds, &DataSet::currentChanged, this, &PlantTree::sync);
  }
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { onCurrentItemChanged(item); });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (!syncing_ && item->childCount() == 0) setCurrentItem(item);
  });
}

// -1 for no item, so a null drop target is never taken for a subgenus.
int PlantTree::levelOf(const QTreeWidgetItem* item) { return item ? item->data(0, LevelRole).toInt() : -1; }

// The v lambda returns an invalid value for a field the set lacks. Plant nodes are marked out when
// stk is false, and the text is set only when it changed. Only plants can be dragged and only
// subgenera take drops. Upper levels keep an expander while their count is above 0 or they have
// children, so a level that has not been filled can still be opened.
void PlantTree::fillNode(QTreeWidgetItem* item, int level, int row) {
  DataSet& ds = *ds_[level];
  const LevelLook& look = kLooks[level];
  auto v = [&](const char* name) {
    const int f = ds.fieldIndex(name);
    return f < 0 ? QVariant() : ds.rowValue(row, f);
  };
  QString text;
  bool out = false;
  if (level < 3) {
    text = levelNodeText(v(look.lib).toString(), v("nbfiche"));
  } else {
    text = plantNodeText(v("esp").toString(), v("var").toString(), v("numpl").toInt());
    out = !v("stk").toBool();
  }
  if (item->text(0) != text) item->setText(0, text);
  item->setData(0, LevelRole, level);
  item->setData(0, IdRole, v(look.key));
  item->setData(0, IdFamilleRole, v("idfamille"));
  item->setData(0, IdGenreRole, v("idgenre"));
  item->setData(0, IdSGenreRole, v("idsgenre"));
  item->setData(0, OutRole, out);
  QFont f = font();
  f.setPixelSize(look.pixels);
  f.setBold(look.bold);
  item->setFont(0, f);
  item->setForeground(0, out ? QColor(255, 0, 0) : look.colour);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (level == 3) flags |= Qt::ItemIsDragEnabled;
  if (level == 2) flags |= Qt::ItemIsDropEnabled;
  item->setFlags(flags);
  if (level < 3)
    item->setChildIndicatorPolicy(v("nbfiche").toInt() > 0 || item->childCount() > 0
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Keeps the existing child items when their ids match the data set row by row, so expansion and
// selection survive. Any difference in count or id, or an invalid id, replaces every child with a
// fresh item and deletes the old ones with their subtrees. Every child is then refilled.
void PlantTree::syncChildren(QTreeWidgetItem* parent, int level) {
  DataSet& ds = *ds_[level];
  const int n = ds.isActive() ? ds.recordCount() : 0;
  const int keyField = ds.isActive() ? ds.fieldIndex(kLooks[level].key) : -1;
  bool same = parent->childCount() == n;
  for (int r = 0; same && r < n; ++r)
    same = parent->child(r)->data(0, IdRole) == ds.rowValue(r, keyField) && ds.rowValue(r, keyField).isValid();
  if (!same) {
    const QList<QTreeWidgetItem*> old = parent->takeChildren();
    QList<QTreeWidgetItem*> fresh;
    fresh.reserve(n);
    for (int r = 0; r < n; ++r) fresh << new QTreeWidgetItem();
    parent->addChildren(fresh);
    qDeleteAll(old);
  }
  for (int r = 0; r < n; ++r) fillNode(parent->child(r), level, r);
}

// Empties every sibling branch except keep, because the detail sets now hold only keep's rows.
void PlantTree::dropChildrenExcept(QTreeWidgetItem* parent, QTreeWidgetItem* keep) {
  for (int i = 0; i < parent->childCount(); ++i) {
    QTreeWidgetItem* c = parent->child(i);
    if (c != keep && c->childCount() > 0) qDeleteAll(c->takeChildren());
  }
}

// Follows each set's current row from the root down to level; null when a set is closed or its row
// has no node.
QTreeWidgetItem* PlantTree::currentNode(TreeLevel level) const {
  QTreeWidgetItem* node = invisibleRootItem();
  for (int l = 0; l <= int(level); ++l) {
    const int row = ds_[l]->isActive() ? ds_[l]->recNo() : -1;
    if (row < 0 || row >= node->childCount()) return nullptr;
    node = node->child(row);
  }
  return node;
}

// Goes down one level per pass and stops at the first level with no current node. A node is
// expanded only above level_ and only when the next set has rows: with level_ Genre, the current
// family is expanded but the current genus is not. syncing_ turns away the calls that filling and
// expanding cause.
void PlantTree::sync() {
  if (syncing_) return;
  syncing_ = true;
  QTreeWidgetItem* parent = invisibleRootItem();
  for (int l = 0; l < 4; ++l) {
    syncChildren(parent, l);
    const int row = ds_[l]->isActive() ? ds_[l]->recNo() : -1;
    QTreeWidgetItem* cur = row >= 0 && row < parent->childCount() ? parent->child(row) : nullptr;
    if (l < 3) dropChildrenExcept(parent, cur);
    if (!cur) break;
    if (l < 3 && !cur->isExpanded() && ds_[l + 1]->isActive() && ds_[l + 1]->recordCount() > 0 &&
        l < int(level_))
      cur->setExpanded(true);
    parent = cur;
  }
  // While onCurrentItemChanged moves the sets, the item the user chose stays current.
  if (!moving_) selectLevelNode();
  syncing_ = false;
}

// Selects the deepest current node at or above level_. syncing_ is set around the change, so the
// data sets are not moved again.
void PlantTree::selectLevelNode() {
  QTreeWidgetItem* node = nullptr;
  for (int l = int(level_); l >= 0 && !node; --l) node = currentNode(TreeLevel(l));
  if (node && currentItem() != node) {
    const bool was = syncing_;
    syncing_ = true;
    setCurrentItem(node);
    syncing_ = was;
  }
  if (node) scrollToItem(node);
}

// After the sync, expands each ancestor of the chosen level's node and reports the level.
void PlantTree::makeLevelCurrent(TreeLevel level) {
  level_ = level;
  sync();
  for (int l = 0; l < int(level); ++l)
    if (QTreeWidgetItem* n = currentNode(TreeLevel(l))) n->setExpanded(true);
  emit nodeChanged(level);
}

// Collects the rows of the item and its ancestors, root first: family 2, genus 0, subgenus 1,
// plant 4 give [2,0,1,4]. Each set whose current row differs is moved there. Those moves call
// sync, which skips reselecting while moving_ is set. level_ takes the item's level before the
// final sync.
void PlantTree::onCurrentItemChanged(QTreeWidgetItem* item) {
  if (syncing_ || !item) return;
  const int level = levelOf(item);
  QList<int> rows;
  for (QTreeWidgetItem* i = item; i; i = i->parent()) rows.prepend(i->parent() ? i->parent()->indexOfChild(i)
                                                                             : indexOfTopLevelItem(i));
  moving_ = true;
  for (int l = 0; l <= level && l < rows.size(); ++l)
    if (ds_[l]->recNo() != rows[l]) ds_[l]->moveTo(rows[l]);
  moving_ = false;
  level_ = TreeLevel(level);
  sync();
  if (QTreeWidgetItem* n = currentNode(TreeLevel(level)); n && level < 3) n->setExpanded(true);
  emit nodeChanged(TreeLevel(level));
}

// Searches the plants shown, ignoring case: first a species that starts with the key, then the
// first that sorts after it by character codes, else the last row. With alba, cordata and zebrina,
// "c" finds cordata and "d" finds zebrina. It returns false with no plants or an empty key.
bool PlantTree::typeAhead(const QString& key) {
  DataSet& p = *ds_[3];
  if (!p.isActive() || p.recordCount() == 0 || key.isEmpty()) return false;
  const int f = p.fieldIndex("esp");
  const QString k = key.toLower();
  int found = -1;
  for (int r = 0; r < p.recordCount() && found < 0; ++r)
    if (p.rowValue(r, f).toString().toLower().startsWith(k)) found = r;
  for (int r = 0; r < p.recordCount() && found < 0; ++r)
    if (p.rowValue(r, f).toString().toLower() > k) found = r;
  if (found < 0) found = p.recordCount() - 1;
  p.moveTo(found);
  makeLevelCurrent(TreeLevel::Plante);
  return true;
}

// A printable key without Ctrl or Alt jumps by its first character; every other key keeps the
// tree's own handling.
void PlantTree::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  if (!t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    typeAhead(t.left(1));
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

QStringList PlantTree::mimeTypes() const { return {kMime}; }

// Only a single plant node is packed: its id, its subgenus id, and the species and variety read
// from the plant set at the node's row. dropEvent reads them back in this same order.
QMimeData* PlantTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  if (items.isEmpty() || levelOf(items.first()) != 3) return nullptr;
  const QTreeWidgetItem* i = items.first();
  const int row = i->parent() ? i->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(i)) : -1;
  DataSet& p = *ds_[3];
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << i->data(0, IdRole).toInt() << i->data(0, IdSGenreRole).toInt()
      << p.rowValue(row, p.fieldIndex("esp")).toString() << p.rowValue(row, p.fieldIndex("var")).toString();
  auto* m = new QMimeData;
  m->setData(kMime, bytes);
  return m;
}

// Accepts the drag only over a subgenus node.
void PlantTree::dragMoveEvent(QDragMoveEvent* e) {
  QTreeWidgetItem* target = itemAt(e->position().toPoint());
  if (e->mimeData()->hasFormat(kMime) && levelOf(target) == 2) e->acceptProposedAction();
  else e->ignore();
}

// Unpacks the plant in the order mimeData wrote it and passes it to plantDropped with the target
// subgenus node.
void PlantTree::dropEvent(QDropEvent* e) {
  QTreeWidgetItem* target = itemAt(e->position().toPoint());
  if (!e->mimeData()->hasFormat(kMime) || levelOf(target) != 2) {
    e->ignore();
    return;
  }
  DroppedPlant p;
  QDataStream in(e->mimeData()->data(kMime));
  in >> p.idplante >> p.idsgenre >> p.esp >> p.var;
  // The tree's items are rebuilt from the data sets; nothing is moved by the view itself.
  e->setDropAction(Qt::IgnoreAction);
  e->accept();
  emit plantDropped(p, target);
}

// One line per built node, depth first, indented two spaces per level; collapsed branches that
// hold items are listed, branches never filled are not.
QStringList PlantTree::shownLines() const {
  QStringList lines;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    for (int i = 0; i < item->childCount(); ++i) {
      lines << QString(depth * 2, ' ') + item->child(i)->text(0);
      walk(item->child(i), depth + 1);
    }
  };
  walk(invisibleRootItem(), 0);
  return lines;
}

}  // namespace vd

/*
 * Keeps a tree of nodes that copy the rows of each level's data set, and brings only the current
 * path up to date when a data set signals. Data set signals land in levelChanged, levelRowsChanged
 * or levelMoved, which run resync on the levels concerned inside a Busy scope and then emit
 * synced. resync compares the freshly read rows with the parent node's children by key, replaces
 * only the differing middle span and reuses nodes whose keys come back, so their branches survive.
 * Branches off the current path read before the last counted refresh are closed, and look() builds
 * each node's display, letting the tree's draw hook adjust it.
 */
#include "datatreemodel.h"

#include <QMimeData>
#include <optional>

#include "dataset.h"
#include "fieldlink.h"
#include "handlers.h"
#include "rowfilter.h"

namespace vd {

namespace {
const QString nodeMime = QStringLiteral("application/x-verdisca-node");

// Counts the model busy for the time of a scope.
struct Busy {
  // busy_ is a counter rather than a flag, so overlapping scopes keep busy() true until the last
  // of them ends.
  explicit Busy(int& n) : n_(n) { ++n_; }
  ~Busy() { --n_; }
  int& n_;
};
}  // namespace

// A look not built by the model has no model and yields an invalid QVariant.
QVariant TreeNodeLook::value(const QString& field) const {
  return model_ ? model_->valueOf(static_cast<const DataTreeModel::Node*>(node_), field) : QVariant();
}

// The root stands for no row; marking it loaded keeps hasChildren from reporting it as an unread
// branch when it has no children.
DataTreeModel::DataTreeModel(DataTree* tree) : QAbstractItemModel(tree), tree_(tree), root_(new Node) {
  root_->loaded = true;
}

DataTreeModel::~DataTreeModel() { delete root_; }

// Two null keys count as equal and a null never matches a non-null key; only two non-null keys
// reach sameValue.
bool DataTreeModel::sameKey(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  return sameValue(a, b);
}

DataSet* DataTreeModel::dataSet(int level) const {
  return level >= 0 && level < levels_.size() ? levels_[level].dataSet.data() : nullptr;
}

// The level's index is its position at append time, captured by each handler. Only a reset can
// count as a refresh; inserts, removals, layout and data changes just re-read the level. The final
// levelChanged reads the new level at once under its master's current node.
void DataTreeModel::addLevel(DataSet* ds, const QString& keyField, const QStringList& displayFields) {
  const int level = int(levels_.size());
  levels_.append(Level{ds, keyField, displayFields, {}});
  auto changed = [this, level] { levelRowsChanged(level, false); };
  connectHandler(ds, &DataSet::modelReset, this, [this, level] { levelRowsChanged(level, true); });
  connectHandler(ds, &DataSet::rowsInserted, this, changed);
  connectHandler(ds, &DataSet::rowsRemoved, this, changed);
  connectHandler(ds, &DataSet::layoutChanged, this, changed);
  connectHandler(ds, &DataSet::dataChanged, this, changed);
  // A move re-reads the levels below (their data sets follow this one first) and moves the selection.
  connectHandler(ds, &DataSet::currentChanged, this, [this, level] { levelMoved(level); });
  connectHandler(ds, &DataSet::stateChanged, this, [this] { emit synced(); });
  levelChanged(level);
}

void DataTreeModel::levelChanged(int level) {
  {
    Busy b(busy_);
    // Top-down order matters: each level finds its parent through pathNode(k - 1), which needs
    // level k - 1 already read.
    for (int k = level; k < levels_.size(); ++k) resync(k);
  }
  emit synced();
}

void DataTreeModel::levelRowsChanged(int level, bool reset) {
  {
    Busy b(busy_);
    // sameParent must be taken before resync, which records the new parent in readUnder_. Rows
    // re-read under another master row are navigation, not a refresh: refreshes_ grows only when a
    // reset under the same parent actually changed the nodes.
    Node* parent = level == 0 ? root_ : pathNode(level - 1);
    const bool sameParent = parent && parent == readUnder_.value(level);
    if (resync(level) && reset && sameParent) ++refreshes_;
    // Rows fetched now are as fresh as the last refresh; rows only copied again are not.
    if (reset && parent) parent->readAt = refreshes_;
  }
  emit synced();
}

void DataTreeModel::levelMoved(int level) {
  {
    Busy b(busy_);
    // After the levels below are re-read, the path holds one entry per level, null where that
    // level's current row has no node.
    for (int k = level + 1; k < levels_.size(); ++k) resync(k);
    QList<const Node*> path;
    for (int k = 0; k < levels_.size(); ++k) path << pathNode(k);
    dropStaleBranches(root_, -1, path);
  }
  emit synced();
}

void DataTreeModel::unload(Node* node) {
  // Rows are removed inside the begin/end pair so views drop their indexes before the nodes are
  // deleted; clearing loaded lets hasChildren show the node as expandable again.
  if (!node->children.isEmpty()) {
    beginRemoveRows(indexOf(node), 0, int(node->children.size()) - 1);
    qDeleteAll(node->children);
    node->children.clear();
    endRemoveRows();
  }
  node->loaded = false;
  emit branchUnloaded(indexOf(node));
}

void DataTreeModel::dropStaleBranches(Node* node, int level, const QList<const Node*>& path) {
  // path holds one node per level, so the child on the path sits at path[level + 1]; value()
  // yields null past the end.
  const Node* onPath = path.value(level + 1);
  for (Node* child : std::as_const(node->children)) {
    // A node never read has nothing stale to close, and the path child is kept. Example: with
    // refreshes_ at 3, a sibling read at 2 is unloaded, one read at 3 stays and is searched
    // deeper.
    const bool neverOpened = child->children.isEmpty() && !child->loaded;
    if (child != onPath && !neverOpened && child->readAt < refreshes_) unload(child);
    else if (!child->children.isEmpty()) dropStaleBranches(child, level + 1, path);
  }
}

QVariant DataTreeModel::currentKey(int level) const {
  DataSet* ds = dataSet(level);
  // When the key field is not found the row number stands as key, the same fallback readRows uses,
  // so node keys and current keys compare alike.
  if (!ds || !ds->isActive() || ds->recNo() < 0) return {};
  const int keyColumn = ds->fieldIndex(levels_[level].keyField);
  return keyColumn >= 0 ? ds->rowValue(ds->recNo(), keyColumn) : QVariant(ds->recNo());
}

// Walks down from the root, at each level taking the child whose key matches that data set's
// current key; it stops with null as soon as a level has no current row or that row has no node
// yet. A negative level yields null.
DataTreeModel::Node* DataTreeModel::pathNode(int level) const {
  Node* node = root_;
  for (int k = 0; k <= level && k < levels_.size(); ++k) {
    DataSet* ds = dataSet(k);
    if (!ds || !ds->isActive() || ds->recNo() < 0) return nullptr;
    const QVariant key = currentKey(k);
    Node* next = nullptr;
    for (Node* child : node->children)
      if (sameKey(child->key, key)) { next = child; break; }
    if (!next) return nullptr;
    node = next;
  }
  return node == root_ ? nullptr : node;
}

QList<DataTreeModel::RowRead> DataTreeModel::readRows(int level) const {
  QList<RowRead> rows;
  DataSet* ds = dataSet(level);
  if (!ds || !ds->isActive()) return rows;
  // Every field of every row is copied so a node keeps its values after the data set moves
  // elsewhere.
  const int keyColumn = ds->fieldIndex(levels_[level].keyField);
  const int fields = ds->fieldCount();
  rows.reserve(ds->rowCount());
  for (int r = 0; r < ds->rowCount(); ++r) {
    RowRead row;
    row.values.resize(fields);
    for (int f = 0; f < fields; ++f) row.values[f] = ds->rowValue(r, f);
    row.key = keyColumn >= 0 ? row.values[keyColumn] : QVariant(r);
    rows.append(row);
  }
  return rows;
}

void DataTreeModel::renumber(Node* parent) {
  // row must equal the list position because indexOf builds indexes from it; it is renumbered
  // before each end call so views see consistent rows.
  for (int i = 0; i < parent->children.size(); ++i) parent->children[i]->row = i;
}

// Recurses down to the nodes one level above `level` and closes the children of each, except
// `keep`, the parent about to be re-read; nodes with no children are left as they are.
void DataTreeModel::dropBranches(Node* node, int level, const Node* keep) {
  // Rows read with other fields than the data set has now cannot be looked up any more.
  if (node->level == level - 1 && node != keep && !node->children.isEmpty()) {
    unload(node);
    return;
  }
  if (node->level < level - 1)
    for (Node* child : node->children) dropBranches(child, level, keep);
}

bool DataTreeModel::belongTo(const QList<RowRead>& rows, int level, const Node* parent) const {
  // A detail data set read for another master row than the parent node's (a master re-read and
  // not yet back on its current row) is not put under that node.
  if (level == 0 || !parent || parent == root_) return true;
  // f is the position, among this level's fields, of a field named like the master level's key
  // field, compared without case.
  const QStringList& names = levels_[level].names;
  const QString& link = levels_[level - 1].keyField;
  int f = -1;
  for (int i = 0; i < names.size() && f < 0; ++i)
    if (names[i].compare(link, Qt::CaseInsensitive) == 0) f = i;
  // With no such field nothing can be checked, so the rows are accepted. Otherwise one row whose
  // link value is set and differs from the parent's key rejects the whole read: parent key 7 and
  // links 7, 7, 9 give false.
  if (f < 0) return true;
  for (const RowRead& row : rows)
    if (!row.values.value(f).isNull() && !sameKey(row.values.value(f), parent->key)) return false;
  return true;
}

bool DataTreeModel::resync(int level) {
  Node* parent = level == 0 ? root_ : pathNode(level - 1);
  // Nothing is read when the master's current row has no node in the tree.
  if (!parent) return false;
  Level& L = levels_[level];
  DataSet* ds = L.dataSet;
  // A changed field list no longer lines up with stored values, so other branches of this level
  // are closed; on the first read names is empty and nothing is closed.
  if (ds && ds->isActive() && ds->fieldNames() != L.names) {
    if (!L.names.isEmpty()) dropBranches(root_, level, parent);
    L.names = ds->fieldNames();
  }
  const QList<RowRead> rows = readRows(level);
  // Rows of another master row leave the tree untouched and report no change.
  if (!belongTo(rows, level, parent)) return false;
  QList<Node*>& kids = parent->children;
  const int oldN = int(kids.size()), newN = int(rows.size());
  // p counts the leading keys shared by old children and new rows, s the trailing ones; s is
  // bounded so it never overlaps p. Example: old A B C D, new A X D give p 1, s 1, so B and C are
  // removed and X inserted at row 1.
  int p = 0;
  while (p < oldN && p < newN && sameKey(kids[p]->key, rows[p].key)) ++p;
  int s = 0;
  while (s < oldN - p && s < newN - p && sameKey(kids[oldN - 1 - s]->key, rows[newN - 1 - s].key)) ++s;

  const QModelIndex parentIndex = indexOf(parent);
  bool changed = oldN - p - s > 0 || newN - p - s > 0;
  QList<Node*> pool;
  // Removed nodes wait in pool instead of being deleted, so an inserted row with the same key gets
  // its old node back, branch and all; a reordering such as A C B D from A B C D reuses both
  // nodes.
  if (oldN - p - s > 0) {
    beginRemoveRows(parentIndex, p, oldN - s - 1);
    pool = kids.mid(p, oldN - p - s);
    kids.remove(p, oldN - p - s);
    renumber(parent);
    endRemoveRows();
  }
  if (newN - p - s > 0) {
    beginInsertRows(parentIndex, p, newN - s - 1);
    QList<Node*> fresh;
    for (int i = p; i < newN - s; ++i) {
      Node* node = nullptr;
      // A row seen before keeps its branch.
      for (int j = 0; j < pool.size() && !node; ++j)
        if (sameKey(pool[j]->key, rows[i].key)) node = pool.takeAt(j);
      if (!node) {
        node = new Node;
        node->level = level;
        node->key = rows[i].key;
      }
      node->parent = parent;
      node->values = rows[i].values;
      fresh.append(node);
    }
    for (int i = 0; i < fresh.size(); ++i) kids.insert(p + i, fresh[i]);
    renumber(parent);
    endInsertRows();
  }
  // Nodes left unused are deleted here, each taking its subtree with it through ~Node.
  qDeleteAll(pool);
  parent->loaded = true;
  if (readUnder_.size() <= level) readUnder_.resize(level + 1);
  readUnder_[level] = parent;
  // Rows kept in place take their new values.
  for (int i = 0; i < newN; ++i) {
    // Inserted rows already took their values above; only prefix and suffix rows are compared
    // here, each change raising its own dataChanged.
    if (i >= p && i < newN - s) continue;
    Node* node = kids[i];
    if (node->values == rows[i].values) continue;
    node->values = rows[i].values;
    changed = true;
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at);
  }
  return changed;
}

DataTreeModel::Node* DataTreeModel::nodeOf(const QModelIndex& index) const {
  // An index of another model yields null, so callers may pass any index.
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<Node*>(index.internalPointer());
}

QModelIndex DataTreeModel::indexOf(const Node* node) const {
  // The root maps to the invalid index, as the invisible root of a Qt model has none.
  if (!node || node == root_) return {};
  return createIndex(node->row, 0, const_cast<Node*>(node));
}

QVariant DataTreeModel::valueOf(const Node* node, const QString& field) const {
  // Fields are looked up in the names current for the node's level, without case; an unknown
  // field, or values shorter than names, gives an invalid QVariant.
  if (!node || node->level < 0) return {};
  const QStringList& names = levels_[node->level].names;
  for (int f = 0; f < names.size(); ++f)
    if (names[f].compare(field, Qt::CaseInsensitive) == 0) return node->values.value(f);
  return {};
}

// Display fields with empty text are skipped so the join leaves no doubled spaces; the draw hook
// runs last and can override text, font and colour.
TreeNodeLook DataTreeModel::look(const Node* node, bool selected) const {
  TreeNodeLook l;
  l.level = node->level;
  l.selected = selected;
  QStringList parts;
  for (const QString& field : levels_[node->level].displayFields) {
    const QString text = displayText(valueOf(node, field));
    if (!text.isEmpty()) parts << text;
  }
  l.text = parts.join(' ');
  l.font = tree_->font();
  l.colour = selected ? tree_->selectionText() : tree_->palette().color(QPalette::Text);
  l.model_ = this;
  l.node_ = node;
  if (tree_->drawHook_) tree_->drawHook_(l);
  return l;
}

QModelIndex DataTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* p = parent.isValid() ? nodeOf(parent) : root_;
  if (!p || column != 0 || row < 0 || row >= p->children.size()) return {};
  return createIndex(row, 0, p->children[row]);
}

QModelIndex DataTreeModel::parent(const QModelIndex& index) const {
  const Node* n = nodeOf(index);
  return n ? indexOf(n->parent) : QModelIndex();
}

int DataTreeModel::rowCount(const QModelIndex& parent) const {
  const Node* p = parent.isValid() ? nodeOf(parent) : root_;
  return p ? int(p->children.size()) : 0;
}

int DataTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool DataTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* p = parent.isValid() ? nodeOf(parent) : root_;
  if (!p) return false;
  if (!p->children.isEmpty()) return true;
  // A branch not read yet may have rows: picking it reads them.
  return !p->loaded && p->level + 1 < levels_.size();
}

QVariant DataTreeModel::data(const QModelIndex& index, int role) const {
  // Going through multiData gives single-role requests the same answer as batched ones.
  QModelRoleData d(role);
  multiData(index, d);
  return d.data();
}

void DataTreeModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
  const Node* n = nodeOf(index);
  // Each look is built at most once per call, so a request for several roles runs the draw hook at
  // most twice for the node; the tooltip shows the display text.
  std::optional<TreeNodeLook> plain, selected;
  for (QModelRoleData& d : roleDataSpan) {
    if (!n) {
      d.clearData();
      continue;
    }
    switch (d.role()) {
      case Qt::DisplayRole: case Qt::ToolTipRole: case Qt::FontRole: case Qt::ForegroundRole:
        if (!plain) plain = look(n, false);
        if (d.role() == Qt::FontRole) d.setData(plain->font);
        else if (d.role() == Qt::ForegroundRole) d.setData(plain->colour);
        else d.setData(plain->text);
        break;
      case SelectedForegroundRole:
        if (!selected) selected = look(n, true);
        d.setData(selected->colour);
        break;
      default:
        d.clearData();
    }
  }
}

// Drag and drop flags follow the levels set by setDragDrop; both start at -1, matching no node.
Qt::ItemFlags DataTreeModel::flags(const QModelIndex& index) const {
  const Node* n = nodeOf(index);
  if (!n) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (n->level == dragLevel_) f |= Qt::ItemIsDragEnabled;
  if (n->level == dropLevel_) f |= Qt::ItemIsDropEnabled;
  return f;
}

void DataTreeModel::setDragDrop(int dragLevel, int dropLevel) {
  dragLevel_ = dragLevel;
  dropLevel_ = dropLevel;
}

QStringList DataTreeModel::mimeTypes() const { return {nodeMime}; }

// Only the first index is dragged; it is kept in a persistent index, which follows row moves,
// because the payload carries just a row number.
QMimeData* DataTreeModel::mimeData(const QModelIndexList& indexes) const {
  if (indexes.isEmpty()) return nullptr;
  dragged_ = QPersistentModelIndex(indexes.first());
  auto* mime = new QMimeData;
  mime->setData(nodeMime, QByteArray::number(indexes.first().row()));
  return mime;
}

bool DataTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) const {
  const Node* target = nodeOf(parent);
  // A negative row means the drop lands on a node rather than between rows; only nodes of
  // dropLevel accept it.
  return data && data->hasFormat(nodeMime) && dragged_.isValid() && target && row < 0 && target->level == dropLevel_;
}

bool DataTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent) {
  if (!canDropMimeData(data, action, row, column, parent)) return false;
  emit dropped(dragged_, parent);
  // The window moves the row itself; nothing is to be removed from the source.
  return false;
}

}  // namespace vd

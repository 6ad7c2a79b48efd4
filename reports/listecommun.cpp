/*
 * Helpers shared by the list windows. They build read-only queries for pick lists, including
 * classification lists where genera and subgenera exist both filtered by their parent and in full.
 * They also build the combos, switch a child combo between its filtered and full lists, clear a
 * combo on Delete, open a result query with an error box, and fit a window to its screen.
 */
#include "listecommun.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include "lookupcombo.h"
#include "query.h"
#include "services.h"

namespace vd {

// With an empty SQL text the query is left closed.
Query* listQuery(Connection& connection, QObject* owner, const QString& sql) {
  auto* q = new Query(connection, owner);
  q->setReadOnly(true);
  if (!sql.isEmpty()) {
    q->setSql(sql);
    q->open();
  }
  return q;
}

namespace {

// A list of one parent's children: read only once a parent is chosen (followParent).
Query* childListQuery(Connection& connection, QObject* owner, const QString& sql) {
  Query* q = listQuery(connection, owner, QString());
  q->setSql(sql);
  return q;
}

}  // namespace

// The five queries come in this order: families, genera of a family, all genera, subgenera of a
// genus, all subgenera. The filtered lists are read only by `followParent`.
ClassQueries classQueries(Connection& connection, QObject* owner) {
  return {listQuery(connection, owner, "select * from famille order by lib_fam"),
          childListQuery(connection, owner, "select * from genre where idfamille = :idfamille order by lib_genr"),
          listQuery(connection, owner, "select * from genre order by lib_genr"),
          childListQuery(connection, owner, "select * from sousgenre where idgenre = :idgenre order by lib_sg"),
          listQuery(connection, owner, "select * from sousgenre order by lib_sg")};
}

LookupCombo* lookupList(QWidget* parent, const char* name, DataSet* list, const char* key, const char* shown) {
  auto* c = new LookupCombo(parent);
  c->setObjectName(name);
  c->setLookup(list, key, shown);
  // The combo starts with no key, so no item is chosen.
  c->setKeyValue(QVariant());
  return c;
}

QComboBox* pickList(QWidget* parent, const char* name, const QStringList& items, int initial) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems(items);
  c->setCurrentIndex(initial);
  return c;
}

// With a parent chosen, the filtered list is reopened with the parent's key and the child switches
// to it. With none chosen, the child shows the full list. `setLookup` runs only when the list
// actually changes.
void followParent(const LookupCombo* parent, LookupCombo* child, Query* some, Query* all, const QString& param,
                  const QString& keyField, const QString& listField) {
  if (parent->currentIndex() >= 0) {
    some->setParam(param, parent->keyValue());
    some->close();
    some->open();
    if (child->list() != some) child->setLookup(some, keyField, listField);
  } else if (child->list() != all) {
    child->setLookup(all, keyField, listField);
  }
}

// Used as an event filter: Delete or Backspace on a non-editable combo clears its choice and
// consumes the key. Editable combos keep those keys for editing their text.
bool clearListOnDelete(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* combo = qobject_cast<QComboBox*>(watched);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (!combo || combo->isEditable() || (key != Qt::Key_Delete && key != Qt::Key_Backspace)) return false;
  if (auto* lookup = qobject_cast<LookupCombo*>(combo)) lookup->setKeyValue(QVariant());
  else combo->setCurrentIndex(-1);
  return true;
}

// The query is closed before its SQL changes, and the parameters are bound after `setSql`. On a
// database error the message is shown and false is returned.
bool openSelection(Query& result, const QString& sql, const Params& params, const QString& sortKey,
                   DialogService& dialogs) {
  try {
    result.close();
    result.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) result.setParam(it.key(), it.value());
    result.setIndexFieldNames(sortKey);
    result.open();
  } catch (const DbError& e) {
    errorBox(dialogs, e.message());
    return false;
  }
  return true;
}

void fitIntoScreen(QWidget* window, const QSize& wanted) {
  const QWidget* anchor = window->parentWidget() ? window->parentWidget() : window;
  QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    window->resize(wanted);
    return;
  }
  // Room for a window manager's title bar and borders, which are not known before showing.
  const QSize room = screen->availableGeometry().size() - QSize(16, 48);
  // On a 1920 × 1080 available area the room is 1904 × 1032, so a wanted 1200 × 1200 becomes 1200
  // × 1032. The result is never smaller than the window's minimum size.
  window->resize(wanted.boundedTo(room).expandedTo(window->minimumSize()));
}

}  // namespace vd

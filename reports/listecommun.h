#pragma once
// What the plant list and the flowering list windows share: the classification lists that follow
// the level above, Delete on a list, and running a selection.
#include <QString>
#include <QStringList>

#include "connection.h"

class QComboBox;
class QEvent;
class QObject;
class QSize;
class QWidget;

namespace vd {
class DataSet;
class DialogService;
class LookupCombo;
class Query;

// A read-only query owned by `owner`, opened unless the text is empty.
Query* listQuery(Connection& connection, QObject* owner, const QString& sql);

// The families, the genera of a family and all genera, the subgenera of a genus and all subgenera.
struct ClassQueries {
  Query *famille, *genre, *genre2, *sgenre, *sgenre2;
};
ClassQueries classQueries(Connection& connection, QObject* owner);

// On entering `child`: when `parent` shows an item, `child` lists the rows of `some` for that
// item's key (passed as the parameter `param`); otherwise every row of `all`.
void followParent(const LookupCombo* parent, LookupCombo* child, Query* some, Query* all, const QString& param,
                  const QString& keyField, const QString& listField);

// The selection lists: a look-up over `list` showing nothing yet, and a pick-list on `initial`.
LookupCombo* lookupList(QWidget* parent, const char* name, DataSet* list, const char* key, const char* shown);
QComboBox* pickList(QWidget* parent, const char* name, const QStringList& items, int initial);

// Delete or Backspace on a list without an empty entry of its own empties it; true when handled.
bool clearListOnDelete(QObject* watched, QEvent* event);

// Runs the statement on `result` in the client order `sortKey`; a refusal of the server is shown
// and gives false.
bool openSelection(Query& result, const QString& sql, const Params& params, const QString& sortKey,
                   DialogService& dialogs);

// Sizes a window to `wanted`, or smaller so that its frame stays inside the screen that shows
// its parent (the primary screen without one).
void fitIntoScreen(QWidget* window, const QSize& wanted);

}  // namespace vd

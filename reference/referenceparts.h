#pragma once
// Pieces the reference editors share: node looks, labels, name fields, the button rule of the
// levelled editors, and the calls back into the plant sheet.
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace vd {

struct AppContext;
class DataSet;
class DataTree;
class Query;
class RecordEditor;

// Colours of the tree nodes (values given blue-green-red in the original settings).
inline const QColor kNavy(0, 0, 0x80);
inline const QColor kTeal(0, 0x80, 0x80);
inline const QColor kPurple(0x80, 0, 0x80);
inline const QColor kRed(0xFF, 0, 0);

// A font whose cell height is `height` pixels, as the tree nodes ask for.
QFont nodeFont(const QFont& base, int height, bool bold);

// The classification's queries: families, then the genera of the current family and the subgenera
// of the current genus, each following its master.
void familyQuery(Query& qFamille);
void genusQuery(Query& qGenre, DataSet& qFamille);
void subgenusQuery(Query& qSGenre, DataSet& qGenre);
// The classification's tree over those queries (genus and subgenus levels only when given), in
// the sheet's looks: navy families, teal genera, purple subgenera.
DataTree* classificationTree(DataSet& qFamille, DataSet* qGenre = nullptr, DataSet* qSGenre = nullptr);

QLabel* fieldLabel(const QString& text, QWidget* buddy);
// A name field: first letter forced to upper case, double quotes become apostrophes.
QLineEdit* nameEdit(const QString& objectName);

// Before a row is stored: a required name left empty is refused with `message`, the focus goes
// back to its field and the post is abandoned (Abort).
void refuseEmpty(AppContext& ctx, QLineEdit* field, const QString& message);

// True when the current row of `ds` has a value in `idField`.
bool hasId(const DataSet& ds, const QString& idField);

// What the levelled editors enable after a move (the upper levels' ids, the row's id, inserting).
struct LevelButtons {
  bool panel = false;
  bool sup = false;
  bool save = false;
  bool nouveau = false;
};
LevelButtons levelRule(bool upperLevelsHaveIds, bool rowHasId, bool inserting);

// Calls a public slot of the open plant sheet ("fDetailPl"), when it is open.
void callPlantSheet(AppContext& ctx, const char* slot);
// Closes a window opened from the plant sheet in creation mode and brings the sheet back to the
// front, where it takes the new value on activation.
void closeToPlantSheet(AppContext& ctx, QWidget* form);

// The site address without any "http://" or "https://", whatever their case.
QString withoutScheme(const QString& address);

}  // namespace vd

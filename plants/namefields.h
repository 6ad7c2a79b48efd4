#pragma once
// Name fields shared by the dialogs that file a plant under a genus and subgenus.
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;
class TData;

namespace vd {

class DialogService;
class Query;

// An editable combo listing `shown` of the rows of `q`; a typed name keeps letters only, the
// first in upper case.
QComboBox* genusLookup(const char* name, Query& q, const char* shown, QWidget* parent);
// A double quote typed into the field becomes an apostrophe.
void noDoubleQuote(QLineEdit* e);
// The field turns what is typed into lower case.
void lowerCaseWhileTyped(QLineEdit* e);
// Shows the combo's row with that key, when its query has one.
void selectId(QComboBox* combo, Query& q, const char* field, int id);

// Genus and subgenus of a family found by their names, created after one question when either
// is missing. `refused` when the user said No; an id below 1 when a creation failed.
struct Place {
  int idgenre = 0;
  int idsgenre = 0;
  bool refused = false;
  bool valid() const { return idgenre > 0 && idsgenre > 0; }
};
Place findOrCreatePlace(TData& data, DialogService& dialogs, int idfamille, const QString& genre,
                        const QString& sgenre);

}  // namespace vd

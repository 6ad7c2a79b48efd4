#pragma once
// Rules of the plant sheet that need no window: control states, type, names and hints.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "dataset.h"

namespace vd {

// What the sheet's controls may do, by the state of the plant row.
struct ControlStates {
  bool pageControl = false, bNew = false, bSup = false, bSave = false, bCancel = false;
  bool bProductNew = false, bCopier = false, bDeplacer = false, bExport = false, bMail = false;
  bool bRechWeb = false, bImp = false, bTache = false;
  bool bRech = false, bNewXML = false, cListeChoix = false, panel2 = false, navigation = false;
  bool grids = false, toolPhoto = false;
  bool showDescription = false;  // insert shows the Description tab
  bool keepProductNew = false;   // edit leaves bProductNew as it was
};

// The control-state rule. `checks` asks for the record checks: `levelsHaveIds` when the current
// family, genus and subgenus all have an id, `hasPlant` when the current plant has one.
ControlStates controlStates(DataSetState state, bool checks, bool levelsHaveIds, bool hasPlant);

// Display texts and codes of the type list.
const QStringList& typeTexts();
const QStringList& typeCodes();
// The type code whose text is the subgenus name ("Hybride" -> "H"), or empty.
QString typeForSubgenus(const QString& libSg);

// The species as the type wants it: lower case for botanical plants, capital first letter for
// hybrids, unchanged otherwise.
QString speciesForType(const QString& typ, const QString& esp);
bool parentsEnabledForType(const QString& typ);

// The six dormancy needs emptied when there is no dormancy.
const QStringList& dormancyColumns();
bool noDormancy(const QString& repos);

// "Genre esp var", with " (n)" from copy 2 on.
QString sheetTitle(const QString& genre, const QString& esp, const QString& var, int numpl);
// A text shown whole in its hint when it is too long for its field.
QString longTextHint(const QString& text);

// Node texts of the tree.
QString levelNodeText(const QString& lib, const QVariant& nbfiche);
QString plantNodeText(const QString& esp, const QString& var, int numpl);

// Culture label category of each label lookup.
int cultureCategory(const QString& control);

// Prices always use a full stop; names never carry a double quote.
QString priceTyped(const QString& text);
QString nameTyped(const QString& text);

}  // namespace vd

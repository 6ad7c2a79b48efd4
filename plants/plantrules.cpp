/*
 * Pure rules of the plant sheet: which controls are on for a row state, the type list and its
 * codes, the case of the species, dormancy, titles, tree node texts, culture label categories and
 * the cleaning of typed text. They read only their arguments and their own constant tables.
 */
#include "plantrules.h"

#include <QHash>

namespace vd {

// Inserting or editing turns on only the pages, save, cancel and new product, and every browsing
// control stays off. Otherwise navigation, lists, grids and the picture toolbar are on. Record
// buttons need Browse, checks and ids on the levels: all of them with a plant, only bNew without
// one.
ControlStates controlStates(DataSetState state, bool checks, bool levelsHaveIds, bool hasPlant) {
  ControlStates s;
  if (state == DataSetState::Insert || state == DataSetState::Edit) {
    s.pageControl = s.bSave = s.bCancel = true;
    s.bProductNew = true;
    s.showDescription = state == DataSetState::Insert;
    s.keepProductNew = state == DataSetState::Edit;
    return s;
  }
  s.bRech = s.bNewXML = s.cListeChoix = s.panel2 = s.navigation = s.grids = s.toolPhoto = true;
  if (state == DataSetState::Browse && checks && levelsHaveIds) {
    if (hasPlant) {
      s.pageControl = s.bNew = s.bSup = s.bImp = s.bTache = s.bCopier = s.bDeplacer = s.bExport = s.bMail =
          s.bRechWeb = s.bProductNew = true;
    } else {
      s.bNew = true;
    }
  }
  return s;
}

// typeTexts and typeCodes are parallel lists: the same position holds the same type.
const QStringList& typeTexts() {
  static const QStringList t{"Botanique", "Hybride", "Hybride primaire"};
  return t;
}

const QStringList& typeCodes() {
  static const QStringList c{"B", "H", "P"};
  return c;
}

QString typeForSubgenus(const QString& libSg) {
  const int i = typeTexts().indexOf(libSg);
  return i < 0 ? QString() : typeCodes().at(i);
}

// B with "Alba" gives "alba"; H with "maudiae" gives "Maudiae"; P, or H with an empty species,
// returns the species unchanged.
QString speciesForType(const QString& typ, const QString& esp) {
  if (typ == "B") return esp.toLower();
  if (typ == "H" && !esp.isEmpty()) return esp.left(1).toUpper() + esp.mid(1);
  return esp;
}

bool parentsEnabledForType(const QString& typ) { return typ == "H" || typ == "P"; }

const QStringList& dormancyColumns() {
  static const QStringList c{"TEMPR", "LUMR", "AIRR", "HYGROR", "ARROSR", "ENGR"};
  return c;
}

bool noDormancy(const QString& repos) { return repos == "Non"; }

QString sheetTitle(const QString& genre, const QString& esp, const QString& var, int numpl) {
  QString t = genre + " " + esp + " " + var;
  if (numpl >= 2) t += " (" + QString::number(numpl) + ")";
  return t;
}

// Texts of 26 characters or more get themselves as the hint; shorter ones get an empty hint.
QString longTextHint(const QString& text) { return text.size() >= 26 ? text : QString(); }

// "Orchidaceae" with a count of 12 gives "Orchidaceae (12)"; a null count shows as 0.
QString levelNodeText(const QString& lib, const QVariant& nbfiche) {
  return lib + " (" + QString::number(nbfiche.toLongLong()) + ")";
}

QString plantNodeText(const QString& esp, const QString& var, int numpl) {
  QString t = esp + " " + var;
  if (numpl >= 2) t += " - " + QString::number(numpl);
  return t;
}

// Both lookups of one need share its category (cLumR and cLumA give 1); an unknown control name
// gives 0.
int cultureCategory(const QString& control) {
  static const QHash<QString, int> cat{
      {"cLumR", 1}, {"cLumA", 1}, {"cTempR", 2}, {"cTempA", 2}, {"cHygroR", 3}, {"cHygroA", 3},
      {"cArrosR", 4}, {"cArrosA", 4}, {"cAerationR", 5}, {"cAerationA", 5}, {"cSupportR", 6},
      {"cEngR", 7}, {"cEngA", 7}, {"cEmpl", 8}};
  return cat.value(control, 0);
}

// Every comma is replaced, not only the first: "1,250,5" becomes "1.250.5".
QString priceTyped(const QString& text) { return QString(text).replace(',', '.'); }
QString nameTyped(const QString& text) { return QString(text).replace('"', '\''); }

}  // namespace vd

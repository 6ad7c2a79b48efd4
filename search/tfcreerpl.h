#pragma once
// A new plant sheet from a record of the plant-name index: the index's family and genus are
// found in the collection (or created), and the plant is stored under them.
//
//   TfCreerPl dialog(ctx, this);
//   dialog.SetId(famille, genre, espece, variete, hybride, parents);
//   ctx.services->dialogs->execDialog(&dialog);
#include <QDialog>

#include "query.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vd {
struct AppContext;
class SpeciesValidator;
}  // namespace vd

class TfCreerPl : public QDialog {
  Q_OBJECT
 public:
  explicit TfCreerPl(vd::AppContext& ctx, QWidget* parent = nullptr);

  // The index record; Hybr "Y" (exactly) marks a hybrid.
  void SetId(const QString& Famille, const QString& Genre, const QString& Espece, const QString& PlVar,
             const QString& Hybr, const QString& Parent);

  void Timer1Timer();
  void cFamilleCloseUp();
  void cGenreCloseUp();
  void cTypeChange();
  void bOkClick();
  void bAnnulClick();

  vd::Query qFamille, qGenre, qSGenre;
  QLabel *lFamille = nullptr, *lGenre = nullptr, *lEsp = nullptr, *lVar = nullptr, *lParents = nullptr;
  QCheckBox* cHybrid = nullptr;
  QComboBox *cFamille = nullptr, *cGenre = nullptr, *cSGenre = nullptr, *cType = nullptr;
  QLineEdit *cEsp = nullptr, *cVar = nullptr, *cParents = nullptr;
  QPushButton *bOk = nullptr, *bAnnul = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  void buildLayout();
  QWidget* buildIndexBox();
  QWidget* buildSheetBox();
  QComboBox* lookup(vd::Query& list, const QString& field, const QString& name);
  // Reopens a list on a new parent key.
  static void reopen(vd::Query& list, const QString& param, int id);
  // Shows the row of that key (nothing for 0 or an unknown key).
  static void selectId(QComboBox* combo, vd::Query& list, const QString& keyField, int id);
  static int selectedId(QComboBox* combo, vd::Query& list, const QString& keyField);
  QString typeSubgenus() const;
  void fillSheetFields();
  void askFamily();
  void pickFamilyByHand();
  // OK's creations; false after the message, the dialog then stays open.
  bool createPlant();

  vd::AppContext& ctx_;
  vd::SpeciesValidator* speciesRule_ = nullptr;
  QString famille_, genre_, espece_, variete_, parents_;
  bool hybrid_ = false;
  bool idSet_ = false;
  bool familyByHand_ = false;
};

#pragma once
// Finds plant sheets by any of their names, current or former; a double-click on a result hands
// the plant to the sheet through IdPlanteCible.
#include <QDialog>

#include "query.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vd {
struct AppContext;
class ResultGrid;
}  // namespace vd

class TfRechPl : public QDialog {
  Q_OBJECT
 public:
  explicit TfRechPl(vd::AppContext& ctx, QWidget* parent = nullptr);

  void bRechClick();
  void bInitClick();
  void bAnnulClick();
  void cFamilleCloseUp();
  void cFamilleChange();
  void lResultTitleButtonClick(const QString& field);
  void lResultDblClick(int row);

  vd::Query qFamille, qGenre, qSGenre, qResult;
  QComboBox *cFamille = nullptr, *cGenre = nullptr, *cSGenre = nullptr, *cStk = nullptr;
  QLineEdit *cEsp = nullptr, *cVar = nullptr;
  vd::ResultGrid* lResult = nullptr;
  QLabel* qte = nullptr;
  QPushButton *bRech = nullptr, *bInit = nullptr, *bAnnul = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void buildLayout();
  QComboBox* lookup(vd::Query& list, const QString& field, const QString& name);
  // The result query for the criteria: its text, and the values of its parameters.
  QString resultSql(int idfamille, int idgenre, int idsgenre, vd::Params& params) const;
  void showCount();

  vd::AppContext& ctx_;
  bool shown_ = false;
};

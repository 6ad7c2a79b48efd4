#pragma once
// A task for a plant, on a day or for a whole month, put into the calendar. The plant only gives
// the initial title: the task stays in the calendar whatever becomes of the plant.
//
//   TfAjTache dialog(ctx, this);
//   dialog.SetId(idplante);
//   dialog.Nouv_Tache();   // modal; the calendar shows the task the next time it lays out its month
#include <QDialog>

#include "checkededit.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vd {
struct AppContext;
class DateEdit;
}

class TfAjTache : public QDialog, public vd::DialogHost {
  Q_OBJECT
 public:
  vd::DialogService* hostDialogs() const override;
  explicit TfAjTache(vd::AppContext& ctx, QWidget* parent = nullptr);

  void SetId(int idplante);
  // Title = the plant's display name; shows the dialog modally.
  void Nouv_Tache();

  void rDateClick();
  void rMoisClick();
  void bOkClick();
  void bAnnulClick();

  QRadioButton *rDate = nullptr, *rMois = nullptr;
  QWidget *pDat = nullptr, *pMois = nullptr;
  vd::DateEdit* cDat = nullptr;
  QSpinBox *cMois = nullptr, *cAn = nullptr;
  QLineEdit* cTitre = nullptr;
  QPlainTextEdit* cObs = nullptr;
  QPushButton *bOk = nullptr, *bAnnul = nullptr;

 private:
  void buildLayout();
  QDate today() const;

  vd::AppContext& ctx_;
  int idplante_ = 0;
};

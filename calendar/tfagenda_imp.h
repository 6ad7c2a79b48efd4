#pragma once
// "Impression du calendrier": the ISO week whose agenda is printed.
//
//   Tfagenda_imp dialog(ctx, this);
//   dialog.Affiche(day);   // modal; OK shows the agenda in the preview and returns when it closes
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace vd {
struct AppContext;
}

class Tfagenda_imp : public QDialog {
  Q_OBJECT
 public:
  explicit Tfagenda_imp(vd::AppContext& ctx, QWidget* parent = nullptr);

  void Affiche(const QDate& day);
  void cSemaineChange();
  void bOkClick();
  void bCancelClick();

  QSpinBox *cSemaine = nullptr, *cAnnee = nullptr;
  QLabel* lSemaine = nullptr;
  QPushButton *bOk = nullptr, *bCancel = nullptr;

 private:
  void buildLayout();
  // Monday of the chosen week; reports an invalid week and gives an invalid date.
  QDate chosenMonday();

  vd::AppContext& ctx_;
};

// Prints the agenda of the week holding `day` (the calendar's print button).
void printAgenda(vd::AppContext& ctx, const QDate& day, QWidget* parent);

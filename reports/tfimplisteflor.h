#pragma once
// The flowering records of the collection for a period, or those in progress today, printed as a
// list grouped by family.
#include <QDialog>

#include "florsql.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace vd {
struct AppContext;
class DateEdit;
class LookupCombo;
class Query;
}  // namespace vd

class TfImpListeFlor : public QDialog {
  Q_OBJECT
 public:
  explicit TfImpListeFlor(vd::AppContext& ctx, QWidget* parent = nullptr);
  ~TfImpListeFlor() override;

  void bOkClick();
  void bInitClick();
  void bAnnulClick();
  // The flowering calendar on the same criteria, in place of this window.
  void bCalendrierClick();
  void cFlorencoursClick();
  void cGenreEnter();
  void cSGenreEnter();

  vd::flor::Criteres criteres() const;

  vd::Query *qResult = nullptr, *qFamille = nullptr, *qGenre = nullptr, *qGenre2 = nullptr, *qSGenre = nullptr,
            *qSGenre2 = nullptr;
  vd::LookupCombo *cFam = nullptr, *cGenre = nullptr, *cSGenre = nullptr;
  QComboBox *cType = nullptr, *cStk = nullptr, *cTri = nullptr;
  vd::DateEdit *cFlor1 = nullptr, *cFlor2 = nullptr;
  QCheckBox* cFlorencours = nullptr;
  QPushButton *bOk = nullptr, *bInit = nullptr, *bAnnul = nullptr, *bCalendrier = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void Imprimer(int mode);
  // False, with the message shown, when the selection could not run.
  bool runSelection(const vd::flor::Criteres& c);
  void imprimerListe(const QString& titre);

  vd::AppContext& ctx_;
};

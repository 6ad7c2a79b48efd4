#pragma once
// The flowering calendar: one row per plant with a noted flowering, twelve month cells shaded by
// the share of the noted years in which it was in flower that month; filters as in the flowering
// list, grouped by family and genus or sorted by first month, printed through the preview.
#include <QWidget>

#include "florchart.h"
#include "listecommun.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vd {
struct AppContext;
class LookupCombo;
}  // namespace vd

class TfCalFlor : public QWidget {
  Q_OBJECT
 public:
  explicit TfCalFlor(vd::AppContext& ctx, QWidget* parent = nullptr);
  ~TfCalFlor() override;

  // The flowering list's criteria, its dates read as years; the chart is read again.
  void setCriteres(const vd::flor::Criteres& c);
  vd::florcal::Filtre filtre() const;
  // The picture of the navigation item and of the window.
  static QIcon icone();

  void bAfficherClick();
  void cTriChange();
  void bImpClick();
  void bexitClick();
  void grFlorDblClick(int idplante);
  void cGenreEnter();
  void cSGenreEnter();

  vd::LookupCombo *cFam = nullptr, *cGenre = nullptr, *cSGenre = nullptr;
  QComboBox *cType = nullptr, *cStk = nullptr, *cTri = nullptr;
  QLineEdit *cAn1 = nullptr, *cAn2 = nullptr;
  QPushButton* bAfficher = nullptr;
  QToolButton *bImp = nullptr, *bexit = nullptr;
  vd::florcal::FlorChart* grFlor = nullptr;
  QLabel* lNb = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QWidget* buildCriteria();
  QWidget* buildLegend();
  void showLines();
  // The filters in words, for the printed page.
  QString criteresEnMots() const;

  vd::AppContext& ctx_;
  vd::ClassQueries cq_{};
};

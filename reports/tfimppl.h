#pragma once
// "Impression d'une fiche": which picture and which tables go on the printed plant sheet.
//
//   TfImpPl dialog(ctx, this);
//   dialog.SetId(idplante);
//   dialog.Execute();   // modal; OK shows the sheet in the preview and returns when it closes
#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace vd {
struct AppContext;
}

class TfImpPl : public QDialog {
  Q_OBJECT
 public:
  explicit TfImpPl(vd::AppContext& ctx, QWidget* parent = nullptr);

  void SetId(int idpl);
  void Execute();
  void bOkClick();
  void bAnnulClick();

  QSpinBox* cNbImage = nullptr;
  QCheckBox *cFlor = nullptr, *cRempot = nullptr, *cHisto = nullptr;
  QPushButton *bOk = nullptr, *bAnnul = nullptr;

 private:
  void buildLayout();

  vd::AppContext& ctx_;
  int idplante_ = 0;
};

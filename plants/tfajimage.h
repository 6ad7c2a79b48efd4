#pragma once
// The picture dialog of the plant sheet: choose a file, a caption, and whether a file brought
// into the picture folder is scaled. Lives as long as the sheet.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vd {

class PictureView;
struct AppContext;

class TfAjImage : public QDialog {
  Q_OBJECT
 public:
  explicit TfAjImage(const AppContext& ctx, QWidget* parent = nullptr);

  void SetId(int idplante, int idimage);
  // Both show the dialog modally; the result is Accepted when a picture was recorded.
  int Nouv_image();
  int Modif_image(const QString& lien, const QString& legende);

  QLineEdit* cfich = nullptr;
  QLineEdit* cLeg = nullptr;
  QLineEdit* t1 = nullptr;
  QLineEdit* t2 = nullptr;
  QCheckBox* cEchelle = nullptr;
  PictureView* fcImage = nullptr;
  QPushButton* bParcour = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bAnnul = nullptr;

 private slots:
  void bParcourClick();
  void bOkClick();
  void cEchelleClick();

 private:
  const AppContext& ctx_;
  int idplante_ = 0;
  int idimage_ = 0;
  bool modified_ = false;
};

}  // namespace vd

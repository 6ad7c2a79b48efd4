#pragma once
// Entering a synonym of a plant; a genus or subgenus that does not exist yet in the plant's
// family is created after one question.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vd {

class Query;
struct AppContext;

class TfAjSynonyme : public QDialog {
  Q_OBJECT
 public:
  explicit TfAjSynonyme(const AppContext& ctx, QWidget* parent = nullptr);
  ~TfAjSynonyme() override;

  void SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante);
  // FormShow, then the dialog modally.
  int Execute();

  QComboBox* cGenre = nullptr;
  QComboBox* cSGenre = nullptr;
  QLineEdit* cEsp = nullptr;
  QLineEdit* cVar = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bAnnul = nullptr;

 private slots:
  void bOkClick();
  void cEspChange(const QString& text);

 private:
  void FormShow();
  static void selectId(QComboBox* combo, Query& q, const char* field, int id);

  const AppContext& ctx_;
  std::unique_ptr<Query> qFamille, qGenre, qSGenre;
  int idfamille_ = 0, idgenre_ = 0, idsgenre_ = 0, idplante_ = 0;
};

}  // namespace vd

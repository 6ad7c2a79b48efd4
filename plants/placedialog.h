#pragma once
// Base of the modal dialogs that file a plant, or one of its names, under a genus and subgenus
// typed or picked from the lists of a family: their queries, their combos, OK and Annuler.
#include <QDialog>
#include <memory>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace vd {

class Query;
struct AppContext;

class PlaceDialog : public QDialog {
  Q_OBJECT
 public:
  ~PlaceDialog() override;
  // FormShow, then the dialog modally.
  int Execute();

  QComboBox* cGenre = nullptr;
  QComboBox* cSGenre = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bAnnul = nullptr;

 protected:
  // `order`: the genus and subgenus lists sorted by name. `memo`: an explanation above the fields.
  PlaceDialog(const AppContext& ctx, const char* formName, const QString& caption, const QString& memo, bool order,
              QWidget* parent);
  virtual void FormShow() = 0;
  virtual void bOkClick() = 0;
  void addRow(const QString& label, QWidget* field);
  // The OK and Annuler buttons below the rows.
  void addButtons();
  void storeIds(int IdFamille, int IdGenre, int IdSGenre, int IdPlante, const QString& esp = QString(),
                const QString& variete = QString());
  // A species or variety field: 80 characters, a double quote typed becomes an apostrophe.
  QLineEdit* nameEdit(const char* name);
  // Only the stored family is offered.
  void openOwnFamily();
  // Opens the genus and subgenus lists of the current family on the stored genus and subgenus.
  void openPlaceLists();

  const AppContext& ctx_;
  std::unique_ptr<Query> qFamille, qGenre, qSGenre;
  int idfamille_ = 0, idgenre_ = 0, idsgenre_ = 0, idplante_ = 0;
  QString esp_, var_;

 private:
  QGridLayout* grid_ = nullptr;
  QList<QWidget*> fields_;  // in the order of the rows
};

}  // namespace vd

#pragma once
// The genus editor: families and their genera in a tree, the current genus in the record panel;
// a new genus can get a "Botanique" or "Hybride" subgenus at once. The plant sheet opens it in
// a creation mode to add a genus to the plant's family.
#include "query.h"
#include "recordeditor.h"

class QComboBox;
class QLineEdit;

namespace vd {

class DataTree;
class LookupCombo;
class RichMemo;

class TfGenre : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfGenre(AppContext& ctx, QWidget* parent = nullptr);

  bool creationMode() const { return creation_; }

  Query qFamille;
  Query qGenre;
  DataTree* DBTreeView1;
  QWidget* pGenre;
  LookupCombo* cFamille;
  QLineEdit* cGenre;
  RichMemo* wwDBRichEdit1;
  QComboBox* cSGenre;

 public slots:
  // Starts a new genus in the family `idfamille`; saving it closes the window.
  void CreerGenre(int idfamille);

 protected:
  void onActivate() override;
  void bNewClick() override;
  void bCancelClick() override;
  void bSaveClick() override;
  void bSupClick() override;

 private:
  void FormCreate();
  QWidget* createRecordPanel();
  void qGenreAfterScroll();
  void qGenreBeforePost();
  void qGenreAfterPost();

  bool creation_ = false;
  bool closeAfterSave_ = false;
};

}  // namespace vd

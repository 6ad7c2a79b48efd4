#pragma once
// The subgenus editor: families, genera and subgenera in a tree, the current subgenus in the
// record panel. The plant sheet opens it in a creation mode to add a subgenus to the plant's genus.
#include "query.h"
#include "recordeditor.h"

class QLineEdit;

namespace vd {

class DataTree;
class LookupCombo;
class RichMemo;

class TfSGenre : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfSGenre(AppContext& ctx, QWidget* parent = nullptr);

  bool creationMode() const { return creation_; }
  bool postBlocked() const { return postBlock_; }

  Query qFamille;
  Query qGenre;
  Query qSGenre;
  DataTree* DBTreeView1;
  QWidget* pSGenre;
  LookupCombo* cFamille;
  LookupCombo* cGenre;
  QLineEdit* cSGenre;
  RichMemo* cObs;

 public slots:
  // Starts a new subgenus under the family and genus given; only Save stores it.
  void CreerSGenre(int idfamille, int idgenre);

 protected:
  void onActivate() override;
  void bNewClick() override;
  void bCancelClick() override;
  void bSaveClick() override;
  void bSupClick() override;
  void FormClose() override;

 private:
  void FormCreate();
  QWidget* createRecordPanel();
  void qSGenreAfterScroll();
  void qSGenreBeforePost();
  void qSGenreAfterPost();

  bool creation_ = false;
  bool postBlock_ = false;
  bool closeAfterSave_ = false;
};

}  // namespace vd

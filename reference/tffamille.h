#pragma once
// The family editor: the families in a tree, the current one in the record panel.
#include "query.h"
#include "recordeditor.h"

class QLineEdit;

namespace vd {

class DataTree;
class RichMemo;

class TfFamille : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfFamille(AppContext& ctx, QWidget* parent = nullptr);

  Query qFamille;
  DataTree* DBTreeView1;
  QWidget* pFamille;
  QLineEdit* cFamille;
  RichMemo* cObs;

 protected:
  void onActivate() override;
  void bNewClick() override;
  void bCancelClick() override;
  void bSaveClick() override;
  void bSupClick() override;

 private:
  void FormCreate();
  void qFamilleAfterScroll();
  void qFamilleBeforePost();
  void qFamilleAfterPost();
};

}  // namespace vd

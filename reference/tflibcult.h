#pragma once
// The cultivation labels editor: categories and their labels in a tree, the current label in the
// record panel. The categories themselves are fixed.
#include "query.h"
#include "recordeditor.h"

class QLineEdit;

namespace vd {

class DataTree;

class TfLibCult : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfLibCult(AppContext& ctx, QWidget* parent = nullptr);

  Query qCatCult;
  Query qLibCult;
  DataTree* DBTreeView1;
  QWidget* pLibCult;
  QLineEdit* cNom;

 protected:
  void onActivate() override;
  void bNewClick() override;
  void bCancelClick() override;
  void bSaveClick() override;
  void bSupClick() override;

 private:
  void FormCreate();
  void qLibCultAfterScroll();
  void qLibCultBeforePost();
  void qLibCultAfterPost();
};

}  // namespace vd

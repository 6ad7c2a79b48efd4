#pragma once
// Filing the current plant, with all its names, under another family, genus and subgenus.
#include "placedialog.h"

namespace vd {

class TfMovePl : public PlaceDialog {
  Q_OBJECT
 public:
  explicit TfMovePl(const AppContext& ctx, QWidget* parent = nullptr);

  void SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante, const QString& esp, const QString& variete);

  QComboBox* cFamille = nullptr;

 protected:
  void FormShow() override;
  void bOkClick() override;
};

}  // namespace vd

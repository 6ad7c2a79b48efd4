#pragma once
// Entering a synonym of a plant; a genus or subgenus that does not exist yet in the plant's
// family is created after one question.
#include "placedialog.h"

class QLineEdit;

namespace vd {

class TfAjSynonyme : public PlaceDialog {
  Q_OBJECT
 public:
  explicit TfAjSynonyme(const AppContext& ctx, QWidget* parent = nullptr);

  void SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante);

  QLineEdit* cEsp = nullptr;
  QLineEdit* cVar = nullptr;

 protected:
  void FormShow() override;
  void bOkClick() override;
};

}  // namespace vd

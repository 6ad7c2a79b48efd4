#pragma once
// Copying the current plant into one or more new sheets of the same family, under a name and a
// genus and subgenus the user chooses, with or without its history.
#include "placedialog.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace vd {

class TfCopiePl : public PlaceDialog {
  Q_OBJECT
 public:
  explicit TfCopiePl(const AppContext& ctx, QWidget* parent = nullptr);

  void SetId(int IdFamille, int IdGenre, int IdSGenre, int IdPlante, const QString& espece, const QString& variete);

  QLineEdit* cEsp = nullptr;
  QLineEdit* cVar = nullptr;
  QSpinBox* cNbFich = nullptr;
  QCheckBox* cHisto = nullptr;

 protected:
  void FormShow() override;
  void bOkClick() override;
};

}  // namespace vd

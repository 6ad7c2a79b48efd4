#pragma once
#include <QDialog>

namespace vd {

// "A propos...": the product logo, name and version.
class AboutBox : public QDialog {
 public:
  AboutBox(const QPixmap& logo, const QString& version, QWidget* parent = nullptr);
};

}  // namespace vd

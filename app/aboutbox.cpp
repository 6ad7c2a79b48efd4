/*
 * Builds the whole dialog in its constructor: a vertical layout holding the logo, the product name
 * in 16-point bold, the version line and a default Continuer button that accepts the dialog. Each
 * widget gets an object name so it can be found by name.
 */
#include "aboutbox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "handlers.h"

namespace vd {

AboutBox::AboutBox(const QPixmap& logo, const QString& version, QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("A propos...");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(30, 20, 30, 16);
  auto* picture = new QLabel(this);
  picture->setObjectName("ProgramIcon");
  // The logo is scaled to fit 128 by 128 and keeps its proportions, so a 256x128 picture becomes
  // 128x64.
  picture->setPixmap(logo.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  v->addWidget(picture, 0, Qt::AlignCenter);
  auto* product = new QLabel("Verdisca®", this);
  product->setObjectName("ProductName");
  QFont f = product->font();
  f.setPointSize(16);
  f.setBold(true);
  product->setFont(f);
  v->addWidget(product, 0, Qt::AlignCenter);
  auto* ver = new QLabel("Version : " + version, this);
  ver->setObjectName("Version");
  v->addWidget(ver, 0, Qt::AlignCenter);
  v->addSpacing(10);
  auto* ok = new QPushButton("&Continuer", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  connectHandler(ok, &QPushButton::clicked, this, &QDialog::accept);
  v->addWidget(ok, 0, Qt::AlignCenter);
}

}  // namespace vd

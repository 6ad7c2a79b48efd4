#pragma once
// The OK / Annuler row at the foot of the report dialogs, OK the default button.
#include <QBoxLayout>
#include <QPushButton>

namespace vd::report {

inline void addOkCancel(QBoxLayout* layout, QWidget* dialog, QPushButton*& ok, QPushButton*& cancel) {
  auto* buttons = new QHBoxLayout;
  ok = new QPushButton("OK", dialog);
  ok->setObjectName("bOk");
  ok->setDefault(true);
  cancel = new QPushButton("Annuler", dialog);
  cancel->setObjectName("bAnnul");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

}  // namespace vd::report

/*
 * Finds child windows in an MDI area by the object name of their widget, brings one forward or
 * closes it, and sets printer choices: a bin number becomes a paper source and a printer name
 * becomes a list position.
 */
#include "formhelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>

#include "fctdiv.h"

namespace vd {

namespace {
QMdiSubWindow* subWindowOf(QMdiArea* area, const QString& name) {
  if (!area) return nullptr;
  // The first sub-window whose widget has that name wins. A null area finds nothing.
  for (QMdiSubWindow* sub : area->subWindowList())
    if (sub->widget() && sub->widget()->objectName() == name) return sub;
  return nullptr;
}
}  // namespace

QWidget* openForm(QMdiArea* area, const QString& name) {
  QMdiSubWindow* sub = subWindowOf(area, name);
  return sub ? sub->widget() : nullptr;
}

bool FormOuverte(QMdiArea* area, const QString& name) {
  QMdiSubWindow* sub = subWindowOf(area, name);
  if (!sub) return false;
  // A minimized window comes back maximized before it is activated.
  if (sub->isMinimized()) sub->showMaximized();
  area->setActiveSubWindow(sub);
  sub->raise();
  return true;
}

void closeForm(QWidget* form) {
  // Closing the sub-window frame closes the frame with the form. A form outside an MDI sub-window
  // closes by itself.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
  else form->close();
}

void ChoixBac(QPrinter* printer, int bin) {
  if (!printer || bin == 0) return;
  // Windows bin numbers (DMBIN_*) and the paper source each stands for.
  static const QHash<int, QPrinter::PaperSource> sources = {
      {1, QPrinter::Upper},     {2, QPrinter::Lower},          {3, QPrinter::Middle},
      {4, QPrinter::Manual},    {5, QPrinter::Envelope},       {6, QPrinter::EnvelopeManual},
      {7, QPrinter::Auto},      {8, QPrinter::Tractor},        {9, QPrinter::SmallFormat},
      {10, QPrinter::LargeFormat}, {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
      {15, QPrinter::FormSource}};
  // A bin missing from the table, such as 12, falls back to Auto.
  printer->setPaperSource(sources.value(bin, QPrinter::Auto));
}

// Passes the system's current printer names to the overload that searches a list.
int IndexImprimante(const QString& name) { return IndexImprimante(QPrinterInfo::availablePrinterNames(), name); }

}  // namespace vd

#pragma once
// Helpers for child windows and printers.
#include <QString>

class QMdiArea;
class QPrinter;
class QWidget;

namespace vd {

// The open child window with that form name (object name), or null.
QWidget* openForm(QMdiArea* area, const QString& name);
// Brings the child window `name` forward when it is open; false when it is not.
bool FormOuverte(QMdiArea* area, const QString& name);

// Closes a child window (its sub-window frame too, when it has one).
void closeForm(QWidget* form);

// Sets the paper source of `printer` from a Windows bin number; 0 leaves the printer as it is.
void ChoixBac(QPrinter* printer, int bin);
// Position of `name` in the system's printer list, 255 when it is not there.
int IndexImprimante(const QString& name);

}  // namespace vd

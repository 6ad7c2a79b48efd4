/*
 * Implements the dialog service with Qt's message boxes and its file, colour, font and print
 * dialogs, each parented to the active window. Message boxes turn the program's numeric button
 * codes into French captions and button roles, and map the clicked button back to its code. Every
 * message is also written out through qInfo before its box opens.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace vd {

namespace {

// May be null when none of the program's windows is active; the dialogs then open without a
// parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// What the program asked is seen on its standard error too: a start without anyone at the
// screen (offscreen, a test) shows there which box it waits on.
void traceBox(const QString& msg) { qInfo("Verdisca: message « %s »", qUtf8Printable(msg)); }

QMessageBox::Icon iconOf(MsgType type) {
  switch (type) {
    case MsgType::Warning: return QMessageBox::Warning;
    case MsgType::Error: return QMessageBox::Critical;
    case MsgType::Information: return QMessageBox::Information;
    case MsgType::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The role sets where Qt places the button; codes not listed, such as mbRetry and mbIgnore, get
// ActionRole.
QMessageBox::ButtonRole roleOf(int button) {
  switch (button) {
    case mbOK: case mbYes: case mbYesToAll: case mbAll: return QMessageBox::AcceptRole;
    case mbCancel: case mbAbort: return QMessageBox::RejectRole;
    case mbNo: case mbNoToAll: return QMessageBox::NoRole;
    case mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
  }
}

void simpleBox(QMessageBox::Icon icon, const QString& title, const QString& msg) {
  traceBox(msg);
  QMessageBox box(icon, title, msg, QMessageBox::NoButton, dialogParent());
  // The single OK button is both the default and the escape button, so Enter, Escape and closing
  // the box all end it the same way.
  QPushButton* ok = box.addButton(buttonCaption(mbOK), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace

QString messageTitle(MsgType type) {
  switch (type) {
    case MsgType::Warning: return "Avertissement";
    case MsgType::Error: return "Erreur";
    case MsgType::Information: return "Informations";
    case MsgType::Confirmation: return "Confirmer";
  }
  return QString();
}

QString buttonCaption(int button) {
  switch (button) {
    case mbOK: return "OK";
    case mbCancel: return "Annuler";
    case mbAbort: return "A&bandonner";
    case mbRetry: return "&Retenter";
    case mbIgnore: return "&Ignorer";
    case mbYes: return "&Oui";
    case mbNo: return "&Non";
    case mbAll: return "&Tous";
    case mbNoToAll: return "Non &pour tout";
    case mbYesToAll: return "O&ui pour tout";
    case mbHelp: return "&Aide";
  }
  return QString();
}

int QtDialogService::messageDlg(const QString& msg, MsgType type, const QList<int>& buttons, int defaultButton) {
  traceBox(msg);
  QMessageBox box(iconOf(type), messageTitle(type), msg, QMessageBox::NoButton, dialogParent());
  QHash<QAbstractButton*, int> results;
  QPushButton* focused = nullptr;
  for (int b : buttons) {
    QPushButton* pb = box.addButton(buttonCaption(b), roleOf(b));
    // Names such as "mb" followed by the code let a box's buttons be found by name.
    pb->setObjectName("mb" + QString::number(b));
    results.insert(pb, b);
    // The focused button is the one matching defaultButton or, when that code is not offered, the
    // first one. Example: buttons {mbYes, mbNo} with default mbCancel focus Oui.
    if (b == defaultButton || (!focused && !buttons.contains(defaultButton))) focused = pb;
  }
  if (focused) {
    box.setDefaultButton(focused);
    focused->setFocus();
  }
  box.exec();
  // Closing the box without a button counts as Cancel (or No), as the system box does.
  if (QAbstractButton* clicked = box.clickedButton(); results.contains(clicked)) {
    const int r = results.value(clicked);
    // Help answers 0, not its own code.
    return r == mbHelp ? 0 : r;
  }
  // When neither Cancel nor No was offered, the answer is still mbCancel.
  return buttons.contains(mbCancel) ? mbCancel : (buttons.contains(mbNo) ? mbNo : mbCancel);
}

void QtDialogService::notice(const QString& msg) { simpleBox(QMessageBox::NoIcon, "Verdisca", msg); }

void QtDialogService::defaultErrorBox(const QString& msg) { simpleBox(QMessageBox::Critical, "Verdisca", msg); }

QString QtDialogService::openFileName(const QString& title, const QString& dir, const QString& filter) {
  return QFileDialog::getOpenFileName(dialogParent(), title, dir, filter);
}

QString QtDialogService::saveFileName(const QString& title, const QString& dir, const QString& filter) {
  // Callers ask their own French question before replacing a file.
  return QFileDialog::getSaveFileName(dialogParent(), title, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString QtDialogService::existingDirectory(const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(dialogParent(), title, start, QFileDialog::ShowDirsOnly);
}

std::optional<QColor> QtDialogService::chooseColor(const QColor& initial) {
  const QColor c = QColorDialog::getColor(initial, dialogParent());
  // An invalid colour is what QColorDialog returns on cancel, taken here as no choice.
  if (!c.isValid()) return std::nullopt;
  return c;
}

std::optional<QFont> QtDialogService::chooseFont(const QFont& initial) {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, initial, dialogParent());
  if (!ok) return std::nullopt;
  return f;
}

bool QtDialogService::printSetup(QPrinter* printer) {
  QPrintDialog d(printer, dialogParent());
  return d.exec() == QDialog::Accepted;
}

int QtDialogService::execDialog(QWidget* dialog) {
  // A widget that is no QDialog is not shown, and 0 is returned.
  if (auto* d = qobject_cast<QDialog*>(dialog)) return d->exec();
  return 0;
}

}  // namespace vd

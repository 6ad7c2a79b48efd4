/*
 * A scripted dialog service: every call is appended to calls as a DialogCall, which texts() and
 * count() read back, and answers come from queues that tests fill beforehand. Each method falls
 * back to a default when its queue is empty. The open, save and folder dialogs share nextFile.
 * Colour and font choices return no value when nothing is queued, meaning cancelled. execDialog
 * lets onExec fill the dialog. TempProgramDir writes vddb.ini and the settings file into a
 * temporary folder when it is built.
 */
#include "testservices.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QWidget>

namespace vd::test {

// onMessage runs after the call is recorded, as if the box were on screen. A queued answer wins.
// Otherwise the default button is used if offered, else mbOK when no buttons are given, else the
// first button. For example, buttons {mbYes, mbNo} with default mbCancel returns mbYes.
int ScriptedDialogs::messageDlg(const QString& msg, MsgType type, const QList<int>& buttons, int def) {
  calls.append({"message", msg, type, buttons, def, {}});
  if (onMessage) onMessage(calls.last());
  if (!answers.isEmpty()) return answers.dequeue();
  return buttons.contains(def) ? def : (buttons.isEmpty() ? mbOK : buttons.first());
}

void ScriptedDialogs::notice(const QString& msg) { calls.append({"notice", msg, MsgType::Information, {mbOK}, mbOK, {}}); }

void ScriptedDialogs::defaultErrorBox(const QString& msg) {
  calls.append({"error", msg, MsgType::Error, {mbOK}, mbOK, {}});
}

// The dialog title is stored as the call's text and the start folder as its dir. An empty string,
// meaning cancelled, is returned when no file answer is queued.
QString ScriptedDialogs::nextFile(const QString& kind, const QString& title, const QString& dir) {
  calls.append({kind, title, MsgType::Information, {}, 0, dir});
  return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedDialogs::openFileName(const QString& title, const QString& dir, const QString&) {
  return nextFile("open", title, dir);
}
QString ScriptedDialogs::saveFileName(const QString& title, const QString& dir, const QString&) {
  return nextFile("save", title, dir);
}
QString ScriptedDialogs::existingDirectory(const QString& title, const QString& start) {
  return nextFile("dir", title, start);
}

std::optional<QColor> ScriptedDialogs::chooseColor(const QColor&) {
  calls.append({"color", QString(), MsgType::Information, {}, 0, {}});
  return colorAnswers.isEmpty() ? std::nullopt : colorAnswers.dequeue();
}

// The call's text is the family offered, so tests see what the dialog started from.
std::optional<QFont> ScriptedDialogs::chooseFont(const QFont& initial) {
  calls.append({"font", initial.family(), MsgType::Information, {}, 0, {}});
  return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}

// Shares the answers queue with messageDlg. Setup is confirmed only when the dequeued answer is
// mbOK, and is confirmed when nothing is queued.
bool ScriptedDialogs::printSetup(QPrinter*) {
  calls.append({"print", QString(), MsgType::Information, {}, 0, {}});
  return !answers.isEmpty() ? answers.dequeue() == mbOK : true;
}

// When onExec is set it gives the result, and the answers queue is left untouched. Otherwise a
// queued answer is used, or 0.
int ScriptedDialogs::execDialog(QWidget* dialog) {
  calls.append({"exec", dialog ? dialog->objectName() : QString(), MsgType::Information, {}, 0, {}});
  if (onExec) return onExec(dialog);
  return answers.isEmpty() ? 0 : answers.dequeue();
}

// An empty kind selects every call.
QStringList ScriptedDialogs::texts(const QString& kind) const {
  QStringList out;
  for (const auto& c : calls)
    if (kind.isEmpty() || c.kind == kind) out << c.text;
  return out;
}

int ScriptedDialogs::count(const QString& kind) const { return texts(kind).size(); }

// Backslashes become slashes and a trailing slash is added, so the default "data\\" becomes
// "data/". vddb.ini keeps datadir exactly as given.
TempProgramDir::TempProgramDir(const QString& datadir, const QString& settingsText) {
  dataDir_ = QString(datadir).replace('\\', '/');
  if (!dataDir_.endsWith('/')) dataDir_ += '/';
  writeFile("vddb.ini", "[Database]\ndatadir=" + datadir + "\n[MAJ]\njour=0\ndate=\n");
  QDir().mkpath(dataPath());
  writeFile(dataDir_ + "Verdisca.ini", settingsText);
}

// Creates any missing parent folders. If the file cannot be opened, nothing is written and no
// error is reported.
void TempProgramDir::writeFile(const QString& relPath, const QString& text) const {
  QFileInfo fi(path() + relPath);
  QDir().mkpath(fi.absolutePath());
  QFile f(fi.absoluteFilePath());
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

// Returns an empty string when the file cannot be opened.
QString TempProgramDir::readFile(const QString& relPath) const {
  QFile f(path() + relPath);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

}  // namespace vd::test

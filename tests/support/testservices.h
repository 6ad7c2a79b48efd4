#pragma once
// Test doubles for the services: scripted answers, and a record of everything asked.
#include "services.h"

#include <QDir>
#include <QQueue>
#include <QTemporaryDir>
#include <functional>

namespace vd::test {

struct DialogCall {
  QString kind;  // "message", "notice", "error", "open", "save", "dir", "color", "font", "print", "exec"
  QString text;  // message text or dialog title
  MsgType type = MsgType::Information;
  QList<int> buttons;
  int defaultButton = 0;
  QString dir;  // folder or file a file dialog starts from
};

class ScriptedDialogs : public DialogService {
 public:
  QList<DialogCall> calls;
  QQueue<int> answers;          // results for messageDlg / execDialog; default is the default button
  QQueue<QString> fileAnswers;  // for open / save / dir; empty text = cancelled
  QQueue<std::optional<QColor>> colorAnswers;
  QQueue<std::optional<QFont>> fontAnswers;  // nothing queued = cancelled
  // Called with the dialog before execDialog returns its answer, to fill it as a user would.
  std::function<int(QWidget*)> onExec;
  // Called while a message is shown, e.g. to take the focus away as a real message box does.
  std::function<void(const DialogCall&)> onMessage;

  int messageDlg(const QString& msg, MsgType type, const QList<int>& buttons, int def) override;
  void notice(const QString& msg) override;
  void defaultErrorBox(const QString& msg) override;
  QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
  QString existingDirectory(const QString& title, const QString& start) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  std::optional<QFont> chooseFont(const QFont& initial) override;
  bool printSetup(QPrinter* printer) override;
  int execDialog(QWidget* dialog) override;

  QStringList texts(const QString& kind = QString()) const;
  int count(const QString& kind) const;
  void clear() { calls.clear(); }

 private:
  QString nextFile(const QString& kind, const QString& title, const QString& dir);
};

class RecordingDesktop : public DesktopService {
 public:
  QStringList openedUrls, openedFiles;
  QList<QPair<QString, QStringList>> started;
  QList<MailRequest> mails;
  int mailResult = 0;
  // Called while the mail client has the message, e.g. to read its attachments.
  std::function<void(const MailRequest&)> onMail;
  bool startResult = true;

  bool openUrl(const QString& a) override { openedUrls << a; return true; }
  bool openFile(const QString& p) override { openedFiles << p; return true; }
  bool startProgram(const QString& p, const QStringList& args) override {
    started.append({p, args});
    return startResult;
  }
  int sendMail(const MailRequest& m) override {
    mails << m;
    if (onMail) onMail(m);
    return mailResult;
  }
};

class FixedClock : public Clock {
 public:
  QDateTime value = QDateTime(QDate(2026, 5, 15), QTime(10, 0));
  QDateTime now() const override { return value; }
};

struct TestServices {
  ScriptedDialogs dialogs;
  RecordingDesktop desktop;
  FixedClock clock;
  Services services{&dialogs, &desktop, &clock};
};

// A program directory in a temporary folder: vddb.ini and a data directory with its settings file.
class TempProgramDir {
 public:
  explicit TempProgramDir(const QString& datadir = "data\\",
                          const QString& settingsText = "[Param]\nver_bd=1.6\n");
  QString path() const { return dir_.path() + "/"; }
  QString dataPath() const { return path() + dataDir_; }
  void writeFile(const QString& relPath, const QString& text) const;
  QString readFile(const QString& relPath) const;

 private:
  QTemporaryDir dir_;
  QString dataDir_;
};

}  // namespace vd::test

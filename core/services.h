#pragma once
// Everything modal or outside the program goes through these services, so tests can answer them.
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace vd {

enum class MsgType { Warning, Error, Information, Confirmation };

// Button identifiers are also the results a dialog returns.
enum MsgButton : int {
  mbOK = 1, mbCancel = 2, mbAbort = 3, mbRetry = 4, mbIgnore = 5,
  mbYes = 6, mbNo = 7, mbAll = 8, mbNoToAll = 9, mbYesToAll = 10, mbHelp = 11
};

struct MailRequest {
  QString to;
  QString subject;
  QString body;
  QStringList attachments;
  bool dialog = true;  // let the user complete the message in the mail client
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Modal message with French title and captions; returns the pressed button's result.
  virtual int messageDlg(const QString& msg, MsgType type, const QList<int>& buttons, int defaultButton) = 0;
  // Dialog without icon, titled "Verdisca", one OK button.
  virtual void notice(const QString& msg) = 0;
  // Box for errors nothing else handled: title "Verdisca", stop icon, OK.
  virtual void defaultErrorBox(const QString& msg) = 0;
  // Empty text when the user cancels.
  virtual QString openFileName(const QString& title, const QString& dir, const QString& filter) = 0;
  virtual QString saveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
  virtual QString existingDirectory(const QString& title, const QString& start) = 0;
  virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
  // Empty when the user cancels.
  virtual std::optional<QFont> chooseFont(const QFont& /*initial*/) { return std::nullopt; }
  virtual bool printSetup(QPrinter* printer) = 0;
  // Runs a window-specific modal dialog; tests may answer it without showing it.
  virtual int execDialog(QWidget* dialog) = 0;
};

class DesktopService {
 public:
  virtual ~DesktopService() = default;
  // An address without scheme is opened as http.
  virtual bool openUrl(const QString& address) = 0;
  virtual bool openFile(const QString& path) = 0;
  virtual bool startProgram(const QString& program, const QStringList& args) = 0;
  // 0 on success, as the mail client reports it.
  virtual int sendMail(const MailRequest& mail) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  QDate today() const { return now().date(); }
};

class SystemClock : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// One object handed to every window.
struct Services {
  DialogService* dialogs = nullptr;
  DesktopService* desktop = nullptr;
  Clock* clock = nullptr;
};

// The three shapes every window uses.
inline int errorBox(DialogService& d, const QString& msg) {
  return d.messageDlg(msg, MsgType::Error, {mbOK}, mbOK);
}
inline int infoBox(DialogService& d, const QString& msg) {
  return d.messageDlg(msg, MsgType::Information, {mbOK}, mbOK);
}
// True only when the user answered Yes.
inline bool confirm(DialogService& d, const QString& msg, int defaultButton = mbNo) {
  return d.messageDlg(msg, MsgType::Confirmation, {mbYes, mbNo}, defaultButton) == mbYes;
}

}  // namespace vd

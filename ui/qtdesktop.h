#pragma once
// The desktop service of the running program: the system's handlers for addresses and files,
// detached programs, and mail through xdg-email.
#include "services.h"

namespace vd {

class QtDesktopService : public DesktopService {
 public:
  explicit QtDesktopService(DialogService& dialogs) : dialogs_(dialogs) {}

  QString mailProgram = "xdg-email";
  int mailTimeoutMs = 60000;  // past this the mail client is taken as started

  bool openUrl(const QString& address) override;
  bool openFile(const QString& path) override;
  bool startProgram(const QString& program, const QStringList& args) override;
  int sendMail(const MailRequest& mail) override;

 private:
  DialogService& dialogs_;
};

// Command-line arguments of xdg-email for a message.
QStringList mailArguments(const MailRequest& mail);

}  // namespace vd

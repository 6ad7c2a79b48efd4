#pragma once
// The dialog service of the running program: Qt's message boxes and standard dialogs, in French.
#include "services.h"

class QWidget;

namespace vd {

class QtDialogService : public DialogService {
 public:
  int messageDlg(const QString& msg, MsgType type, const QList<int>& buttons, int defaultButton) override;
  void notice(const QString& msg) override;
  void defaultErrorBox(const QString& msg) override;
  QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
  QString existingDirectory(const QString& title, const QString& start) override;
  std::optional<QColor> chooseColor(const QColor& initial) override;
  std::optional<QFont> chooseFont(const QFont& initial) override;
  bool printSetup(QPrinter* printer) override;
  int execDialog(QWidget* dialog) override;
};

// French title of a message type, and caption of a button.
QString messageTitle(MsgType type);
QString buttonCaption(int button);

}  // namespace vd

#pragma once
// One running instance per program directory. A second start asks the first to come forward over
// a local socket; the same channel lets the updater ask the running program to close.
#include <QObject>
#include <QString>

class QLocalServer;

namespace vd {

// Socket name of the instance started from `programDir` (two program folders do not collide).
QString instanceServerName(const QString& programDir);

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* ComeForward = "raise";
  static constexpr const char* Close = "close";

  explicit SingleInstance(QString serverName, QObject* parent = nullptr);

  // Sends `request` to a running instance; true when one is there. `answered` tells whether it
  // acknowledged the request within the time (it may still be starting).
  bool sendToRunning(const QByteArray& request, int timeoutMs = 2000, bool* answered = nullptr) const;
  // Becomes the running instance; false when the name cannot be taken.
  bool listen();

 signals:
  void comeForwardRequested();
  void closeRequested();

 private:
  void readRequest();
  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace vd

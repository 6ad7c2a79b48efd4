#pragma once
// The data module: owns the one connection and the record operations every window calls.
#include <QObject>
#include <QString>
#include <stdexcept>

#include "services.h"
#include "settings.h"

namespace vd {

// A statement refused by the server, or a connection that failed; carries the server's text.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message, unsigned code = 0)
      : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
  QString message() const { return message_; }
  unsigned code() const { return code_; }

 private:
  QString message_;
  unsigned code_;
};

}  // namespace vd

class TData : public QObject {
  Q_OBJECT
 public:
  TData(const vd::Settings& settings, vd::Services& services, QObject* parent = nullptr);
  ~TData() override;

  // Starts the embedded server on the settings' data directory (or reaches the configured
  // database server) and opens the connection; throws vd::DbError with the server's text.
  void Connect();
  bool isConnected() const;

  // Brings an older schema to the current one; false when a step failed past the script runner.
  bool MajBD(const QString& version_bd, const QString& ver_bd);
};

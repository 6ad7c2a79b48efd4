#pragma once
// Errors of the data store.
#include <QString>
#include <exception>
#include <stdexcept>

namespace vd {

// A statement refused by the server, or a connection that failed; carries the server's text.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message, unsigned code = 0)
      : std::runtime_error(message.toStdString()), message_(message), code_(code) {}
  QString message() const { return message_; }
  unsigned code() const { return code_; }  // the server's error number, 0 when it is ours

 private:
  QString message_;
  unsigned code_;
};

// Thrown by a before-handler to abandon the operation without a message.
class Abort : public std::exception {
 public:
  const char* what() const noexcept override { return "abandon"; }
};

}  // namespace vd

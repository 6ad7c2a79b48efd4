#pragma once
// Runs statements one by one; each failing statement goes to an error event that chooses what next.
#include <QString>
#include <QStringList>
#include <functional>

#include "dberror.h"

namespace vd {

class Connection;

enum class ScriptAction {
  ReportAndContinue,  // show the server's message, go on with the next statement
  Continue,           // go on silently
  Abort,              // stop silently
  Fail,               // stop and raise the error to the caller
};

// Splits a script at the semicolons that end statements; quotes and comments are respected.
QStringList splitSqlScript(const QString& script);

class Script {
 public:
  using ErrorHandler = std::function<void(const DbError& error, const QString& sql, ScriptAction& action)>;
  using Reporter = std::function<void(const QString& message)>;

  explicit Script(Connection& connection) : connection_(connection) {}

  void clear() { statements_.clear(); }
  void add(const QString& statement) { statements_ << statement; }
  void addScript(const QString& script) { statements_ << splitSqlScript(script); }
  const QStringList& statements() const { return statements_; }

  // Called for every failing statement with its trimmed text; the action starts as
  // ReportAndContinue.
  ErrorHandler onError;
  // Shows a reported error.
  Reporter report;

  // Throws vd::DbError when the error event chose Fail.
  void execute();

 private:
  Connection& connection_;
  QStringList statements_;
};

}  // namespace vd

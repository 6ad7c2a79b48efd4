/*
 * Splits SQL script text into statements and runs a Script's statements one at a time. The
 * splitter walks the text one character at a time, tracking whether it is inside a quote, a line
 * comment or a block comment. Comments are dropped, quoted text is kept as it is, and each
 * semicolon outside them ends a statement, the semicolon included. Script::execute hands each
 * server error to onError and then follows the action it leaves.
 */
#include "script.h"

#include "connection.h"

namespace vd {

QStringList splitSqlScript(const QString& script) {
  QStringList out;
  QString current;
  QChar quote;
  bool lineComment = false, blockComment = false;
  auto flush = [&] {
    const QString s = current.trimmed();
    if (!s.isEmpty()) out << s;
    current.clear();
  };
  for (qsizetype i = 0; i < script.size(); ++i) {
    const QChar c = script[i];
    const QChar n = i + 1 < script.size() ? script[i + 1] : QChar();
    if (lineComment) {
      if (c == u'\n') lineComment = false;
      continue;
    }
    if (blockComment) {
      if (c == u'*' && n == u'/') { blockComment = false; ++i; }
      continue;
    }
    if (!quote.isNull()) {
      current += c;
      // Outside backticks a backslash takes the next character with it, so 'it\'s' stays one
      // quoted run.
      if (c == u'\\' && quote != u'`') { current += n; ++i; }
      else if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'`') quote = c;
    else if (c == u'#' || (c == u'-' && n == u'-')) { lineComment = true; continue; }
    else if (c == u'/' && n == u'*') { blockComment = true; ++i; continue; }
    else if (c == u';') { current += c; flush(); continue; }
    current += c;
  }
  flush();
  return out;
}

void Script::execute() {
  for (const QString& sql : statements_) {
    try {
      connection_.execText(sql);
    } catch (const DbError& e) {
      ScriptAction action = ScriptAction::ReportAndContinue;
      if (onError) onError(e, sql.trimmed(), action);
      switch (action) {
        case ScriptAction::ReportAndContinue:
          if (report) report(e.message());
          break;
        case ScriptAction::Continue:
          break;
        case ScriptAction::Abort:
          return;
        case ScriptAction::Fail:
          throw;
      }
    }
  }
}

}  // namespace vd

/*
 * Rewrites ":name" parameters in SQL text as "?" markers and records their names in marker order.
 * It walks the text once, copying quoted runs and comments unchanged so that a colon inside them
 * is not taken for a parameter. parseNamedParams keeps its results in a per-thread table, and
 * paramNames takes the distinct names from that.
 */
#include "sqlparams.h"

#include <QHash>

namespace vd {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past a quoted run that starts at i (quote doubled or backslash-escaped inside).
qsizetype skipQuoted(const QString& s, qsizetype i) {
  const QChar q = s[i];
  for (++i; i < s.size(); ++i) {
    if (s[i] == u'\\' && q != u'`') { ++i; continue; }
    if (s[i] == q) {
      // A doubled quote, as in 'it''s', stands for one quote character and does not end the run.
      if (i + 1 < s.size() && s[i + 1] == q) { ++i; continue; }
      return i + 1;
    }
  }
  return s.size();
}

qsizetype skipComment(const QString& s, qsizetype i) {
  if (s[i] == u'/') {
    const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
    return end < 0 ? s.size() : end + 2;
  }
  const qsizetype end = s.indexOf(u'\n', i);
  return end < 0 ? s.size() : end + 1;
}

bool commentStarts(const QString& s, qsizetype i) {
  if (s[i] == u'#') return true;
  if (i + 1 >= s.size()) return false;
  if (s[i] == u'/' && s[i + 1] == u'*') return true;
  // "--" opens a comment only before whitespace or the end of text, so "a--1" stays an expression.
  return s[i] == u'-' && s[i + 1] == u'-' && (i + 2 >= s.size() || s[i + 2].isSpace());
}

}  // namespace

namespace {

ParsedSql parse(const QString& sql) {
  ParsedSql out;
  out.sql.reserve(sql.size());
  qsizetype i = 0;
  while (i < sql.size()) {
    const QChar c = sql[i];
    qsizetype next = i + 1;
    if (c == u'\'' || c == u'"' || c == u'`') {
      next = skipQuoted(sql, i);
    } else if (commentStarts(sql, i)) {
      next = skipComment(sql, i);
    } else if (c == u':' && i + 1 < sql.size() && isNameStart(sql[i + 1]) &&
               (i == 0 || sql[i - 1] != u':')) {
      // Reached only for a colon before a letter or underscore and not after another colon: "id =
      // :Id" gives "id = ?" with the name "id".
      qsizetype end = i + 1;
      while (end < sql.size() && isNameChar(sql[end])) ++end;
      out.names << sql.mid(i + 1, end - i - 1).toLower();
      out.sql += u'?';
      i = end;
      continue;
    }
    out.sql += QStringView(sql).mid(i, next - i);
    i = next;
  }
  return out;
}

}  // namespace

// Data sets send the same few texts again and again: each is read once per thread.
ParsedSql parseNamedParams(const QString& sql) {
  thread_local QHash<QString, ParsedSql> seen;
  if (auto found = seen.constFind(sql); found != seen.constEnd()) return *found;
  // At 256 texts the whole table is emptied rather than trimmed.
  if (seen.size() >= 256) seen.clear();
  return *seen.insert(sql, parse(sql));
}

QStringList paramNames(const QString& sql) {
  QStringList names = parseNamedParams(sql).names;
  names.removeDuplicates();
  return names;
}

}  // namespace vd

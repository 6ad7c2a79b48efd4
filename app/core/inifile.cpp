/*
 * Reads and edits an initialisation file as a list of text lines rather than a parsed map, so
 * comments, blank lines and order survive every edit. Each public call loads the file afresh
 * through lines(). The anonymous helpers find a section's body and a key's line in that list.
 * write and deleteKey change one line before save replaces the whole file, and nothing is cached
 * between calls.
 */
#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vd {

namespace {

bool isSectionLine(const QString& t, QString* name) {
  const QString s = t.trimmed();
  if (s.size() < 2 || !s.startsWith('[') || !s.endsWith(']')) return false;
  if (name) *name = s.mid(1, s.size() - 2).trimmed();
  return true;
}

// Key of a "key=value" line, or empty for comments and other lines.
QString keyOf(const QString& t) {
  const QString s = t.trimmed();
  if (s.isEmpty() || s.startsWith(';') || s.startsWith('#')) return QString();
  const int eq = s.indexOf('=');
  // eq must be above zero: a line such as "=x" has no key and counts as a non-key line.
  return eq > 0 ? s.left(eq).trimmed() : QString();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// [first, end) line range of a section's body; first = -1 when the section is missing.
std::pair<int, int> sectionRange(const QStringList& ls, const QString& section) {
  // Only the first section of that name counts, and its body ends at the next section line of any
  // name. With the lines [A], k=1, a blank line, [B], m=2, section "a" gives {1, 3} and "B" gives
  // {4, 5}.
  int first = -1;
  for (int i = 0; i < ls.size(); ++i) {
    QString name;
    if (!isSectionLine(ls[i], &name)) continue;
    if (first >= 0) return {first, i};
    if (same(name, section)) first = i + 1;
  }
  return {first, int(ls.size())};
}

int keyLine(const QStringList& ls, const QString& section, const QString& key) {
  auto [first, end] = sectionRange(ls, section);
  if (first < 0) return -1;
  for (int i = first; i < end; ++i)
    if (same(keyOf(ls[i]), key)) return i;
  return -1;
}

}  // namespace

bool IniFile::exists() const { return QFileInfo(path_).isFile(); }

QStringList IniFile::lines() const {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(f.readAll());
  // A leading byte-order mark is dropped so the first section line still matches; save writes the
  // file back without one, with CRLF line ends.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.replace("\r\n", "\n");
  QStringList ls = text.split('\n');
  // Splitting after a final line end leaves one empty string, which is removed here so that save
  // does not add a blank line each time.
  if (!ls.isEmpty() && ls.last().isEmpty()) ls.removeLast();
  return ls;
}

bool IniFile::save(const QStringList& ls) const {
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write((ls.join("\r\n") + "\r\n").toUtf8());
  return f.commit();
}

bool IniFile::hasSection(const QString& section) const { return sectionRange(lines(), section).first >= 0; }

bool IniFile::hasKey(const QString& section, const QString& key) const {
  return keyLine(lines(), section, key) >= 0;
}

QStringList IniFile::keys(const QString& section) const {
  const QStringList ls = lines();
  auto [first, end] = sectionRange(ls, section);
  QStringList out;
  for (int i = first; first >= 0 && i < end; ++i)
    if (const QString k = keyOf(ls[i]); !k.isEmpty()) out << k;
  return out;
}

QString IniFile::read(const QString& section, const QString& key, const QString& def) const {
  const QStringList ls = lines();
  const int i = keyLine(ls, section, key);
  if (i < 0) return def;
  const QString& l = ls[i];
  // Everything after the first '=' is the value, so "a=b=c" reads "b=c".
  return l.mid(l.indexOf('=') + 1).trimmed();
}

qint64 IniFile::readInt(const QString& section, const QString& key, qint64 def) const {
  bool ok = false;
  const qint64 v = read(section, key).toLongLong(&ok);
  return ok ? v : def;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
  QStringList ls = lines();
  const QString line = key + "=" + value;
  if (const int i = keyLine(ls, section, key); i >= 0) {
    ls[i] = ls[i].left(ls[i].indexOf('=')).trimmed() + "=" + value;  // keep the key's spelling
  } else if (auto [first, end] = sectionRange(ls, section); first >= 0) {
    int at = end;  // after the section's last non-blank line
    while (at > first && ls[at - 1].trimmed().isEmpty()) --at;
    ls.insert(at, line);
  } else {
    // A blank line separates the new section from the text before it, unless the file already ends
    // with one.
    if (!ls.isEmpty() && !ls.last().trimmed().isEmpty()) ls << QString();
    ls << "[" + section + "]" << line;
  }
  return save(ls);
}

bool IniFile::deleteKey(const QString& section, const QString& key) const {
  QStringList ls = lines();
  const int i = keyLine(ls, section, key);
  // A key that is not there counts as deleted: the call returns true and leaves the file
  // untouched.
  if (i < 0) return true;
  ls.removeAt(i);
  return save(ls);
}

}  // namespace vd

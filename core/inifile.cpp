#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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
  return eq > 0 ? s.left(eq).trimmed() : QString();
}

// One pair of surrounding quotes is not part of a value read; blanks around it are dropped.
bool isQuoted(const QString& v) { return v.size() >= 2 && v.startsWith('"') && v.endsWith('"'); }

// The value as it must stand in the file to be read back unchanged.
QString storedValue(const QString& value) {
  return value != value.trimmed() || isQuoted(value) ? '"' + value + '"' : value;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// [first, end) line range of a section's body; first = -1 when the section is missing.
std::pair<int, int> sectionRange(const QStringList& ls, const QString& section) {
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

// The file's text. Files written on Windows may be in the ANSI code page rather than UTF-8. A
// stateless decoder reports a lead byte at the very end (an accented letter without a final
// newline) instead of keeping it back for more input.
QString decodeFile(const QByteArray& raw, bool* ansi) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(raw);
  *ansi = utf8.hasError();
  if (*ansi) {
    QStringDecoder page("windows-1252");
    text = page.isValid() ? QString(page.decode(raw)) : QString::fromLatin1(raw);
  }
  // A mark written more than once (by a program that did not look for one) is still no text.
  while (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

// The text in the Windows code page, or a null array when those bytes would not read back as
// the same text: the page cannot hold every character, and its bytes can happen to form UTF-8.
QByteArray ansiText(const QString& text) {
  QStringEncoder page("windows-1252");
  const QByteArray bytes = page.isValid() ? QByteArray(page.encode(text)) : text.toLatin1();
  bool ansi = false;
  return !page.hasError() && decodeFile(bytes, &ansi) == text ? bytes : QByteArray();
}

}  // namespace

bool IniFile::exists() const { return QFileInfo(path_).isFile(); }

bool IniFile::readable() const { return load().readable; }

IniFile::Text IniFile::load() const {
  Text t;
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) {
    t.readable = !f.exists();
    return t;
  }
  const QByteArray raw = f.readAll();
  t.bom = raw.startsWith("\xEF\xBB\xBF");
  QString text = decodeFile(raw, &t.ansi);
  t.crlf = text.contains("\r\n");
  text.replace("\r\n", "\n");
  if (text.isEmpty()) return t;
  t.finalNewline = text.endsWith('\n');
  t.lines = text.split('\n');
  if (t.finalNewline) t.lines.removeLast();
  return t;
}

bool IniFile::save(const Text& t) const {
  const QString eol = t.crlf ? "\r\n" : "\n";
  QString text = t.lines.join(eol);
  if (t.finalNewline && !t.lines.isEmpty()) text += eol;
  QByteArray out;
  if (t.ansi) out = ansiText(text);
  // A character the code page cannot hold ("Ω" in a folder name, say) would otherwise be written
  // as "?" without a word: such a file goes over to UTF-8, which load() reads too.
  if (out.isNull()) out = (t.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(out);
  return f.commit();
}

bool IniFile::hasSection(const QString& section) const { return sectionRange(lines(), section).first >= 0; }

QStringList IniFile::sections() const {
  QStringList out;
  QString name;
  for (const QString& l : lines())
    if (isSectionLine(l, &name) && !out.contains(name, Qt::CaseInsensitive)) out << name;
  return out;
}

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
  const QString v = l.mid(l.indexOf('=') + 1).trimmed();
  // As the Windows reader does, one pair of surrounding double quotes is not part of the value.
  if (isQuoted(v)) return v.mid(1, v.size() - 2);
  return v;
}

qint64 IniFile::readInt(const QString& section, const QString& key, qint64 def) const {
  bool ok = false;
  const qint64 v = read(section, key).toLongLong(&ok);
  return ok ? v : def;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
  Text t = load();
  if (!t.readable) return false;
  QStringList& ls = t.lines;
  const QString stored = storedValue(value);
  const QString line = key + "=" + stored;
  if (const int i = keyLine(ls, section, key); i >= 0) {
    ls[i] = ls[i].left(ls[i].indexOf('=')).trimmed() + "=" + stored;  // keep the key's spelling
  } else if (auto [first, end] = sectionRange(ls, section); first >= 0) {
    int at = end;  // after the section's last non-blank line
    while (at > first && ls[at - 1].trimmed().isEmpty()) --at;
    ls.insert(at, line);
  } else {
    if (!ls.isEmpty() && !ls.last().trimmed().isEmpty()) ls << QString();
    ls << "[" + section + "]" << line;
  }
  t.finalNewline = true;
  return save(t);
}

bool IniFile::deleteKey(const QString& section, const QString& key) const {
  Text t = load();
  if (!t.readable) return false;
  const int i = keyLine(t.lines, section, key);
  if (i < 0) return true;
  t.lines.removeAt(i);
  return save(t);
}

}  // namespace vd

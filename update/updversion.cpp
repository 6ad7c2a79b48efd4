/*
 * Reads program versions, names program files per platform, and parses the version file into
 * lower-case "section/key" entries that read() looks up.
 */
#include "updversion.h"

#include <QStringList>

#include "version.h"

namespace vd {

QString NoVersion(const QString& pathExe) {
  const QString v = readFileVersion(pathExe);
  return v.isEmpty() ? QStringLiteral("0.0.0.0") : v;
}

bool CompareNoVersion(const QString& local, const QString& published) {
  return compareVersions(local.trimmed(), published.trimmed()) < 0;
}

QString programFileName(const QString& name) {
#ifdef Q_OS_WIN
  return name + ".exe";
#else
  return name;
#endif
}

// Trimming drops the \r of CRLF lines; a line whose '=' comes first is skipped, and a repeated key
// keeps its last value.
VersionFile::VersionFile(const QByteArray& text) {
  QString section;
  for (const QString& raw : QString::fromUtf8(text).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq > 0) values_.insert(section + '/' + line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
  }
}

// ("Version", "VER") and ("version", "ver") both look up "version/ver".
QString VersionFile::read(const QString& section, const QString& key, const QString& def) const {
  return values_.value(section.toLower() + '/' + key.toLower(), def);
}

}  // namespace vd

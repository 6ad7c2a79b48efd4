#pragma once
// Program versions as the update client compares them, and the program files it replaces.
#include <QHash>
#include <QString>

namespace vd {

// The version built into a program file, read without running it; "0.0.0.0" when it has none.
QString NoVersion(const QString& pathExe);
// True when `published` is newer than `local`, number by number (1.10 is newer than 1.9); a
// missing part counts as 0, so "1.6.2.0" and "1.6.2" are the same version.
bool CompareNoVersion(const QString& local, const QString& published);

// "verdisca" / "vd_upd" as the platform names the program file.
QString programFileName(const QString& name);

// The version file of the update folder: ini syntax, sections and keys without regard to case.
class VersionFile {
 public:
  VersionFile() = default;
  explicit VersionFile(const QByteArray& text);
  QString read(const QString& section, const QString& key, const QString& def) const;
  bool isEmpty() const { return values_.isEmpty(); }

 private:
  QHash<QString, QString> values_;  // "section/key" in lower case
};

}  // namespace vd

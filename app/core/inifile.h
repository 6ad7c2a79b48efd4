#pragma once
// Windows initialisation-file format: sections and keys matched without regard to case.
// Every write re-reads the file, changes one key and writes it back at once, keeping the rest
// of the file (other sections, keys, comments, line order) as it was.
#include <QString>
#include <QStringList>

namespace vd {

class IniFile {
 public:
  explicit IniFile(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }
  bool exists() const;

  bool hasSection(const QString& section) const;
  bool hasKey(const QString& section, const QString& key) const;
  QStringList keys(const QString& section) const;
  QString read(const QString& section, const QString& key, const QString& def = QString()) const;
  // Whole number, or the default when missing or not a whole number.
  qint64 readInt(const QString& section, const QString& key, qint64 def) const;

  bool write(const QString& section, const QString& key, const QString& value) const;
  bool deleteKey(const QString& section, const QString& key) const;

 private:
  QStringList lines() const;
  bool save(const QStringList& lines) const;
  QString path_;
};

}  // namespace vd

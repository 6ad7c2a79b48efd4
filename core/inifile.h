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
  // False for a file that exists but cannot be read: such a file is never written, since a
  // write would replace everything it holds with the one key.
  bool readable() const;

  bool hasSection(const QString& section) const;
  // Section names in file order, each once (the first spelling of names that differ by case).
  QStringList sections() const;
  bool hasKey(const QString& section, const QString& key) const;
  QStringList keys(const QString& section) const;
  QString read(const QString& section, const QString& key, const QString& def = QString()) const;
  // Whole number, or the default when missing or not a whole number.
  qint64 readInt(const QString& section, const QString& key, qint64 def) const;

  bool write(const QString& section, const QString& key, const QString& value) const;
  bool deleteKey(const QString& section, const QString& key) const;

 private:
  // The file's lines and how it was written, so that a write keeps its encoding and line ends.
  struct Text {
    bool readable = true;
    QStringList lines;
    bool crlf = false;
    bool finalNewline = true;
    bool bom = false;
    bool ansi = false;
  };
  Text load() const;
  QStringList lines() const { return load().lines; }
  bool save(const Text& text) const;
  QString path_;
};

}  // namespace vd

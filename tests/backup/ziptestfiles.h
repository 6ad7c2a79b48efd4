#pragma once
// Archives built entry by entry, as a hostile or broken archive would be, and folder checksums.
#include <zip.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

namespace vd::test {

struct ZipItem {
  QByteArray name;
  QByteArray data;
  bool symlink = false;
};

inline bool makeZip(const QString& path, const QList<ZipItem>& items) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const ZipItem& it : items) {
    // libzip reads the buffer at close and frees it then; an empty entry has no buffer to own.
    char* copy = nullptr;
    if (!it.data.isEmpty()) {
      copy = static_cast<char*>(malloc(size_t(it.data.size())));
      memcpy(copy, it.data.constData(), size_t(it.data.size()));
    }
    zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(it.data.size()), 1);
    const zip_int64_t i = zip_file_add(z, it.name.constData(), s, ZIP_FL_ENC_RAW);
    if (i < 0) {
      // A name the archive refuses: the source, and the copy it owns, are still ours to free.
      zip_source_free(s);
      zip_discard(z);
      return false;
    }
    if (it.symlink) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
  }
  return zip_close(z) == 0;
}

inline void writeBytes(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data);
}

inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Relative path -> SHA-1 of every file under dir ("name/" for folders).
inline QMap<QString, QByteArray> checksums(const QString& dir) {
  QMap<QString, QByteArray> out;
  QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    const QString rel = QDir(dir).relativeFilePath(p);
    if (it.fileInfo().isDir()) out.insert(rel + '/', {});
    else out.insert(rel, QCryptographicHash::hash(readBytes(p), QCryptographicHash::Sha1).toHex());
  }
  return out;
}

}  // namespace vd::test

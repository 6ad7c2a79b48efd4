#include "updextract.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace vd {

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The Unix mode stored with an entry, 0 when the archive was made elsewhere.
quint32 unixMode(zip_t* z, zip_uint64_t i) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, i, 0, &system, &attributes) != 0) return 0;
  return system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0;
}

struct Entry {
  QString name;
  bool folder = false;
  quint32 mode = 0;
  zip_uint64_t size = 0;
};

// Every entry is read and judged before the first byte reaches the disk.
QString listEntries(zip_t* z, const ExtractLimits& limits, QList<Entry>& out) {
  const zip_int64_t n = zip_get_num_entries(z, 0);
  if (n > limits.maxEntries) return "L'archive contient trop de fichiers";
  qint64 total = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) return "Archive illisible";
    Entry e{QString::fromUtf8(st.name), false, unixMode(z, zip_uint64_t(i)), st.size};
    if (!safeEntryName(e.name)) return "Nom de fichier refusé dans l'archive : " + e.name;
    if (S_ISLNK(e.mode)) return "Lien refusé dans l'archive : " + e.name;
    e.folder = e.name.endsWith('/');
    total += qint64(e.size);
    if (total > limits.maxTotalBytes) return "L'archive décompressée dépasse la taille autorisée";
    out << e;
  }
  return QString();
}

QString writeEntry(zip_t* z, zip_uint64_t index, const Entry& e, const QString& path, qint64& budget) {
  std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(z, index, 0));
  if (!in) return "Archive illisible : " + e.name;
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return "Impossible d'écrire le fichier : " + path;
  char buf[65536];
  zip_int64_t got;
  while ((got = zip_fread(in.get(), buf, sizeof buf)) > 0) {
    // The sizes in the directory may lie: count what really comes out.
    budget -= got;
    if (budget < 0) return "L'archive décompressée dépasse la taille autorisée";
    if (out.write(buf, got) != got) return "Impossible d'écrire le fichier : " + path;
  }
  if (got < 0) return "Archive illisible : " + e.name;
  if (e.mode & (S_IXUSR | S_IXGRP | S_IXOTH))
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                       QFileDevice::ExeGroup | QFileDevice::ExeOther);
  return QString();
}

}  // namespace

bool safeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':')) return false;
  for (const QString& part : name.split('/')) {
    if (part == "..") return false;
  }
  return true;
}

QString extractArchiveSafely(const QString& archive, const QString& dir, const ExtractLimits& limits) {
  int err = 0;
  Zip z(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err));
  if (!z) return "Archive illisible : " + archive;
  QList<Entry> entries;
  if (QString why = listEntries(z.get(), limits, entries); !why.isEmpty()) return why;
  const QDir root(dir);
  if (!QDir().mkpath(dir)) return "Impossible de créer le dossier : " + dir;
  qint64 budget = limits.maxTotalBytes;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const QString path = root.filePath(e.name);
    if (!QDir().mkpath(e.folder ? path : QFileInfo(path).absolutePath()))
      return "Impossible de créer le dossier : " + path;
    if (e.folder) continue;
    if (QString why = writeEntry(z.get(), zip_uint64_t(i), e, path, budget); !why.isEmpty()) return why;
  }
  return QString();
}

}  // namespace vd

/*
 * Builds zip archives from folders and extracts them again through libzip. folderEntries walks a
 * folder into a list of Entry records. writeArchive hands each file to libzip as a FileSource that
 * fileSourceCallback reads only while Archive::commit runs, so progress and cancellation happen
 * inside that commit. extractArchive first runs checkArchive over the whole directory, then writes
 * each entry through a QSaveFile, which is renamed into place only once complete. readEntry and
 * entryNames open the archive read-only, one to fetch a single entry within a size cap and one to
 * list entry names.
 */
#include "ziparchive.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include "ziphandle.h"

namespace vd::zip {

namespace {

// Builds the text through a temporary zip_error_t, which must be finished before returning so its
// resources are released.
QString zipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&e));
  zip_error_fini(&e);
  return text;
}

// Gives a French reason for the commonest open failures; any other code falls back to libzip's own
// text beside the path.
QString openErrorText(int code, const QString& path) {
  switch (code) {
    case ZIP_ER_NOENT: return QStringLiteral("Fichier introuvable : %1").arg(path);
    case ZIP_ER_NOZIP: return QStringLiteral("Le fichier n'est pas une archive zip : %1").arg(path);
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_READ: return QStringLiteral("Archive endommagée ou incomplète : %1").arg(path);
    case ZIP_ER_OPEN: return QStringLiteral("Impossible d'ouvrir le fichier : %1").arg(path);
    default: return QStringLiteral("Archive illisible : %1 (%2)").arg(path, zipErrorText(code));
  }
}

// Feeds one file to libzip, reporting how far it has read and stopping when cancelled.
struct FileSource {
  QString path;
  // Size and time come from QFileInfo when the entry is queued, not when libzip later opens the
  // file.
  qint64 size = 0;
  qint64 mtime = 0;
  QFile file;
  qint64 done = 0;
  // Called after each read with the bytes just read, the file's running total and its size;
  // returning false cancels the whole archive.
  std::function<bool(qint64 delta, qint64 done, qint64 size)> onRead;
  // Initialised by writeArchive and finished only in ZIP_SOURCE_FREE.
  zip_error_t error;
};

// libzip drives this with one command at a time: open, several reads, close, plus stat and error
// queries, and finally free.
zip_int64_t fileSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<FileSource*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->file.setFileName(s->path);
      // Resetting the count means a source that is opened again reports its progress from zero.
      s->done = 0;
      if (!s->file.open(QIODevice::ReadOnly)) {
        zip_error_set(&s->error, ZIP_ER_OPEN, 0);
        return -1;
      }
      return 0;
    case ZIP_SOURCE_READ: {
      const qint64 n = s->file.read(static_cast<char*>(data), qint64(len));
      if (n < 0) {
        zip_error_set(&s->error, ZIP_ER_READ, 0);
        return -1;
      }
      s->done += n;
      // A false answer turns into ZIP_ER_CANCELLED, which makes zip_close fail; writeArchive then
      // reports a cancel instead of an error.
      if (s->onRead && !s->onRead(n, s->done, s->size)) {
        zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
        return -1;
      }
      return n;
    }
    case ZIP_SOURCE_CLOSE:
      s->file.close();
      return 0;
    case ZIP_SOURCE_STAT: {
      // Only size and modification time are marked valid, so libzip computes everything else
      // itself.
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = zip_uint64_t(s->size);
      st->mtime = time_t(s->mtime);
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    // Once zip_source_function succeeds, libzip owns the FileSource, and this is where it is
    // deleted.
    case ZIP_SOURCE_FREE:
      zip_error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Example: 3 of 8 bytes gives 37, because integer division rounds down; a zero or negative total
// counts as finished (100).
int percent(qint64 done, qint64 total) { return total <= 0 ? 100 : int(done * 100 / total); }

// libzip writes nothing for an archive without entries; an empty archive is still an archive.
bool writeEmptyArchive(const QString& zipFile) {
  // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
  // untouched.
  QSaveFile f(zipFile);
  if (!f.open(QIODevice::WriteOnly)) return false;
  static const char eocd[22] = {'P', 'K', 5, 6};
  f.write(eocd, sizeof eocd);
  return f.commit();
}

}  // namespace

// Returns an empty Archive on failure; error is filled only when a pointer is passed.
Archive Archive::open(const QString& path, int flags, QString* error) {
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), flags, &code);
  if (!z && error) *error = openErrorText(code, path);
  return Archive(z);
}

bool Archive::commit(QString* error) {
  // A successful zip_close releases the handle, so z_ is cleared to keep the destructor from
  // discarding it again.
  if (zip_close(z_) == 0) {
    z_ = nullptr;
    return true;
  }
  if (error) *error = lastError();
  return false;  // the destructor discards it
}

QString Archive::lastError() const { return z_ ? QString::fromUtf8(zip_strerror(z_)) : QString(); }

// Only the text after the last dot is compared, in lower case: "photo.JPG" is stored,
// "notes.tar.gz" is stored as gz, and a name with no dot is deflated.
bool isCompressedType(const QString& fileName) {
  static const QSet<QString> types = {"gif", "png", "z",   "zip", "zoo", "arc", "lzh",  "arj", "taz",
                                      "tgz", "lha", "rar", "ace", "cab", "gz",  "gzip", "jar", "exe",
                                      "jpg", "jpeg", "7z", "mp3", "wmv", "wma", "dvr",  "avi"};
  const qsizetype dot = fileName.lastIndexOf('.');
  return dot >= 0 && types.contains(fileName.mid(dot + 1).toLower());
}

bool matchesMask(const QString& name, const QString& mask) {
  if (mask.isEmpty() || mask == "*.*" || mask == "*") return true;
  // Only the last path segment is matched, case-insensitively, against the whole wildcard:
  // "photos/a.JPG" matches "*.jpg".
  const QString file = name.section('/', -1);
  return QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                            QRegularExpression::CaseInsensitiveOption)
      .match(file)
      .hasMatch();
}

// Each folder's items are listed by name; its subfolders are then walked one after another, each
// completely, before the folders queued earlier.
QList<Entry> folderEntries(const QString& rootDir, const QString& mask,
                           const std::function<bool(const QString&, bool)>& skip) {
  QList<Entry> out;
  const QDir root(rootDir);
  QStringList stack{QString()};
  while (!stack.isEmpty()) {
    const QString rel = stack.takeFirst();
    const QDir dir(root.filePath(rel));
    const QFileInfoList items =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QStringList subdirs;
    for (const QFileInfo& fi : items) {
      if (fi.isSymLink()) continue;  // a link may lead out of the folder
      const QString name = rel + fi.fileName();
      if (skip && skip(name, fi.isDir())) continue;
      if (fi.isDir()) {
        // Folders are added whatever the mask is, so empty folders are kept too.
        out << Entry{name + '/', QString()};
        subdirs << name + '/';
      } else if (matchesMask(name, mask)) {
        out << Entry{name, fi.absoluteFilePath()};
      }
    }
    // Putting the subfolders in front of the pending ones gives depth-first order.
    stack = subdirs + stack;
  }
  return out;
}

Outcome writeArchive(const QString& zipFile, const QList<Entry>& entries, const Progress& progress) {
  // libzip writes beside and renames over at the end: a file of that name stays until then.
  QString error;
  Archive z = Archive::open(zipFile, ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) return Outcome::failure(error);
  // Only file entries count toward the total used for overall progress.
  qint64 total = 0;
  for (const Entry& e : entries)
    if (!e.path.isEmpty()) total += QFileInfo(e.path).size();
  qint64 done = 0;
  bool cancelled = false;
  // Each entry, folder or file, sets this flag, so it stays false only when entries is empty.
  bool anyFile = false;
  for (const Entry& e : entries) {
    const QByteArray name = e.name.toUtf8();
    if (e.path.isEmpty()) {
      if (zip_dir_add(z.get(), name.constData(), ZIP_FL_ENC_UTF_8) < 0)
        return Outcome::failure(z.lastError());
      anyFile = true;
      continue;
    }
    const QFileInfo fi(e.path);
    auto* s = new FileSource;
    s->path = e.path;
    s->size = fi.size();
    s->mtime = fi.lastModified().toSecsSinceEpoch();
    zip_error_init(&s->error);
    // The captured references stay valid because the reads happen during commit, inside this
    // function.
    s->onRead = [&, progress](qint64 delta, qint64 fileDone, qint64 fileSize) {
      done += delta;
      if (!progress || progress(percent(fileDone, fileSize), percent(done, total))) return true;
      cancelled = true;
      return false;
    };
    zip_source_t* src = zip_source_function(z.get(), fileSourceCallback, s);
    if (!src) {
      zip_error_fini(&s->error);
      delete s;
      return Outcome::failure(z.lastError());
    }
    // With ZIP_FL_OVERWRITE, a repeated name replaces the earlier entry rather than failing.
    const zip_int64_t index = zip_file_add(z.get(), name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(src);
      return Outcome::failure(z.lastError());
    }
    // Already-compressed types are stored; the rest are deflated at libzip's default level (0).
    zip_set_file_compression(z.get(), zip_uint64_t(index), isCompressedType(e.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             0);
    anyFile = true;
  }
  if (!anyFile) {
    // The move swaps the handle into a temporary, and that temporary's destructor discards it
    // before the empty archive is written.
    z = Archive();
    return writeEmptyArchive(zipFile) ? Outcome{} : Outcome::failure(QStringLiteral("Impossible d'écrire %1").arg(zipFile));
  }
  // The files are read only here, so a cancel from progress shows up as a failed commit.
  if (!z.commit(&error)) {
    if (cancelled) return {false, true, QStringLiteral("Opération annulée")};
    return Outcome::failure(error);
  }
  if (progress) progress(100, 100);
  return {};
}

namespace {

// A program unpacked from an archive made on Unix stays a program.
void keepExecutable(zip_t* z, zip_uint64_t index, const QString& target) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // For Unix entries, the upper 16 bits of the external attributes hold the file mode.
  if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX) return;
  // One execute bit in the mode, as in 0744, is enough for the extracted file to be made
  // executable by everyone.
  if (!((attributes >> 16) & 0111)) return;
  QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

}  // namespace

Outcome extractArchive(const QString& zipFile, const QString& destDir, const QString& mask, const Progress& progress,
                       const Limits& limits, const std::function<bool(const QString&)>& skip) {
  // The whole archive is checked before any folder or file is created.
  if (const QString refused = checkArchive(zipFile, destDir, limits); !refused.isEmpty())
    return Outcome::failure(refused);
  QString error;
  Archive z = Archive::open(zipFile, ZIP_RDONLY, &error);
  if (!z) return Outcome::failure(error);
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  qint64 total = 0;
  QList<zip_stat_t> stats;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_index(z.get(), zip_uint64_t(i), 0, &st);
    const QString name = QString::fromUtf8(st.name);
    // Folder entries pass whatever the mask is, but skip can still leave them out.
    if ((!name.endsWith('/') && !matchesMask(name, mask)) || (skip && skip(name))) continue;
    stats << st;
    total += qint64(st.size);
  }
  if (!QDir().mkpath(destDir)) return Outcome::failure(QStringLiteral("Impossible de créer le dossier %1").arg(destDir));
  qint64 done = 0;
  // A single 64 KiB buffer is reused for every entry.
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  for (const zip_stat_t& st : stats) {
    const QString name = QString::fromUtf8(st.name);
    // The path is checked again here, because links could have appeared in the destination after
    // checkArchive ran.
    const QString target = destinationPath(destDir, name);
    if (target.isEmpty()) return Outcome::failure(QStringLiteral("Nom de fichier refusé dans l'archive : %1").arg(name));
    if (name.endsWith('/')) {
      if (!QDir().mkpath(target)) return Outcome::failure(QStringLiteral("Impossible de créer le dossier %1").arg(target));
      continue;
    }
    if (!QDir().mkpath(QFileInfo(target).path()))
      return Outcome::failure(QStringLiteral("Impossible de créer le dossier %1").arg(QFileInfo(target).path()));
    zip_file_t* in = zip_fopen_index(z.get(), st.index, 0);
    if (!in) return Outcome::failure(z.lastError());
    // The file goes to a temporary first and replaces the target only on commit, so each entry is
    // written whole or not at all.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
      zip_fclose(in);
      return Outcome::failure(QStringLiteral("Impossible d'écrire %1").arg(target));
    }
    qint64 written = 0;
    Outcome result;
    for (;;) {
      const zip_int64_t r = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
      if (r < 0) {
        result = Outcome::failure(QStringLiteral("Archive endommagée (%1) : %2")
                                      .arg(QString::fromUtf8(zip_file_strerror(in)), name));
        break;
      }
      if (r == 0) break;
      written += r;
      done += r;
      // The sizes were checked from the directory; data longer than announced is refused.
      if (written > qint64(st.size)) {
        result = Outcome::failure(QStringLiteral("Archive endommagée : %1").arg(name));
        break;
      }
      if (out.write(buffer.constData(), r) != r) {
        result = Outcome::failure(QStringLiteral("Impossible d'écrire %1").arg(target));
        break;
      }
      // The file percentage uses the size from the directory; the total uses the sum of the
      // selected entries.
      if (progress && !progress(percent(written, qint64(st.size)), percent(done, total))) {
        result = {false, true, QStringLiteral("Opération annulée")};
        break;
      }
    }
    zip_fclose(in);
    if (!result.ok) {
      // Discards the partial temporary, which leaves any existing file at the target as it was.
      out.cancelWriting();
      return result;
    }
    if (!out.commit()) return Outcome::failure(QStringLiteral("Impossible d'écrire %1").arg(target));
    // Permissions and modification time are set after the commit, because the commit creates the
    // final file.
    keepExecutable(z.get(), st.index, target);
    if (st.valid & ZIP_STAT_MTIME) {
      QFile f(target);
      // If the file cannot be opened, its time is simply left as the extraction time.
      if (f.open(QIODevice::ReadWrite))
        f.setFileTime(QDateTime::fromSecsSinceEpoch(st.mtime), QFileDevice::FileModificationTime);
    }
  }
  if (progress) progress(100, 100);
  return {};
}

Outcome readEntry(const QString& zipFile, const QString& name, qint64 maxBytes, QByteArray* out) {
  QString error;
  // ZIP_CHECKCONS makes libzip check the archive's structure while opening.
  Archive z = Archive::open(zipFile, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!z) return Outcome::failure(error);
  zip_stat_t st;
  if (zip_stat(z.get(), name.toUtf8().constData(), 0, &st) != 0)
    return Outcome::failure(QStringLiteral("Fichier absent de l'archive : %1").arg(name));
  // The size is refused before any memory is allocated for it.
  if (qint64(st.size) > maxBytes) return Outcome::failure(QStringLiteral("Fichier trop volumineux dans l'archive : %1").arg(name));
  zip_file_t* in = zip_fopen_index(z.get(), st.index, 0);
  if (!in) return Outcome::failure(z.lastError());
  out->resize(qsizetype(st.size));
  const zip_int64_t r = zip_fread(in, out->data(), st.size);
  // One more byte must read as the end: data longer than announced is refused.
  char extra;
  const bool whole = r == zip_int64_t(st.size) && zip_fread(in, &extra, 1) == 0;
  // The reason is read before zip_fclose releases in.
  const QString reason = QString::fromUtf8(zip_file_strerror(in));
  zip_fclose(in);
  if (!whole) return Outcome::failure(QStringLiteral("Archive endommagée (%1) : %2").arg(reason, name));
  return {};
}

// Returns an empty list when the archive cannot be opened, with the reason in error if given.
QStringList entryNames(const QString& zipFile, QString* error) {
  QStringList out;
  Archive z = Archive::open(zipFile, ZIP_RDONLY, error);
  if (!z) return out;
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) out << QString::fromUtf8(zip_get_name(z.get(), zip_uint64_t(i), 0));
  return out;
}

}  // namespace vd::zip

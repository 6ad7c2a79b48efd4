#pragma once
// Writing and reading zip archives with libzip, without any window: folders recursively with
// relative paths, already-compressed types stored, the rest deflated, per-file and whole-archive
// progress, cancel at any point. A failed or cancelled archive is never left half-written.
#include <QList>
#include <QString>
#include <functional>

#include "zipcheck.h"

namespace vd::zip {

// Percentages of the current file and of the whole archive; returning false cancels.
using Progress = std::function<bool(int filePercent, int totalPercent)>;

struct Outcome {
  bool ok = true;
  bool cancelled = false;
  QString error;  // French reason when not ok
  static Outcome failure(const QString& e) { return {false, false, e}; }
};

// One file to add: its name in the archive ("/" separators, relative) and where it is read from.
// A name ending with "/" adds a folder and has no path.
struct Entry {
  QString name;
  QString path;
};

// Extensions of already-compressed files (gif, png, zip, jpg …), stored rather than deflated.
bool isCompressedType(const QString& fileName);

// True when the name matches the mask; "*.*" and "*" take everything.
bool matchesMask(const QString& name, const QString& mask);

// The files and folders under rootDir matching mask, recursively, named relative to rootDir,
// in a stable order. skip(relativeName, isDir) leaves an entry (and a folder's content) out.
QList<Entry> folderEntries(const QString& rootDir, const QString& mask = "*.*",
                           const std::function<bool(const QString&, bool)>& skip = {});

// Writes zipFile (replacing it) from the entries.
Outcome writeArchive(const QString& zipFile, const QList<Entry>& entries, const Progress& progress = {});

// Checks the archive (checkArchive) and then extracts the entries matching mask into destDir,
// recreating folders and overwriting files. Each file is written whole or not at all.
// skip(entryName) leaves an entry out.
Outcome extractArchive(const QString& zipFile, const QString& destDir, const QString& mask = "*.*",
                       const Progress& progress = {}, const Limits& limits = {},
                       const std::function<bool(const QString&)>& skip = {});

// The content of one entry, refused when larger than maxBytes or when its checksum is wrong.
Outcome readEntry(const QString& zipFile, const QString& name, qint64 maxBytes, QByteArray* out);

// Names of the entries in archive order.
QStringList entryNames(const QString& zipFile, QString* error = nullptr);

}  // namespace vd::zip

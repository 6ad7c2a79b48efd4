#pragma once
// Safe extraction: an archive is checked whole before anything is written, so that no entry
// escapes the destination and no entry expands beyond what the disk or good sense allows.
#include <QString>

namespace vd::zip {

struct Limits {
  // Total uncompressed size; -1 = the free space of the destination's disk.
  qint64 maxTotalBytes = -1;
  qint64 maxEntries = 200000;
  // Uncompressed / compressed size of one entry, checked for entries above ratioFloor bytes.
  double maxRatio = 200.0;
  qint64 ratioFloor = qint64(1) << 20;
};

// A relative path with "/" separators: not empty, no leading "/", no "\", no drive letter,
// no "." or ".." component, no control character.
bool safeEntryName(const QString& name);

// Path of the entry inside destDir, or an empty text when it would land outside it or go
// through a symbolic link already in destDir.
QString destinationPath(const QString& destDir, const QString& entryName);

// Reads the central directory of zipFile and checks every entry (name, symbolic link, sizes)
// without writing anything. Empty text when the archive may be extracted into destDir;
// otherwise the reason, in French.
QString checkArchive(const QString& zipFile, const QString& destDir, const Limits& limits = {});

}  // namespace vd::zip

#pragma once
// Unpacking a downloaded archive with the restore's rules: every entry is checked before anything
// is written, so that an archive cannot write outside the folder (absolute names, "..",
// backslashes, links) nor fill the disk (entry count and unpacked size are bounded).
#include <QString>
#include <functional>

namespace vd {

// Unpacks `archive` into `dir` (created when missing); empty text on success, otherwise the
// French reason. Executable entries stay executable.
using ArchiveExtractor = std::function<QString(const QString& archive, const QString& dir)>;

struct ExtractLimits {
  qint64 maxEntries = 20000;
  qint64 maxTotalBytes = qint64(2) << 30;
};

QString extractArchiveSafely(const QString& archive, const QString& dir, const ExtractLimits& limits = {});

}  // namespace vd

#include "updextract.h"

#include "ziparchive.h"
#include "zipcheck.h"

namespace vd {

QString extractArchiveSafely(const QString& archive, const QString& dir, const ExtractLimits& limits) {
  // The same rules as a restore: every entry judged before the first byte is written.
  zip::Limits rules;
  rules.maxEntries = limits.maxEntries;
  rules.maxTotalBytes = limits.maxTotalBytes;
  return zip::extractArchive(archive, dir, "*.*", {}, rules).error;
}

}  // namespace vd

// A backup or update archive from outside: checked, and when accepted extracted into a folder
// holding a link to a sibling folder. Nothing may land outside the destination.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "fuzztarget.h"
#include "ziparchive.h"

namespace vd::fuzz {

namespace {

// Every file and folder under root, links not followed.
QStringList everything(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

}  // namespace

void zipcheck(const QByteArray& input) {
  QTemporaryDir root;
  check(root.isValid(), "temporary folder");
  const QString zipFile = root.filePath("entree.zip"), dest = root.filePath("dest"),
                outside = root.filePath("dehors");
  check(QDir().mkpath(dest) && QDir().mkpath(outside), "temporary folders");
  check(QFile::link(outside, dest + "/lien"), "link in the destination");
  {
    QFile f(zipFile);
    check(f.open(QIODevice::WriteOnly), "temporary archive");
    f.write(input);
  }
  const QStringList before = everything(root.path());
  vd::zip::Limits limits;
  limits.maxTotalBytes = 4 << 20;
  const QString refused = vd::zip::checkArchive(zipFile, dest, limits);
  check(everything(root.path()) == before, "the check wrote something");
  const vd::zip::Outcome out = vd::zip::extractArchive(zipFile, dest, "*.*", {}, limits);
  check(out.ok || !out.error.isEmpty(), "a failed extraction without a reason");
  if (!refused.isEmpty()) check(!out.ok, "an archive the check refused was extracted");
  check(everything(outside).isEmpty(), "a file was written through a link");
  for (const QString& path : everything(root.path()))
    check(path == zipFile || path == dest || path.startsWith(dest + '/') || path == outside,
          "a file landed outside the destination");
}

}  // namespace vd::fuzz

VD_FUZZ_MAIN(vd::fuzz::zipcheck)

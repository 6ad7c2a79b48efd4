#include "helpfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vd {

HelpPage guidePage() { return {"/verdisca.htm", "index.html"}; }
HelpPage releaseNotesPage() { return {"/Mises-a-jour", "notes-de-version.html"}; }
HelpPage manualPage() { return {"/verdisca.pdf", "verdisca.pdf"}; }

bool userSiteSet(const QString& siteHost) {
  const QString host = siteHost.trimmed();
  return !host.isEmpty() && host.compare("www.verdisca.fr", Qt::CaseInsensitive) != 0;
}

QString localHelpFile(const QString& programDir, const QString& file) {
  // An installed program's guide is in the system's program folder, not in the user's copy.
  for (const QString& dir : {QCoreApplication::applicationDirPath(), programDir}) {
    if (dir.isEmpty()) continue;
    const QFileInfo info(QDir(dir).filePath("doc/" + file));
    if (info.isFile()) return info.absoluteFilePath();
  }
  return QString();
}

}  // namespace vd

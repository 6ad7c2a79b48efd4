/*
 * Installs staged files into the program directory so that an interrupted install can be finished
 * or undone. installJournaled keeps each file about to be replaced aside (hard link, or copy),
 * writes a journal naming every file, renames each staged file over its target, then removes the
 * journal and the aside folder. finishInterruptedInstall reads a journal left behind and retries
 * the renames; if that fails it restores the aside files and removes files that had no earlier
 * version. Paths in the journal are relative to the program directory.
 */
#include "installjournal.h"

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

#include "zipcheck.h"

namespace vd {

namespace {

constexpr const char* Magic = "verdisca-installation 1";

struct Journal {
  QString staged, aside;  // absolute, ending with "/"
  struct File {
    QString name;     // relative to the program directory
    bool hadOld = false;
  };
  QList<File> files;
};

QString withSlash(const QString& dir) { return dir.endsWith('/') ? dir : dir + '/'; }

// Replaces `to` by `from` in one step: whoever looks sees the one or the other, never neither.
bool renameOver(const QString& from, const QString& to) {
  std::error_code ec;
  // The error_code overload reports failure instead of throwing; the rename replaces an existing
  // target.
  std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
  return !ec;
}

bool makeParent(const QString& file) { return QDir().mkpath(QFileInfo(file).absolutePath()); }

// A second name for the old file (no copy needed), or a copy where links are not possible.
bool keepAside(const QString& file, const QString& aside) {
  if (!makeParent(aside)) return false;
  // A hard link gives the old content a second name, so the later rename over the target leaves it
  // intact under the aside name; the copy covers file systems where linking fails.
  if (::link(QFile::encodeName(file).constData(), QFile::encodeName(aside).constData()) == 0) return true;
  return QFile::copy(file, aside);
}

QStringList filesUnder(const QString& dir) {
  QStringList out;
  // Hidden files are included; sorting gives the same order on every run.
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
  out.sort();
  return out;
}

bool writeJournal(const QString& programDir, const Journal& j) {
  QByteArray text = QByteArray(Magic) + '\n';
  text += "staged\t" + QDir(programDir).relativeFilePath(j.staged).toUtf8() + '\n';
  text += "aside\t" + QDir(programDir).relativeFilePath(j.aside).toUtf8() + '\n';
  // Example: "file\t1\tlib/x.so" names a staged file lib/x.so that replaces an existing one.
  for (const Journal::File& f : j.files) text += "file\t" + QByteArray(f.hadOld ? "1" : "0") + '\t' + f.name.toUtf8() + '\n';
  text += "end\n";
  QSaveFile out(installJournalPath(programDir));
  // QSaveFile writes to a temporary file and renames it on commit, so the journal is either whole
  // or absent.
  return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

// The journal, or false when it is not one of ours (it is then left alone).
bool readJournal(const QString& programDir, Journal* j) {
  QFile in(installJournalPath(programDir));
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> lines = in.readAll().split('\n');
  // Without the marker first line and an "end" line, a journal cut short or foreign is refused.
  if (lines.value(0) != Magic || !lines.contains("end")) return false;
  for (const QByteArray& line : lines) {
    const QStringList parts = QString::fromUtf8(line).split('\t');
    const QString last = parts.last();
    // Any line with a path field must pass zip::safeEntryName, or the whole journal is refused.
    if (parts.size() >= 2 && !zip::safeEntryName(last)) return false;
    if (parts[0] == "staged" && parts.size() == 2) j->staged = withSlash(programDir + last);
    else if (parts[0] == "aside" && parts.size() == 2) j->aside = withSlash(programDir + last);
    else if (parts[0] == "file" && parts.size() == 3) j->files << Journal::File{last, parts[1] == "1"};
  }
  return !j->staged.isEmpty() && !j->aside.isEmpty();
}

// Every new file still waiting is renamed into place.
bool rollForward(const QString& programDir, const Journal& j, const InstallStep& at) {
  for (const Journal::File& f : j.files) {
    const QString source = j.staged + f.name, target = programDir + f.name;
    if (!QFileInfo::exists(source)) {
      // Example: after a kill that renamed two of five files, those two have no staged source but
      // exist in place and are skipped; the other three are renamed.
      if (QFileInfo::exists(target)) continue;  // already in place
      return false;
    }
    // Called before each rename, so a stop between renames can be reproduced.
    if (at) at(0);
    if (!makeParent(target) || !renameOver(source, target)) return false;
  }
  return true;
}

// Every old file comes back; a file that had none goes.
bool rollBack(const QString& programDir, const Journal& j) {
  bool ok = true;
  // Keeps going after a failure so that as many files as possible are restored; one failure makes
  // the result false.
  for (const Journal::File& f : j.files) {
    const QString target = programDir + f.name;
    if (!f.hadOld) {
      if (QFileInfo::exists(target) && !QFile::remove(target)) ok = false;
    } else if (QFileInfo::exists(j.aside + f.name)) {
      if (!renameOver(j.aside + f.name, target)) ok = false;
    } else if (!QFileInfo::exists(target)) {
      ok = false;
    }
  }
  return ok;
}

void cleanUp(const QString& programDir, const Journal& j) {
  // The journal goes first: once it is gone nothing is replayed, and leftover folders only take
  // space.
  QFile::remove(installJournalPath(programDir));
  QDir(j.aside).removeRecursively();
  QDir(j.staged).removeRecursively();
}

}  // namespace

QString installJournalPath(const QString& programDir) { return withSlash(programDir) + "installation.journal"; }

QString installJournaled(const QString& programDir, const QString& staged, const InstallStep& step) {
  int n = 0;
  // The step number grows with each call; the argument passed by callers is ignored.
  const auto at = [&](int) {
    if (step) step(n++);
  };
  const QString dir = withSlash(programDir);
  Journal j;
  j.staged = withSlash(staged);
  // cleanPath drops the trailing slash, so a staging folder "/p/maj/" gives "/p/maj.ancien/".
  j.aside = withSlash(QDir::cleanPath(staged) + ".ancien");
  // A leftover aside folder is removed so that linking does not hit existing names.
  QDir(j.aside).removeRecursively();
  for (const QString& name : filesUnder(j.staged)) {
    const bool hadOld = QFileInfo::exists(dir + name);
    at(0);
    if (hadOld && !keepAside(dir + name, j.aside + name)) {
      // Nothing has been replaced yet, so only the aside copies are dropped.
      QDir(j.aside).removeRecursively();
      return QStringLiteral("impossible de mettre de côté %1").arg(name);
    }
    j.files << Journal::File{name, hadOld};
  }
  at(0);
  // The journal is written only after every old file is aside.
  if (!writeJournal(dir, j)) {
    QDir(j.aside).removeRecursively();
    return QStringLiteral("impossible d'écrire %1").arg(installJournalPath(dir));
  }
  if (!rollForward(dir, j, at)) {
    const bool undone = rollBack(dir, j);
    // When restoring fails, the journal stays so that the next start tries again.
    if (undone) cleanUp(dir, j);
    return undone ? QStringLiteral("un fichier n'a pas pu être remplacé ; l'ancienne version est conservée")
                  : QStringLiteral("un fichier n'a pas pu être remplacé");
  }
  at(0);
  // Once the journal is removed the install counts as done; a kill after this leaves only the
  // aside folder behind.
  QFile::remove(installJournalPath(dir));
  at(0);
  QDir(j.aside).removeRecursively();
  return {};
}

InstallRecovery finishInterruptedInstall(const QString& programDir) {
  const QString dir = withSlash(programDir);
  if (!QFileInfo::exists(installJournalPath(dir))) return InstallRecovery::NothingPending;
  Journal j;
  // A journal that cannot be read is left in place and reported as a failure.
  if (!readJournal(dir, &j)) return InstallRecovery::Failed;
  // Finishing is tried first; undoing is the fallback.
  if (rollForward(dir, j, {})) {
    cleanUp(dir, j);
    return InstallRecovery::Finished;
  }
  if (!rollBack(dir, j)) return InstallRecovery::Failed;
  cleanUp(dir, j);
  return InstallRecovery::RolledBack;
}

QString recoveryFailedMessage(const QString& programDir) {
  return QStringLiteral("La mise à jour interrompue de Verdisca n'a pas pu être terminée dans %1 : installez de "
                        "nouveau le programme.").arg(programDir);
}

}  // namespace vd

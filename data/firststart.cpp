/*
 * Keeps a marker file in a data directory while a first-start database creation runs, so that a
 * later start can undo an interrupted one. write records every entry of the directory through
 * QSaveFile, with a flag line first when ibdata1 already exists. undoNewServerFiles reads that
 * list back and deletes every entry not on it, but only when the flag line is absent.
 * flushToDataFiles sets the dirty-page limit to zero, waits for the dirty page count to reach
 * zero, then restores the limit it read first.
 */
#include "firststart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include "connection.h"

namespace vd {

namespace {

constexpr const char* MarkerName = "creation-base.en-cours";
constexpr const char* ServerFilesLine = "[fichiers serveur existants]";

QStringList entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

bool hasServerFiles(const QString& dataDir) { return QFile::exists(QDir(dataDir).filePath("ibdata1")); }

CreationMarker::CreationMarker(const QString& dataDir) : dir_(dataDir), path_(QDir(dataDir).filePath(MarkerName)) {}

bool CreationMarker::present() const { return QFile::exists(path_); }

void CreationMarker::write() const {
  QStringList lines = entries(dir_);
  if (hasServerFiles(dir_)) lines.prepend(ServerFilesLine);
  // QSaveFile replaces the file only on commit, so a kill during the write never leaves a partial
  // list.
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write((lines.join('\n') + '\n').toUtf8());
  f.commit();
}

void CreationMarker::remove() const { QFile::remove(path_); }

bool CreationMarker::undoNewServerFiles() const {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QStringList kept = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  f.close();
  if (kept.contains(ServerFilesLine)) return false;
  for (const QString& name : entries(dir_)) {
    // The marker is skipped here and removed only at the end, so a kill during the deletions
    // leaves it for the next start to finish.
    if (kept.contains(name) || name == MarkerName) continue;
    const QString p = QDir(dir_).filePath(name);
    if (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink())
      QDir(p).removeRecursively();
    else
      QFile::remove(p);
  }
  remove();
  return true;
}

void flushToDataFiles(Connection& connection) {
  const QVariant previous = connection.scalar(QStringLiteral("SELECT @@GLOBAL.innodb_max_dirty_pages_pct"));
  connection.execText(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct = 0"));
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60000) {
    const QVariant dirty =
        connection.scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS"
                                         " WHERE VARIABLE_NAME = 'INNODB_BUFFER_POOL_PAGES_DIRTY'"));
    // A NULL answer reads as 0 and ends the wait; after 60000 ms the old limit is restored whether
    // or not dirty pages remain.
    if (dirty.toLongLong() == 0) break;
    QThread::msleep(1);
  }
  connection.execText("SET GLOBAL innodb_max_dirty_pages_pct = " + QString::number(previous.toDouble()));
}

}  // namespace vd

#include "embeddedserver.h"

#include <mysql.h>
#include <openssl/crypto.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

#include "dberror.h"
#include "dbthread.h"

namespace vd {

namespace {

// Read and written on the database thread only.
QString startedDir;
bool started = false;

// French messages come from errmsg.sys; a copy beside the program wins over the system one.
QString messagesDir() {
  const QString local = QDir::currentPath() + "/share";
  if (QFileInfo::exists(local + "/french/errmsg.sys")) return local;
  return QStringLiteral("/usr/share/mysql");
}

void stopServer() {
  DbThread::instance().run([] {
    requireDbThread("mysql_library_end");
    mysql_library_end();
    // The server's start drew random bytes on this thread; OpenSSL's own clean-up at exit runs
    // on another thread and before this one ends, so this thread's state is given back here.
    OPENSSL_thread_stop();
  });
}

void initLibrary(const QStringList& options, const QString& dir) {
  requireDbThread("mysql_library_init");
  if (started) {
    if (QDir(dir) == QDir(startedDir)) return;
    throw DbError(QStringLiteral("Le serveur de base de données est déjà démarré sur %1").arg(startedDir));
  }
  // The first argument is the program name, which the server skips.
  std::vector<QByteArray> storage{QByteArray("verdisca")};
  for (const QString& o : options) storage.push_back(o.toLocal8Bit());
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  static char groupServer[] = "server";
  static char groupEmbedded[] = "embedded";
  char* groups[] = {groupServer, groupEmbedded, nullptr};
  if (mysql_library_init(int(argv.size() - 1), argv.data(), groups) != 0)
    throw DbError(QStringLiteral("Impossible de démarrer le serveur de base de données intégré (%1)").arg(dir));
  started = true;
  startedDir = dir;
  std::atexit(stopServer);
}

void startClientLibraryHere() {
  if (started) return;
  static QTemporaryDir scratch;  // lives until the process ends, after the server stopped
  initLibrary({"--no-defaults", "--datadir=" + scratch.path(), "--lc-messages=fr_FR",
               "--lc-messages-dir=" + messagesDir(), "--skip-grant-tables", "--innodb=OFF",
               "--default-storage-engine=MyISAM", "--default-tmp-storage-engine=MyISAM",
               "--log-warnings=0"},
              scratch.path());
}

}  // namespace

QStringList embeddedServerOptions(const QString& dataDir) {
  // --no-defaults first: the machine's own server configuration must not reach the program.
  return {
      "--no-defaults",
      "--datadir=" + QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath()),
      "--lc-messages=fr_FR",
      "--lc-messages-dir=" + messagesDir(),
      // Tables live in the system tablespace, not in a file each. The embedded server names a
      // table's own file by its absolute path in the redo log, and recovery finds it nowhere
      // else: after a kill, a directory that was moved since no longer opened, a copy recovered
      // into the original's files, and a table whose first page had not reached the disk was
      // looked for under the data directory put in front of its absolute name again. The
      // system tablespace is named relative to the data directory, so all of these open.
      "--innodb_file_per_table=0",
      "--skip-grant-tables",
      "--default-storage-engine=InnoDB",
      "--character-set-server=latin1",
      "--collation-server=latin1_general_ci",
      // A desktop database: a small redo log and system tablespace, so a new data directory is a
      // few MB; a buffer pool that holds a collection of 20,000 plants, so lists are read from memory.
      "--innodb_log_file_size=4M",
      "--innodb_buffer_pool_size=64M",
      "--innodb_data_file_path=ibdata1:2M:autoextend",
      "--innodb_autoextend_increment=1",
      "--innodb_temp_data_file_path=ibtmp1:1M:autoextend",
      "--innodb_undo_tablespaces=0",
      "--innodb_buffer_pool_dump_at_shutdown=0",
      "--innodb_buffer_pool_load_at_startup=0",
      // Changed pages are written while the program sits idle: the redo log names tablespaces by
      // absolute path, and a kill before a new table's first page reached the disk would leave
      // a directory that opens nowhere, not even where it is.
      "--innodb_max_dirty_pages_pct_lwm=0.001",
      "--aria-log-file-size=1M",
      "--log-warnings=0",
  };
}

void startEmbeddedServer(const QString& dataDir) {
  const QString dir = QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath());
  if (!QFileInfo(dir).isDir())
    throw DbError(QStringLiteral("Répertoire de données introuvable : %1").arg(dir));
  DbThread::instance().run([&] { initLibrary(embeddedServerOptions(dir), dir); });
}

std::future<void> startEmbeddedServerAsync(const QString& dataDir) {
  return DbThread::instance().post([dataDir] { startEmbeddedServer(dataDir); });
}

void startClientLibrary() {
  DbThread::instance().run([] { startClientLibraryHere(); });
}

bool embeddedServerStarted() {
  return DbThread::instance().run([] { return started; });
}

}  // namespace vd

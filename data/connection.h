#pragma once
// The one connection to the database: the embedded server in the process, or a database server.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "column.h"
#include "dberror.h"

struct st_mysql;

namespace vd {

// Values for ":name" markers; the names are matched without regard to case.
// A null QVariant binds NULL.
using Params = QVariantMap;

struct RemoteServer {
  QString host;
  int port = 3306;
  QString user;
  QString password;  // never logged or shown
  QString socket;    // a unix socket path takes the place of host and port
};

class Connection : public QObject {
  Q_OBJECT
 public:
  explicit Connection(QObject* parent = nullptr);
  ~Connection() override;

  // Starts the embedded server on dataDir (once per process) and connects to it.
  void openEmbedded(const QString& dataDir);
  void openRemote(const RemoteServer& server);
  void close();
  bool isOpen() const { return mysql_ != nullptr; }

  // Creates the database when missing and makes it current; true when it was created.
  bool useDatabase(const QString& name);
  bool hasDatabase(const QString& name);

  // One statement with ":name" parameters sent as real parameters; returns affected rows.
  qint64 exec(const QString& sql, const Params& params = {});
  // One statement sent as text, without parameters (scripts, schema changes).
  qint64 execText(const QString& sql);
  // Key made by the auto-increment for the last insert that made one (kept across COMMIT).
  quint64 lastInsertId() const { return lastInsertId_; }
  Rows query(const QString& sql, const Params& params = {});
  // First column of the first row; a null QVariant when there is no row.
  QVariant scalar(const QString& sql, const Params& params = {});

  void startTransaction();
  void commit();
  void rollback();
  bool inTransaction() const { return inTransaction_; }
  // Savepoints of the open transaction, named by depth so nested scopes never share one.
  QString setSavepoint();
  void rollbackToSavepoint(const QString& name);
  void releaseSavepoint(const QString& name);

  // Every statement sent to the server is counted and announced, so tests can see
  // whether an action reached the database.
  quint64 statementCount() const { return statementCount_; }
  QString serverVersion() const;
  st_mysql* handle() const { return mysql_; }

 signals:
  void statementSent(const QString& sql);

 private:
  friend class Statement;
  void connectHandle(st_mysql* m, const char* host, const char* user, const char* password,
                     unsigned port, const char* socket);
  void configureSession();
  void requireOpen() const;
  void noteStatement(const QString& sql);
  [[noreturn]] void fail() const;

  st_mysql* mysql_ = nullptr;
  quint64 lastInsertId_ = 0;
  quint64 statementCount_ = 0;
  bool inTransaction_ = false;
  int savepointDepth_ = 0;
};

}  // namespace vd

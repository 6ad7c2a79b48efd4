#pragma once
// The reference side of the benchmarks: the statements the program sent, read back from the
// server's general log, sent again through the bare C API from a worker thread with a
// connection of its own to the same embedded server.
#include <mysql.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "connection.h"
#include "measure.h"

namespace bench {

// Records what the program sends between start() and stop(), through the server's general log
// (kept in a table: the embedded server logs nowhere else): plain queries and executed prepared
// statements with their values in place, in the order the server ran them.
class Capture {
 public:
  explicit Capture(vd::Connection& db) : db_(db) {
    db_.execText("CREATE DATABASE IF NOT EXISTS mysql");
    db_.execText(
        "CREATE TABLE IF NOT EXISTS mysql.general_log (event_time TIMESTAMP(6) NOT NULL DEFAULT CURRENT_TIMESTAMP"
        " ON UPDATE CURRENT_TIMESTAMP, user_host MEDIUMTEXT NOT NULL, thread_id BIGINT(21) UNSIGNED NOT NULL,"
        " server_id INTEGER UNSIGNED NOT NULL, command_type VARCHAR(64) NOT NULL, argument MEDIUMTEXT NOT NULL)"
        " ENGINE=CSV CHARACTER SET utf8mb3");
    db_.execText("SET GLOBAL log_output = 'TABLE'");
  }
  // The log is not emptied between captures: a statement that changes a table would make the
  // program's connection put away the statements it keeps prepared, which the window never does
  // while it is used. What the log held before start() is skipped instead.
  void start() {
    logged_ = db_.scalar("SELECT COUNT(*) FROM mysql.general_log").toLongLong();
    db_.execText("SET GLOBAL general_log = 1");
  }
  QStringList stop() {
    db_.execText("SET GLOBAL general_log = 0");
    QStringList out;
    const vd::Rows log = db_.query("SELECT command_type, CONVERT(argument USING utf8mb4) FROM mysql.general_log");
    for (const vd::Row& r : log.rows.mid(qsizetype(logged_))) {
      const QString kind = r[0].toString(), text = r[1].toString();
      // The log's own switches are not the program's work.
      if (text.contains("general_log", Qt::CaseInsensitive)) continue;
      if (kind == "Query" || kind == "Execute") out << text;
      else if (kind == "Init DB") out << "USE " + text;
    }
    return out;
  }

 private:
  vd::Connection& db_;
  qlonglong logged_ = 0;
};

// A worker thread with its own connection to the embedded server already started in the process.
class BareWorker {
 public:
  explicit BareWorker(const char* database = "plantes") : database_(database) {
    thread_ = std::thread([this] { loop(); });
    runHere([this] {
      mysql_thread_init();
      m_ = mysql_init(nullptr);
      mysql_options(m_, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
      mysql_options(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
      if (!mysql_real_connect(m_, nullptr, "root", "", database_, 0, nullptr, CLIENT_FOUND_ROWS))
        qFatal("bare connection: %s", mysql_error(m_));
      send("SET SESSION sql_mode = 'STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION', lc_messages = 'fr_FR'");
    });
  }
  ~BareWorker() {
    runHere([this] {
      mysql_close(m_);
      mysql_thread_end();
    });
    {
      std::lock_guard l(mutex_);
      quit_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  // Milliseconds the worker took to send the statements and read every row back.
  double replay(const QStringList& statements) {
    std::vector<QByteArray> utf8;
    for (const QString& s : statements) utf8.push_back(s.toUtf8());
    double ms = 0;
    runHere([&] { ms = timeMs([&] { for (const QByteArray& q : utf8) send(q); }); });
    return ms;
  }

 private:
  void send(const QByteArray& q) {
    // A refusal is part of the work too (the program met it the same way): it is not fatal.
    if (mysql_real_query(m_, q.constData(), static_cast<unsigned long>(q.size())) != 0) return;
    if (MYSQL_RES* r = mysql_store_result(m_)) {
      const unsigned n = mysql_num_fields(r);
      volatile unsigned long touched = 0;
      while (MYSQL_ROW row = mysql_fetch_row(r)) {
        const unsigned long* len = mysql_fetch_lengths(r);
        for (unsigned i = 0; i < n; ++i) touched = touched + (row[i] ? len[i] : 0);
      }
      mysql_free_result(r);
    }
  }
  void runHere(const std::function<void()>& work) {
    std::unique_lock l(mutex_);
    work_ = &work;
    cv_.notify_all();
    cv_.wait(l, [this] { return work_ == nullptr; });
  }
  void loop() {
    std::unique_lock l(mutex_);
    for (;;) {
      cv_.wait(l, [this] { return quit_ || work_; });
      if (!work_) return;
      (*work_)();
      work_ = nullptr;
      cv_.notify_all();
    }
  }

  const char* database_;
  MYSQL* m_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  const std::function<void()>* work_ = nullptr;
  bool quit_ = false;
};

}  // namespace bench

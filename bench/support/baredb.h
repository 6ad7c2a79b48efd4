#pragma once
// The bare cost of a statement: read through the C API on a worker thread of its own.
#include <mysql.h>

#include <QByteArray>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vd::bench {

// A connection of its own to the embedded server, on a thread of its own (the server is slow
// on the process's first thread), reading results as bare as the C API allows.
class BareDb {
 public:
  explicit BareDb(const QByteArray& database) {
    worker_ = std::thread([this, database] { loop(database); });
    run([] {});
  }
  ~BareDb() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  // Sends the statement, stores its result and touches every field of every row.
  qint64 read(const QByteArray& sql) {
    qint64 sum = 0;
    run([&] {
      if (mysql_real_query(m_, sql.constData(), sql.size()) != 0) qFatal("%s", mysql_error(m_));
      MYSQL_RES* r = mysql_store_result(m_);
      const unsigned n = mysql_num_fields(r);
      while (MYSQL_ROW row = mysql_fetch_row(r)) {
        const unsigned long* len = mysql_fetch_lengths(r);
        for (unsigned i = 0; i < n; ++i)
          if (row[i]) sum += qint64(len[i]) + row[i][0];
      }
      mysql_free_result(r);
    });
    return sum;
  }

  // Runs work with the connection on the worker thread and waits for it.
  void withConnection(const std::function<void(MYSQL*)>& work) {
    run([&] { work(m_); });
  }

 private:
  void run(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    job_ = std::move(job);
    done_ = false;
    wake_.notify_all();
    wake_.wait(lock, [this] { return done_; });
  }

  void loop(const QByteArray& database) {
    mysql_thread_init();
    m_ = mysql_init(nullptr);
    mysql_options(m_, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
    mysql_options(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m_, nullptr, "root", "", database.constData(), 0, nullptr, 0))
      qFatal("%s", mysql_error(m_));
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return bool(job_) || stop_; });
      if (!job_) break;
      std::function<void()> job = std::move(job_);
      job_ = nullptr;
      lock.unlock();
      job();
      lock.lock();
      done_ = true;
      wake_.notify_all();
    }
    mysql_close(m_);
    mysql_thread_end();
  }

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> job_;
  bool done_ = true, stop_ = false;
  MYSQL* m_ = nullptr;
};

}  // namespace vd::bench

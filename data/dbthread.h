#pragma once
// The one thread on which the database library runs. The embedded server is started there and
// every connection, statement and transaction is sent from it; callers on any other thread hand
// their work over and wait for its answer. On the process's first thread the server reads the
// process's whole memory map on every command (to find that thread's stack bounds), which costs
// milliseconds a statement; on a thread of its own that costs nothing.
#include <QtGlobal>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <type_traits>
#include <utility>

namespace vd {

class DbThread {
 public:
  // Started at the first use, ended at the end of the process after the server stopped.
  static DbThread& instance();

  // Runs work on the database thread and waits for it: its result comes back, and what it
  // throws is thrown here unchanged. On the database thread itself, work runs at once.
  template <class F>
  std::invoke_result_t<F&> run(F&& work) {
    using R = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<R>) {
      call([&] { work(); });
    } else {
      std::optional<R> result;
      call([&] { result.emplace(work()); });
      return std::move(*result);
    }
  }

  // Hands work to the database thread and returns at once; the future carries its end or error.
  std::future<void> post(std::function<void()> work);

  bool isCurrent() const;
  // Time the thread has spent running work since it started, in nanoseconds.
  quint64 busyNanoseconds() const;

  DbThread(const DbThread&) = delete;
  DbThread& operator=(const DbThread&) = delete;
  ~DbThread();

 private:
  DbThread();
  void call(const std::function<void()>& work);
  struct Impl;
  Impl* d_;
};

// Placed where the data layer reaches the server's C API. A call from any thread but the
// database thread is counted; with VD_CHECK_DB_THREAD=1 in the environment (the test suite
// sets it) it stops the program with the place named.
void requireDbThread(const char* where);
quint64 callsOffDbThread();

}  // namespace vd

/*
 * Runs all database work on one dedicated thread fed by a mutex-guarded queue of Task pointers.
 * call() queues a Task that lives on the caller's stack, blocks on the finished condition until
 * the loop marks it done, then rethrows whatever the work threw. post() allocates a Task that owns
 * its work and a promise, and the loop frees both once the promise is settled. The loop takes one
 * task at a time, runs it with the mutex released and adds its time to a busy counter. Setting
 * stopping in the destructor lets the loop drain the queue before it returns.
 */
#include "dbthread.h"

#include <pthread.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vd {

namespace {

// Raised by requireDbThread on each call made from another thread; atomic because any thread may
// add to it.
std::atomic<quint64> offThreadCalls{0};

bool checkIsFatal() {
  // Read once, at the first check; later changes to the environment have no effect.
  static const bool fatal = qEnvironmentVariableIntValue("VD_CHECK_DB_THREAD") != 0;
  return fatal;
}

}  // namespace

// One piece of work, waited for on the caller's stack.
struct Task {
  // Set by call() only; the caller's function stays alive because the caller blocks until done is
  // set.
  const std::function<void()>* work = nullptr;
  std::function<void()> owned;  // posted work, which outlives its caller's stack
  // Non-null only for posted tasks, which is how the loop tells the two kinds apart; the loop
  // deletes it together with the Task.
  std::promise<void>* promise = nullptr;
  std::exception_ptr error;
  bool done = false;
};

struct DbThread::Impl {
  std::mutex mutex;
  std::condition_variable wake;     // the database thread waits here for work
  std::condition_variable finished; // callers wait here for their task
  std::deque<Task*> queue;
  bool stopping = false;
  bool stopped = false;
  std::thread thread;
  std::thread::id id;
  std::atomic<quint64> busy{0};

  void loop() {
    pthread_setname_np(pthread_self(), "vd-base");
    std::unique_lock lock(mutex);
    for (;;) {
      // Wakes with work queued or stopping set; tasks still queued when stopping is set still run,
      // so the loop returns only on an empty queue.
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      if (queue.empty()) return;
      Task* t = queue.front();
      queue.pop_front();
      // The work runs unlocked, so other threads can queue tasks meanwhile.
      lock.unlock();
      const bool posted = t->promise != nullptr;
      QElapsedTimer clock;
      clock.start();
      try {
        if (posted) t->owned();
        else (*t->work)();
        if (posted) t->promise->set_value();
      } catch (...) {
        if (posted) t->promise->set_exception(std::current_exception());
        else t->error = std::current_exception();
      }
      busy += quint64(clock.nsecsElapsed());
      // Nothing else refers to a posted Task, since its caller holds only the future, so it is
      // freed here.
      if (posted) {
        delete t->promise;
        delete t;
      }
      lock.lock();
      // done is set under the mutex so the caller's wait predicate sees it; once notified the
      // caller may return and destroy t, so t is not touched after this.
      if (!posted) {
        t->done = true;
        finished.notify_all();
      }
    }
  }
};

DbThread& DbThread::instance() {
  static DbThread thread;
  return thread;
}

DbThread::DbThread() : d_(new Impl) {
  d_->thread = std::thread([this] { d_->loop(); });
  d_->id = d_->thread.get_id();
}

// Runs after the server stopped (its stop was registered later, so it runs first).
DbThread::~DbThread() {
  {
    std::lock_guard lock(d_->mutex);
    d_->stopping = true;
  }
  d_->wake.notify_one();
  // Joining waits for every queued task, since the loop empties the queue before returning.
  if (d_->thread.joinable()) d_->thread.join();
  std::lock_guard lock(d_->mutex);
  d_->stopped = true;
}

bool DbThread::isCurrent() const { return std::this_thread::get_id() == d_->id; }

quint64 DbThread::busyNanoseconds() const { return d_->busy.load(); }

void DbThread::call(const std::function<void()>& work) {
  // Queueing here would wait on a loop that is this very thread, so the work runs directly.
  if (isCurrent()) return work();
  Task t;
  t.work = &work;
  std::unique_lock lock(d_->mutex);
  if (d_->stopping) {
    // The process is ending and the server has stopped: nothing is left to hand over to.
    lock.unlock();
    return work();
  }
  d_->queue.push_back(&t);
  d_->wake.notify_one();
  // t lives on this stack, so the caller must not leave before the loop has set t.done.
  d_->finished.wait(lock, [&t] { return t.done; });
  lock.unlock();
  // Thrown on the caller's thread, so run() callers see the same exception type the work threw.
  if (t.error) std::rethrow_exception(t.error);
}

std::future<void> DbThread::post(std::function<void()> work) {
  auto* t = new Task;
  t->owned = std::move(work);
  t->promise = new std::promise<void>;
  std::future<void> f = t->promise->get_future();
  {
    std::lock_guard lock(d_->mutex);
    d_->queue.push_back(t);
  }
  d_->wake.notify_one();
  return f;
}

void requireDbThread(const char* where) {
  if (DbThread::instance().isCurrent()) return;
  ++offThreadCalls;
  if (checkIsFatal()) qFatal("Appel du serveur de base de données hors du fil de la base : %s", where);
}

quint64 callsOffDbThread() { return offThreadCalls.load(); }

}  // namespace vd

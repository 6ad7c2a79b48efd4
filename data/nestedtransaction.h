#pragma once
// A transaction that joins the caller's when one is already open on the connection, so that an
// operation run inside a larger one (an import, a copy) never commits that one half-way. A
// joined scope works on a savepoint: when it fails, its own part is undone, so the caller never
// commits half of an operation that reported failure.
#include "connection.h"

namespace vd {

class NestedTransaction {
 public:
  explicit NestedTransaction(Connection& db) : db_(db), own_(!db.inTransaction()) {
    if (own_) db_.startTransaction();
    else savepoint_ = db_.setSavepoint();
  }
  ~NestedTransaction() {
    if (done_) return;
    try {
      if (own_) db_.rollback();
      else db_.rollbackToSavepoint(savepoint_);
    } catch (...) {
      // The server already dropped the transaction; nothing of it remains to undo.
    }
  }
  NestedTransaction(const NestedTransaction&) = delete;
  NestedTransaction& operator=(const NestedTransaction&) = delete;

  // Commits when this scope opened the transaction; the outer owner commits otherwise.
  void commit() {
    if (own_) db_.commit();
    else db_.releaseSavepoint(savepoint_);
    done_ = true;
  }

 private:
  Connection& db_;
  bool own_;
  bool done_ = false;
  QString savepoint_;
};

}  // namespace vd

#pragma once
// The read-only queries a report opens on the shared connection.
#include "query.h"

namespace vd::report {

inline vd::Query* reportQuery(vd::Connection& connection, QObject* parent, const char* name, const QString& sql) {
  auto* q = new vd::Query(connection, parent);
  q->setObjectName(name);
  q->setReadOnly(true);
  q->setSql(sql);
  return q;
}

}  // namespace vd::report

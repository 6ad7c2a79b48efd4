#pragma once
// What the crash harness checks after each kill, on the data directory opened again: every
// acknowledged operation is there whole, and no half-stored unit remains anywhere.
#include <QStringList>

namespace vd {
class Connection;
}

namespace vd::test {

struct CheckResult {
  QStringList checked;  // acknowledgement lines found whole
  QStringList lost;     // acknowledgement lines not (or not wholly) found
  QStringList half;     // half-stored units, named by what they are
};

CheckResult checkCollection(Connection& db, const QStringList& acks);

}  // namespace vd::test

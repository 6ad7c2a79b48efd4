#pragma once
// The start-up and plant sheet benchmarks' names for the shared timing, and the line of a measure
// whose sides are already medians.
#include <QString>

#include "benchsupport.h"

namespace bench {

using vd::bench::median;
using vd::bench::timeMs;

// "<measure>: program <ms> ms, reference <ms> ms, ratio <r>"
inline QString measureLine(const QString& measure, double program, double reference) {
  return QStringLiteral("%1: program %2 ms, reference %3 ms, ratio %4")
      .arg(measure)
      .arg(program, 0, 'f', 2)
      .arg(reference, 0, 'f', 2)
      .arg(reference > 0 ? program / reference : 0.0, 0, 'f', 2);
}

}  // namespace bench

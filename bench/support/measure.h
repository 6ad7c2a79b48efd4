#pragma once
// What every benchmark measures with: a clock around a piece of work, the median of runs, and
// the line each measure prints.
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>

namespace bench {

inline double median(QList<double> v) {
  std::sort(v.begin(), v.end());
  return v.isEmpty() ? 0 : v[v.size() / 2];
}

template <class F>
double timeMs(F&& f) {
  QElapsedTimer t;
  t.start();
  f();
  return double(t.nsecsElapsed()) / 1e6;
}

// "<measure>: program <ms> ms, reference <ms> ms, ratio <r>"
inline QString measureLine(const QString& measure, double program, double reference) {
  return QStringLiteral("%1: program %2 ms, reference %3 ms, ratio %4")
      .arg(measure)
      .arg(program, 0, 'f', 2)
      .arg(reference, 0, 'f', 2)
      .arg(reference > 0 ? program / reference : 0.0, 0, 'f', 2);
}

}  // namespace bench

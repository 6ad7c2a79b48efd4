#pragma once
// What every benchmark measures with: the time of a piece of work, and the median of runs.
#include <QElapsedTimer>
#include <QList>
#include <algorithm>

namespace vd::bench {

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

}  // namespace vd::bench

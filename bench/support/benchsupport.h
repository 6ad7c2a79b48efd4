#pragma once
// What every benchmark shares: medians, timing and the one line it prints per measure.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTextStream>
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

// "<measure>: program <ms> ms, reference <ms> ms, ratio <r>" from the medians of the runs.
inline void printLine(const QString& measure, const QList<double>& program, const QList<double>& reference) {
  const double p = median(program), r = median(reference);
  QTextStream out(stdout);
  out << QString("%1: program %2 ms, reference %3 ms, ratio %4\n")
             .arg(measure)
             .arg(p, 0, 'f', 1)
             .arg(r, 0, 'f', 1)
             .arg(r > 0 ? p / r : 0, 0, 'f', 2);
  out.flush();
}

// "[size ...] [runs]" from the command line: with one number it is a size, with more the last
// one is the number of runs.
struct Sizes {
  QList<int> sizes;
  int runs = 5;
};
inline Sizes sizesFrom(int argc, char** argv, const QList<int>& defaults) {
  Sizes out;
  for (int i = 1; i < argc; ++i) out.sizes << QString(argv[i]).toInt();
  if (out.sizes.size() > 1) out.runs = out.sizes.takeLast();
  if (out.sizes.isEmpty()) out.sizes = defaults;
  return out;
}

}  // namespace vd::bench

/*
 * Finds the program's version in the marker string stored in the executable. readFileVersion scans
 * a file for the prefix; compareVersions compares versions number by number.
 */
#include "version.h"

#include <QFile>
#include <QRegularExpression>

#ifndef VD_VERSION
#error "VD_VERSION must be defined by the build"
#endif

namespace vd {

namespace {
// Kept in the binary even though only its tail is used at run time.
[[gnu::used]] const char kVersionMarker[] = "VERDISCA_VERSION=" VD_VERSION;
const char kPrefix[] = "VERDISCA_VERSION=";
}  // namespace

// sizeof counts the terminating null, so subtracting 1 lands just after the '='.
QString appVersion() { return QString::fromLatin1(kVersionMarker + sizeof(kPrefix) - 1); }

QString readFileVersion(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = f.readAll();
  static const QRegularExpression version(R"(^\d+\.\d+\.\d+\.\d+)");
  // Also stops at kPrefix's own bytes, whose null then fails the match, so the search moves on.
  for (qsizetype at = bytes.indexOf(kPrefix); at >= 0; at = bytes.indexOf(kPrefix, at + 1)) {
    const qsizetype from = at + qsizetype(sizeof(kPrefix)) - 1;
    const QString tail = QString::fromLatin1(bytes.mid(from, 24));
    if (const auto m = version.match(tail); m.hasMatch()) return m.captured();
  }
  return QString();
}

int compareVersions(const QString& a, const QString& b) {
  const QStringList x = a.split('.'), y = b.split('.');
  for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
    const int u = i < x.size() ? x[i].toInt() : 0, v = i < y.size() ? y[i].toInt() : 0;
    if (u != v) return u < v ? -1 : 1;
  }
  return 0;
}

}  // namespace vd

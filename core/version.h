#pragma once
// The program's version is stored in the executable as "VERDISCA_VERSION=a.b.c.d", so that it can
// be read back from the file without running it (the update client compares files this way).
#include <QString>

namespace vd {

// Four dot-separated numbers, e.g. "1.6.0.0".
QString appVersion();
// The version stored in an executable file; empty when the file carries none.
QString readFileVersion(const QString& path);
// -1, 0 or 1 as `a` is older than, equal to or newer than `b`, number by number.
int compareVersions(const QString& a, const QString& b);

}  // namespace vd

#pragma once
// Where the program keeps vddb.ini, its data directories and its pictures.
#include <QString>

namespace vd {

// Name of the file a package installs beside the programs: that folder belongs to the system.
inline constexpr const char* PackageMarker = "installe-par-paquet";

// True when the programs in `exeDir` were installed by a package or their folder cannot be
// written: the user's files then live in a folder of the user's own.
bool installedByPackage(const QString& exeDir);

// The program directory the rest of the program works in, ending with "/": `exeDir` itself for a
// program run from its build or unpacked folder; otherwise the user's application data folder,
// filled at its first use with the configuration, data directories and pictures shipped beside
// the programs (files already there are never replaced). Empty when that folder cannot be made.
QString resolveProgramDir(const QString& exeDir);

// The per-user folder used for an installed program.
QString userProgramDir();

// Copies into `to` the seed files of `from` that `to` lacks; false when one could not be copied.
bool seedProgramDir(const QString& from, const QString& to);

}  // namespace vd

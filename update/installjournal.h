#pragma once
// Installing a new version so that a kill at any moment leaves a program that starts. The new
// files are unpacked beside (a staging folder in the program directory), the files they replace
// are linked aside, a journal naming every file is written, and only then is each new file
// renamed over the old one: at every instant each file is whole, the old one or the new one.
// The journal goes last. Whichever program starts next and finds a journal finishes the
// installation, or puts the old files back when it cannot.
#include <QString>
#include <functional>

namespace vd {

// The journal of an installation in progress in programDir.
QString installJournalPath(const QString& programDir);

// Called with a growing step number before each change on disk (a test stops there).
using InstallStep = std::function<void(int step)>;

// Installs every file of `staged` (a folder inside programDir) into programDir, replacing files
// of the same name. Empty text on success; otherwise the French reason, after the old files
// were put back.
QString installJournaled(const QString& programDir, const QString& staged, const InstallStep& step = {});

enum class InstallRecovery { NothingPending, Finished, RolledBack, Failed };

// Finishes, or undoes, an installation that a kill interrupted; run at every start of the
// program and of the updater, before either uses a file of the program directory.
InstallRecovery finishInterruptedInstall(const QString& programDir);
// What the user is told when it failed.
QString recoveryFailedMessage(const QString& programDir);

}  // namespace vd

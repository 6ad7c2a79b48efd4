#pragma once
// Why a file could not be written, said in French: the system's own reasons are English and
// name no folder.
#include <QString>

namespace vd {

// The French reason for a failed write of `path`, from the system error `systemError` (errno,
// 0 when unknown) and from what the folder shows: missing folder, no permission, full disk,
// file open in another program.
QString raisonEcriture(const QString& path, int systemError = 0);

// "Impossible d'écrire le fichier <path> : <reason>".
QString erreurEcriture(const QString& path, int systemError = 0);

// True when a spreadsheet or word processor has the file open: LibreOffice and Excel leave a
// lock file beside it (".~lock.<name>#", "~$<name>").
bool ouvertAilleurs(const QString& path);

}  // namespace vd

// Spreadsheet archives: .xlsx and .ods, told apart by what they hold.
#include "lecture_p.h"

namespace vd::import::lecture {

std::optional<Tableau> lireArchive(const QString &, const QString &nom, QString *erreur)
{
    if (erreur)
        *erreur = messageIllisible(nom, QStringLiteral("classeur"), QString());
    return std::nullopt;
}

} // namespace vd::import::lecture

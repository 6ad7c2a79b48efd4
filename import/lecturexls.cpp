// Excel 97-2003 workbooks.
#include "lecture_p.h"

namespace vd::import::lecture {

std::optional<Tableau> lireXls(const QString &, const QString &nom, QString *erreur)
{
    if (erreur)
        *erreur = messageIllisible(nom, QStringLiteral("classeur Excel 97-2003"), QString());
    return std::nullopt;
}

} // namespace vd::import::lecture

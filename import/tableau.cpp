#include "tableau.h"

#include <QFileInfo>

namespace vd::import {

std::optional<Tableau> lireTableau(const QString &chemin, const OptionsLecture &, QString *erreur)
{
    if (erreur)
        *erreur = QStringLiteral("Le format du fichier « %1 » n'est pas reconnu.")
                      .arg(QFileInfo(chemin).fileName());
    return std::nullopt;
}

} // namespace vd::import

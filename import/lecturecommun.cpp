#include "lecture_p.h"

#include <algorithm>

namespace vd::import::lecture {

bool Remplissage::echec(const QString &raison)
{
    if (erreur_.isEmpty())
        erreur_ = raison;
    return false;
}

bool Remplissage::compter(qsizetype cellules)
{
    cellules_ += cellules;
    if (cellules_ > kMaxCellules)
        return echec(QStringLiteral("Le fichier « %1 » contient plus de %L2 cellules : il est "
                                    "trop grand pour être importé.")
                         .arg(nom_)
                         .arg(kMaxCellules));
    return true;
}

Ligne &Remplissage::ligneA(qsizetype ligne)
{
    if (lignes_.size() <= ligne)
        lignes_.resize(ligne + 1);
    return lignes_[ligne];
}

bool Remplissage::placer(qsizetype ligne, qsizetype colonne, Cellule &&cellule)
{
    if (!aGarder(cellule))
        return true;
    if (ligne >= kMaxLignes)
        return echec(messageTropDeLignes(nom_));
    if (colonne >= kMaxColonnes)
        return echec(messageTropDeColonnes(nom_));
    if (cellule.texte.size() > kMaxTexteCellule)
        return echec(messageCelluleTropLongue(nom_, ligne, colonne));
    Ligne &l = ligneA(ligne);
    if (colonne < l.size()) {
        l[colonne] = std::move(cellule); // out of order in the file: the last one wins
        return true;
    }
    if (!compter(colonne + 1 - l.size()))
        return false;
    if (l.isEmpty())
        l.reserve(std::max(largeur_, colonne + 1));
    l.resize(colonne);
    l.append(std::move(cellule));
    largeur_ = std::max(largeur_, l.size());
    return true;
}

bool Remplissage::placerLigne(qsizetype ligne, const Ligne &cellules, qsizetype fois)
{
    if (cellules.isEmpty() || fois <= 0)
        return true;
    if (ligne + fois > kMaxLignes)
        return echec(messageTropDeLignes(nom_));
    if (cellules.size() > kMaxColonnes)
        return echec(messageTropDeColonnes(nom_));
    if (!compter(cellules.size() * fois))
        return false;
    ligneA(ligne + fois - 1);
    for (qsizetype i = 0; i < fois; ++i)
        lignes_[ligne + i] = cellules; // shared until written
    largeur_ = std::max(largeur_, cellules.size());
    return true;
}

bool Remplissage::fusionner(qsizetype ligne0, qsizetype colonne0, qsizetype ligne1,
                            qsizetype colonne1)
{
    ligne1 = std::min(ligne1, lignes_.size() - 1);
    colonne1 = std::min(colonne1, largeur_ - 1);
    for (qsizetype r = std::max<qsizetype>(ligne0, 0); r <= ligne1; ++r) {
        for (qsizetype c = std::max<qsizetype>(colonne0, 0); c <= colonne1; ++c) {
            if (r == ligne0 && c == colonne0)
                continue;
            Ligne &l = lignes_[r];
            if (c >= l.size()) {
                if (!compter(c + 1 - l.size()))
                    return false;
                l.resize(c + 1);
            }
            l[c].fusionnee = true;
        }
    }
    return true;
}

QString messageTropDeLignes(const QString &nom)
{
    return QStringLiteral("Le fichier « %1 » a plus de %L2 lignes : il est trop grand pour être "
                          "importé.")
        .arg(nom)
        .arg(kMaxLignes);
}

QString messageTropDeColonnes(const QString &nom)
{
    return QStringLiteral("Le fichier « %1 » a des données au-delà de la colonne %2 : il a trop "
                          "de colonnes pour être importé.")
        .arg(nom, nomColonne(kMaxColonnes - 1));
}

QString messageCelluleTropLongue(const QString &nom, qsizetype ligne, qsizetype colonne)
{
    return QStringLiteral("Dans le fichier « %1 », la cellule %2%3 contient plus d'un million de "
                          "caractères : elle est trop longue pour être importée.")
        .arg(nom, nomColonne(colonne))
        .arg(ligne + 1);
}

QString messageTropGros(const QString &nom)
{
    return QStringLiteral("Le fichier « %1 » est trop gros pour être importé (plus de %L2 Mo une "
                          "fois décompressé).")
        .arg(nom)
        .arg(kMaxOctets >> 20);
}

QString messageIllisible(const QString &nom, const QString &format, const QString &detail)
{
    QString m = QStringLiteral("Le fichier « %1 » n'est pas un %2 lisible").arg(nom, format);
    return detail.isEmpty() ? m + u'.' : m + QStringLiteral(" : %1.").arg(detail);
}

QString texteNombre(double valeur)
{
    QString t = QString::number(valeur, 'g', 15);
    t.replace(u'.', u',');
    return t;
}

QString texteDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

Cellule celluleNombre(double valeur)
{
    Cellule c;
    c.sorte = Cellule::Sorte::Nombre;
    c.nombre = valeur;
    c.texte = texteNombre(valeur);
    return c;
}

Cellule celluleDate(const QDate &date)
{
    Cellule c;
    c.sorte = Cellule::Sorte::Date;
    c.date = date;
    c.texte = texteDate(date);
    return c;
}

Cellule celluleTexte(QString texte)
{
    Cellule c;
    if (!texte.isEmpty()) {
        c.sorte = Cellule::Sorte::Texte;
        c.texte = std::move(texte);
    }
    return c;
}

QString nomColonne(qsizetype colonne)
{
    QString nom;
    for (qsizetype n = colonne + 1; n > 0; n = (n - 1) / 26)
        nom.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return nom;
}

} // namespace vd::import::lecture

// The format is told by the file's first bytes, not its name: a .csv saved as .txt, or a
// workbook renamed, still reads; a name that promises a workbook the bytes do not hold is said so.
#include "tableau.h"

#include "lecture_p.h"

#include <QFile>
#include <QFileInfo>

namespace vd::import {

namespace {

// The kind of content found in the file's first bytes; lireTableau picks its reader from this
// alone.
enum class Contenu { Zip, Ole, Texte, Binaire };

// Either of the two leading signatures counts as a zip archive, and the eight-byte one as Ole.
// Otherwise, a NUL anywhere in the peeked bytes means Binaire, and anything else is Texte, even if
// it later fails to read as CSV.
Contenu contenu(const QByteArray &debut)
{
    if (debut.startsWith("PK\x03\x04") || debut.startsWith("PK\x05\x06"))
        return Contenu::Zip;
    if (debut.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Contenu::Ole;
    // Text has no NUL byte (UTF-16 text is not among the encodings read).
    return debut.contains('\0') ? Contenu::Binaire : Contenu::Texte;
}

// erreur may be null: the caller then gets only the empty result, with no message.
std::optional<Tableau> echec(QString *erreur, const QString &message)
{
    if (erreur)
        *erreur = message;
    return std::nullopt;
}

// True for the names of workbooks, whose bytes must then be a workbook's.
bool nomDeClasseur(const QString &suffixe)
{
    return suffixe == u"xlsx" || suffixe == u"xlsm" || suffixe == u"ods" || suffixe == u"xls";
}

// The size is checked before readAll, so an oversized file is refused without being loaded. The
// limit is shown in Mo by shifting it right 20 bits; for example, 67108864 bytes shows as 64.
std::optional<Tableau> lireTexte(QFile &fichier, const QString &nom, const OptionsLecture &options,
                                 QString *erreur)
{
    if (fichier.size() > lecture::kMaxOctets)
        return echec(erreur, QStringLiteral("Le fichier « %1 » est trop gros pour être importé "
                                            "(plus de %L2 Mo).")
                                 .arg(nom)
                                 .arg(lecture::kMaxOctets >> 20));
    const QByteArray octets = fichier.readAll();
    // A short read is reported here, so a truncated file is never parsed as if it were whole.
    if (octets.size() != fichier.size())
        return echec(erreur, QStringLiteral("Le fichier « %1 » n'a pas pu être lu en entier.")
                                 .arg(nom));
    return lecture::lireCsv(octets, nom, options, erreur);
}

} // namespace

// The checks run in order (exists, not a folder, opens, not empty) before the content is looked
// at. The first check that fails gives the message.
std::optional<Tableau> lireTableau(const QString &chemin, const OptionsLecture &options,
                                   QString *erreur)
{
    const QFileInfo info(chemin);
    const QString nom = info.fileName();
    if (!info.exists())
        return echec(erreur, QStringLiteral("Le fichier « %1 » n'existe pas.").arg(nom));
    if (info.isDir())
        return echec(erreur, QStringLiteral("« %1 » est un dossier, pas un fichier.").arg(nom));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return echec(erreur, QStringLiteral("Le fichier « %1 » ne peut pas être ouvert en lecture "
                                            "(vérifiez ses droits d'accès).")
                                 .arg(nom));
    // An empty file is refused here; with no bytes, contenu would find no NUL and call it Texte.
    if (fichier.size() == 0)
        return echec(erreur, QStringLiteral("Le fichier « %1 » est vide.").arg(nom));

    const QString suffixe = info.suffix().toLower();
    std::optional<Tableau> tableau;
    // peek does not move the read position, so lireTexte's readAll still reads from the first
    // byte.
    switch (contenu(fichier.peek(4096))) {
    case Contenu::Zip:
        // The archive and xls readers take the path and open the file themselves, so this handle
        // is closed first.
        fichier.close();
        tableau = lecture::lireArchive(chemin, nom, erreur);
        break;
    case Contenu::Ole:
        fichier.close();
        tableau = lecture::lireXls(chemin, nom, erreur);
        break;
    case Contenu::Texte:
        // Text under a workbook suffix is refused (for example, "plantes.xlsx" holding CSV). Text
        // under any other suffix, .txt included, goes to the CSV reader.
        if (nomDeClasseur(suffixe))
            return echec(erreur, QStringLiteral("Le fichier « %1 » porte l'extension .%2 mais "
                                                "n'est pas un classeur : il est peut-être abîmé.")
                                     .arg(nom, suffixe));
        tableau = lireTexte(fichier, nom, options, erreur);
        break;
    case Contenu::Binaire:
        return echec(erreur, QStringLiteral("Le fichier « %1 » n'est ni un tableau texte (CSV) ni "
                                            "un classeur .xlsx, .ods ou .xls.")
                                 .arg(nom));
    }
    // A reader can succeed and still return no rows. A file whose only row is the titles passes
    // this check.
    if (tableau && tableau->lignes.isEmpty())
        return echec(erreur, QStringLiteral("Le fichier « %1 » ne contient aucune donnée, pas "
                                            "même une ligne de titres.")
                                 .arg(nom));
    return tableau;
}

} // namespace vd::import

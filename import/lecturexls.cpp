// Excel 97-2003 workbooks, through FreeXL: it tells dates from numbers by their cell format.
// Formula cells and merged ranges, which it leaves out, are read from the records themselves.
#include "lecture_p.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace vd::import::lecture {

namespace {

// Owns the FreeXL handle. freexl_open runs in the member initializer and its result code is kept,
// and the destructor closes the handle only if one was set. Copying is deleted so that the handle
// is closed once.
class Classeur {
public:
    explicit Classeur(const QString &chemin)
        : code_(freexl_open(QFile::encodeName(chemin).constData(), &handle_)) {}
    ~Classeur()
    {
        if (handle_)
            freexl_close(handle_);
    }
    Classeur(const Classeur &) = delete;
    Classeur &operator=(const Classeur &) = delete;

    int code() const { return code_; }
    const void *handle() const { return handle_; }

private:
    // Declared before code_, so its nullptr initializer has already run when freexl_open writes
    // through &handle_ in the constructor.
    const void *handle_ = nullptr;
    int code_;
};

// Turns a FreeXL error code into the reason given to messageIllisible; codes not listed keep their
// number in the message.
QString raison(int code)
{
    switch (code) {
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("sa structure est incohérente, peut-être à dessein");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("il ne contient pas de classeur");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return QStringLiteral("ses textes sont dans un encodage inconnu");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("la mémoire manque pour le lire");
    default:
        return QStringLiteral("il est abîmé ou d'une version trop ancienne (code %1)").arg(code);
    }
}

// Numbers stay numbers; text, shared strings and times become text; dates and date-times keep
// their YYYY-MM-DD part as a date, or stay text when that part is not a valid ISO date. Any other
// type gives no cell, so nothing is placed.
std::optional<Cellule> cellule(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return celluleNombre(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return celluleNombre(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return celluleTexte(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"
        const QString texte = QString::fromUtf8(v.value.text_value);
        const QDate d = QDate::fromString(QStringView(texte).left(10), Qt::ISODate);
        return d.isValid() ? celluleDate(d) : celluleTexte(texte);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Tableau> lireXls(const QString &chemin, const QString &nom, QString *erreur)
{
    const QString format = QStringLiteral("classeur Excel 97-2003");
    auto echec = [&](const QString &message) -> std::optional<Tableau> {
        if (erreur)
            *erreur = message;
        return std::nullopt;
    };
    // The size is checked on disk before FreeXL opens the file.
    if (QFileInfo(chemin).size() > kMaxOctets)
        return echec(messageTropGros(nom));
    Classeur classeur(chemin);
    if (classeur.code() != FREEXL_OK)
        return echec(messageIllisible(nom, format, raison(classeur.code())));
    unsigned int protection = 0;
    if (freexl_get_info(classeur.handle(), FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
        protection == FREEXL_BIFF_OBFUSCATED)
        return echec(QStringLiteral("Le classeur « %1 » est protégé par un mot de passe : "
                                    "enregistrez-le sans protection pour l'importer.")
                         .arg(nom));
    Tableau tableau;
    tableau.format = QStringLiteral("xls");
    const char *feuille = nullptr;
    unsigned int lignes = 0;
    unsigned short colonnes = 0;
    // Only the first worksheet is read. Each step runs only if the one before it succeeded, and
    // the first failing code is reported.
    int code = freexl_select_active_worksheet(classeur.handle(), 0);
    if (code == FREEXL_OK)
        code = freexl_get_worksheet_name(classeur.handle(), 0, &feuille);
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(classeur.handle(), &lignes, &colonnes);
    if (code != FREEXL_OK)
        return echec(messageIllisible(nom, format, raison(code)));
    tableau.feuille = QString::fromUtf8(feuille);
    // Capped so that the dimension FreeXL reports cannot reserve more than kMaxLignes rows.
    tableau.lignes.reserve(qsizetype(std::min<qint64>(lignes, kMaxLignes)));
    Remplissage remplissage(tableau.lignes, nom);
    FreeXL_CellValue valeur;
    for (unsigned int l = 0; l < lignes; ++l) {
        for (unsigned short c = 0; c < colonnes; ++c) {
            code = freexl_get_cell_value(classeur.handle(), l, c, &valeur);
            if (code != FREEXL_OK)
                return echec(messageIllisible(nom, format, raison(code)));
            auto cel = cellule(valeur);
            // A cell that gives no value is skipped; a refusal from remplissage ends the read with
            // its message.
            if (cel && !remplissage.placer(l, c, std::move(*cel)))
                return echec(remplissage.erreur());
        }
    }
    // A structure FreeXL could read but the records walk cannot leaves the values FreeXL gave.
    if (const auto complement = complementXls(chemin)) {
        // Formula results from the records are placed after FreeXL's values, at the same
        // positions; the merged ranges are applied afterwards.
        for (const FormuleXls &f : complement->formules)
            if (!remplissage.placer(f.ligne, f.colonne, Cellule(f.valeur)))
                return echec(remplissage.erreur());
        for (const FusionXls &m : complement->fusions)
            if (!remplissage.fusionner(m.ligne0, m.colonne0, m.ligne1, m.colonne1))
                return echec(remplissage.erreur());
    }
    return tableau;
}

} // namespace vd::import::lecture

// Office Open XML workbooks: the first sheet, found through the relationships as Excel does,
// with its shared strings and the number formats that make a number a date.
#include "lecturezip_p.h"

#include <QDir>

#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vd::import::lecture {

namespace {

// A stored number ("12.5", "44562", "1.5E-3") read straight from its digits; the rare other
// forms go through QString::toDouble.
std::optional<double> nombreStocke(QStringView t)
{
    // At most 40 characters are accepted, one byte each; a longer text goes to the fallback.
    char tampon[40];
    if (t.isEmpty() || t.size() > qsizetype(sizeof tampon))
        return std::nullopt;
    // std::from_chars takes no leading '+', so only '-' or a digit may start the fast path.
    const char16_t premier = t.front().unicode();
    if (!(premier == u'-' || (premier >= u'0' && premier <= u'9')))
        return std::nullopt;
    qsizetype n = 0;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u'-' || u == u'+' || u == u'e' || u == u'E'))
            return std::nullopt;
        tampon[n++] = char(u);
    }
    double d = 0;
    const auto [fin, erreur] = std::from_chars(tampon, tampon + n, d);
    // The whole text must be consumed and the result must be finite: "1.5E-3" gives 0.0015, while
    // "1e999" is out of range and goes to the fallback.
    if (erreur != std::errc() || fin != tampon + n || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A relationship whose target is already resolved to a path in the archive.
struct Relation {
    QString id, type, cible;
};

// Where the chosen sheet, the shared strings and the styles live, and the workbook's date1904
// flag.
struct Classeur {
    QString feuille, nomFeuille, partages, styles;
    bool date1904 = false;
};

// What the cells of the sheet refer to.
struct Contexte {
    QList<QString> partages;
    QList<bool> styleDate; // by cell format index
    bool date1904 = false;
};

// "xl/workbook.xml" gives "xl"; a part at the root gives an empty folder.
QString dossierDe(const QString &partie)
{
    const qsizetype fin = partie.lastIndexOf(u'/');
    return fin < 0 ? QString() : partie.left(fin);
}

// A target that starts with '/' is taken from the archive root and any other is relative to the
// folder, so "worksheets/sheet1.xml" from "xl" gives "xl/worksheets/sheet1.xml"; cleanPath
// resolves ".." segments.
QString cheminCible(const QString &dossier, QStringView cible)
{
    if (cible.startsWith(u'/'))
        return QDir::cleanPath(cible.sliced(1).toString());
    return QDir::cleanPath(dossier.isEmpty() ? cible.toString() : dossier + u'/' + cible.toString());
}

// Runs `element` on each start of element of the part; false with the archive's error set
// when the part is missing or its XML is not sound.
template <class F>
bool parcourir(Archive &archive, const QString &partie, F &&element)
{
    auto flux = archive.ouvrir(partie);
    if (!flux)
        return false;
    QXmlStreamReader xml(flux.get());
    // The callback may read past the start element, as texteChaine does, before the loop goes on.
    while (!xml.atEnd())
        if (suivant(xml) == QXmlStreamReader::StartElement)
            element(xml);
    if (xml.hasError()) {
        archive.echouer(messageXml(archive, xml, partie));
        return false;
    }
    return true;
}

// The relationships of a part ("" for the package itself), with their targets as paths in the
// archive.
std::optional<QList<Relation>> relations(Archive &archive, const QString &partie)
{
    // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels"; for "" the slice
    // from position 0 is empty, which gives "_rels/.rels".
    const QString dossier = dossierDe(partie);
    const QString chemin = (dossier.isEmpty() ? QString() : dossier + u'/') +
                           QStringLiteral("_rels/") + partie.sliced(partie.lastIndexOf(u'/') + 1) +
                           QStringLiteral(".rels");
    QList<Relation> liste;
    // A part without a relationships file simply has none: the result is an empty list, not a
    // failure.
    if (!archive.contient(chemin))
        return liste;
    const bool lu = parcourir(archive, chemin, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"Relationship")
            return;
        const auto a = xml.attributes();
        // External targets are left out because they name nothing in the archive.
        if (a.value("TargetMode"_L1) == u"External")
            return;
        liste.append({a.value("Id"_L1).toString(), a.value("Type"_L1).toString(),
                      cheminCible(dossier, a.value("Target"_L1))});
    });
    if (!lu)
        return std::nullopt;
    return liste;
}

// Returns the first relationship whose type ends with the given suffix, so any type URI with that
// ending matches; the result is empty when none does.
QString cibleDeType(const QList<Relation> &liste, QStringView finDeType)
{
    for (const Relation &r : liste)
        if (r.type.endsWith(finDeType))
            return r.cible;
    return {};
}

// Finds the workbook part from the package relationships, falling back to xl/workbook.xml, then
// reads its sheet list and its own relationships to pick the first worksheet. The part is refused
// unless its path contains "workbook" and it exists.
std::optional<Classeur> classeur(Archive &archive)
{
    const auto racine = relations(archive, QString());
    if (!racine)
        return std::nullopt;
    QString partie = cibleDeType(*racine, u"/officeDocument");
    if (partie.isEmpty())
        partie = QStringLiteral("xl/workbook.xml");
    if (!partie.contains(QStringLiteral("workbook")) || !archive.contient(partie)) {
        archive.echouer(messagePasUnClasseur(archive.nom()));
        return std::nullopt;
    }
    Classeur c;
    QList<std::pair<QString, QString>> feuilles; // relationship id, name
    const bool lu = parcourir(archive, partie, [&](QXmlStreamReader &xml) {
        if (xml.name() == u"workbookPr") {
            const auto v = xml.attributes().value("date1904"_L1);
            // date1904 is taken as set only for "1" or "true".
            c.date1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            const auto attributs = xml.attributes();
            // The sheet's relationship id is the attribute named id in a namespace ending in
            // /relationships, whatever its prefix.
            for (const QXmlStreamAttribute &a : attributs)
                if (a.name() == u"id" && a.namespaceUri().endsWith(u"/relationships"))
                    feuilles.append({a.value().toString(), attributs.value("name"_L1).toString()});
        }
    });
    // The workbook's own relationships are read only if its XML was sound.
    const auto liens = lu ? relations(archive, partie) : std::nullopt;
    if (!liens)
        return std::nullopt;
    // The first sheet that holds cells (a chart sheet has none).
    for (const auto &[id, nom] : feuilles) {
        // Sheets are tried in the workbook's order. The inner break leaves the relationship loop,
        // and the outer one stops at the first match.
        for (const Relation &r : *liens)
            if (r.id == id && r.type.endsWith(u"/worksheet")) {
                c.feuille = r.cible;
                c.nomFeuille = nom;
                break;
            }
        if (!c.feuille.isEmpty())
            break;
    }
    if (c.feuille.isEmpty()) {
        archive.echouer(QStringLiteral("Le classeur « %1 » n'a aucune feuille de cellules.")
                            .arg(archive.nom()));
        return std::nullopt;
    }
    // Either may be empty; styles() and partages() then read nothing.
    c.partages = cibleDeType(*liens, u"/sharedStrings");
    c.styles = cibleDeType(*liens, u"/styles");
    return c;
}

// Fills styleDate with one flag per cellXfs entry, in order, so that a cell's s attribute indexes
// it. A missing styles part leaves the list empty and succeeds, and every number then stays a
// number.
bool styles(Archive &archive, const QString &partie, QList<bool> &styleDate)
{
    if (partie.isEmpty() || !archive.contient(partie))
        return true;
    // Custom formats by numFmtId, filled in one pass, so an xf sees only the numFmt elements read
    // before it.
    QHash<int, bool> formats;
    bool dansXfs = false;
    auto flux = archive.ouvrir(partie);
    if (!flux)
        return false;
    QXmlStreamReader xml(flux.get());
    while (!xml.atEnd()) {
        const auto type = suivant(xml);
        // Closing cellXfs ends the count, so xf entries outside cellXfs never shift the indices.
        if (type == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            dansXfs = false;
        if (type != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"numFmt") {
            formats.insert(a.value("numFmtId"_L1).toInt(), formatDate(a.value("formatCode"_L1)));
        } else if (xml.name() == u"cellXfs") {
            dansXfs = true;
        } else if (dansXfs && xml.name() == u"xf") {
            const int id = a.value("numFmtId"_L1).toInt();
            // A custom format with that id decides first; otherwise formatIntegreDate judges the
            // built-in id.
            styleDate.append(formats.value(id, formatIntegreDate(id)));
        }
    }
    if (xml.hasError()) {
        archive.echouer(messageXml(archive, xml, partie));
        return false;
    }
    return true;
}

// The text of a rich or plain string (<si>, <is>): its <t> runs, phonetic guides left out.
void texteChaine(QXmlStreamReader &xml, QString &texte)
{
    // profondeur counts the open elements from the string's start, so the loop stops on its end
    // tag. dansT is set only while directly inside a t element, and any end tag clears it.
    int profondeur = 1;
    bool dansT = false;
    while (profondeur > 0) {
        switch (suivant(xml)) {
        case QXmlStreamReader::StartElement:
            // Phonetic runs are skipped whole, so their t text is never added.
            if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
            } else {
                ++profondeur;
                dansT = xml.name() == u"t";
            }
            break;
        case QXmlStreamReader::EndElement:
            --profondeur;
            dansT = false;
            break;
        case QXmlStreamReader::Characters:
            if (dansT)
                texte += xml.text();
            break;
        case QXmlStreamReader::Invalid:
            return;
        default:
            break;
        }
    }
}

// Each si adds one entry, even an empty one, so the list indices match the numbers in the cells.
bool partages(Archive &archive, const QString &partie, QList<QString> &liste)
{
    if (partie.isEmpty() || !archive.contient(partie))
        return true;
    return parcourir(archive, partie, [&](QXmlStreamReader &xml) {
        if (xml.name() == u"sst") {
            // uniqueCount only sizes the reserve, capped at 1 << 20 entries; the list still grows
            // past it if needed.
            liste.reserve(std::min(xml.attributes().value("uniqueCount"_L1).toInt(), 1 << 20));
        } else if (xml.name() == u"si") {
            QString texte;
            texteChaine(xml, texte);
            liste.append(std::move(texte));
        }
    });
}

// "AB12" as row 11, column 27; false when it is not a cell reference.
bool reference(QStringView ref, qsizetype &ligne, qsizetype &colonne)
{
    // At most 4 letters and 8 digits are taken. Anything left over makes i differ from the size,
    // so the reference is refused; row 0 is refused too.
    qsizetype i = 0, c = 0, l = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && i < 4; ++i)
        c = c * 26 + (ref[i].unicode() - u'A' + 1);
    const qsizetype lettres = i;
    for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9' && i - lettres < 8; ++i)
        l = l * 10 + (ref[i].unicode() - u'0');
    if (lettres == 0 || i == lettres || i != ref.size() || l == 0)
        return false;
    ligne = l - 1;
    colonne = c - 1;
    return true;
}

// Walks the sheet part once, placing each cell as it is read and gathering the mergeCell ranges,
// which are applied after the last cell.
class LectureFeuille {
public:
    LectureFeuille(Archive &archive, const Contexte &contexte, Remplissage &remplissage)
        : archive_(archive), ctx_(contexte), r_(remplissage) {}

    bool lire(const QString &partie)
    {
        auto flux = archive_.ouvrir(partie);
        if (!flux)
            return false;
        QXmlStreamReader xml(flux.get());
        while (!xml.atEnd()) {
            if (suivant(xml) != QXmlStreamReader::StartElement)
                continue;
            const auto nom = xml.name();
            if (nom == u"c") {
                if (!cellule(xml))
                    return false;
            } else if (nom == u"row") {
                // A row's r attribute is 1-based, and without a usable one the row follows the
                // previous one. colonne_ goes back to -1 so that a cell without its own reference
                // starts at column 0.
                const auto r = xml.attributes().value("r"_L1);
                bool ok = false;
                const qsizetype n = r.toLongLong(&ok);
                ligne_ = ok && n > 0 ? n - 1 : ligne_ + 1;
                colonne_ = -1;
            } else if (nom == u"mergeCell") {
                fusions_.append(xml.attributes().value("ref"_L1).toString());
            }
        }
        if (xml.hasError()) {
            archive_.echouer(messageXml(archive_, xml, partie));
            return false;
        }
        return fusionner();
    }

private:
    // Reads one c element up to its end tag and places it. Without a valid r, the cell goes right
    // after the previous one, on row 0 if no row has been seen; a missing s gives style 0.
    bool cellule(QXmlStreamReader &xml)
    {
        Type type = Type::Nombre;
        qsizetype style = 0;
        {
            // Let go before reading on: a copy still held makes the reader copy its own.
            const auto a = xml.attributes();
            qsizetype l = 0, c = 0;
            if (reference(a.value("r"_L1), l, c)) {
                ligne_ = l;
                colonne_ = c;
            } else {
                ligne_ = std::max<qsizetype>(ligne_, 0);
                ++colonne_;
            }
            type = typeDe(a.value("t"_L1));
            style = a.value("s"_L1).toLongLong();
        }
        bool formule = false;
        QString enLigne;
        valeur_.clear();
        int profondeur = 1;
        while (profondeur > 0) {
            switch (suivant(xml)) {
            case QXmlStreamReader::StartElement:
                // Characters count only at depth 2, directly inside v; an is element is read whole
                // by texteChaine, which leaves profondeur as it was.
                if (xml.name() == u"v") {
                    ++profondeur;
                } else if (xml.name() == u"is") {
                    texteChaine(xml, enLigne);
                } else {
                    // An f child marks a formula; its text, like every other child, is skipped.
                    formule = formule || xml.name() == u"f";
                    xml.skipCurrentElement();
                }
                break;
            case QXmlStreamReader::EndElement:
                --profondeur;
                break;
            case QXmlStreamReader::Characters:
                if (profondeur == 2)
                    valeur_ += xml.text();
                break;
            case QXmlStreamReader::Invalid:
                return true; // the caller reports the XML error
            default:
                break;
            }
        }
        std::optional<Cellule> cel = valeur(type, style, enLigne);
        // Only a shared index outside the list gives no cell. The message names the cell by its
        // lettered column and its 1-based row.
        if (!cel)
            return r_.echec(messageIllisible(archive_.nom(), QStringLiteral("classeur"),
                                             QStringLiteral("la cellule %1%2 renvoie à un texte "
                                                            "qui n'existe pas")
                                                 .arg(nomColonne(colonne_))
                                                 .arg(ligne_ + 1)));
        cel->formule = formule;
        return r_.placer(ligne_, colonne_, std::move(*cel));
    }

    enum class Type { Nombre, Partage, EnLigne, Booleen, Date, Texte };

    // For the t attribute, "s" is shared, "inlineStr" inline, "b" boolean, "d" an ISO date, "str"
    // and "e" text as written, and anything else, including no attribute, a number.
    static Type typeDe(QStringView t)
    {
        if (t == u"s")
            return Type::Partage;
        if (t == u"inlineStr")
            return Type::EnLigne;
        if (t == u"b")
            return Type::Booleen;
        if (t == u"d")
            return Type::Date;
        if (t == u"str" || t == u"e")
            return Type::Texte;
        return Type::Nombre;
    }

    std::optional<Cellule> valeur(Type type, qsizetype style, QString &enLigne) const
    {
        if (type == Type::Partage) {
            // An empty shared value gives an empty cell rather than an error.
            if (valeur_.isEmpty())
                return Cellule{};
            bool ok = false;
            const qsizetype i = valeur_.toLongLong(&ok);
            if (!ok || i < 0 || i >= ctx_.partages.size())
                return std::nullopt;
            return celluleTexte(ctx_.partages[i]);
        }
        if (type == Type::EnLigne)
            return celluleTexte(std::move(enLigne));
        if (type == Type::Booleen)
            return celluleTexte(valeur_.isEmpty() ? QString()
                                : valeur_ == u"0" ? QStringLiteral("FAUX")
                                                  : QStringLiteral("VRAI"));
        if (type == Type::Date) {
            const QDate d = QDate::fromString(QStringView(valeur_).left(10), Qt::ISODate);
            return d.isValid() ? celluleDate(d) : celluleTexte(valeur_);
        }
        if (type == Type::Texte || valeur_.isEmpty())
            return celluleTexte(valeur_);
        double v = 0;
        if (const auto lu = nombreStocke(valeur_)) {
            v = *lu;
        } else {
            bool ok = false;
            v = valeur_.toDouble(&ok);
            if (!ok)
                return celluleTexte(valeur_);
        }
        if (style >= 0 && style < ctx_.styleDate.size() && ctx_.styleDate[style])
            if (const auto d = dateDeSerie(v, ctx_.date1904))
                return celluleDate(*d);
        return celluleNombre(v);
    }

    // Each "A1:B2" range is split at the colon; a single reference or anything unreadable is
    // skipped.
    bool fusionner()
    {
        for (const QString &plage : fusions_) {
            const qsizetype deux = plage.indexOf(u':');
            qsizetype l0 = 0, c0 = 0, l1 = 0, c1 = 0;
            if (deux < 0 || !reference(QStringView(plage).left(deux), l0, c0) ||
                !reference(QStringView(plage).sliced(deux + 1), l1, c1))
                continue; // a range that names no cells covers none
            if (!r_.fusionner(l0, c0, l1, c1))
                return false;
        }
        return true;
    }

    Archive &archive_;
    const Contexte &ctx_;
    Remplissage &r_;
    // Starts at -1 so that the first row without r becomes row 0.
    qsizetype ligne_ = -1;
    qsizetype colonne_ = -1;
    // A buffer reused for the text inside v, cleared for each cell.
    QString valeur_;
    QStringList fusions_;
};

} // namespace

// The styles and shared strings are read before the sheet, because its cells refer to them by
// index.
std::optional<Tableau> lireXlsx(Archive &archive)
{
    const auto c = classeur(archive);
    if (!c)
        return std::nullopt;
    Contexte contexte;
    contexte.date1904 = c->date1904;
    if (!styles(archive, c->styles, contexte.styleDate) ||
        !partages(archive, c->partages, contexte.partages))
        return std::nullopt;
    Tableau tableau;
    tableau.format = QStringLiteral("xlsx");
    tableau.feuille = c->nomFeuille;
    Remplissage remplissage(tableau.lignes, archive.nom());
    if (!LectureFeuille(archive, contexte, remplissage).lire(c->feuille)) {
        archive.echouer(remplissage.erreur());
        return std::nullopt;
    }
    return tableau;
}

} // namespace vd::import::lecture

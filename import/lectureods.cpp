// OpenDocument spreadsheets: the first table of content.xml. Cells carry their own value type,
// so no style needs reading; repeated rows and cells are expanded only where they hold
// something, since a sheet often ends with a million empty rows written as one.
#include "lecturezip_p.h"

using namespace Qt::Literals::StringLiterals;

namespace vd::import::lecture {

namespace {

constexpr QLatin1StringView kTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1StringView kOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView kTexte("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// Reads a repeat count from the table namespace; a missing, unparsable, zero or negative value
// counts as 1, so number-rows-repeated="3" gives 3 and "0" gives 1.
qint64 repetitions(const QXmlStreamAttributes &a, QLatin1StringView nom)
{
    bool ok = false;
    const qint64 n = a.value(kTable, nom).toLongLong(&ok);
    return ok && n > 0 ? n : 1;
}

class LectureOds {
public:
    LectureOds(Archive &archive, Tableau &tableau)
        : archive_(archive), tableau_(tableau), r_(tableau.lignes, archive.nom()) {}

    // Scans content.xml for the first table:table element and reads only that one, since the loop
    // stops once lue is set. It returns false with the archive's error set for an XML error or a
    // workbook without a table; when table() fails, the message is left for erreur(), which
    // lireOds passes on.
    bool lire(const QString &partie)
    {
        auto flux = archive_.ouvrir(partie);
        if (!flux)
            return false;
        QXmlStreamReader xml(flux.get());
        bool lue = false;
        while (!lue && !xml.atEnd())
            if (suivant(xml) == QXmlStreamReader::StartElement && xml.name() == u"table" &&
                xml.namespaceUri() == kTable) {
                if (!table(xml))
                    return false;
                lue = true;
            }
        if (xml.hasError()) {
            archive_.echouer(messageXml(archive_, xml, partie));
            return false;
        }
        if (!lue) {
            archive_.echouer(QStringLiteral("Le classeur « %1 » n'a aucune feuille.")
                                 .arg(archive_.nom()));
            return false;
        }
        return true;
    }

private:
    // Takes the sheet name, then walks the table's children. profondeur counts the row containers
    // still open, so the end tag that brings it to zero is the table's own; columns and any other
    // element are skipped whole.
    bool table(QXmlStreamReader &xml)
    {
        tableau_.feuille = xml.attributes().value(kTable, "name"_L1).toString();
        int profondeur = 1;
        while (profondeur > 0) {
            switch (suivant(xml)) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == u"table-row") {
                    if (!ligne(xml))
                        return false;
                } else if (xml.name() == u"table-header-rows" || xml.name() == u"table-row-group" ||
                           xml.name() == u"table-rows") {
                    ++profondeur;
                } else {
                    xml.skipCurrentElement();
                }
                break;
            case QXmlStreamReader::EndElement:
                --profondeur;
                break;
            case QXmlStreamReader::Invalid:
                return true; // the caller reports the XML error
            default:
                break;
            }
        }
        return true;
    }

    // Reads one table:row into cellules_ and hands it to r_ with its repeat count, so a row
    // written once with number-rows-repeated="1000" is placed by one call with fois = 1000. The
    // loop ends on the row's end tag, because cellule() consumes each cell up to its own end.
    bool ligne(QXmlStreamReader &xml)
    {
        const qint64 fois = repetitions(xml.attributes(), "number-rows-repeated"_L1);
        // The last row may share its cells with the sheet: start afresh rather than detach.
        const qsizetype largeur = cellules_.size();
        cellules_ = Ligne();
        cellules_.reserve(largeur);
        qint64 colonne = 0;
        for (;;) {
            const auto type = suivant(xml);
            if (type == QXmlStreamReader::EndElement || type == QXmlStreamReader::Invalid)
                break;
            if (type != QXmlStreamReader::StartElement)
                continue;
            const bool couverte = xml.name() == u"covered-table-cell";
            if (!couverte && xml.name() != u"table-cell") {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 n = repetitions(xml.attributes(), "number-columns-repeated"_L1);
            Cellule c = cellule(xml, couverte);
            // Only cells that aGarder keeps are stored, and only then are their repeats expanded;
            // a refused cell, however often repeated, just moves colonne. A kept cell at colonne 3
            // with n = 2 pads cellules_ to 3 default cells, then fills columns 3 and 4.
            if (aGarder(c)) {
                if (colonne + n > kMaxColonnes)
                    return r_.echec(messageTropDeColonnes(archive_.nom()));
                if (c.texte.size() > kMaxTexteCellule)
                    return r_.echec(messageCelluleTropLongue(archive_.nom(), ligne_, colonne));
                cellules_.resize(colonne);
                cellules_.insert(colonne, n, c);
            }
            // Capped one past kMaxColonnes so that huge repeat counts stay bounded, while any
            // later kept cell still fails the limit check above.
            colonne = std::min(colonne + n, qint64(kMaxColonnes) + 1);
        }
        if (!r_.placerLigne(ligne_, cellules_, fois))
            return false;
        // Capped the same way, one past kMaxLignes, however many rows are repeated.
        ligne_ = std::min(ligne_ + fois, qint64(kMaxLignes) + 1);
        return true;
    }

    // Builds the cell from its office:value-type attributes when they give a usable value, and
    // otherwise from its paragraph text; the formula flag comes from table:formula either way, and
    // a covered-table-cell is marked merged. A float with an unreadable office:value, a non-ISO
    // date or an empty string-value all fall back to the text.
    Cellule cellule(QXmlStreamReader &xml, bool couverte)
    {
        Cellule c;
        bool valeurLue = false, texteVoulu = true;
        {
            // Let go before reading on: a copy still held makes the reader copy its own.
            const auto a = xml.attributes();
            const auto type = a.value(kOffice, "value-type"_L1);
            if (type == u"float" || type == u"percentage" || type == u"currency") {
                bool ok = false;
                const double v = a.value(kOffice, "value"_L1).toDouble(&ok);
                if (ok)
                    c = celluleNombre(v);
                valeurLue = ok;
            } else if (type == u"date") {
                // Only the first 10 characters are parsed, so a date-time value keeps its
                // YYYY-MM-DD part and drops the time.
                const QDate d = QDate::fromString(a.value(kOffice, "date-value"_L1).left(10), Qt::ISODate);
                if (d.isValid())
                    c = celluleDate(d);
                valeurLue = d.isValid();
            } else if (type == u"boolean") {
                c = celluleTexte(a.value(kOffice, "boolean-value"_L1) == u"true" ? QStringLiteral("VRAI")
                                                                               : QStringLiteral("FAUX"));
                valeurLue = true;
            } else if (type == u"string") {
                const auto chaine = a.value(kOffice, "string-value"_L1);
                if (!chaine.isEmpty()) { // an error result has an empty one, and its text
                    c = celluleTexte(chaine.toString());
                    valeurLue = true;
                }
            }
            // The text is read only when no attribute gave the value; otherwise paragraphes() just
            // skips to the cell's end.
            texteVoulu = !valeurLue;
            c.formule = !a.value(kTable, "formula"_L1).isEmpty();
        }
        QString texte = paragraphes(xml, texteVoulu);
        if (!valeurLue) {
            // Assigning celluleTexte's result replaces the whole cell, so the formula flag is
            // saved and put back.
            const bool formule = c.formule;
            c = celluleTexte(std::move(texte));
            c.formule = formule;
        }
        c.fusionnee = couverte;
        return c;
    }

    // The cell's paragraphs, one per line, with their coded spaces, tabs and line breaks;
    // comments left out. Leaves the reader on the cell's end; skips
    // the text when the value is already known.
    QString paragraphes(QXmlStreamReader &xml, bool voulu)
    {
        if (!voulu) {
            xml.skipCurrentElement();
            return {};
        }
        QString texte;
        // profondeur counts the open elements inside the cell, so the loop stops on the cell's end
        // tag; dansParagraphe counts the open text:p or text:h elements, and characters outside
        // them, such as whitespace between paragraphs, are dropped.
        int profondeur = 1, dansParagraphe = 0;
        bool premier = true;
        while (profondeur > 0) {
            switch (suivant(xml)) {
            case QXmlStreamReader::StartElement: {
                const auto nom = xml.name();
                // Skipping the annotation whole keeps its paragraphs out of the text, and continue
                // keeps it out of profondeur.
                if (nom == u"annotation") {
                    xml.skipCurrentElement();
                    continue;
                }
                ++profondeur;
                if (xml.namespaceUri() != kTexte)
                    break;
                if (nom == u"p" || nom == u"h") {
                    // A newline goes between paragraphs, never before the first: paragraphs "a"
                    // and "b" give "a\nb".
                    if (!premier)
                        texte += u'\n';
                    premier = false;
                    ++dansParagraphe;
                } else if (nom == u"s") {
                    espaces(texte, xml.attributes().value(kTexte, "c"_L1));
                } else if (nom == u"tab") {
                    texte += u'\t';
                } else if (nom == u"line-break") {
                    texte += u'\n';
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                --profondeur;
                if ((xml.name() == u"p" || xml.name() == u"h") && xml.namespaceUri() == kTexte)
                    --dansParagraphe;
                break;
            case QXmlStreamReader::Characters:
                if (dansParagraphe > 0)
                    texte += xml.text();
                break;
            case QXmlStreamReader::Invalid:
                return texte;
            default:
                break;
            }
        }
        return texte;
    }

    // Never more than would make the cell too long: a count of a billion spaces is refused with
    // the cell, not allocated.
    static void espaces(QString &texte, QStringView compte)
    {
        bool ok = false;
        const qint64 n = compte.isEmpty() ? 1 : compte.toLongLong(&ok);
        // place lets the text reach one character past kMaxTexteCellule, just enough for the
        // length check in ligne to refuse the cell; a negative count is clamped to zero.
        const qint64 place = kMaxTexteCellule + 1 - texte.size();
        if (place > 0 && (compte.isEmpty() || ok))
            texte += QString(qsizetype(std::clamp<qint64>(n, 0, place)), u' ');
    }

    Archive &archive_;
    Tableau &tableau_;
    Remplissage r_;
    // Reused for every row; its previous size only sets the reserve for the next row.
    Ligne cellules_;
    qint64 ligne_ = 0;

public:
    const QString &erreur() const { return r_.erreur(); }
};

} // namespace

// Checks the mimetype entry before any XML. Its trimmed text must start with the OpenDocument
// spreadsheet type, so a type that extends it with a suffix also passes, and content.xml must
// exist. A mimetype that cannot be read returns nothing, with no message added here.
std::optional<Tableau> lireOds(Archive &archive)
{
    const auto type = archive.lire(QStringLiteral("mimetype"));
    if (!type)
        return std::nullopt;
    if (!type->trimmed().startsWith("application/vnd.oasis.opendocument.spreadsheet") ||
        !archive.contient(QStringLiteral("content.xml"))) {
        archive.echouer(messagePasUnClasseur(archive.nom()));
        return std::nullopt;
    }
    Tableau tableau;
    tableau.format = QStringLiteral("ods");
    LectureOds lecture(archive, tableau);
    if (!lecture.lire(QStringLiteral("content.xml"))) {
        archive.echouer(lecture.erreur());
        return std::nullopt;
    }
    return tableau;
}

} // namespace vd::import::lecture

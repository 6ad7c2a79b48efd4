// Delimited text: the encoding and separator are found from the bytes unless the grower chose
// them; every value stays text, numbers included, since only the mapping knows what a column holds.
#include "lecture_p.h"

#include <QStringDecoder>

#include <array>

namespace vd::import::lecture {

namespace {

// These names are what tableau.encodage reports and what a requested encoding is compared with,
// ignoring case.
const QString kUtf8 = QStringLiteral("UTF-8");
const QString kWindows1252 = QStringLiteral("Windows-1252");

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned bytes stay as they are.
constexpr std::array<char16_t, 32> kCp1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString depuisWindows1252(QByteArrayView octets)
{
    // One UTF-16 unit per byte, so the text has exactly as many characters as the input has bytes.
    QString s(octets.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(s.data());
    for (char ch : octets) {
        const auto u = uchar(ch);
        *d++ = (u >= 0x80 && u < 0xA0) ? kCp1252[u - 0x80] : char16_t(u);
    }
    return s;
}

// Null when the bytes are not valid UTF-8.
std::optional<QString> depuisUtf8(QByteArrayView octets)
{
    QStringDecoder decodeur(QStringConverter::Utf8);
    // QStringDecoder still decodes an invalid sequence, with a replacement character, but flags
    // it; that flag is what rejects the result.
    QString s = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return s;
}

// The separator used most in the first record, outside quotes; ';' (the French habit) when none
// is, or on a tie.
QChar detecterSeparateur(QStringView texte)
{
    constexpr std::array<char16_t, 3> candidats = {u';', u'\t', u','};
    std::array<qsizetype, 3> nombre = {};
    bool entreGuillemets = false;
    // A quote toggles the quoted state, so separators inside a quoted value do not count, and the
    // first unquoted line end stops the scan. For a;"b,c",d, ';' and ',' each count 1, and the tie
    // goes to ';' because only a strictly larger count replaces the first candidate.
    for (QChar c : texte) {
        if (c == u'"')
            entreGuillemets = !entreGuillemets;
        else if (!entreGuillemets && (c == u'\n' || c == u'\r'))
            break;
        else if (!entreGuillemets)
            for (size_t i = 0; i < candidats.size(); ++i)
                nombre[i] += c == candidats[i];
    }
    size_t meilleur = 0;
    for (size_t i = 1; i < candidats.size(); ++i)
        if (nombre[i] > nombre[meilleur])
            meilleur = i;
    return QChar(candidats[meilleur]);
}

// Walks the decoded text once, placing each field as a text cell at its record and column in the
// Remplissage, and stops at the first error the Remplissage records.
class AnalyseCsv {
public:
    AnalyseCsv(QStringView texte, QChar separateur, Remplissage &remplissage, const QString &nom)
        : t_(texte), sep_(separateur), r_(remplissage), nom_(nom) {}

    bool analyser()
    {
        const qsizetype n = t_.size();
        while (i_ < n) {
            QString champ;
            if (t_[i_] == u'"') {
                if (!champEntreGuillemets(champ))
                    return false;
            } else {
                champ = finDeChamp().toString();
            }
            // Catches long unquoted values and text appended after a closing quote; quoted content
            // is also checked as it grows.
            if (champ.size() > kMaxTexteCellule)
                return r_.echec(messageCelluleTropLongue(nom_, ligne_, colonne_));
            // Every field advances the column, empty or not, so later fields keep their position.
            if (!r_.placer(ligne_, colonne_, celluleTexte(std::move(champ))))
                return false;
            // Text that ends right after a field, with no line end, finishes the last record here.
            if (i_ >= n)
                break;
            if (t_[i_] == sep_) {
                ++i_;
                ++colonne_;
                continue;
            }
            // CRLF, a lone LF and a lone CR each end one record.
            if (t_[i_] == u'\r' && i_ + 1 < n && t_[i_ + 1] == u'\n')
                ++i_;
            ++i_;
            ++ligne_;
            // ligne_ counts records, while ligneFichier_ counts physical lines, which a quoted
            // value spanning lines moves further ahead; messages about quotes use the latter.
            ++ligneFichier_;
            colonne_ = 0;
        }
        return true;
    }

private:
    // Up to the next separator or line end, from i_.
    QStringView finDeChamp()
    {
        const qsizetype debut = i_, n = t_.size();
        // Stops at the separator or line end without consuming it, so analyser sees what ended the
        // field.
        while (i_ < n && t_[i_] != sep_ && t_[i_] != u'\n' && t_[i_] != u'\r')
            ++i_;
        return t_.sliced(debut, i_ - debut);
    }

    // A doubled quote is one quote; line ends inside belong to the value. Text between the
    // closing quote and the separator is kept rather than lost.
    bool champEntreGuillemets(QString &champ)
    {
        // The opening line is kept for the message, since the file may end far below the stray
        // quote.
        const qsizetype ligneDebut = ligneFichier_;
        ++i_;
        for (;;) {
            // For "a""b"c; the loop takes a, adds one quote for the doubled pair, takes b, stops
            // at the lone closing quote, and finDeChamp then adds c, so the value is a"bc.
            const qsizetype fin = t_.indexOf(u'"', i_);
            if (fin < 0)
                return r_.echec(QStringLiteral("Le fichier « %1 » ouvre des guillemets à la ligne "
                                               "%2 sans jamais les refermer.")
                                    .arg(nom_)
                                    .arg(ligneDebut));
            const QStringView morceau = t_.sliced(i_, fin - i_);
            // Only LF is counted, so a CRLF inside a value counts as one line.
            ligneFichier_ += morceau.count(u'\n');
            champ += morceau;
            if (champ.size() > kMaxTexteCellule)
                return r_.echec(messageCelluleTropLongue(nom_, ligne_, colonne_));
            if (fin + 1 < t_.size() && t_[fin + 1] == u'"') {
                champ += u'"';
                i_ = fin + 2;
            } else {
                i_ = fin + 1;
                break;
            }
        }
        champ += finDeChamp();
        return true;
    }

    QStringView t_;
    QChar sep_;
    Remplissage &r_;
    const QString &nom_;
    qsizetype i_ = 0;
    qsizetype ligne_ = 0;
    qsizetype colonne_ = 0;
    qsizetype ligneFichier_ = 1;
};

bool decoder(QByteArrayView octets, const std::optional<QString> &demande, QString &texte,
             QString &encodage, QString *erreur)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    // A UTF-8 byte-order mark is removed whatever encoding is then used.
    const bool aBom = octets.startsWith(bom);
    if (aBom)
        octets = octets.sliced(bom.size());
    if (demande && demande->compare(kWindows1252, Qt::CaseInsensitive) == 0) {
        encodage = kWindows1252;
        texte = depuisWindows1252(octets);
        return true;
    }
    // Any requested encoding other than these two is refused.
    if (demande && demande->compare(kUtf8, Qt::CaseInsensitive) != 0) {
        if (erreur)
            *erreur = QStringLiteral("L'encodage « %1 » n'est pas pris en charge : choisissez "
                                     "UTF-8 ou Windows-1252.")
                          .arg(*demande);
        return false;
    }
    encodage = kUtf8;
    // An explicit UTF-8 request is decoded leniently with fromUtf8, invalid bytes becoming
    // replacement characters, rather than falling back.
    if (demande) {
        texte = QString::fromUtf8(octets);
        return true;
    }
    // Without a request, strict UTF-8 is tried first; Windows-1252 decoding cannot fail, so it is
    // the last resort.
    if (auto utf8 = depuisUtf8(octets)) {
        texte = std::move(*utf8);
        return true;
    }
    // Not UTF-8: a file saved by an older Windows program.
    encodage = kWindows1252;
    texte = depuisWindows1252(octets);
    return true;
}

} // namespace

std::optional<Tableau> lireCsv(const QByteArray &octets, const QString &nom,
                               const OptionsLecture &options, QString *erreur)
{
    Tableau tableau;
    tableau.format = QStringLiteral("csv");
    QString texte;
    if (!decoder(octets, options.encodage, texte, tableau.encodage, erreur))
        return std::nullopt;
    if (options.separateur) {
        const QChar s = *options.separateur;
        // A quote, a line end or a null character would clash with how fields and records are
        // split, so none of them is accepted as a separator.
        if (s == u'"' || s == u'\n' || s == u'\r' || s.isNull()) {
            if (erreur)
                *erreur = QStringLiteral("« %1 » ne peut pas servir de séparateur.").arg(s);
            return std::nullopt;
        }
        tableau.separateur = s;
    } else {
        tableau.separateur = detecterSeparateur(texte);
    }
    // Cells go straight into tableau.lignes; on failure the first error recorded is the one
    // returned.
    Remplissage remplissage(tableau.lignes, nom);
    if (!AnalyseCsv(texte, tableau.separateur, remplissage, nom).analyser()) {
        if (erreur)
            *erreur = remplissage.erreur();
        return std::nullopt;
    }
    return tableau;
}

} // namespace vd::import::lecture

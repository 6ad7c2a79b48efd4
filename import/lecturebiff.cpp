// What FreeXL leaves out of an Excel 97-2003 sheet: formula cells (it gives them empty, so their
// stored results would be lost without a word) and merged ranges. The workbook stream is taken
// out of its compound file and its records walked; every offset and chain is checked, since the
// file comes from outside.
#include "lecture_p.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

namespace vd::import::lecture {

namespace {

// Marks the end of a sector chain in the FAT and mini FAT; the chain walk stops on it.
constexpr quint32 kFinDeChaine = 0xFFFFFFFE;

// Bounds-checked little-endian reads over a byte view. Out of range they give 0 or an empty view
// instead of failing, so callers test sizes wherever a zero would be mistaken for data.
class Octets {
public:
    explicit Octets(QByteArrayView b) : b_(b) {}
    bool contient(qsizetype pos, qsizetype n) const { return pos >= 0 && n >= 0 && pos + n <= b_.size(); }
    quint8 u8(qsizetype pos) const { return contient(pos, 1) ? quint8(b_[pos]) : 0; }
    quint16 u16(qsizetype pos) const
    {
        return contient(pos, 2) ? qFromLittleEndian<quint16>(b_.data() + pos) : 0;
    }
    quint32 u32(qsizetype pos) const
    {
        return contient(pos, 4) ? qFromLittleEndian<quint32>(b_.data() + pos) : 0;
    }
    double f64(qsizetype pos) const
    {
        return contient(pos, 8) ? qFromLittleEndian<double>(b_.data() + pos) : 0;
    }
    QByteArrayView vue(qsizetype pos, qsizetype n) const
    {
        return contient(pos, n) ? b_.sliced(pos, n) : QByteArrayView();
    }
    qsizetype taille() const { return b_.size(); }

private:
    QByteArrayView b_;
};

// The "Workbook" stream of a compound file (version 3 or 4), from the FAT or the mini stream.
class Composite {
public:
    explicit Composite(const QByteArray &fichier) : f_(fichier) {}

    std::optional<QByteArray> classeur()
    {
        // The header must carry the four-byte signature at 0, a sector shift of 9 or 12 (512- or
        // 4096-byte sectors) and a mini sector shift of 6 (64 bytes); anything else is refused.
        const quint16 decalage = f_.u16(0x1E), miniDecalage = f_.u16(0x20);
        if (f_.u32(0) != 0xE011CFD0 || (decalage != 9 && decalage != 12) || miniDecalage != 6)
            return std::nullopt;
        secteur_ = qsizetype(1) << decalage;
        if (!lireFat())
            return std::nullopt;
        // The directory is a chain starting at the sector named at 0x30, read whole. Each 128-byte
        // entry has a UTF-16 name, a name length in bytes at 0x40, a type at 0x42, and a start
        // sector and size at 0x74 and 0x78.
        const auto dossier = chaine(fat_, f_.u32(0x30), -1, false);
        if (!dossier)
            return std::nullopt;
        const Octets d(*dossier);
        std::optional<QByteArray> racine;
        for (qsizetype e = 0; e + 128 <= d.taille(); e += 128) {
            // The name length counts bytes including the terminating null and is capped at 64. A
            // length of 18 therefore reads 8 characters and stops before the null.
            const quint16 longueur = std::min<quint16>(d.u16(e + 0x40), 64);
            QString nom;
            for (qsizetype i = 0; i + 2 < longueur; i += 2)
                nom += QChar(d.u16(e + i));
            const quint8 type = d.u8(e + 0x42);
            const quint32 debut = d.u32(e + 0x74), taille = d.u32(e + 0x78);
            // The type 5 entry supplies the mini stream. It must come before the workbook entry in
            // the directory, or a small workbook cannot be read.
            if (type == 5)
                racine = chaine(fat_, debut, taille, false);
            if (type == 2 && (nom.compare(u"Workbook", Qt::CaseInsensitive) == 0 ||
                              nom.compare(u"Book", Qt::CaseInsensitive) == 0)) {
                // Streams at least as large as the cutoff stored at 0x38 live in ordinary sectors.
                // Smaller ones are 64-byte pieces of the root's mini stream, chained through the
                // mini FAT.
                if (taille >= f_.u32(0x38))
                    return chaine(fat_, debut, taille, false);
                if (!racine || !lireMiniFat())
                    return std::nullopt;
                mini_ = *racine;
                return chaine(miniFat_, debut, taille, true);
            }
        }
        return std::nullopt;
    }

private:
    // Sector s starts one sector into the file, past the header: with 512-byte sectors, sector 3
    // is at offset 2048.
    QByteArrayView secteurNo(quint32 s) const { return f_.vue(qsizetype(s + 1) * secteur_, secteur_); }

    bool lireFat()
    {
        QList<quint32> secteurs;
        const quint32 nombre = f_.u32(0x2C);
        const qsizetype parSecteur = secteur_ / 4;
        // The count of FAT sectors at 0x2C cannot exceed the sectors the file holds, which keeps a
        // huge count from driving the loops below.
        if (nombre > quint32(f_.taille() / secteur_ + 1))
            return false;
        // The first 109 FAT sector numbers are in the header from 0x4C. The rest come from DIFAT
        // sectors starting at the one named at 0x44, whose last entry links to the next.
        for (int i = 0; i < 109 && secteurs.size() < qsizetype(nombre); ++i)
            secteurs << f_.u32(0x4C + 4 * i);
        quint32 difat = f_.u32(0x44);
        // n <= nombre caps the DIFAT walk even when its links loop.
        for (quint32 n = 0; secteurs.size() < qsizetype(nombre) && n <= nombre; ++n) {
            const Octets s(secteurNo(difat));
            if (s.taille() == 0)
                return false;
            for (qsizetype i = 0; i + 1 < parSecteur && secteurs.size() < qsizetype(nombre); ++i)
                secteurs << s.u32(4 * i);
            difat = s.u32(4 * (parSecteur - 1));
        }
        // Each FAT sector adds secteur_/4 entries, 128 for 512-byte sectors; the table maps every
        // sector to the next one in its chain.
        for (quint32 s : secteurs) {
            const Octets o(secteurNo(s));
            if (o.taille() == 0)
                return false;
            for (qsizetype i = 0; i < parSecteur; ++i)
                fat_ << o.u32(4 * i);
        }
        return true;
    }

    bool lireMiniFat()
    {
        // The mini FAT is an ordinary chain starting at the sector named at 0x3C.
        const auto octets = chaine(fat_, f_.u32(0x3C), -1, false);
        if (!octets)
            return false;
        const Octets o(*octets);
        for (qsizetype i = 0; i + 4 <= o.taille(); i += 4)
            miniFat_ << o.u32(i);
        return true;
    }

    // A chain of sectors, cut to `taille` bytes (all of it when negative); null when it loops,
    // leaves the file or ends short.
    std::optional<QByteArray> chaine(const QList<quint32> &table, quint32 debut, qint64 taille, bool mini) const
    {
        QByteArray sortie;
        const qsizetype pas = mini ? 64 : secteur_;
        if (taille > kMaxOctets)
            return std::nullopt;
        // n counts the sectors taken. More steps than the table has entries means the chain loops,
        // and a sector outside the table means it is broken.
        for (quint32 s = debut, n = 0; s != kFinDeChaine; s = table.value(s, kFinDeChaine), ++n) {
            if (n > quint32(table.size()) || s >= quint32(table.size()))
                return std::nullopt;
            const QByteArrayView morceau = mini ? Octets(mini_).vue(qsizetype(s) * 64, 64) : secteurNo(s);
            // Every piece must be whole, so a chain reaching past the end of the file or of the
            // mini stream is refused.
            if (morceau.size() != pas)
                return std::nullopt;
            sortie.append(morceau);
            if (taille >= 0 && sortie.size() >= taille)
                break;
        }
        // A sized stream must fill its size and is cut to it: 1000 bytes in 512-byte sectors takes
        // two sectors, 1024 bytes, trimmed to 1000.
        if (taille >= 0) {
            if (sortie.size() < taille)
                return std::nullopt;
            sortie.truncate(taille);
        }
        return sortie;
    }

    Octets f_;
    qsizetype secteur_ = 512;
    QList<quint32> fat_, miniFat_;
    QByteArray mini_;
};

// A BIFF8 string of `caracteres` characters at `pos`: option byte, then Latin-1 or UTF-16.
QString chaineBiff(const Octets &o, qsizetype pos, quint16 caracteres)
{
    // Bit 0 of the option byte selects two bytes per character, so 5 wide characters need 10 bytes
    // after it. If those bytes are not all there, the result is empty.
    const bool large = o.u8(pos) & 1;
    const QByteArrayView v = o.vue(pos + 1, caracteres * (large ? 2 : 1));
    if (v.isEmpty())
        return {};
    if (!large)
        return QString::fromLatin1(v);
    QString s(caracteres, Qt::Uninitialized);
    qFromLittleEndian<quint16>(v.data(), caracteres, s.data());
    return s;
}

// An error result as Excel shows it.
QString erreurExcel(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERREUR");
    }
}

class Enregistrements {
public:
    explicit Enregistrements(const QByteArray &flux) : o_(flux) {}
    // The next record from `pos`; false at the end or when a record runs past it.
    bool suivant(qsizetype &pos, quint16 &type, Octets &corps) const
    {
        // Each record is a 16-bit type and a 16-bit body length, then the body. pos moves past the
        // body only when the record is whole.
        if (!o_.contient(pos, 4))
            return false;
        type = o_.u16(pos);
        const quint16 longueur = o_.u16(pos + 2);
        if (!o_.contient(pos + 4, longueur))
            return false;
        corps = Octets(o_.vue(pos + 4, longueur));
        pos += 4 + longueur;
        return true;
    }

private:
    Octets o_;
};

} // namespace

std::optional<ComplementXls> complementXls(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that cannot be opened, lacks the workbook stream or has no worksheet gives no
    // complement at all.
    const auto flux = Composite(fichier.readAll()).classeur();
    if (!flux)
        return std::nullopt;
    const Enregistrements biff(*flux);

    // The globals: date system, number formats, cell formats, where the first worksheet starts.
    bool date1904 = false;
    QHash<int, bool> formats;
    QList<bool> styleDate;
    qsizetype feuille = -1;
    qsizetype pos = 0;
    quint16 type = 0;
    Octets corps{QByteArrayView()};
    // The first 0x000A record ends the globals. 0x0022 sets the date system and 0x041E defines a
    // number format by id. Each 0x00E0 appends one cell format, so its position is the style index
    // formula cells refer to. The first 0x0085 whose byte 5 is zero gives the stream offset of the
    // sheet.
    while (biff.suivant(pos, type, corps) && type != 0x000A) {
        if (type == 0x0022) {
            date1904 = corps.u16(0) == 1;
        } else if (type == 0x041E) {
            formats.insert(corps.u16(0), formatDate(chaineBiff(corps, 4, corps.u16(2))));
        } else if (type == 0x00E0) {
            const int id = corps.u16(2);
            // A format id defined in the file takes precedence over the built-in list.
            styleDate << formats.value(id, formatIntegreDate(id));
        } else if (type == 0x0085 && feuille < 0 && corps.u8(5) == 0) {
            feuille = corps.u32(0);
        }
    }
    if (feuille < 0)
        return std::nullopt;

    ComplementXls complement;
    // Reading restarts at the sheet's offset. 0x0809 opens a substream and 0x000A closes one, and
    // only records at depth 1 are taken, so substreams nested inside the sheet are passed over.
    pos = feuille;
    int profondeur = 0;
    qsizetype enAttente = -1; // a formula whose text result follows in a STRING record
    while (biff.suivant(pos, type, corps)) {
        if (type == 0x0809) {
            ++profondeur;
        } else if (type == 0x000A) {
            if (--profondeur <= 0)
                break;
        } else if (profondeur == 1 && type == 0x0006) {
            // Row and column are the first two fields; the cell format index is the third.
            FormuleXls f{corps.u16(0), corps.u16(2), {}};
            const quint16 style = corps.u16(4);
            enAttente = -1;
            // 0xFFFF in bytes 12-13 marks a result that is not a number: byte 6 gives its kind and
            // byte 8 its value. Otherwise bytes 6-13 hold the double result.
            if (corps.u16(12) == 0xFFFF) {
                switch (corps.u8(6)) {
                case 1: f.valeur = celluleTexte(corps.u8(8) ? QStringLiteral("VRAI") : QStringLiteral("FAUX")); break;
                case 2: f.valeur = celluleTexte(erreurExcel(corps.u8(8))); break;
                default: break; // 0: text in the next STRING record; 3: empty
                }
            } else {
                const double v = corps.f64(6);
                // A number becomes a date only when its cell format is a date format and the
                // serial is in range. Style indexes past the list count as not dates.
                const auto d = style < styleDate.size() && styleDate[style] ? dateDeSerie(v, date1904)
                                                                            : std::nullopt;
                f.valeur = d ? celluleDate(*d) : celluleNombre(v);
            }
            f.valeur.formule = true;
            complement.formules << f;
            // A text result comes in the next 0x0207 record. enAttente points at this formula
            // until that record arrives or another formula resets it.
            if (corps.u16(12) == 0xFFFF && corps.u8(6) == 0)
                enAttente = complement.formules.size() - 1;
        } else if (profondeur == 1 && type == 0x0207 && enAttente >= 0) {
            // The string record body is a 16-bit character count followed by a BIFF8 string.
            Cellule &c = complement.formules[enAttente].valeur;
            c = celluleTexte(chaineBiff(corps, 2, corps.u16(0)));
            c.formule = true;
            enAttente = -1;
        } else if (profondeur == 1 && type == 0x00E5) {
            const quint16 n = corps.u16(0);
            // Each merged range takes 8 bytes after the 16-bit count, and ranges the record is too
            // short to hold are dropped. FusionXls receives the fields at offsets 2, 6, 4 and 8,
            // in that order.
            for (quint16 i = 0; i < n && corps.contient(2 + 8 * i, 8); ++i)
                complement.fusions << FusionXls{corps.u16(2 + 8 * i), corps.u16(6 + 8 * i),
                                                corps.u16(4 + 8 * i), corps.u16(8 + 8 * i)};
        }
    }
    return complement;
}

} // namespace vd::import::lecture

/*
 * Collects cells from every source format into rows while enforcing the limits on rows, columns,
 * cell text and total cell count, and builds the values and messages the readers share.
 * Remplissage is the entry point: placer, placerLigne and fusionner all count growth through
 * compter. echec keeps only the first failure, so callers stop at the first false. The free
 * functions turn numbers and dates into displayed text, decide whether a number format or a serial
 * number means a date, and name columns as a spreadsheet does.
 */
#include "lecture_p.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vd::import::lecture {

// Returns false so a caller can write return echec(...). Only the first reason is kept, so the
// message names the limit hit first.
bool Remplissage::echec(const QString &raison)
{
    if (erreur_.isEmpty())
        erreur_ = raison;
    return false;
}

// Every cell a row grows by is counted against the total limit, padding blanks included.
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
    // Rows between the old end and ligne are created empty.
    if (lignes_.size() <= ligne)
        lignes_.resize(ligne + 1);
    return lignes_[ligne];
}

bool Remplissage::placer(qsizetype ligne, qsizetype colonne, Cellule &&cellule)
{
    // Cells that aGarder refuses are dropped with no error and are not counted.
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
    // Only the growth is counted: placing column 3 in an empty row counts 4 cells, the 3 blanks
    // before it and the cell itself.
    if (!compter(colonne + 1 - l.size()))
        return false;
    // A new row reserves the width of the widest row so far, so later cells in it rarely
    // reallocate.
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
    // The check is on the last row written: 1000 copies starting at row 10 reach row 1009.
    if (ligne + fois > kMaxLignes)
        return echec(messageTropDeLignes(nom_));
    if (cellules.size() > kMaxColonnes)
        return echec(messageTropDeColonnes(nom_));
    // Every copy counts in full, so 5 cells repeated 1000 times count 5000.
    if (!compter(cellules.size() * fois))
        return false;
    // Growing the list once up to its last row makes every index in the loop valid.
    ligneA(ligne + fois - 1);
    for (qsizetype i = 0; i < fois; ++i)
        lignes_[ligne + i] = cellules; // shared until written
    largeur_ = std::max(largeur_, cellules.size());
    return true;
}

bool Remplissage::fusionner(qsizetype ligne0, qsizetype colonne0, qsizetype ligne1,
                            qsizetype colonne1)
{
    // The range is clipped to the rows and width that exist; with no rows, ligne1 becomes -1 and
    // nothing is marked. Cells a row of the range lacks are added as blanks and counted.
    ligne1 = std::min(ligne1, lignes_.size() - 1);
    colonne1 = std::min(colonne1, largeur_ - 1);
    for (qsizetype r = std::max<qsizetype>(ligne0, 0); r <= ligne1; ++r) {
        for (qsizetype c = std::max<qsizetype>(colonne0, 0); c <= colonne1; ++c) {
            // The top-left cell keeps its value; every other cell of the range is only flagged as
            // merged.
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
    // The row is shown from 1 and the column as letters, so row 0, column 27 reads AB1.
    return QStringLiteral("Dans le fichier « %1 », la cellule %2%3 contient plus d'un million de "
                          "caractères : elle est trop longue pour être importée.")
        .arg(nom, nomColonne(colonne))
        .arg(ligne + 1);
}

QString messageTropGros(const QString &nom)
{
    // kMaxOctets >> 20 turns the byte limit into mebibytes for the message.
    return QStringLiteral("Le fichier « %1 » est trop gros pour être importé (plus de %L2 Mo une "
                          "fois décompressé).")
        .arg(nom)
        .arg(kMaxOctets >> 20);
}

QString messageIllisible(const QString &nom, const QString &format, const QString &detail)
{
    QString m = QStringLiteral("Le fichier « %1 » n'est pas un %2 lisible").arg(nom, format);
    // With no detail the sentence simply ends; otherwise the detail follows a colon.
    return detail.isEmpty() ? m + u'.' : m + QStringLiteral(" : %1.").arg(detail);
}

// 3.0 gives "3"; below 1e15 a whole value converts to qint64 exactly.
QString texteNombre(double valeur)
{
    // Whole numbers (copy numbers, years, temperatures) are the common case and the fast one.
    if (std::abs(valeur) < 1e15 && valeur == std::floor(valeur))
        return QString::number(qint64(valeur));
    // The shortest form is quick to find; it is the one shown when it holds no more than the
    // 15 digits a spreadsheet shows (0.1 + 0.2 is shown 0.3, not 0.30000000000000004).
    QString t = QString::number(valeur, 'g', QLocale::FloatingPointShortest);
    // 0.1 + 0.2 comes out shortest as 19 characters, over 16, so it is redone with 15 significant
    // digits. The decimal point becomes a comma in either case.
    if (t.size() > 16 || t.contains(u'e'))
        t = QString::number(valeur, 'g', 15);
    t.replace(u'.', u',');
    return t;
}

// Written out by hand: a formatted QDate::toString reads its pattern again for every cell.
QString texteDate(const QDate &date)
{
    int annee = 0, mois = 0, jour = 0;
    date.getDate(&annee, &mois, &jour);
    // Years without exactly four digits take the slower path, so the hand-written one always fills
    // exactly 10 characters.
    if (!date.isValid() || annee < 1000 || annee > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    QString t(10, Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(t.data());
    auto deux = [&p](int n) {
        *p++ = char16_t(u'0' + n / 10);
        *p++ = char16_t(u'0' + n % 10);
    };
    deux(jour);
    *p++ = u'/';
    deux(mois);
    *p++ = u'/';
    // A year such as 1987 is written as 19, then 87.
    deux(annee / 100);
    deux(annee % 100);
    return t;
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

// A format shows a date when it has a day, a month or a year; "m" next to hours or seconds is
// minutes. Quoted text, escaped characters and bracketed parts ([Red], [$-40C], [h]) say nothing.
bool formatDate(QStringView code)
{
    bool jour = false, mois = false, heure = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // Letters are compared lowercased, so D, M and Y count like d, m and y.
        const char16_t c = QChar::toLower(code[i].unicode());
        if (c == u'"') {
            const qsizetype fin = code.indexOf(u'"', i + 1);
            i = fin < 0 ? code.size() : fin;
        } else if (c == u'[') {
            const qsizetype fin = code.indexOf(u']', i + 1);
            i = fin < 0 ? code.size() : fin;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // These escape or pad with the next character, which is skipped without being
            // examined.
            ++i;
        } else if (c == u'd' || c == u'y') {
            jour = true;
        } else if (c == u'm') {
            mois = true;
        } else if (c == u'h' || c == u's') {
            heure = true;
        }
    }
    // hh:mm sets m and h and is not a date; mmm yy is one through its y.
    return jour || (mois && !heure);
}

// Built-in date formats; 18-21 and 45-47 are times of day, which hold no date.
bool formatIntegreDate(int id)
{
    return (id >= 14 && id <= 17) || id == 22;
}

// Day of a serial number in the workbook's date system; the 1900 system counts a 29 February
// 1900 that never was, and day 0 is a time alone.
std::optional<QDate> dateDeSerie(double serie, bool date1904)
{
    // Written as !(serie >= 1) so that NaN is refused along with zero, negatives and time-only
    // values.
    if (!(serie >= 1) || serie > 2958465.0) // after 31/12/9999
        return std::nullopt;
    const auto jours = qint64(std::floor(serie));
    if (date1904)
        return QDate(1904, 1, 1).addDays(jours);
    // Serials below 60 use a base one day later than the rest, since they come before the counted
    // day that never existed; 60 is that day and has no date.
    if (jours < 60)
        return QDate(1899, 12, 31).addDays(jours);
    if (jours == 60)
        return std::nullopt;
    return QDate(1899, 12, 30).addDays(jours);
}

QString nomColonne(qsizetype colonne)
{
    QString nom;
    // Bijective base 26: column 0 is A, 25 is Z, 26 is AA. For 27, n is 28, giving B and then A,
    // so AB.
    for (qsizetype n = colonne + 1; n > 0; n = (n - 1) / 26)
        nom.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return nom;
}

} // namespace vd::import::lecture

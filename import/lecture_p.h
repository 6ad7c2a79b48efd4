// What the readers of each format share: their limits, their messages and how rows are filled
// as cells come, so that empty cells and rows at the end of a sheet cost nothing.
#pragma once

#include "tableau.h"

#include <QByteArray>
#include <QString>

namespace vd::import::lecture {

// Far above any collection, low enough that a hostile file cannot exhaust memory.
constexpr qsizetype kMaxLignes = 1'000'000;
constexpr qsizetype kMaxColonnes = 1024;
constexpr qsizetype kMaxCellules = 10'000'000;
constexpr qsizetype kMaxTexteCellule = qsizetype(1) << 20;  // characters
// A file read whole, or what may be inflated from one spreadsheet archive.
constexpr qint64 kMaxOctets = qint64(200) << 20;

// Rows in reading order. A cell is stored only when it holds something (a value, a formula or a
// merge mark); the empty cells and rows before it are made then, so a row ends at its last cell
// that holds something and the sheet at its last row that does.
class Remplissage {
public:
    Remplissage(QList<Ligne> &lignes, const QString &nomFichier)
        : lignes_(lignes), nom_(nomFichier) {}

    // False, with erreur() set, when a limit is passed. Cells of a row come left to right.
    bool placer(qsizetype ligne, qsizetype colonne, Cellule &&cellule);
    // A whole row built aside (trailing empty cells already left out), `fois` times from `ligne`.
    bool placerLigne(qsizetype ligne, const Ligne &cellules, qsizetype fois = 1);
    // Marks the cells a merged range covers (all but its first), within the rows and columns
    // that hold data.
    bool fusionner(qsizetype ligne0, qsizetype colonne0, qsizetype ligne1, qsizetype colonne1);

    const QString &erreur() const { return erreur_; }
    bool echec(const QString &raison);

private:
    bool compter(qsizetype cellules);
    Ligne &ligneA(qsizetype ligne);

    QList<Ligne> &lignes_;
    QString nom_;
    QString erreur_;
    qsizetype cellules_ = 0;
    qsizetype largeur_ = 0;
};

// A cell worth storing: anything but a plain empty cell.
inline bool aGarder(const Cellule &c) { return !c.vide() || c.formule || c.fusionnee; }

// "« nom »" messages, in French, naming the file.
QString messageTropDeLignes(const QString &nom);
QString messageTropDeColonnes(const QString &nom);
QString messageCelluleTropLongue(const QString &nom, qsizetype ligne, qsizetype colonne);
QString messageTropGros(const QString &nom);
QString messageIllisible(const QString &nom, const QString &format, const QString &detail);

// The cell's text as a French grower reads it: decimal comma, dates dd/mm/yyyy.
QString texteNombre(double valeur);
QString texteDate(const QDate &date);
Cellule celluleNombre(double valeur);
Cellule celluleDate(const QDate &date);
Cellule celluleTexte(QString texte);

// Number formats that show a date (Excel's codes, in .xlsx and .xls alike), and the day of a
// serial number in the workbook's date system (1900 or 1904).
bool formatDate(QStringView code);
bool formatIntegreDate(int id);
std::optional<QDate> dateDeSerie(double serie, bool date1904);

// Column letters of a spreadsheet reference ("AB" of "AB12") as an index from 0.
QString nomColonne(qsizetype colonne);

std::optional<Tableau> lireCsv(const QByteArray &octets, const QString &nom,
                               const OptionsLecture &options, QString *erreur);
std::optional<Tableau> lireArchive(const QString &chemin, const QString &nom, QString *erreur);
// What FreeXL does not give of the first sheet of an .xls: formula cells with their stored
// results, and merged ranges. Null when the file's structure cannot be followed.
struct FormuleXls {
    qsizetype ligne, colonne;
    Cellule valeur;
};
struct FusionXls {
    qsizetype ligne0, colonne0, ligne1, colonne1;
};
struct ComplementXls {
    QList<FormuleXls> formules;
    QList<FusionXls> fusions;
};
std::optional<ComplementXls> complementXls(const QString &chemin);

std::optional<Tableau> lireXls(const QString &chemin, const QString &nom, QString *erreur);

} // namespace vd::import::lecture

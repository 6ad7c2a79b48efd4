// A spreadsheet or delimited text file read into plain rows of typed cells, whatever the
// format it came in; what the import maps, checks and stores starts from here.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vd::import {

struct Cellule {
    enum class Sorte { Vide, Texte, Nombre, Date };
    Sorte sorte = Sorte::Vide;
    QString texte;          // the text as the file holds it (Texte), or as a grower would read it
    double nombre = 0;      // Nombre
    QDate date;             // Date (a date-time keeps its day)
    bool formule = false;   // the file holds a formula here; the value is its stored result, if any
    bool fusionnee = false; // covered by a merged range (not its first cell)

    bool vide() const { return sorte == Sorte::Vide; }
};

using Ligne = QList<Cellule>;

struct Tableau {
    QString format;         // "csv", "xlsx", "ods" or "xls"
    QString feuille;        // sheet read (the first one); empty for csv
    QList<Ligne> lignes;    // first row: the column titles as the file gives them
    // Delimited text only: what was detected or asked for.
    QChar separateur;
    QString encodage;       // "UTF-8" or "Windows-1252"
};

struct OptionsLecture {
    std::optional<QChar> separateur;  // csv: ';', ',' or '\t'; detected when unset
    std::optional<QString> encodage;  // csv: "UTF-8" or "Windows-1252"; detected when unset
};

// Reads the file; on failure returns nothing and puts a French sentence a grower can act on in
// *erreur (unreadable file, not a spreadsheet, format not handled...).
std::optional<Tableau> lireTableau(const QString &chemin, const OptionsLecture &options,
                                   QString *erreur);

} // namespace vd::import

// Which column of a spreadsheet fills which field of a plant sheet: found from the column
// titles (the list export's own titles and the words growers use), changed by the user, kept
// under a name in the collection's settings file.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vd {
struct Settings;
}

namespace vd::import {

// What a field holds, which says how a cell is read for it.
enum class Nature {
    Nom,        // family, genus, subgenus, species, variety: the names that tell plants apart
    Texte,      // a text of the plant row
    Entier,     // a whole number
    Reel,       // a number, decimal comma accepted
    Date,
    Libelle,    // a cultivation label, by its text
    Provenance, // a source, by its name
    Type,       // "Botanique", "Hybride", "Hybride primaire" or B, H, P
    Collection, // in the collection: Oui/Non
    Cause,      // why it left: Perdue, Vendue, Echangée, Donnée
    Memo,       // a long text
};

enum class Champ {
    Aucun, Famille, Genre, SousGenre, Type, Espece, Variete, NumPl, Parents, Dacq, Provenance,
    Habitat, TPlante, UnitPlante, TFleur, UnitFleur, EpFlor, Parf, Prix, Empl, Stk, DatSep,
    RaisonSep, PrixSep, CauseSep, ObsPl, Repos, Support, IntRempot, DerRempot, TempR, TempA, LumR,
    LumA, AirR, AirA, HygroR, HygroA, ArrosR, ArrosA, EngR, EngA, TempMini, ObsCult, ObsRempot,
};

struct DefChamp {
    Champ champ;
    const char *cle;     // stable name kept in saved mappings
    const char *libelle; // shown in the mapping grid
    Nature nature;
    const char *table;   // where it is stored, for the column's size and character set
    const char *colonne;
    int categorie;       // cultivation label category (Libelle)
};

// Every field a column can fill, in the order of the list export.
const QList<DefChamp> &champs();
const DefChamp &definition(Champ champ);
// The column the field is stored in, as a shared text.
const QString &colonneDe(Champ champ);

// A title as compared: no accents, no case, punctuation as spaces.
QString normaliser(const QString &titre);

// The field each title names, Aucun when none; a field goes to its first column only.
QList<Champ> correspondanceAuto(const QStringList &titres);

// Mappings saved under a name, in the settings file of the collection in use.
QStringList correspondancesEnregistrees(const Settings &settings);
bool enregistrerCorrespondance(const Settings &settings, const QString &nom,
                               const QStringList &titres, const QList<Champ> &champs);
// The saved mapping applied to these titles: titles it does not know stay unmapped.
QList<Champ> correspondanceEnregistree(const Settings &settings, const QString &nom,
                                       const QStringList &titres);

} // namespace vd::import

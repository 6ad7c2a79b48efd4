// The preview of an import: every row of the table read, converted and checked against the
// collection before anything is written, with its verdict and, when refused, the reason.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include "correspondance.h"
#include "tableau.h"

namespace vd {
class Connection;
}

namespace vd::import {

// What the collection already holds, read in a few queries over whole tables. Names are keyed
// as the collection compares them: without regard to case.
struct Referentiel {
    QHash<QString, int> familles;    // family
    QHash<QString, int> genres;      // family|genus
    QHash<QString, QStringList> famillesDuGenre; // genus -> its families' names
    QHash<QString, int> sousGenres;  // family|genus|subgenus
    QHash<QString, int> plantes;     // family|genus|subgenus|species|variety|copy -> idplante
    QHash<QString, int> numMax;      // family|genus|subgenus|species|variety -> highest copy
    QHash<QString, int> provenances; // source name
    QHash<QString, int> libelles;    // category|label
    QHash<QString, int> tailles;     // table.column -> characters it holds (0: no limit known)
    QHash<QString, QString> jeux;    // table.column -> character set

    static Referentiel lire(Connection &db);
    // The statements lire() sends, for whoever measures them.
    static QStringList requetes();
};

QString cle(const QStringList &parties);

enum class Verdict { Nouvelle, Existante, Refusee };

struct LigneImport {
    int ligne = 0;       // its number in the file, the titles being row 1
    Verdict verdict = Verdict::Nouvelle;
    QString raison;      // why it was refused, or what it will create
    QString famille, genre, sousGenre, espece, variete, type;
    int numpl = 0;       // the copy number it gets or has
    int idplante = 0;    // the plant it matches (Existante)
    // Plant column -> value, cleaned as a saved sheet is; a short list rather than a map, since
    // a preview holds thousands of rows.
    QList<QPair<QString, QVariant>> valeurs;
    QList<QPair<QString, QString>> libelles; // plant column -> label text
    QString provenance;
    QDate drempot;
    QString obsrempot;
};

// Names the table uses that the collection lacks; created together after one question.
struct Manquants {
    QStringList familles;
    QStringList genres;     // "Famille / Genre"
    QStringList sousGenres; // "Famille / Genre / Sous-genre"
    QStringList provenances;
    QStringList libelles;   // "Catégorie : libellé"
    bool vide() const;
    QString texte() const;  // the list as the question shows it
};

struct OptionsApercu {
    bool creerManquants = true; // false: rows that need a missing name are refused
    bool mettreAJour = false;   // plants already there get the mapped fields; else skipped
};

struct Apercu {
    QList<LigneImport> lignes;
    Manquants manquants;
    OptionsApercu options;
    QList<Champ> correspondance;
    Referentiel referentiel;
    int nombre(Verdict v) const;
};

// The table cannot be imported at all: no row, or no column for the species or the genus.
std::optional<QString> tableauInutilisable(const Tableau &tableau, const QList<Champ> &correspondance);

Apercu apercu(const Tableau &tableau, const QList<Champ> &correspondance,
              const Referentiel &referentiel, const OptionsApercu &options);

// What a verdict is called in the preview.
QString texteVerdict(const LigneImport &ligne, const OptionsApercu &options);

} // namespace vd::import

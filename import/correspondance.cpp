/*
 * Maps spreadsheet column titles to plant-sheet fields and keeps such mappings under a name. The
 * table kChamps describes every field. A lazily built index sends normalised labels and
 * alternative words to their fields, and correspondanceAuto looks up each title in it. Saved
 * mappings live in the settings file's "Correspondances" section as percent-encoded normalised
 * titles paired with each field's stable key. Decoding matches them against titles run through
 * normaliser() again, so encoding and lookup must normalise the same way.
 */
#include "correspondance.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include "inifile.h"
#include "settings.h"

namespace vd::import {

namespace {

using N = Nature;

// The list export's column order; the titles the export writes are in motsDesChamps().
const QList<DefChamp> kChamps = {
    {Champ::Famille, "famille", "Famille", N::Nom, "famille", "lib_fam", 0},
    {Champ::Genre, "genre", "Genre", N::Nom, "genre", "lib_genr", 0},
    {Champ::SousGenre, "sousgenre", "Sous-genre", N::Nom, "sousgenre", "lib_sg", 0},
    {Champ::Type, "typ", "Type", N::Type, "", "typ", 0},
    {Champ::Espece, "esp", "Espèce", N::Nom, "plante", "esp", 0},
    {Champ::Variete, "var", "Variété", N::Nom, "plante", "var", 0},
    {Champ::NumPl, "numpl", "N° plante", N::Entier, "plante", "numpl", 0},
    {Champ::Parents, "parents", "Parents", N::Texte, "plante", "parents", 0},
    {Champ::Dacq, "dacq", "Date d'acquisition", N::Date, "plante", "dacq", 0},
    {Champ::Provenance, "idprod", "Provenance", N::Provenance, "product", "nom", 0},
    {Champ::Habitat, "habit", "Habitat", N::Memo, "plante", "habit", 0},
    {Champ::TPlante, "tplante", "Taille plante", N::Texte, "plante", "tplante", 0},
    {Champ::UnitPlante, "unit_plante", "Unité taille plante", N::Texte, "plante", "unit_plante", 0},
    {Champ::TFleur, "tfleur", "Taille fleur", N::Texte, "plante", "tfleur", 0},
    {Champ::UnitFleur, "unit_fleur", "Unité taille fleur", N::Texte, "plante", "unit_fleur", 0},
    {Champ::EpFlor, "epflor", "Epoque floraison", N::Texte, "plante", "epflor", 0},
    {Champ::Parf, "parf", "Parfum", N::Texte, "plante", "parf", 0},
    {Champ::Prix, "prix", "Prix d'achat", N::Reel, "plante", "prix", 0},
    {Champ::Empl, "empl", "Emplacement", N::Libelle, "plante", "empl", 8},
    {Champ::Stk, "stk", "Dans collection", N::Collection, "plante", "stk", 0},
    {Champ::DatSep, "datsep", "Date sortie", N::Date, "plante", "datsep", 0},
    {Champ::RaisonSep, "raisonsep", "Cause sortie", N::Cause, "plante", "raisonsep", 0},
    {Champ::PrixSep, "prixsep", "Prix vente", N::Reel, "plante", "prixsep", 0},
    {Champ::CauseSep, "causesep", "Obs sortie", N::Texte, "plante", "causesep", 0},
    {Champ::ObsPl, "obspl", "Observations", N::Memo, "plante", "obspl", 0},
    {Champ::Repos, "repos", "Repos", N::Texte, "plante", "repos", 0},
    {Champ::Support, "support", "Support", N::Libelle, "plante", "support", 6},
    {Champ::IntRempot, "intrempot", "Interval rempotage", N::Entier, "plante", "intrempot", 0},
    {Champ::DerRempot, "drempot", "Dernier rempotage", N::Date, "rempotage", "drempot", 0},
    {Champ::TempR, "tempr", "Temp.Repos", N::Libelle, "plante", "tempr", 2},
    {Champ::TempA, "tempa", "Temp.Activité", N::Libelle, "plante", "tempa", 2},
    {Champ::LumR, "lumr", "Lum.Repos", N::Libelle, "plante", "lumr", 1},
    {Champ::LumA, "luma", "Lum.Activité", N::Libelle, "plante", "luma", 1},
    {Champ::AirR, "airr", "Aération.Repos", N::Libelle, "plante", "airr", 5},
    {Champ::AirA, "aira", "Aération.Activité", N::Libelle, "plante", "aira", 5},
    {Champ::HygroR, "hygror", "Hygro.Repos", N::Libelle, "plante", "hygror", 3},
    {Champ::HygroA, "hygroa", "Hygro.Activité", N::Libelle, "plante", "hygroa", 3},
    {Champ::ArrosR, "arrosr", "Arrosage.Repos", N::Libelle, "plante", "arrosr", 4},
    {Champ::ArrosA, "arrosa", "Arrosage.Activité", N::Libelle, "plante", "arrosa", 4},
    {Champ::EngR, "engr", "Engrais.Repos", N::Libelle, "plante", "engr", 7},
    {Champ::EngA, "enga", "Engrais.Activité", N::Libelle, "plante", "enga", 7},
    {Champ::TempMini, "temp_mini", "Température minimum", N::Reel, "plante", "temp_mini", 0},
    {Champ::ObsCult, "obscult", "Observations culture", N::Memo, "plante", "obscult", 0},
    {Champ::ObsRempot, "obsrempot", "Observations dernier rempotage", N::Memo, "rempotage", "obsrempot", 0},
};

// Titles each field answers to besides its own label: the list export's titles (its misspelt
// variety included, so that an exported list comes back whole) and the usual words.
const QHash<Champ, QStringList> &motsDesChamps() {
    // Built once, on the first call, and shared by every later call.
    static const QHash<Champ, QStringList> mots = {
        {Champ::Famille, {"Families"}},
        {Champ::Genre, {"Genus"}},
        {Champ::SousGenre, {"Sous genre", "Sous-genres", "Section"}},
        {Champ::Type, {"Type de plante"}},
        {Champ::Espece, {"Espece", "Species", "Nom d'espèce"}},
        {Champ::Variete, {"Varitété", "Variete", "Cultivar", "Var."}},
        {Champ::NumPl, {"N°", "Numéro", "Numero", "N° de plante", "Exemplaire", "Plante n°"}},
        {Champ::Dacq, {"Date acquisition", "Date d'achat", "Acquisition", "Achat", "Date achat"}},
        {Champ::Provenance, {"Fournisseur", "Source", "Origine", "Vendeur"}},
        {Champ::Prix, {"Prix achat", "Prix", "Prix payé"}},
        {Champ::Parf, {"Parfumée", "Parfum"}},
        {Champ::EpFlor, {"Floraison", "Ep. floraison", "Epoque de floraison", "Saison de floraison"}},
        {Champ::ObsPl, {"Remarques", "Remarque", "Notes", "Note", "Commentaires", "Commentaire"}},
        {Champ::Support, {"Substrat"}},
        {Champ::IntRempot, {"Intervalle rempotage", "Interval rempotage"}},
        {Champ::DerRempot, {"Rempotage", "Date rempotage"}},
        {Champ::TempMini, {"Temp mini", "Température mini", "Temperature minimum"}},
        {Champ::Stk, {"En collection", "Plante de ma collection"}},
    };
    return mots;
}

// Filled once from kChamps and motsDesChamps(). A later insert of the same normalised title
// replaces the earlier one, so if a word were given to two fields, the field that comes later in
// kChamps would get it.
const QHash<QString, Champ> &champsParTitre() {
    static const QHash<QString, Champ> index = [] {
        QHash<QString, Champ> h;
        for (const DefChamp &d : kChamps) {
            // Labels are UTF-8 ("Espèce"), so "Espece", "espèce" and "ESPÈCE" all reach the same
            // key.
            h.insert(normaliser(QString::fromUtf8(d.libelle)), d.champ);
            for (const QString &mot : motsDesChamps().value(d.champ))
                h.insert(normaliser(mot), d.champ);
        }
        return h;
    }();
    return index;
}

const QString kSection = QStringLiteral("Correspondances");

// The file is opened afresh from the settings path on each call; nothing is kept between calls.
IniFile fichierReglages(const Settings &settings) { return IniFile(settings.settingsFilePath()); }

// A saved mapping: "title:key" pairs joined by "|", each part percent-encoded, on one line.
QString encoder(const QStringList &titres, const QList<Champ> &champs)
{
    // Columns left unmapped are not written, and the loop stops at the shorter of the two lists.
    QStringList paires;
    for (int i = 0; i < titres.size() && i < champs.size(); ++i) {
        if (champs[i] == Champ::Aucun)
            continue;
        // The title is normalised before encoding, so it holds only a-z, digits, ° and spaces, and
        // cannot contain ':' or '|'. "Prix d'achat" becomes "prix%20d%20achat:prix".
        paires << QString::fromLatin1(QUrl::toPercentEncoding(normaliser(titres[i]))) + ':'
                      + QString::fromLatin1(definition(champs[i]).cle);
    }
    return paires.join('|');
}

} // namespace

const QList<DefChamp> &champs() { return kChamps; }

// Linear search over kChamps. For Aucun, or any field it lacks, it returns a shared definition
// whose key, label and column are empty.
const DefChamp &definition(Champ champ)
{
    for (const DefChamp &d : kChamps)
        if (d.champ == champ)
            return d;
    static const DefChamp aucun{Champ::Aucun, "", "", Nature::Texte, "", "", 0};
    return aucun;
}

const QString &colonneDe(Champ champ)
{
    // Indexed by the enum's value and sized up to ObsRempot, the last enumerator. Aucun's slot
    // stays an empty text. The returned reference points into this static list and stays valid for
    // the program's life.
    static const QList<QString> colonnes = [] {
        QList<QString> l(int(Champ::ObsRempot) + 1);
        for (const DefChamp &d : kChamps)
            l[int(d.champ)] = QString::fromLatin1(d.colonne);
        return l;
    }();
    return colonnes[int(champ)];
}

QString normaliser(const QString &titre)
{
    QString sans;
    // NFD splits an accented letter into its base letter and a non-spacing mark, and the mark is
    // dropped: "é" becomes "e".
    for (const QChar c : titre.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            sans += c;
    // After lowercasing, every run of characters outside a-z, digits and ° becomes one space. "N°
    // d'achat" gives "n° d achat". A letter with no decomposition outside a-z, such as "œ", also
    // turns into a space.
    static const QRegularExpression autres(QStringLiteral("[^a-z0-9°]+"));
    return sans.toLower().replace(autres, QStringLiteral(" ")).trimmed();
}

QList<Champ> correspondanceAuto(const QStringList &titres)
{
    QList<Champ> resultat;
    // Fields already given to an earlier column. A repeat becomes Aucun, so titles "Prix" and
    // "Prix d'achat" give Prix and then Aucun.
    QList<Champ> pris;
    for (const QString &t : titres) {
        Champ c = champsParTitre().value(normaliser(t), Champ::Aucun);
        if (pris.contains(c))
            c = Champ::Aucun;
        if (c != Champ::Aucun)
            pris << c;
        resultat << c;
    }
    return resultat;
}

QStringList correspondancesEnregistrees(const Settings &settings)
{
    return fichierReglages(settings).keys(kSection);
}

bool enregistrerCorrespondance(const Settings &settings, const QString &nom,
                               const QStringList &titres, const QList<Champ> &champs)
{
    // '=', '[' and ']' delimit keys and sections in an INI file, so they are removed. If nothing
    // is left, false is returned and nothing is written.
    const QString cle = nom.simplified().remove('=').remove('[').remove(']');
    if (cle.isEmpty())
        return false;
    return fichierReglages(settings).write(kSection, cle, encoder(titres, champs));
}

QList<Champ> correspondanceEnregistree(const Settings &settings, const QString &nom,
                                       const QStringList &titres)
{
    QHash<QString, Champ> parTitre;
    const QString texte = fichierReglages(settings).read(kSection, nom);
    // Each pair is split at its first ':'. Keys that no field of kChamps carries are dropped, and
    // if a title appears twice, the later pair wins.
    for (const QString &paire : texte.split('|', Qt::SkipEmptyParts)) {
        const QString titre = QUrl::fromPercentEncoding(paire.section(':', 0, 0).toLatin1());
        const QString cle = paire.section(':', 1);
        for (const DefChamp &d : kChamps)
            if (QString::fromLatin1(d.cle) == cle)
                parTitre.insert(titre, d.champ);
    }
    QList<Champ> resultat;
    // Unlike correspondanceAuto, two titles that normalise alike both receive the saved field. An
    // empty saved text leaves every title Aucun.
    for (const QString &t : titres)
        resultat << parTitre.value(normaliser(t), Champ::Aucun);
    return resultat;
}

} // namespace vd::import

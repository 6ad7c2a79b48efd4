#include "apercu.h"

#include <charconv>
#include <cmath>

#include "connection.h"
#include "fctdiv.h"
#include "plantrules.h"

namespace vd::import {

namespace {

QString bas(const QString &s) { return s.trimmed().toLower(); }

// cle() of a few parts, built in place: a preview makes several keys per row.
QString cleDe(std::initializer_list<QStringView> parties)
{
    qsizetype n = qsizetype(parties.size());
    for (const QStringView p : parties)
        n += p.size();
    QString k;
    k.reserve(n);
    for (auto p = parties.begin(); p != parties.end(); ++p) {
        if (p != parties.begin())
            k += QChar(0x1F);
        k += *p;
    }
    return k;
}

const QStringList kCategories = {QString(), "Lumière", "Température", "Hygrométrie", "Arrosage",
                                 "Aération", "Support", "Engrais", "Emplacement"};

const QString kRequetePlantes = QStringLiteral(
    "select p.idplante, f.lib_fam, g.lib_genr, s.lib_sg, p.esp, p.var, p.numpl from plante p"
    " join famille f on f.idfamille = p.idfamille join genre g on g.idgenre = p.idgenre"
    " join sousgenre s on s.idsgenre = p.idsgenre");
const QString kRequeteGenres = QStringLiteral(
    "select g.idgenre, f.lib_fam, g.lib_genr from genre g join famille f on f.idfamille = g.idfamille");
const QString kRequeteSousGenres = QStringLiteral(
    "select s.idsgenre, f.lib_fam, g.lib_genr, s.lib_sg from sousgenre s"
    " join famille f on f.idfamille = s.idfamille join genre g on g.idgenre = s.idgenre");
const QString kRequeteColonnes = QStringLiteral(
    "select table_name, column_name, character_maximum_length, character_set_name"
    " from information_schema.columns where table_schema = database()"
    " and table_name in ('famille', 'genre', 'sousgenre', 'plante', 'product', 'libculture', 'rempotage')");

// Characters a latin1 column holds: the server's latin1 is the Windows western code page.
bool latin1Tient(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    static const QString extras = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    return extras.contains(c);
}

// What a column's character set holds, told once per column rather than per character.
enum class Jeu { Tout, Latin1, SansSubstitut };

Jeu jeuDe(const QString &nom)
{
    if (nom.isEmpty() || nom.startsWith(QLatin1String("utf8mb4")))
        return Jeu::Tout;
    return nom == QLatin1String("latin1") ? Jeu::Latin1 : Jeu::SansSubstitut;
}

// The first character of the text that a column of that character set cannot hold.
std::optional<QChar> intenable(const QString &texte, Jeu jeu)
{
    if (jeu == Jeu::Tout)
        return std::nullopt;
    for (const QChar c : texte) {
        const bool tient = jeu == Jeu::Latin1 ? latin1Tient(c) : !c.isSurrogate();
        if (!tient)
            return c;
    }
    return std::nullopt;
}

QString texteNombre(double n)
{
    return n == std::floor(n) && std::abs(n) < 1e15 ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
}

// The cell as a grower reads it.
QString texteCellule(const Cellule &c)
{
    switch (c.sorte) {
    case Cellule::Sorte::Vide: return {};
    case Cellule::Sorte::Texte:
        // Most cells hold no space to trim: they are shared as they are.
        return c.texte.isEmpty() || (!c.texte.front().isSpace() && !c.texte.back().isSpace()) ? c.texte
                                                                                               : c.texte.trimmed();
    case Cellule::Sorte::Nombre: return c.texte.isEmpty() ? texteNombre(c.nombre) : c.texte.trimmed();
    case Cellule::Sorte::Date: return c.date.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return {};
}

// The common plain decimal ("12", "-3,5", "1 250.75") read without a copy of the text or the
// locale machinery; anything else is left to QString::toDouble.
std::optional<double> nombreSimple(QStringView t)
{
    char tampon[32];
    int n = 0, chiffres = 0, decimales = -1;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == 0xA0 || u == 0x202F)
            continue;
        if (n == int(sizeof tampon))
            return std::nullopt;
        if (u >= u'0' && u <= u'9') {
            ++chiffres;
            if (decimales >= 0)
                ++decimales;
            tampon[n++] = char(u);
        } else if (u == u'-' && n == 0) {
            tampon[n++] = '-';
        } else if ((u == u',' || u == u'.') && decimales < 0 && chiffres > 0) {
            decimales = 0;
            tampon[n++] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (chiffres == 0 || decimales == 0)
        return std::nullopt;
    double d = 0;
    const auto [fin, erreur] = std::from_chars(tampon, tampon + n, d);
    if (erreur != std::errc() || fin != tampon + n)
        return std::nullopt;
    return d;
}

std::optional<double> lireNombre(const Cellule &c)
{
    if (c.sorte == Cellule::Sorte::Nombre)
        return c.nombre;
    if (const auto d = nombreSimple(QStringView(c.texte).trimmed()))
        return d;
    QString t = c.texte.trimmed();
    t.remove(' ').remove(QChar(0xA0)).remove(QChar(0x202F)).replace(',', '.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The whole number a text holds, or -1.
int entier(QStringView t)
{
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 && !t.isEmpty() && t.front().isDigit() ? n : -1;
}

// A written date, day first ("05/03/2024", "5.3.24") or year first ("2024-03-05", a time after
// it allowed): the day exists or not; nullopt when the text is no date at all.
std::optional<QDate> lireDateTexte(const QString &texte, bool *ressemble)
{
    *ressemble = false;
    QStringView t(texte);
    if (const qsizetype blanc = t.indexOf(QLatin1Char(' ')); blanc > 0 || t.indexOf(QLatin1Char('T')) == 10)
        t = t.left(blanc > 0 ? blanc : 10);
    QVarLengthArray<QStringView, 3> parts;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= t.size(); ++i)
        if (i == t.size() || t[i] == u'/' || t[i] == u'.' || t[i] == u'-') {
            if (parts.size() == 3)
                return std::nullopt;
            parts.append(t.mid(debut, i - debut));
            debut = i + 1;
        }
    if (parts.size() != 3)
        return std::nullopt;
    int a = 0, m = entier(parts[1]), j = 0;
    if (parts[0].size() == 4) {
        a = entier(parts[0]);
        j = entier(parts[2]);
    } else {
        j = entier(parts[0]);
        a = entier(parts[2]);
        // Two-digit years as the sheet's date fields take them.
        if (parts[2].size() == 2 && a >= 0)
            a += a < 50 ? 2000 : 1900;
        else if (parts[2].size() != 4)
            return std::nullopt;
    }
    if (a < 0 || m < 0 || j < 0 || parts[0].size() > 4 || parts[1].size() > 2)
        return std::nullopt;
    *ressemble = true;
    const QDate d(a, m, j);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

struct Conversion {
    Conversion(QVariant v = {}, QString r = {}) : valeur(std::move(v)), refus(std::move(r)) {} // NOLINT
    QVariant valeur;
    QString refus;
};

QString guillemets(const QString &t) { return QStringLiteral("« %1 »").arg(t.size() > 40 ? t.left(40) + "…" : t); }

// What each field needs to read a cell, worked out once for the whole table: its definition,
// its file column, and the size and character set of the column it is stored in.
struct Lecture {
    const DefChamp *def = nullptr;
    int colonne = -1;
    int taille = 0;
    Jeu jeu = Jeu::Tout;
};
using Lectures = QList<Lecture>;

Lectures lectures(const QList<Champ> &correspondance, const Referentiel &ref)
{
    Lectures l(int(Champ::ObsRempot) + 1);
    for (const DefChamp &d : champs()) {
        Lecture &x = l[int(d.champ)];
        x.def = &d;
        x.colonne = int(correspondance.indexOf(d.champ));
        // A label is stored as the text of its own table, the plant keeping its key.
        const QString colonne = d.nature == Nature::Libelle
                                    ? QStringLiteral("libculture.libcult")
                                    : QString::fromLatin1(d.table) + '.' + QString::fromLatin1(d.colonne);
        x.taille = ref.tailles.value(colonne);
        x.jeu = jeuDe(ref.jeux.value(colonne));
    }
    return l;
}

// Everything about one row, worked out field by field.
class LecteurLigne {
public:
    LecteurLigne(const Ligne &cellules, const Lectures &lectures, const QStringList &titres)
        : cellules_(cellules), lectures_(lectures), titres_(titres) {}

    QString refus;

    // The cell mapped to the field, or nothing when no column is.
    const Cellule *cellule(Champ champ, int *colonne = nullptr)
    {
        const int i = lectures_[int(champ)].colonne;
        if (colonne)
            *colonne = i;
        if (i < 0)
            return nullptr;
        static const Cellule vide;
        return i < cellules_.size() ? &cellules_[i] : &vide;
    }

    // The text of the field; refuses formulas, merged cells, overlong texts and characters the
    // column cannot hold.
    QString texte(Champ champ)
    {
        int col = -1;
        const Cellule *c = cellule(champ, &col);
        if (!c || !refus.isEmpty())
            return {};
        if (c->formule) {
            const QString titre = titres_.value(col);
            refuser(QStringLiteral("%1 : la cellule contient une formule ; enregistrez le tableau avec ses "
                                   "valeurs seules").arg(titre));
            return {};
        }
        if (c->fusionnee) {
            const QString titre = titres_.value(col);
            refuser(QStringLiteral("%1 : cellule fusionnée avec une autre").arg(titre));
            return {};
        }
        QString t = texteCellule(*c);
        const Lecture &l = lectures_[int(champ)];
        const int taille = l.taille;
        if (taille > 0 && t.size() > taille) {
            refuser(QStringLiteral("%1 : texte trop long (%2 caractères, %3 au plus)").arg(titres_.value(col)).arg(t.size()).arg(taille));
            return {};
        }
        if (const auto c2 = intenable(t, l.jeu)) {
            refuser(QStringLiteral("%1 : le caractère « %2 » ne peut pas être enregistré dans la collection")
                        .arg(titres_.value(col), QString(*c2)));
            return {};
        }
        return t;
    }

    // A field's value as the plant row stores it, or an invalid QVariant for nothing.
    Conversion valeur(Champ champ)
    {
        const DefChamp &d = *lectures_[int(champ)].def;
        int col = -1;
        const Cellule *c = cellule(champ, &col);
        const QString t = texte(champ);
        if (!c || !refus.isEmpty() || (t.isEmpty() && c->vide()))
            return {};
        const auto titre = [&] { return titres_.value(col); };
        switch (d.nature) {
        case Nature::Reel:
        case Nature::Entier: {
            if (t.isEmpty())
                return {};
            const auto n = lireNombre(*c);
            if (!n)
                return {{}, QStringLiteral("%1 : %2 n'est pas un nombre").arg(titre(), guillemets(t))};
            if (d.nature == Nature::Reel)
                return {*n};
            if (*n != std::floor(*n) || *n < 0 || *n > 65535)
                return {{}, QStringLiteral("%1 : %2 n'est pas un nombre entier positif").arg(titre(), guillemets(t))};
            // A zero count is no count, as the sheet's save stores it.
            return {*n == 0 ? QVariant() : QVariant(int(*n))};
        }
        case Nature::Date: {
            if (c->sorte == Cellule::Sorte::Date)
                return {c->date};
            if (c->sorte == Cellule::Sorte::Nombre) {
                // A day number of the spreadsheets that the file did not format as a date.
                if (c->nombre >= 1 && c->nombre < 2958466)
                    return {QDate(1899, 12, 30).addDays(qint64(c->nombre))};
                return {{}, QStringLiteral("%1 : %2 n'est pas une date").arg(titre(), guillemets(t))};
            }
            bool ressemble = false;
            if (const auto jour = lireDateTexte(t, &ressemble))
                return {*jour};
            return {{}, ressemble ? QStringLiteral("%1 : la date %2 n'existe pas").arg(titre(), guillemets(t))
                                  : QStringLiteral("%1 : %2 n'est pas une date").arg(titre(), guillemets(t))};
        }
        case Nature::Collection: {
            const QString n = normaliser(t);
            static const QStringList oui{"oui", "o", "1", "vrai", "x", "-1"};
            static const QStringList non{"non", "n", "0", "faux"};
            if (oui.contains(n))
                return {1};
            if (non.contains(n))
                return {0};
            return {{}, QStringLiteral("%1 : %2 n'est ni « Oui » ni « Non »").arg(titre(), guillemets(t))};
        }
        case Nature::Cause: {
            static const QStringList causes{"perdue", "vendue", "echangee", "donnee"};
            QString n = normaliser(t);
            if (n.startsWith(QLatin1String("plante ")))
                n.remove(0, 7);
            const int i = causes.indexOf(n);
            if (i >= 0)
                return {i + 1};
            bool ok = false;
            const int v = t.toInt(&ok);
            if (ok && v >= 1 && v <= 4)
                return {v};
            return {{}, QStringLiteral("%1 : cause %2 inconnue (Perdue, Vendue, Echangée ou Donnée)").arg(titre(), guillemets(t))};
        }
        case Nature::Texte: {
            if (t.isEmpty())
                return {};
            // Short texts never carry a double quote once saved.
            return {QString(t).replace('"', '\'')};
        }
        default:
            return {t.isEmpty() ? QVariant() : QVariant(t)};
        }
    }

    void refuser(const QString &raison)
    {
        if (refus.isEmpty())
            refus = raison;
    }

private:
    const Ligne &cellules_;
    const Lectures &lectures_;
    const QStringList &titres_;
};

// A family, genus or subgenus name as the editors write it: a capital first, no double quote.
QString nomDeNiveau(const QString &t)
{
    // Most names already start with their capital: no copy is made for them.
    const QString nom = nameTyped(t);
    return !nom.isEmpty() && nom.front().isLower() ? Majuscule(nom) : nom;
}

QString typeLu(const QString &t)
{
    const QString n = normaliser(t);
    if (n == "b" || n == "botanique")
        return "B";
    if (n == "h" || n == "hybride")
        return "H";
    if (n == "p" || n == "hybride primaire")
        return "P";
    return {};
}

// The family, genus and subgenus of a row as written, and what the collection makes of them.
struct NomsNiveaux {
    QString famille, genre, sousGenre;
    bool operator==(const NomsNiveaux &) const = default;
};

size_t qHash(const NomsNiveaux &n, size_t graine = 0)
{
    return qHashMulti(graine, n.famille, n.genre, n.sousGenre);
}

struct Niveaux {
    QString cle; // the lowered names joined: the start of a plant's key
    bool famille = false, genre = false, sousGenre = false; // the collection has them
};

// The copies of one name met so far: the highest number, the collection's own, and the file
// row that gave each number.
struct Exemplaires {
    int numMax = 0, numCollection = 0;
    int suivante = 0; // the first copy of the collection an unnumbered row may still stand for
    QVarLengthArray<std::pair<int, int>, 1> lignes; // copy number, file row

    int ligneDe(int numpl) const
    {
        for (const auto &[n, ligne] : lignes)
            if (n == numpl)
                return ligne;
        return 0;
    }
};

class Analyse {
public:
    Analyse(const Tableau &tableau, const QList<Champ> &correspondance, const Referentiel &ref,
            const OptionsApercu &options)
        : tableau_(tableau), correspondance_(correspondance), ref_(ref), options_(options)
    {
        for (const Cellule &c : tableau.lignes.value(0))
            titres_ << texteCellule(c);
        lectures_ = lectures(correspondance, ref);
        for (const DefChamp &d : champs())
            valeursParLigne_ += enValeurs(d) && lectures_[int(d.champ)].colonne >= 0;
        // Most rows name a plant of their own.
        noms_.reserve(tableau.lignes.size());
    }

    Apercu resultat()
    {
        Apercu a;
        a.options = options_;
        a.correspondance = correspondance_;
        a.referentiel = ref_;
        a.lignes.reserve(tableau_.lignes.size() - 1);
        for (int i = 1; i < tableau_.lignes.size(); ++i) {
            if (ligneVide(tableau_.lignes[i]))
                continue;
            a.lignes << ligne(i);
        }
        a.manquants = manquants_;
        return a;
    }

private:
    bool ligneVide(const Ligne &l) const
    {
        for (const Cellule &c : l)
            if (!c.vide())
                return false;
        return true;
    }

    LigneImport ligne(int index)
    {
        LigneImport r;
        r.ligne = index + 1;
        LecteurLigne lu(tableau_.lignes[index], lectures_, titres_);
        nommer(lu, r);
        if (lu.refus.isEmpty())
            remplir(lu, r);
        if (lu.refus.isEmpty())
            situer(lu, r);
        if (!lu.refus.isEmpty()) {
            r.verdict = Verdict::Refusee;
            r.raison = lu.refus;
        }
        return r;
    }

    // The names, written as the sheet writes them, and the type.
    void nommer(LecteurLigne &lu, LigneImport &r)
    {
        r.famille = nomDeNiveau(lu.texte(Champ::Famille));
        r.genre = nomDeNiveau(lu.texte(Champ::Genre));
        r.sousGenre = nomDeNiveau(lu.texte(Champ::SousGenre));
        r.espece = nameTyped(lu.texte(Champ::Espece));
        r.variete = nameTyped(lu.texte(Champ::Variete));
        const QString typeTexte = lu.texte(Champ::Type);
        if (!lu.refus.isEmpty())
            return;
        if (r.genre.isEmpty())
            return lu.refuser(QStringLiteral("Genre obligatoire"));
        if (r.espece.isEmpty())
            return lu.refuser(QStringLiteral("Espèce obligatoire"));
        if (r.famille.isEmpty()) {
            // A genus the collection files under one family only tells the family.
            const QStringList f = ref_.famillesDuGenre.value(bas(r.genre));
            if (f.size() != 1)
                return lu.refuser(QStringLiteral("Famille obligatoire"));
            r.famille = f.first();
        }
        r.type = typeTexte.isEmpty() ? QString() : typeLu(typeTexte);
        if (!typeTexte.isEmpty() && r.type.isEmpty())
            return lu.refuser(QStringLiteral("Type %1 inconnu (Botanique, Hybride ou Hybride primaire)").arg(guillemets(typeTexte)));
        if (r.type.isEmpty())
            r.type = typeForSubgenus(r.sousGenre);
        // Without a type, a hybrid's name is the one written with a capital.
        if (r.type.isEmpty())
            r.type = typeCodes().at(r.espece.at(0).isUpper() ? 1 : 0);
        if (r.sousGenre.isEmpty())
            r.sousGenre = typeTexts().at(r.type == u"B" ? 0 : 1);
        r.espece = speciesForType(r.type, r.espece);
        const Conversion n = lu.valeur(Champ::NumPl);
        if (!n.refus.isEmpty())
            return lu.refuser(n.refus);
        r.numpl = n.valeur.toInt();
    }

    void remplir(LecteurLigne &lu, LigneImport &r)
    {
        r.valeurs.reserve(valeursParLigne_);
        for (const DefChamp &d : champs()) {
            if (!enValeurs(d) || lectures_[int(d.champ)].colonne < 0)
                continue;
            const Conversion v = lu.valeur(d.champ);
            if (!v.refus.isEmpty())
                return lu.refuser(v.refus);
            if (!lu.refus.isEmpty())
                return;
            const QString &colonne = colonneDe(d.champ);
            if (d.nature == Nature::Libelle) {
                if (v.valeur.isNull())
                    r.valeurs.append({colonne, QVariant()});
                else
                    libelle(lu, r, d, v.valeur.toString());
            } else if (d.nature == Nature::Provenance) {
                r.provenance = v.valeur.toString();
                static const QString idprod = QStringLiteral("idprod");
                if (r.provenance.isEmpty())
                    r.valeurs.append({idprod, QVariant()});
                if (!r.provenance.isEmpty() && !ref_.provenances.contains(bas(r.provenance)))
                    manque(lu, manquants_.provenances, r.provenance,
                           QStringLiteral("Provenance %1 absente de la collection").arg(guillemets(r.provenance)));
            } else if (d.champ == Champ::DerRempot) {
                r.drempot = v.valeur.toDate();
            } else if (d.champ == Champ::ObsRempot) {
                r.obsrempot = v.valeur.toString();
            } else {
                r.valeurs.append({colonne, v.valeur});
            }
        }
    }

    // The fields read into a row's values: all but its names, type and copy number.
    static bool enValeurs(const DefChamp &d)
    {
        return d.nature != Nature::Nom && d.nature != Nature::Type && d.champ != Champ::NumPl;
    }

    void libelle(LecteurLigne &lu, LigneImport &r, const DefChamp &d, const QString &texte)
    {
        r.libelles.append({colonneDe(d.champ), texte});
        // A column repeats a handful of labels: each text is looked up once.
        QHash<QString, bool> &connus = libellesConnus_[int(d.champ)];
        auto connu = connus.constFind(texte);
        if (connu == connus.cend())
            connu = connus.insert(texte, ref_.libelles.contains(cleDe({QString::number(d.categorie), bas(texte)})));
        if (*connu)
            return;
        manque(lu, manquants_.libelles, kCategories.value(d.categorie) + " : " + texte,
               QStringLiteral("%1 : libellé de culture %2 inconnu").arg(QString::fromUtf8(d.libelle), guillemets(texte)));
    }

    // A name the collection lacks: listed for creation, or the row is refused.
    void manque(LecteurLigne &lu, QStringList &liste, const QString &nom, const QString &refus)
    {
        if (!options_.creerManquants)
            return lu.refuser(refus + QStringLiteral(" (à créer)"));
        if (!liste.contains(nom, Qt::CaseInsensitive))
            liste << nom;
    }

    // New, already there or a second time in the file; the levels it needs.
    void situer(LecteurLigne &lu, LigneImport &r)
    {
        const Niveaux &n = niveaux(r);
        if (!n.famille)
            manque(lu, manquants_.familles, r.famille, QStringLiteral("Famille %1 absente de la collection").arg(guillemets(r.famille)));
        if (!n.genre)
            manque(lu, manquants_.genres, r.famille + " / " + r.genre,
                   QStringLiteral("Genre %1 absent de la collection").arg(guillemets(r.genre)));
        if (!n.sousGenre)
            manque(lu, manquants_.sousGenres, r.famille + " / " + r.genre + " / " + r.sousGenre,
                   QStringLiteral("Sous-genre %1 absent de la collection").arg(guillemets(r.sousGenre)));
        if (!lu.refus.isEmpty())
            return;
        const QString nom = cleDe({n.cle, bas(r.espece), bas(r.variete)});
        const qsizetype avant = noms_.size();
        Exemplaires &e = noms_[nom];
        if (noms_.size() != avant)
            e.numMax = e.numCollection = ref_.numMax.value(nom);
        if (r.numpl > 0) {
            if (const int vue = e.ligneDe(r.numpl))
                return lu.refuser(QStringLiteral("Même plante que la ligne %1").arg(vue));
            e.lignes.append({r.numpl, r.ligne});
            // Only a number the collection has reached can be one of its plants.
            if (r.numpl <= e.numCollection) {
                if (const int id = ref_.plantes.value(cleDe({nom, QString::number(r.numpl)}))) {
                    r.verdict = Verdict::Existante;
                    r.idplante = id;
                    return;
                }
            }
        } else {
            // A row without a copy number stands for the collection's copies in turn, so that a
            // file imported again finds its plants instead of adding them a second time.
            for (e.suivante = std::max(e.suivante, 1); e.suivante <= e.numCollection; ++e.suivante) {
                if (e.ligneDe(e.suivante))
                    continue;
                if (const int id = ref_.plantes.value(cleDe({nom, QString::number(e.suivante)}))) {
                    e.lignes.append({e.suivante, r.ligne});
                    r.numpl = e.suivante++;
                    r.verdict = Verdict::Existante;
                    r.idplante = id;
                    return;
                }
            }
            // Numbered after the copies already there and those met above, as the sheet
            // numbers a new plant: every number taken so far is at most numMax.
            r.numpl = e.numMax + 1;
            e.lignes.append({r.numpl, r.ligne});
        }
        e.numMax = std::max(e.numMax, r.numpl);
        r.verdict = Verdict::Nouvelle;
    }

    // What a row's family, genus and subgenus tell, worked out once for each combination: a
    // file repeats a few hundred of them over thousands of rows.
    const Niveaux &niveaux(const LigneImport &r)
    {
        const NomsNiveaux noms{r.famille, r.genre, r.sousGenre};
        if (const auto it = niveaux_.constFind(noms); it != niveaux_.cend())
            return *it;
        const QString f = bas(r.famille), g = bas(r.genre), s = bas(r.sousGenre);
        Niveaux n;
        n.cle = cleDe({f, g, s});
        n.famille = ref_.familles.contains(f);
        n.genre = ref_.genres.contains(cleDe({f, g}));
        n.sousGenre = ref_.sousGenres.contains(n.cle);
        return *niveaux_.insert(noms, n);
    }

    const Tableau &tableau_;
    const QList<Champ> &correspondance_;
    const Referentiel &ref_;
    const OptionsApercu &options_;
    QStringList titres_;
    Lectures lectures_;
    qsizetype valeursParLigne_ = 0;
    QHash<NomsNiveaux, Niveaux> niveaux_;
    QHash<QString, Exemplaires> noms_; // family|genus|subgenus|species|variety -> its copies
    QHash<QString, bool> libellesConnus_[int(Champ::ObsRempot) + 1];
    Manquants manquants_;
};

} // namespace

QString cle(const QStringList &parties) { return parties.join(QChar(0x1F)); }

QStringList Referentiel::requetes()
{
    return {QStringLiteral("select idfamille, lib_fam from famille"), kRequeteGenres, kRequeteSousGenres,
            kRequetePlantes, QStringLiteral("select idprod, nom from product"),
            QStringLiteral("select idlibcult, cat, libcult from libculture"), kRequeteColonnes};
}

Referentiel Referentiel::lire(Connection &db)
{
    Referentiel r;
    const QStringList q = requetes();
    for (const auto &l : db.query(q[0]).rows)
        r.familles.insert(bas(l[1].toString()), l[0].toInt());
    for (const auto &l : db.query(q[1]).rows) {
        r.genres.insert(cleDe({bas(l[1].toString()), bas(l[2].toString())}), l[0].toInt());
        r.famillesDuGenre[bas(l[2].toString())] << l[1].toString();
    }
    for (const auto &l : db.query(q[2]).rows)
        r.sousGenres.insert(cleDe({bas(l[1].toString()), bas(l[2].toString()), bas(l[3].toString())}), l[0].toInt());
    for (const auto &l : db.query(q[3]).rows) {
        const QString nom = cleDe({bas(l[1].toString()), bas(l[2].toString()), bas(l[3].toString()),
                                   bas(l[4].toString()), bas(l[5].toString())});
        const int numpl = l[6].toInt();
        r.plantes.insert(cleDe({nom, QString::number(numpl)}), l[0].toInt());
        int &plus = r.numMax[nom];
        plus = std::max(plus, numpl);
    }
    for (const auto &l : db.query(q[4]).rows)
        r.provenances.insert(bas(l[1].toString()), l[0].toInt());
    for (const auto &l : db.query(q[5]).rows)
        r.libelles.insert(cleDe({l[1].toString(), bas(l[2].toString())}), l[0].toInt());
    for (const auto &l : db.query(q[6]).rows) {
        const QString colonne = l[0].toString().toLower() + '.' + l[1].toString().toLower();
        r.tailles.insert(colonne, int(std::min<qint64>(l[2].toLongLong(), 1 << 30)));
        r.jeux.insert(colonne, l[3].toString().toLower());
    }
    return r;
}

bool Manquants::vide() const
{
    return familles.isEmpty() && genres.isEmpty() && sousGenres.isEmpty() && provenances.isEmpty()
           && libelles.isEmpty();
}

QString Manquants::texte() const
{
    QStringList parties;
    const auto partie = [&](const QString &titre, const QStringList &noms) {
        if (!noms.isEmpty())
            parties << titre + " : " + noms.join(", ");
    };
    partie(QStringLiteral("Familles"), familles);
    partie(QStringLiteral("Genres"), genres);
    partie(QStringLiteral("Sous-genres"), sousGenres);
    partie(QStringLiteral("Provenances"), provenances);
    partie(QStringLiteral("Libellés de culture"), libelles);
    return parties.join('\n');
}

int Apercu::nombre(Verdict v) const
{
    return int(std::count_if(lignes.begin(), lignes.end(), [v](const LigneImport &l) { return l.verdict == v; }));
}

std::optional<QString> tableauInutilisable(const Tableau &tableau, const QList<Champ> &correspondance)
{
    if (tableau.lignes.isEmpty())
        return QStringLiteral("Le fichier est vide.");
    if (tableau.lignes.size() < 2)
        return QStringLiteral("Le fichier ne contient que la ligne des titres : aucune plante à importer.");
    if (!correspondance.contains(Champ::Genre) || !correspondance.contains(Champ::Espece))
        return QStringLiteral("Indiquez la colonne du genre et celle de l'espèce.");
    return std::nullopt;
}

Apercu apercu(const Tableau &tableau, const QList<Champ> &correspondance, const Referentiel &referentiel,
              const OptionsApercu &options)
{
    return Analyse(tableau, correspondance, referentiel, options).resultat();
}

QString texteVerdict(const LigneImport &ligne, const OptionsApercu &options)
{
    switch (ligne.verdict) {
    case Verdict::Nouvelle: return QStringLiteral("Nouvelle plante");
    case Verdict::Existante:
        return options.mettreAJour ? QStringLiteral("Déjà là : mise à jour") : QStringLiteral("Déjà là : ignorée");
    case Verdict::Refusee: return QStringLiteral("Refusée");
    }
    return {};
}

} // namespace vd::import

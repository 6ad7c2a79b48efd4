/*
 * Stores an import preview's rows in one transaction. An Import object keeps a copy of the
 * preview's Referentiel as its id cache. For each row it either counts it, creates a plant or
 * updates one, according to the row's verdict. Families, genera, subgenera, sources and labels
 * missing from the cache are created when first needed, and their ids are recorded so later rows
 * reuse them. importer hands the database thread batches of kLot rows, asks progression between
 * batches, and commits only after the last batch. A cancel or a DbError rolls everything back and
 * returns a Bilan without counts.
 */
#include "importation.h"

#include <QDateTime>

#include "connection.h"
#include "dbthread.h"
#include "historique_ops.h"
#include "plantsave.h"
#include "services.h"
#include "tdata.h"

namespace vd::import {

namespace {

// Rows sent to the database thread at once: small enough for the progress bar and Annuler to
// answer at once, large enough that the hand-over costs nothing.
constexpr int kLot = 200;

// The cache is keyed by trimmed, lowercased names, matching the case-insensitive keys of
// Referentiel.
QString bas(const QString &s) { return s.trimmed().toLower(); }

QDateTime minuit(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

class Import {
public:
    Import(TData &data, const Apercu &apercu) : data_(data), db_(data.connection()), apercu_(apercu)
    {
        // A copy, so that the ids created during the import never reach the preview.
        ids_ = apercu.referentiel;
        // Decides how mettreAJour stores an existing plant.
        typeMappe_ = apercu.correspondance.contains(Champ::Type);
    }

    // One row, inside the transaction; throws vd::DbError with the server's text.
    void ligne(const LigneImport &l, Bilan &bilan)
    {
        switch (l.verdict) {
        case Verdict::Refusee: ++bilan.refusees; return;
        case Verdict::Existante:
            if (!apercu_.options.mettreAJour) {
                ++bilan.ignorees;
                return;
            }
            mettreAJour(l);
            ++bilan.misesAJour;
            return;
        case Verdict::Nouvelle:
            bilan.nouvelles << creer(l);
            ++bilan.creees;
            return;
        }
    }

private:
    // TData's add methods return 0 on failure. Turning that into a DbError carrying TData's last
    // error aborts the import at this row.
    static int requis(int id, TData &data)
    {
        if (id == 0)
            throw DbError(data.lastError());
        return id;
    }

    struct Niveaux {
        int famille, genre, sousGenre;
    };

    // The family, genus and subgenus of the row, made when the collection lacks them.
    Niveaux niveaux(const LigneImport &l)
    {
        // Keys are chained with cle as in Referentiel: family "rosaceae", genus "rosaceae|rosa",
        // then subgenus under that. Family comes first because the genus needs its id, and the
        // genus before the subgenus.
        const QString f = bas(l.famille), g = cle({f, bas(l.genre)}), s = cle({g, bas(l.sousGenre)});
        // operator[] inserts a zero for an unknown key, and the test below treats zero as absent.
        int &idf = ids_.familles[f];
        if (!idf)
            idf = requis(data_.AjoutFamille(l.famille), data_);
        int &idg = ids_.genres[g];
        if (!idg)
            idg = requis(data_.AjoutGenre(idf, l.genre), data_);
        int &ids = ids_.sousGenres[s];
        if (!ids)
            ids = requis(data_.AjoutSGenre(idf, idg, l.sousGenre), data_);
        return {idf, idg, ids};
    }

    int provenance(const QString &nom)
    {
        // Sources are inserted directly; the new key comes from lastInsertId.
        int &id = ids_.provenances[bas(nom)];
        if (!id) {
            db_.exec(QStringLiteral("insert into product (nom) values (:nom)"), {{"nom", nom}});
            id = int(db_.lastInsertId());
        }
        return id;
    }

    // Reverse lookup from a plant column to its label category through the Libelle fields; 0 when
    // no such field stores in that column.
    static int categorie(const QString &colonne)
    {
        for (const DefChamp &d : champs())
            if (d.nature == Nature::Libelle && colonneDe(d.champ) == colonne)
                return d.categorie;
        return 0;
    }

    int libelle(int categorie, const QString &texte)
    {
        int &id = ids_.libelles[cle({QString::number(categorie), bas(texte)})];
        if (!id)
            id = requis(data_.GetIdLibCult(categorie, texte), data_);
        return id;
    }

    // The mapped fields with sources and labels turned into their keys.
    Params valeurs(const LigneImport &l)
    {
        // Keyed by column name. A source's name is replaced by its idprod, and a label's text by
        // its id in the label's category.
        Params p;
        for (const auto &[colonne, valeur] : l.valeurs)
            p.insert(colonne, valeur);
        if (!l.provenance.isEmpty())
            p.insert(QStringLiteral("idprod"), provenance(l.provenance));
        for (const auto &[colonne, texte] : l.libelles)
            p.insert(colonne, libelle(categorie(colonne), texte));
        return p;
    }

    // The row's name as the sheet would store it, refused as the sheet refuses it.
    PlantRow ligneVerifiee(const LigneImport &l, int idplante)
    {
        const Niveaux n = niveaux(l);
        // An empty variety is stored as null rather than as an empty text.
        PlantRow row{idplante, n.famille, n.genre, n.sousGenre, l.type, l.espece,
                     l.variete.isEmpty() ? QVariant() : QVariant(l.variete), l.numpl};
        // A refusal by the sheet's checks becomes a DbError, so the whole import rolls back and
        // the message names this row.
        if (const auto refus = checkPlantRow(row))
            throw DbError(refus->message);
        return row;
    }

    // A new plant through the sheet's own save: its checks, and the row with its own name among
    // its synonyms stored as one step; then its last repotting.
    int creer(const LigneImport &l)
    {
        PlantRow row = ligneVerifiee(l, 0);
        Params p = valeurs(l);
        // The name columns are taken from the row storePlant passes to this callback rather than
        // from row, so whatever storePlant settles is what gets inserted.
        const int idplante = storePlant(data_, row, [&](const PlantRow &r) {
            p.insert("idfamille", r.idfamille);
            p.insert("idgenre", r.idgenre);
            p.insert("idsgenre", r.idsgenre);
            p.insert("esp", r.esp);
            p.insert("var", r.var);
            p.insert("numpl", r.numpl);
            p.insert("typ", r.typ);
            // Absent or empty, stk defaults to 1, which puts the plant in the collection.
            if (p.value("stk").isNull())
                p.insert("stk", 1);
            const QStringList colonnes = p.keys();
            // Column names come from kChamps and from fixed names, and every value is bound as a
            // parameter.
            db_.exec("insert into plante (" + colonnes.join(", ") + ") values (:" + colonnes.join(", :") + ")", p);
            return int(db_.lastInsertId());
        });
        rempotage(l, idplante, p.value("intrempot").toInt());
        return idplante;
    }

    void mettreAJour(const LigneImport &l)
    {
        Params p = valeurs(l);
        // Without a mapped type, only the mapped columns are written, and nothing is written when
        // there are none. Family, genus and variety ids are never rewritten on an update.
        if (typeMappe_) {
            // A type given decides how the species is written: stored as the sheet stores a
            // plant whose type changed, its own-name synonym with it.
            PlantRow row = ligneVerifiee(l, l.idplante);
            storePlant(data_, row, [&](const PlantRow &r) {
                p.insert("typ", r.typ);
                p.insert("esp", r.esp);
                modifier(p, r.idplante);
                return r.idplante;
            });
        } else if (!p.isEmpty()) {
            modifier(p, l.idplante);
        }
        // A repotting with the same date already on this plant is not added again, so importing
        // the same file twice adds it only once. Without a date, rempotage returns at once.
        const bool connu = l.drempot.isValid()
                           && !db_.scalar("select idrempot from rempotage where idplante = :id and drempot = :d",
                                          {{"id", l.idplante}, {"d", l.drempot}}).isNull();
        if (!connu)
            rempotage(l, l.idplante, p.value("intrempot").toInt());
    }

    // Params is taken by value so that adding the plant key does not reach the caller. The key is
    // bound as idplante_maj, a name no column in kChamps uses.
    void modifier(Params p, int idplante)
    {
        QStringList affectations;
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            affectations << it.key() + " = :" + it.key();
        p.insert("idplante_maj", idplante);
        db_.exec("update plante set " + affectations.join(", ") + " where idplante = :idplante_maj", p);
    }

    // The last repotting with its calendar entries, as the repotting grid stores one.
    void rempotage(const LigneImport &l, int idplante, int intrempot)
    {
        // A row without a valid date records no repotting and no calendar entry.
        if (!l.drempot.isValid())
            return;
        db_.exec(QStringLiteral("insert into rempotage (idplante, drempot, obsrempot) values (:id, :d, :obs)"),
                 {{"id", idplante}, {"d", l.drempot}, {"obs", l.obsrempot.isEmpty() ? QVariant() : QVariant(l.obsrempot)}});
        const int id = int(db_.lastInsertId());
        const QString titre = plantTitle(l.genre, l.espece, l.variete, l.numpl);
        requis(data_.AjoutCalendar(false, 1, minuit(l.drempot), 0, 0, id, idplante, titre, l.obsrempot), data_);
        // A positive interval also adds a reminder for the month monthAfter derives from the date
        // and the interval, stamped with the services clock's current time.
        if (intrempot <= 0)
            return;
        const auto [annee, mois] = monthAfter(l.drempot, intrempot);
        requis(data_.AjoutCalendar(true, 1, data_.services().clock->now(), quint16(annee), quint16(mois), id,
                                   idplante, titre, reminderText(l.drempot)),
               data_);
    }

    TData &data_;
    Connection &db_;
    const Apercu &apercu_;
    Referentiel ids_;
    bool typeMappe_ = false;
};

} // namespace

QString Bilan::texte() const
{
    // Cancellation is checked before the error. The counts are shown only on success.
    if (annule)
        return QStringLiteral("Import annulé : rien n'a été enregistré.");
    if (!erreur.isEmpty())
        return QStringLiteral("Import interrompu, rien n'a été enregistré.\n%1").arg(erreur);
    return QStringLiteral("Import terminé.\nPlantes créées : %1\nPlantes mises à jour : %2\n"
                          "Lignes ignorées : %3\nLignes refusées : %4")
        .arg(creees).arg(misesAJour).arg(ignorees).arg(refusees);
}

Bilan importer(TData &data, const Apercu &apercu, const Progression &progression)
{
    Bilan bilan;
    Connection &db = data.connection();
    Import import(data, apercu);
    const int total = int(apercu.lignes.size());
    // faites and courante are captured by reference. The lambda advances them, so after a batch
    // the loop continues from where it stopped, and after a DbError courante still points at the
    // row being handled.
    int faites = 0;
    const LigneImport *courante = nullptr;
    // With no rows, the loop is skipped, progression is never called and an empty transaction is
    // committed.
    try {
        db.startTransaction();
        while (faites < total) {
            const int fin = std::min(total, faites + kLot);
            DbThread::instance().run([&] {
                for (; faites < fin; ++faites) {
                    courante = &apercu.lignes[faites];
                    import.ligne(*courante, bilan);
                }
            });
            if (progression && !progression(faites, total)) {
                // The rows already done are rolled back, and a fresh Bilan with only annule set is
                // returned, so no partial counts appear.
                db.rollback();
                Bilan annule;
                annule.annule = true;
                return annule;
            }
        }
        // Cleared before the commit, so a failing commit is reported without a row number.
        courante = nullptr;
        db.commit();
    } catch (const DbError &e) {
        // Rollback only if a transaction is still open, since startTransaction itself may be what
        // failed.
        if (db.inTransaction())
            db.rollback();
        Bilan echec;
        // Uses the row's number in the file, for example "Ligne 12 : " followed by the server's
        // message.
        echec.erreur = courante ? QStringLiteral("Ligne %1 : %2").arg(courante->ligne).arg(e.message()) : e.message();
        return echec;
    }
    return bilan;
}

} // namespace vd::import

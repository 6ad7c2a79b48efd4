// Spreadsheet archives (.xlsx, .ods): their entries read as streams, so that no part is held
// whole, under one budget of inflated bytes for the whole archive against zip bombs; their XML
// read without any document type declaration, so that no entity can expand.
#pragma once

#include "lecture_p.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <memory>

struct zip;
struct zip_file;

namespace vd::import::lecture {

class Archive;

// One entry, inflated as it is read; reading fails once the archive's budget is spent.
class EntreeZip : public QIODevice {
public:
    EntreeZip(Archive &archive, zip_file *fichier);
    ~EntreeZip() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 taille) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    Archive &archive_;
    zip_file *fichier_;
};

class Archive {
public:
    Archive(const QString &chemin, const QString &nom);
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool ouverte() const { return zip_ != nullptr; }
    const QString &nom() const { return nom_; }
    bool contient(const QString &entree) const;
    // Null, with erreur() set, when the entry is missing or larger than what is left to inflate.
    std::unique_ptr<EntreeZip> ouvrir(const QString &entree);
    // The entry whole (for small parts); null with erreur() set on failure.
    std::optional<QByteArray> lire(const QString &entree);

    // Why the last step failed, in French; also set when a stream ran past the budget or hit
    // damaged data.
    const QString &erreur() const { return erreur_; }
    void echouer(const QString &raison)
    {
        if (erreur_.isEmpty())
            erreur_ = raison;
    }
    // Takes `octets` from the budget; false once it is spent.
    bool consommer(qint64 octets);

private:
    zip *zip_ = nullptr;
    QString nom_;
    QString erreur_;
    qint64 reste_ = kMaxOctets;
};

// Reads the next token; a document type declaration ends the reading with an error, since a
// spreadsheet part never needs one and entities declared there could expand without bound.
inline QXmlStreamReader::TokenType suivant(QXmlStreamReader &xml)
{
    const auto type = xml.readNext();
    if (type == QXmlStreamReader::DTD) {
        xml.raiseError(QStringLiteral("DTD"));
        return QXmlStreamReader::Invalid;
    }
    return type;
}

QString messagePasUnClasseur(const QString &nom);

// The message of a failed XML reading: the archive's own reason first (budget, damaged data).
QString messageXml(Archive &archive, const QXmlStreamReader &xml, const QString &partie);

// On failure, return nothing with the archive's erreur() set.
std::optional<Tableau> lireXlsx(Archive &archive);
std::optional<Tableau> lireOds(Archive &archive);

} // namespace vd::import::lecture

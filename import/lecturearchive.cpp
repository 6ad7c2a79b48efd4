// Spreadsheet archives: .xlsx and .ods, told apart by what they hold rather than by their name.
#include "lecturezip_p.h"

#include <QFile>

#include <zip.h>

namespace vd::import::lecture {

// Wraps one open zip entry as a read-only QIODevice, opened in the constructor so callers can read
// it at once. Every byte it yields is charged to the archive it came from, and only a reference to
// that archive is kept, so the archive must outlive it.
EntreeZip::EntreeZip(Archive &archive, zip_file *fichier) : archive_(archive), fichier_(fichier)
{
    open(QIODevice::ReadOnly);
}

EntreeZip::~EntreeZip()
{
    // The libzip entry handle belongs to this object and is released here.
    zip_fclose(fichier_);
}

qint64 EntreeZip::readData(char *data, qint64 taille)
{
    // A negative count from zip_fread means the compressed data could not be inflated. The error
    // goes to the archive, and -1 tells QIODevice that the read failed.
    const zip_int64_t lus = zip_fread(fichier_, data, zip_uint64_t(taille));
    if (lus < 0) {
        archive_.echouer(messageIllisible(archive_.nom(), QStringLiteral("classeur"),
                                          QStringLiteral("son contenu compressé est abîmé")));
        return -1;
    }
    // Each successful read is counted against the remaining budget. An entry whose real inflated
    // size goes past what its directory announced is therefore still stopped.
    if (!archive_.consommer(lus))
        return -1;
    return lus;
}

Archive::Archive(const QString &chemin, const QString &nom) : nom_(nom)
{
    int code = 0;
    // On failure zip_ stays null and the error is recorded; lireArchive checks ouverte() before
    // using the archive.
    zip_ = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, &code);
    if (!zip_)
        echouer(messageIllisible(nom, QStringLiteral("classeur"),
                                 QStringLiteral("l'archive zip est abîmée")));
}

Archive::~Archive()
{
    // zip_discard frees the handle without writing anything back.
    if (zip_)
        zip_discard(zip_);
}

bool Archive::contient(const QString &entree) const
{
    return zip_name_locate(zip_, entree.toUtf8().constData(), 0) >= 0;
}

// reste_ is one budget shared by all entries of the archive. With 100 bytes left, a 60-byte read
// leaves 40 and succeeds; a second one leaves -20, records the too-large message and fails.
bool Archive::consommer(qint64 octets)
{
    reste_ -= octets;
    if (reste_ >= 0)
        return true;
    echouer(messageTropGros(nom_));
    return false;
}

std::unique_ptr<EntreeZip> Archive::ouvrir(const QString &entree)
{
    const QByteArray nom = entree.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip_, nom.constData(), 0, &stat) != 0) {
        echouer(messageIllisible(nom_, QStringLiteral("classeur"),
                                 QStringLiteral("la partie « %1 » manque").arg(entree)));
        return nullptr;
    }
    // The size the directory announces is checked here, and what really inflates as it is read.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(reste_)) {
        echouer(messageTropGros(nom_));
        return nullptr;
    }
    // Opening by the index zip_stat found avoids a second lookup by name.
    zip_file *fichier = zip_fopen_index(zip_, stat.index, 0);
    if (!fichier) {
        echouer(messageIllisible(nom_, QStringLiteral("classeur"),
                                 QStringLiteral("la partie « %1 » ne peut pas être lue "
                                                "(chiffrée ou compressée d'une façon inconnue)")
                                     .arg(entree)));
        return nullptr;
    }
    return std::make_unique<EntreeZip>(*this, fichier);
}

std::optional<QByteArray> Archive::lire(const QString &entree)
{
    auto flux = ouvrir(entree);
    if (!flux)
        return std::nullopt;
    // readAll hands back whatever it got before a failure, so the archive's recorded error decides
    // whether the bytes are complete.
    QByteArray octets = flux->readAll();
    if (!erreur_.isEmpty())
        return std::nullopt;
    return octets;
}

QString messagePasUnClasseur(const QString &nom)
{
    return QStringLiteral("Le fichier « %1 » est une archive zip mais pas un classeur .xlsx ou "
                          ".ods.")
        .arg(nom);
}

QString messageXml(Archive &archive, const QXmlStreamReader &xml, const QString &partie)
{
    // An archive error, such as the size budget or damaged data, is given first, since the XML
    // reader only sees its effect as a document cut short.
    if (!archive.erreur().isEmpty())
        return archive.erreur();
    if (xml.errorString() == u"DTD")
        return QStringLiteral("Le fichier « %1 » contient une déclaration de type de document "
                              "(DTD) dans « %2 » : par prudence, il n'est pas lu.")
            .arg(archive.nom(), partie);
    return messageIllisible(archive.nom(), QStringLiteral("classeur"),
                            QStringLiteral("le XML de « %1 » est abîmé à la ligne %2")
                                .arg(partie)
                                .arg(xml.lineNumber()));
}

std::optional<Tableau> lireArchive(const QString &chemin, const QString &nom, QString *erreur)
{
    Archive archive(chemin, nom);
    std::optional<Tableau> tableau;
    // The kind is chosen by which entry exists, [Content_Types].xml first, so an archive holding
    // both is read as .xlsx. The error is copied out only when nothing was read and the caller
    // gave somewhere to put it.
    if (archive.ouverte()) {
        if (archive.contient(QStringLiteral("[Content_Types].xml")))
            tableau = lireXlsx(archive);
        else if (archive.contient(QStringLiteral("mimetype")))
            tableau = lireOds(archive);
        else
            archive.echouer(messagePasUnClasseur(nom));
    }
    if (!tableau && erreur)
        *erreur = archive.erreur();
    return tableau;
}

} // namespace vd::import::lecture

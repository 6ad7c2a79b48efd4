#pragma once
// The spreadsheet files read by the bare libraries, building no cell: what the import's readers
// are measured against.
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

namespace vd::bench {

// One zip entry inflated as it is read: what the reader's XML parsing is fed.
class Entree : public QIODevice {
public:
    Entree(zip_t *z, const char *nom) : f_(zip_fopen(z, nom, 0)) { open(ReadOnly); }
    ~Entree() override { zip_fclose(f_); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *d, qint64 n) override { return zip_fread(f_, d, zip_uint64_t(n)); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *f_;
};

inline qint64 jetons(const QString &chemin, const char *partie)
{
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, nullptr);
    qint64 n = 0;
    {
        Entree e(z, partie);
        QXmlStreamReader xml(&e);
        while (!xml.atEnd()) {
            xml.readNext();
            ++n;
        }
    }
    zip_discard(z);
    return n;
}

inline qint64 cellulesXls(const QString &chemin)
{
    const void *h = nullptr;
    freexl_open(QFile::encodeName(chemin).constData(), &h);
    freexl_select_active_worksheet(h, 0);
    unsigned int lignes = 0;
    unsigned short colonnes = 0;
    freexl_worksheet_dimensions(h, &lignes, &colonnes);
    qint64 n = 0;
    FreeXL_CellValue v;
    for (unsigned int l = 0; l < lignes; ++l)
        for (unsigned short c = 0; c < colonnes; ++c)
            if (freexl_get_cell_value(h, l, c, &v) == FREEXL_OK && v.type != FREEXL_CELL_NULL)
                ++n;
    freexl_close(h);
    return n;
}

inline qint64 champsCsv(const QString &chemin)
{
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    const QString texte = QString::fromUtf8(f.readAll());
    qint64 n = 0;
    for (const QStringView ligne : QStringView(texte).split(u'\n'))
        n += ligne.split(u';').size();
    return n;
}

} // namespace vd::bench

#pragma once
// The spreadsheet files read by the bare libraries, every cell kept as its text but none typed:
// what the import's readers are measured against.
#include <QFile>
#include <QHash>
#include <QStringList>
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
    ~Entree() override
    {
        if (f_)
            zip_fclose(f_);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *d, qint64 n) override { return f_ ? zip_fread(f_, d, zip_uint64_t(n)) : -1; }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *f_;
};

// Rows of cell texts, as a bare reader that keeps every cell would hold them.
using Cellules = QList<QStringList>;

// The shared strings (when the workbook has them), the styles' number formats and every cell of
// the first sheet of an .xlsx, each cell kept as its text (a shared string looked up, an inline
// string or a number as written): the reading a date or a text needs before any typing.
inline qint64 cellulesXlsx(const QString &chemin, Cellules *sortie = nullptr)
{
    using namespace Qt::Literals::StringLiterals;
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, nullptr);
    QStringList partages;
    {
        Entree e(z, "xl/sharedStrings.xml");
        QXmlStreamReader xml(&e);
        bool dansT = false;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == u"si")
                    partages.append(QString());
                dansT = xml.name() == u"t";
                break;
            case QXmlStreamReader::EndElement: dansT = false; break;
            case QXmlStreamReader::Characters:
                if (dansT && !partages.isEmpty())
                    partages.last() += xml.text();
                break;
            default: break;
            }
        }
    }
    QHash<int, QString> formats;
    QList<int> formatDuStyle;
    {
        Entree e(z, "xl/styles.xml");
        QXmlStreamReader xml(&e);
        bool dansXfs = false;
        while (!xml.atEnd()) {
            const auto type = xml.readNext();
            if (type == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                dansXfs = false;
            if (type != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt")
                formats.insert(a.value("numFmtId"_L1).toInt(), a.value("formatCode"_L1).toString());
            else if (xml.name() == u"cellXfs")
                dansXfs = true;
            else if (dansXfs && xml.name() == u"xf")
                formatDuStyle.append(a.value("numFmtId"_L1).toInt());
        }
    }
    Cellules lignes;
    qint64 n = 0;
    {
        Entree e(z, "xl/worksheets/sheet1.xml");
        QXmlStreamReader xml(&e);
        bool partage = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"row") {
                lignes.append(QStringList());
            } else if (xml.name() == u"c" && !lignes.isEmpty()) {
                const auto a = xml.attributes();
                partage = a.value("t"_L1) == u"s";
                const qsizetype s = a.value("s"_L1).toInt();
                n += s < formatDuStyle.size() && formats.contains(formatDuStyle[s]);
            } else if ((xml.name() == u"v" || xml.name() == u"t") && !lignes.isEmpty()) {
                const QString v = xml.readElementText();
                const qsizetype i = partage ? v.toLongLong() : -1;
                lignes.last().append(i >= 0 && i < partages.size() ? partages[i] : v);
                ++n;
            }
        }
    }
    zip_discard(z);
    if (sortie)
        *sortie = std::move(lignes);
    return n;
}

// Every cell of the first sheet of an .ods's content.xml, kept as its text: the typed value
// from its attribute (a number, a date), else the text of its paragraphs.
inline qint64 cellulesOds(const QString &chemin, Cellules *sortie = nullptr)
{
    using namespace Qt::Literals::StringLiterals;
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, nullptr);
    Cellules lignes;
    qint64 n = 0;
    {
        Entree e(z, "content.xml");
        QXmlStreamReader xml(&e);
        bool texte = false;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == u"table-row") {
                    lignes.append(QStringList());
                } else if (xml.name() == u"table-cell" && !lignes.isEmpty()) {
                    const auto a = xml.attributes();
                    const auto type = a.value("office:value-type"_L1);
                    texte = type == u"string";
                    if (type == u"float")
                        lignes.last().append(a.value("office:value"_L1).toString());
                    else if (type == u"date")
                        lignes.last().append(a.value("office:date-value"_L1).toString());
                    else if (texte)
                        lignes.last().append(QString());
                    n += !type.isEmpty();
                }
                break;
            case QXmlStreamReader::EndElement:
                if (xml.name() == u"table-cell")
                    texte = false;
                break;
            case QXmlStreamReader::Characters:
                if (texte)
                    lignes.last().last() += xml.text();
                break;
            default: break;
            }
        }
    }
    zip_discard(z);
    if (sortie)
        *sortie = std::move(lignes);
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

// A delimited file decoded from UTF-8 and split on ';' and line ends, with quoted fields (a
// doubled quote is one, line ends inside belong to the value), every field kept as its text.
inline qint64 champsCsv(const QString &chemin, Cellules *sortie = nullptr)
{
    QFile f(chemin);
    f.open(QIODevice::ReadOnly);
    const QString texte = QString::fromUtf8(f.readAll());
    const QChar *p = texte.constData(), *const fin = p + texte.size();
    Cellules lignes;
    QStringList ligne;
    qint64 n = 0;
    while (p < fin) {
        QString champ;
        if (*p == u'"') {
            for (++p; p < fin; ++p) {
                if (*p == u'"') {
                    if (p + 1 < fin && p[1] == u'"')
                        ++p;
                    else {
                        ++p;
                        break;
                    }
                }
                champ += *p;
            }
        }
        const QChar *debut = p;
        while (p < fin && *p != u';' && *p != u'\n' && *p != u'\r')
            ++p;
        champ += QStringView(debut, p);
        ligne.append(std::move(champ));
        ++n;
        if (p < fin && *p == u';') {
            ++p;
            continue;
        }
        if (p < fin && *p == u'\r')
            ++p;
        if (p < fin && *p == u'\n')
            ++p;
        lignes.append(std::move(ligne));
        ligne = QStringList();
    }
    if (!ligne.isEmpty())
        lignes.append(std::move(ligne));
    if (sortie)
        *sortie = std::move(lignes);
    return n;
}

} // namespace vd::bench

// Reading a plant list of N rows x 43 columns (the list export's own titles, texts, numbers and
// dates) from .xlsx, .ods, .xls and .csv, each against the bare library doing the same reading
// without typing any cell:
//   - .xlsx: libzip inflating the shared strings, the styles and the sheet into QXmlStreamReader,
//     every cell kept as its text;
//   - .ods: libzip inflating the sheet's XML into QXmlStreamReader, every cell kept as its text;
//   - .xls: FreeXL opening the workbook and fetching every cell's value;
//   - .csv: QFile reading the bytes, decoded from UTF-8 and split into lines and fields with
//     their quotes, every field kept as its text.
// The .xlsx, .xls and .csv are written by the list export; the .ods is made here as LibreOffice
// writes one. Runs interleaved; medians. Usage: bench_lecture [rows] [runs]  (default 10000, 5)
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include "exportliste.h"
#include "lecturenue.h"
#include "support/benchsupport.h"
#include "tableau.h"

namespace ex = vd::exportliste;
using namespace vd::bench;

namespace {

ex::Table plantes(int lignes)
{
    ex::Table table;
    ex::Row titres;
    for (const QString &t : ex::titres())
        titres << ex::Cell(t);
    table << titres;
    const QDate base(2015, 1, 1);
    for (int i = 0; i < lignes; ++i) {
        ex::Row r;
        for (int c = 0; c < titres.size(); ++c) {
            switch (c % 6) {
            case 0: r << ex::Cell(QStringLiteral("Genre%1").arg(i / 40)); break;
            case 1: r << ex::Cell(QStringLiteral("espèce %1").arg(i)); break;
            case 2: r << ex::Cell::ofNumber(5.5 + i % 40); break;
            case 3: r << ex::Cell::ofDate(base.addDays(i % 3000)); break;
            case 4: r << (i % 3 ? ex::Cell(QStringLiteral("Rempotée au printemps, plante %1.").arg(i)) : ex::Cell()); break;
            default: r << ex::Cell::ofNumber(1 + i % 3); break;
            }
        }
        table << r;
    }
    return table;
}

QByteArray echapper(const QString &t)
{
    return t.toHtmlEscaped().toUtf8();
}

// content.xml as LibreOffice writes it: value types on the cells, displayed text in text:p.
void ecrireOds(const QString &chemin, const ex::Table &table)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                     "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                     "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                     "<office:spreadsheet><table:table table:name=\"Feuille1\">";
    for (const ex::Row &r : table) {
        xml += "<table:table-row>";
        for (const ex::Cell &c : r) {
            switch (c.kind) {
            case ex::Cell::Empty: xml += "<table:table-cell/>"; break;
            case ex::Cell::Number:
                xml += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                       QByteArray::number(c.number) + "\"><text:p>" + QByteArray::number(c.number) +
                       "</text:p></table:table-cell>";
                break;
            case ex::Cell::Date:
                xml += "<table:table-cell office:value-type=\"date\" office:date-value=\"" +
                       c.date().toString(Qt::ISODate).toUtf8() + "\"><text:p>" +
                       c.shown().toUtf8() + "</text:p></table:table-cell>";
                break;
            case ex::Cell::Text:
                xml += "<table:table-cell office:value-type=\"string\"><text:p>" + echapper(c.text) +
                       "</text:p></table:table-cell>";
                break;
            }
        }
        xml += "<table:table-cell table:number-columns-repeated=\"16341\"/></table:table-row>";
    }
    xml += "<table:table-row table:number-rows-repeated=\"1038575\"><table:table-cell "
           "table:number-columns-repeated=\"16384\"/></table:table-row>";
    xml += "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QByteArray type = "application/vnd.oasis.opendocument.spreadsheet";
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    zip_file_add(z, "mimetype", zip_source_buffer(z, type.constData(), type.size(), 0), 0);
    zip_file_add(z, "content.xml", zip_source_buffer(z, xml.constData(), xml.size(), 0), 0);
    zip_close(z);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Sizes tailles = sizesFrom(argc, argv, {10000});
    QTemporaryDir dir;
    for (const int n : tailles.sizes) {
        const ex::Table table = plantes(n);
        const QString xlsx = dir.filePath("liste.xlsx"), xls = dir.filePath("liste.xls"),
                      csv = dir.filePath("liste.csv"), ods = dir.filePath("liste.ods");
        QString erreur;
        if (!ex::ecrire(xlsx, table, &erreur) || !ex::ecrire(xls, table, &erreur) ||
            !ex::ecrire(csv, table, &erreur))
            qFatal("%s", qPrintable(erreur));
        ecrireOds(ods, table);

        struct Mesure {
            QString nom, chemin;
            std::function<qint64()> reference;
            QList<double> programme, nu;
        };
        QList<Mesure> mesures{
            {"xlsx", xlsx, [&] { return cellulesXlsx(xlsx); }, {}, {}},
            {"ods", ods, [&] { return cellulesOds(ods); }, {}, {}},
            {"xls", xls, [&] { return cellulesXls(xls); }, {}, {}},
            {"csv", csv, [&] { return champsCsv(csv); }, {}, {}}};
        for (int run = 0; run < tailles.runs; ++run) {
            for (Mesure &m : mesures) {
                qsizetype lignes = 0;
                m.programme << timeMs([&] {
                    const auto t = vd::import::lireTableau(m.chemin, {}, &erreur);
                    if (!t)
                        qFatal("%s", qPrintable(erreur));
                    lignes = t->lignes.size();
                });
                if (lignes != n + 1)
                    qFatal("%s: %lld lignes lues", qPrintable(m.nom), qlonglong(lignes));
                qint64 vu = 0;
                m.nu << timeMs([&] { vu = m.reference(); });
                if (vu == 0)
                    qFatal("%s: la référence n'a rien lu", qPrintable(m.nom));
            }
        }
        for (const Mesure &m : mesures)
            printLine(QStringLiteral("lecture %1 de %2 lignes x 43 colonnes").arg(m.nom).arg(n),
                      m.programme, m.nu);
    }
    return 0;
}

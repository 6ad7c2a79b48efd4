#pragma once
// Reads written files back with outside programs: spreadsheets through python3 (xlrd for .xls),
// PDF pages through pdftotext.
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QDebug>
#include <QFile>

namespace vd::test {

// Every cell of the first sheet, row by row, as text; empty when the file cannot be read.
inline QList<QStringList> readSheet(const QString& path) {
  static const char* script = R"PY(
import sys, json, csv, zipfile, re
import xml.etree.ElementTree as ET
p = sys.argv[1]
rows = []
if p.endswith('.xls'):
    import xlrd
    s = xlrd.open_workbook(p).sheet_by_index(0)
    rows = [[str(s.cell_value(r, c)) for c in range(s.ncols)] for r in range(s.nrows)]
elif p.endswith('.xlsx'):
    ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
    z = zipfile.ZipFile(p)
    shared = []
    if 'xl/sharedStrings.xml' in z.namelist():
        for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
            shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
    cells = {}
    for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):
        ref = re.match(r'([A-Z]+)(\d+)', c.get('r'))
        col = 0
        for ch in ref.group(1): col = col * 26 + ord(ch) - 64
        v = c.find('m:v', ns)
        text = shared[int(v.text)] if c.get('t') == 's' else (v.text if v is not None else '')
        cells[(int(ref.group(2)) - 1, col - 1)] = text
    nr = max(r for r, c in cells) + 1
    nc = max(c for r, c in cells) + 1
    rows = [[cells.get((r, c), '') for c in range(nc)] for r in range(nr)]
else:
    with open(p, encoding='utf-8-sig', newline='') as f:
        rows = [r for r in csv.reader(f, delimiter=';')]
    nc = max(len(r) for r in rows)
    rows = [r + [''] * (nc - len(r)) for r in rows]
print(json.dumps(rows))
)PY";
  QProcess py;
  // The system's python holds the distribution's xlrd, whatever python comes first on the path.
  py.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c", script, path});
  py.waitForFinished(60000);
  if (py.exitCode() != 0) qWarning().noquote() << py.readAllStandardError();
  QList<QStringList> out;
  for (const QJsonValue& row : QJsonDocument::fromJson(py.readAllStandardOutput()).array()) {
    QStringList cells;
    for (const QJsonValue& c : row.toArray()) cells << c.toString();
    out << cells;
  }
  return out;
}

// The text of each page of a PDF.
inline QStringList pdfPages(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  p.waitForFinished(30000);
  // Compatibility forms undo the ligatures ("ﬂ") the PDF fonts draw.
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput())
                          .normalized(QString::NormalizationForm_KC)
                          .split(QLatin1Char('\f'));
  while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

}  // namespace vd::test

#pragma once
// Reads written files back with outside programs: spreadsheets through python3 (xlrd for .xls),
// PDF pages through pdftotext.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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
        if c.get('t') == 's':
            text = shared[int(v.text)]
        elif c.get('t') == 'inlineStr':
            text = ''.join(t.text or '' for t in c.iter('{%s}t' % ns['m']))
        else:
            text = v.text if v is not None else ''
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

// ---- the files as a spreadsheet program reads them (LibreOffice Calc, without its interface) ----

inline bool calcInstalled() { return !QStandardPaths::findExecutable("soffice").isEmpty(); }

// Converts `files` to flat OpenDocument spreadsheets (.fods) in `outDir`, reading them with the
// import filter `infilter` when given; its own profile, so that no user setting plays a part.
inline bool convertWithCalc(const QStringList& files, const QString& outDir, const QString& infilter = QString()) {
  static QTemporaryDir profile;
  QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                   "--norestore", "--convert-to", "fods", "--outdir", outDir};
  if (!infilter.isEmpty()) args << "--infilter=" + infilter;
  QProcess calc;
  calc.start("soffice", args + files);
  if (!calc.waitForFinished(240000)) {
    calc.kill();
    calc.waitForFinished();
    qWarning() << "soffice did not finish";
    return false;
  }
  if (calc.exitCode() != 0) qWarning().noquote() << calc.readAllStandardError();
  for (const QString& f : files)
    if (!QFile::exists(QDir(outDir).filePath(QFileInfo(f).completeBaseName() + ".fods"))) return false;
  return true;
}

struct CalcCell {
  QString type;   // "string", "float", "date", … ; empty for an empty cell
  QString value;  // the number, or the date as yyyy-mm-dd
  QString text;   // as shown
};

// The cells of the first sheet of a .fods, row by row, without the empty rows and cells at the end.
inline QList<QList<CalcCell>> readFods(const QString& path) {
  QFile file(path);
  QList<QList<CalcCell>> rows;
  if (!file.open(QIODevice::ReadOnly)) return rows;
  QXmlStreamReader xml(&file);
  QList<CalcCell>* row = nullptr;
  int rowRepeat = 1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.qualifiedName() == u"table:table") break;
    if (xml.isEndElement() && xml.qualifiedName() == u"table:table-row") {
      const QList<CalcCell> copy = *row;
      for (int i = 1; i < rowRepeat && !copy.isEmpty(); ++i) rows.append(copy);
      row = nullptr;
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.qualifiedName() == u"table:table-row") {
      rows.append(QList<CalcCell>());
      row = &rows.last();
      rowRepeat = a.hasAttribute("table:number-rows-repeated") ? a.value("table:number-rows-repeated").toInt() : 1;
    } else if (row && (xml.qualifiedName() == u"table:table-cell" || xml.qualifiedName() == u"table:covered-table-cell")) {
      CalcCell c;
      c.type = a.value("office:value-type").toString();
      c.value = c.type == "date" ? a.value("office:date-value").left(10).toString() : a.value("office:value").toString();
      const int repeat = a.hasAttribute("table:number-columns-repeated") ? a.value("table:number-columns-repeated").toInt() : 1;
      QStringList lines;
      while (xml.readNextStartElement())
        if (xml.qualifiedName() == u"text:p") lines << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else xml.skipCurrentElement();
      c.text = lines.join("\n");
      if (c.type.isEmpty() && repeat > 256) continue;
      for (int i = 0; i < repeat; ++i) row->append(c);
    }
  }
  for (auto& r : rows)
    while (!r.isEmpty() && r.last().type.isEmpty()) r.removeLast();
  while (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
  return rows;
}

}  // namespace vd::test

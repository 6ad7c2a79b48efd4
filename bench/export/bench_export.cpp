// The plant list export of N plants (the rows already read, as after the selection) written as
// .xlsx and .xls, each against the bare cost of the same cells:
//   - .xlsx: libxlsxwriter alone writing the same cells (UTF-8 texts, numbers, dates with their
//     format, frozen title row, column widths) from arrays made beforehand;
//   - .xls: the same cell records (BIFF8 LABEL) written straight to a file, without the compound
//     file around them.
// Runs interleaved; medians. Usage: bench_export [plants...] [--runs n]   (default 10000 40000, 3 runs)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "exportliste.h"
#include "memtable.h"

using namespace vd;

namespace {

struct FieldDef {
  const char* name;
  FieldKind kind;
};

// The 43 columns of the plant list, each with its field kind. fill appends row values by position,
// so this order and the order in fill must stay the same.
const FieldDef kFields[] = {
    {"lib_fam", FieldKind::String},    {"lib_genr", FieldKind::String},  {"lib_sg", FieldKind::String},
    {"esp", FieldKind::String},        {"var", FieldKind::String},       {"numpl", FieldKind::Integer},
    {"parents", FieldKind::String},    {"dacq", FieldKind::Date},        {"lib_prov", FieldKind::String},
    {"habit", FieldKind::Text},        {"tplante", FieldKind::String},   {"unit_plante", FieldKind::FixedString},
    {"tfleur", FieldKind::String},     {"unit_fleur", FieldKind::FixedString}, {"epflor", FieldKind::String},
    {"parf", FieldKind::String},       {"prix", FieldKind::Float},       {"lib_empl", FieldKind::String},
    {"stk", FieldKind::Boolean},       {"datsep", FieldKind::Date},      {"raisonsep", FieldKind::Integer},
    {"prixsep", FieldKind::Float},     {"causesep", FieldKind::String},  {"obspl", FieldKind::Text},
    {"repos", FieldKind::String},      {"support", FieldKind::Integer},  {"intrempot", FieldKind::Integer},
    {"der_rempot", FieldKind::Date},   {"tempr", FieldKind::Integer},    {"tempa", FieldKind::Integer},
    {"lumr", FieldKind::Integer},      {"luma", FieldKind::Integer},     {"airr", FieldKind::Integer},
    {"aira", FieldKind::Integer},      {"hygror", FieldKind::Integer},   {"hygroa", FieldKind::Integer},
    {"arrosr", FieldKind::Integer},    {"arrosa", FieldKind::Integer},   {"engr", FieldKind::Integer},
    {"enga", FieldKind::Integer},      {"temp_mini", FieldKind::Float},  {"obscult", FieldKind::Text},
    {"der_obs_rempot", FieldKind::Text}};

// A collection as the selection returns it: texts, prices, dates, labels and observations.
void fill(MemTable& t, int plants) {
  // Fields are added before open, then one row per plant. Some cells vary with i: the variety is
  // missing when i is a multiple of 3, the habitat one time in four, and the observation on even
  // i. Dates cycle over 3,000 and 2,000 days from 2015-01-01.
  for (const FieldDef& f : kFields) t.addField(QString::fromLatin1(f.name), f.kind);
  t.open();
  const QDate base(2015, 1, 1);
  for (int i = 0; i < plants; ++i) {
    Row r;
    r << "Orchidaceae" << QString("Genre%1").arg(i / 40) << "Botanique" << QString("espece%1").arg(i)
      << (i % 3 ? QVariant(QString("var. %1").arg(i)) : QVariant()) << 1 + i % 3 << "parent A x parent B"
      << base.addDays(i % 3000) << QString("Pépinière %1").arg(i % 50)
      << (i % 4 ? QVariant(QString("Forêts humides\r\ndu Brésil, %1 m").arg(200 + i % 1500)) : QVariant()) << "30"
      << "cm" << "5" << "cm" << "Printemps" << "Oui" << 5.5 + i % 40 << "Serre" << true << QVariant() << QVariant()
      << QVariant() << QVariant() << (i % 2 ? QVariant(QString("Rempotée au printemps, plante %1.").arg(i)) : QVariant())
      << "Hiver" << 1 + i % 5 << 24 << base.addDays(i % 2000);
    // The twelve culture columns from tempr to enga take values 1 to 10, the same range as the
    // keys of labels().
    for (int l = 0; l < 12; ++l) r << 1 + (i + l) % 10;
    r << 12.5 << QVariant() << QString("Terreau neuf");
    t.appendRow(r);
  }
}

QHash<qint64, QString> labels() {
  QHash<qint64, QString> out;
  for (int i = 1; i <= 10; ++i) out.insert(i, QString("Libellé %1").arg(i));
  return out;
}

// The cells as the bare side receives them: ready-made UTF-8 texts, numbers and date serials.
struct BareCell {
  exportliste::Cell::Kind kind;
  double number;
  std::string text;
};
using BareTable = std::vector<std::vector<BareCell>>;

// Converts the program's own table into plain cells, so both sides write exactly the same
// contents. Text cells keep their text; the others keep their shown text, which widths and the xls
// side use. Dates are moved by a fixed offset into the serial that the xlsx side writes.
BareTable bareCells(const exportliste::Table& table) {
  BareTable out;
  for (const exportliste::Row& row : table) {
    std::vector<BareCell> cells;
    for (const exportliste::Cell& c : row)
      cells.push_back({c.kind, c.kind == exportliste::Cell::Date ? c.number - 2415019 : c.number,
                       c.kind == exportliste::Cell::Text ? c.text.toStdString()
                                                         : c.shown().toStdString()});
    out.push_back(std::move(cells));
  }
  return out;
}

// One width per column of the first row. It is the longest UTF-8 byte length in that column plus
// 2, kept between 6 and 60. For example, "Orchidaceae" gives 13, and a column of empty cells gives
// 2, raised to 6. The table must have at least one row.
std::vector<int> widths(const BareTable& t) {
  std::vector<int> w(t.front().size(), 0);
  for (const auto& row : t)
    for (size_t c = 0; c < row.size(); ++c) w[c] = std::max(w[c], int(row[c].text.size()));
  for (int& x : w) x = std::clamp(x + 2, 6, 60);
  return w;
}

double bareXlsx(const BareTable& t, const std::vector<int>& w, const std::string& path) {
  QElapsedTimer clock;
  clock.start();
  lxw_workbook_options options{};
  // In constant-memory mode the library writes each row as it goes, which needs rows in increasing
  // order; the loop below goes row by row, left to right.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Feuil1");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "dd/mm/yyyy");
  // The title row stays frozen, and the column widths are set before any cell is written.
  worksheet_freeze_panes(sheet, 1, 0);
  for (size_t c = 0; c < w.size(); ++c) worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), w[c], nullptr);
  for (size_t r = 0; r < t.size(); ++r)
    for (size_t c = 0; c < t[r].size(); ++c) {
      const BareCell& cell = t[r][c];
      // Empty cells are skipped. Dates are numbers with the dd/mm/yyyy format, and the text of row
      // 0, the title row, is bold.
      switch (cell.kind) {
        case exportliste::Cell::Empty: break;
        case exportliste::Cell::Number: worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.number, nullptr); break;
        case exportliste::Cell::Date: worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.number, date); break;
        case exportliste::Cell::Text:
          worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.text.c_str(), r == 0 ? bold : nullptr);
          break;
      }
    }
  workbook_close(book);
  return clock.nsecsElapsed() / 1e6;
}

// LABEL records of the shown texts, 8-bit when they fit, straight into the file.
double bareXls(const BareTable& t, const std::string& path) {
  QElapsedTimer clock;
  clock.start();
  std::vector<unsigned char> buf;
  for (size_t r = 0; r < t.size(); ++r)
    for (size_t c = 0; c < t[r].size(); ++c) {
      const std::string& s = t[r][c].text;
      if (s.empty()) continue;
      const QString q = QString::fromStdString(s);
      const QByteArray latin = q.toLatin1();
      // Each record has a 13-byte head followed by at most 255 Latin-1 bytes: type, body length 9
      // + n, row, column, a fixed format index, character count and a zero flag byte. For "Serre",
      // n = 5 gives 18 bytes with 14 in the length field. Characters that Latin-1 lacks come out
      // as '?'.
      const size_t n = std::min<size_t>(latin.size(), 255);
      const size_t at = buf.size();
      buf.resize(at + 13 + n);
      unsigned char* p = buf.data() + at;
      qToLittleEndian<quint16>(0x0204, p);
      qToLittleEndian<quint16>(quint16(9 + n), p + 2);
      qToLittleEndian<quint16>(quint16(r), p + 4);
      qToLittleEndian<quint16>(quint16(c), p + 6);
      qToLittleEndian<quint16>(15, p + 8);
      qToLittleEndian<quint16>(quint16(n), p + 10);
      p[12] = 0;
      std::copy_n(latin.constData(), n, p + 13);
    }
  // The whole buffer goes out in one write, inside the timing.
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(buf.data(), 1, buf.size(), f);
  std::fclose(f);
  return clock.nsecsElapsed() / 1e6;
}

double program(const MemTable& rows, const QHash<qint64, QString>& labels, const QString& path) {
  QElapsedTimer clock;
  clock.start();
  QString error;
  if (!exportliste::ecrire(path, exportliste::tableau(rows, labels), &error)) QTextStream(stderr) << error << "\n";
  return clock.nsecsElapsed() / 1e6;
}

// The middle element after sorting; with an even count it takes the upper of the two middles, so 4
// runs give index 2.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<int> sizes;
  int runs = 3;
  const QStringList args = app.arguments().mid(1);
  // "--runs" takes the next argument as the run count; any other argument is read as a plant
  // count.
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) runs = args[++i].toInt();
    else sizes << args[i].toInt();
  }
  if (sizes.isEmpty()) sizes = {10000, 40000};
  QTemporaryDir dir;
  QTextStream out(stdout);
  const QHash<qint64, QString> labs = labels();
  for (int n : sizes) {
    MemTable rows;
    fill(rows, n);
    // The rows, the bare cells and the widths are made once per size, outside every timing.
    const BareTable bare = bareCells(exportliste::tableau(rows, labs));
    const std::vector<int> w = widths(bare);
    std::vector<double> px, rx, pl, rl;
    // The four measures follow each other in every run, so drift during the session falls on each
    // of them alike. Each run overwrites the same four files.
    for (int run = 0; run < runs; ++run) {
      px.push_back(program(rows, labs, dir.filePath("p.xlsx")));
      rx.push_back(bareXlsx(bare, w, dir.filePath("r.xlsx").toStdString()));
      pl.push_back(program(rows, labs, dir.filePath("p.xls")));
      rl.push_back(bareXls(bare, dir.filePath("r.xls").toStdString()));
    }
    const auto line = [&](const QString& measure, double p, double r) {
      out << measure << ": program " << QString::number(p, 'f', 1) << " ms, reference " << QString::number(r, 'f', 1)
          << " ms, ratio " << QString::number(p / r, 'f', 2) << Qt::endl;
    };
    line(QString("export %1 plants to xlsx").arg(n), median(px), median(rx));
    line(QString("export %1 plants to xls").arg(n), median(pl), median(rl));
  }
  return 0;
}

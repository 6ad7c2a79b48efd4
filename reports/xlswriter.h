#pragma once
// A small writer of Excel 97-2003 workbooks (BIFF8 inside a compound file): one sheet of text
// cells, which is all the plant list export needs.
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace vd {

class XlsWriter {
 public:
  explicit XlsWriter(const QString& sheetName = QStringLiteral("Feuil1"));

  // Row 0 is the first row; an empty text leaves the cell empty. Texts longer than 255
  // characters are cut there (the limit of a text cell of the format). Rows past kMaxRows and
  // cells past kMaxColumns are left out.
  void addRow(const QStringList& cells);

  // The workbook's bytes.
  QByteArray workbook() const;
  // False, with the system's error number in systemError(), when the file cannot be written.
  bool save(const QString& path);
  int systemError() const { return systemError_; }

  // Most rows a sheet of the format holds.
  static constexpr int kMaxRows = 65536;
  static constexpr int kMaxColumns = 256;

 private:
  friend class XlsStream;
  QByteArray globals(quint32 sheetOffset) const;
  QByteArray sheetHead() const;

  QString sheetName_;
  QByteArray cells_;  // the cell records, built as rows come
  int rowCount_ = 0;
  int colCount_ = 0;
  int systemError_ = 0;
};

// The same workbook written into `out` as its rows come, never held whole: linear in time with
// little memory, for large lists. `rows` and `columns` are the counts that will be given.
class XlsStream {
 public:
  XlsStream(QIODevice& out, int rows, int columns, const QString& sheetName = QStringLiteral("Feuil1"));
  void addRow(const QStringList& cells);
  // Completes the file; false when a write failed.
  bool finish();

 private:
  void put(const QByteArray& bytes);
  QIODevice& out_;
  QByteArray buffer_;
  qint64 streamSize_ = 0;
  int row_ = 0;
  bool ok_ = true;
};

// Writes one stream named "Workbook", given in pieces, as a compound file (version 3, 512-byte
// sectors) into `out`; false when a write fails.
bool writeCompoundFile(QIODevice& out, const QList<QByteArray>& workbook);

}  // namespace vd

#pragma once
// A small writer of Excel 97-2003 workbooks (BIFF8 inside a compound file): one sheet of text
// cells, which is all the plant list export needs.
#include <QList>
#include <QString>
#include <QStringList>

namespace vd {

class XlsWriter {
 public:
  explicit XlsWriter(const QString& sheetName = QStringLiteral("Feuil1"));

  // Row 0 is the first row; an empty text leaves the cell empty. Texts longer than 255
  // characters are cut there (the limit of a text cell of the format).
  void addRow(const QStringList& cells);

  // The workbook's bytes.
  QByteArray workbook() const;
  // False, with the reason in errorString(), when the file cannot be written.
  bool save(const QString& path);
  QString errorString() const { return error_; }

  // Most rows a sheet of the format holds.
  static constexpr int kMaxRows = 65536;
  static constexpr int kMaxColumns = 256;

 private:
  QByteArray globals(quint32 sheetOffset) const;
  QByteArray sheet() const;

  QString sheetName_;
  QList<QStringList> rows_;
  QString error_;
};

// Wraps one stream named "Workbook" into a compound file (version 3, 512-byte sectors).
QByteArray compoundFile(const QByteArray& workbook);

}  // namespace vd

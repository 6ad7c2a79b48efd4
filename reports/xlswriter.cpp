/*
 * Writes one-sheet Excel 97-2003 workbooks of text cells. XlsWriter keeps the cell records in
 * memory as rows arrive, then assembles globals, sheet head, cells and an end record into one
 * stream. writeCompoundFile wraps that stream in a compound file, with a header in front and the
 * directory and allocation tables behind. XlsStream writes the same pieces straight to a device:
 * it reserves the header sector, flushes cell records in chunks of about one megabyte, then on
 * finish appends the tail and seeks back to write the header, whose counts depend on the final
 * size. Both paths get the same layout from layoutFor and compoundTail given the stream size.
 */
#include "xlswriter.h"

#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>

namespace vd {

namespace {

// Little-endian record building.
class Bytes {
 public:
  // Each method appends and returns *this, so a record body is written as one chain of calls.
  Bytes& u8(quint8 v) { b_.append(char(v)); return *this; }
  Bytes& u16(quint16 v) { char c[2]; qToLittleEndian(v, c); b_.append(c, 2); return *this; }
  Bytes& u32(quint32 v) { char c[4]; qToLittleEndian(v, c); b_.append(c, 4); return *this; }
  Bytes& raw(const QByteArray& a) { b_.append(a); return *this; }
  Bytes& zeros(int n) { b_.append(QByteArray(n, '\0')); return *this; }
  const QByteArray& data() const { return b_; }
  int size() const { return int(b_.size()); }

 private:
  QByteArray b_;
};

// Record frame: the type, then the body length, both 16-bit. The length is cast to 16 bits, so a
// body must stay under 65536 bytes.
QByteArray record(quint16 type, const QByteArray& body) {
  Bytes r;
  r.u16(type).u16(quint16(body.size())).raw(body);
  return r.data();
}

bool fitsLatin1(const QString& t) {
  // A single character at 256 or above makes the whole string two bytes per character.
  return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.unicode() < 256; });
}

// The characters of a BIFF8 string after its length: option flags, then one byte per character
// when every character fits in Latin-1, else UTF-16.
QByteArray stringChars(const QString& t) {
  Bytes b;
  if (fitsLatin1(t)) {
    b.u8(0).raw(t.toLatin1());
  } else {
    b.u8(1);
    for (QChar c : t) b.u16(c.unicode());
  }
  return b.data();
}

// The length byte is the count of UTF-16 units cast to 8 bits, so callers keep texts to 255
// characters; the sheet name is cut to 31.
QByteArray unicodeString8(const QString& t) { return Bytes().u8(quint8(t.size())).raw(stringChars(t)).data(); }

QByteArray bof(quint16 kind) {
  return record(0x0809, Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(6).data());
}
QByteArray eof() { return record(0x000A, {}); }

QByteArray font() {
  Bytes f;
  f.u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).raw(unicodeString8("Arial"));
  return record(0x0031, f.data());
}

// Style records 0-14, then the one cell format every cell uses (15).
QByteArray xf(bool style) {
  Bytes x;
  x.u16(0).u16(0).u16(style ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0).u8(style ? 0xF4 : 0x00);
  x.u32(0).u32(0).u16(0x20C0);
  return record(0x00E0, x.data());
}
constexpr quint16 kCellXf = 15;

}  // namespace

// The name is cut to 31 characters, within the one-byte length that unicodeString8 writes for it.
XlsWriter::XlsWriter(const QString& sheetName) : sheetName_(sheetName.left(31)) {}

namespace {

// One LABEL record straight into the sheet's bytes: no record is built aside.
void appendLabel(QByteArray& out, int row, int col, const QString& text) {
  const QString t = text.left(255);
  const bool narrow = fitsLatin1(t);
  const int chars = int(t.size());
  // Row, column and format take 6 bytes, the character count and flag byte take 3, then come the
  // characters. For example, "Rose" gives 6+3+4 = 13, and "Œillet", whose first character is above
  // 255, gives 6+3+12 = 21.
  const int body = 6 + 3 + (narrow ? chars : 2 * chars);
  const qsizetype at = out.size();
  // The array grows once and the record is filled in place: the header at offsets 0 and 2, then
  // row at 4, column at 6, format at 8, count at 10, flag at 12 and the text from 13.
  out.resize(at + 4 + body);
  uchar* p = reinterpret_cast<uchar*>(out.data() + at);
  qToLittleEndian<quint16>(0x0204, p);
  qToLittleEndian<quint16>(quint16(body), p + 2);
  qToLittleEndian<quint16>(quint16(row), p + 4);
  qToLittleEndian<quint16>(quint16(col), p + 6);
  qToLittleEndian<quint16>(kCellXf, p + 8);
  qToLittleEndian<quint16>(quint16(chars), p + 10);
  p[12] = narrow ? 0 : 1;
  uchar* c = p + 13;
  if (narrow) {
    for (QChar ch : t) *c++ = uchar(ch.unicode());
  } else {
    // The UTF-16 units are stored little-endian whatever the host order.
    qToLittleEndian<quint16>(t.utf16(), chars, c);
  }
}

}  // namespace

void XlsWriter::addRow(const QStringList& cells) {
  if (rowCount_ >= kMaxRows) return;
  const int n = int(std::min<qsizetype>(cells.size(), kMaxColumns));
  for (int c = 0; c < n; ++c)
    if (!cells[c].isEmpty()) appendLabel(cells_, rowCount_, c, cells[c]);
  // colCount_ is the widest row so far, and it is written into the sheet head later.
  colCount_ = std::max(colCount_, n);
  ++rowCount_;
}

QByteArray XlsWriter::globals(quint32 sheetOffset) const {
  Bytes g;
  g.raw(bof(0x0005));
  g.raw(record(0x0042, Bytes().u16(1200).data()));  // code page: UTF-16
  g.raw(record(0x003D, Bytes().u16(0).u16(0).u16(0x3000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(600).data()));
  for (int i = 0; i < 4; ++i) g.raw(font());  // font 4 does not exist in the format
  for (int i = 0; i < 15; ++i) g.raw(xf(true));
  g.raw(xf(false));
  g.raw(record(0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF).data()));  // the built-in "Normal" style
  // sheetOffset is where the sheet's first record starts in the stream, right after these globals,
  // since workbook() and save() place sheetHead there.
  g.raw(record(0x0085, Bytes().u32(sheetOffset).u16(0).raw(unicodeString8(sheetName_)).data()));
  g.raw(eof());
  return g.data();
}

QByteArray XlsWriter::sheetHead() const {
  Bytes s;
  s.raw(bof(0x0010));
  // The row and column counts are taken when this runs, so the sheet head must be built after the
  // last addRow.
  s.raw(record(0x0200, Bytes().u32(0).u32(quint32(rowCount_)).u16(0).u16(quint16(colCount_)).u16(0).data()));
  s.raw(record(0x023E, Bytes().u16(0x06B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0).data()));
  return s.data();
}

QByteArray XlsWriter::workbook() const {
  // The sheet's position is written in the globals, whose size does not depend on it.
  const quint32 offset = quint32(globals(0).size());
  return globals(offset) + sheetHead() + cells_ + eof();
}

bool XlsWriter::save(const QString& path) {
  // Same offset as in workbook(). The pieces go to writeCompoundFile without being joined into one
  // array.
  const quint32 offset = quint32(globals(0).size());
  // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
  // leaves an existing file at path as it was.
  QSaveFile f(path);
  // Cleared first, so that a failure that sets no system error is reported as EIO rather than as
  // an earlier number.
  errno = 0;
  if (!f.open(QIODevice::WriteOnly) || !writeCompoundFile(f, {globals(offset), sheetHead(), cells_, eof()}) ||
      !f.commit()) {
    systemError_ = errno ? errno : EIO;
    return false;
  }
  systemError_ = 0;
  return true;
}

namespace {

constexpr quint32 kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifSector = 0xFFFFFFFC;
constexpr int kSector = 512, kPerSector = kSector / 4, kHeaderDifat = 109;

QByteArray dirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
  Bytes e;
  QByteArray utf16;
  for (QChar c : name) utf16 += Bytes().u16(c.unicode()).data();
  e.raw(utf16).zeros(64 - int(utf16.size()));
  e.u16(quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2)).u8(type).u8(1);  // black node
  e.u32(kFree).u32(kFree).u32(child).zeros(16).u32(0).zeros(16).u32(start).u32(size).u32(0);
  return e.data();
}

}  // namespace

namespace {

struct Layout {
  quint32 streamSectors, fat, difat, dirSector, firstFat, firstDifat;
};

// Sectors: the stream, one directory sector, the FAT sectors, then the extra DIFAT sectors. A
// stream under 4096 bytes would belong in the mini stream: padding keeps it in whole sectors.
Layout layoutFor(qint64 streamSize) {
  Layout l{};
  // Streams under 4096 bytes are counted as 4096. For example, 1000 bytes take 8 sectors and 5000
  // bytes take 10.
  l.streamSectors = quint32((std::max<qint64>(streamSize, 4096) + kSector - 1) / kSector);
  l.fat = 1;
  // The FAT must also map its own sectors and the DIFAT's, so the counts are recomputed until they
  // stop changing. For example, 10 stream sectors give a total of 12; one FAT sector covers 128,
  // so the loop ends at fat 1, difat 0.
  for (;;) {
    const quint32 total = l.streamSectors + 1 + l.fat + l.difat;
    const quint32 needFat = (total + kPerSector - 1) / kPerSector;
    // The header lists up to 109 FAT sectors. Each extra DIFAT sector lists 127 more, because its
    // last slot links to the next one.
    const quint32 needDifat = needFat > kHeaderDifat ? (needFat - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
    if (needFat == l.fat && needDifat == l.difat) break;
    l.fat = needFat;
    l.difat = needDifat;
  }
  l.dirSector = l.streamSectors;
  l.firstFat = l.dirSector + 1;
  l.firstDifat = l.firstFat + l.fat;
  return l;
}

QByteArray compoundHeader(const Layout& l) {
  Bytes header;
  header.raw(QByteArray::fromHex("D0CF11E0A1B11AE1")).zeros(16);
  header.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6).zeros(6);
  header.u32(0).u32(l.fat).u32(l.dirSector).u32(0).u32(4096).u32(kEndOfChain).u32(0);
  header.u32(l.difat ? l.firstDifat : kEndOfChain).u32(l.difat);
  // The first 109 FAT sector numbers go in the header, with unused slots marked free.
  for (quint32 i = 0; i < kHeaderDifat; ++i) header.u32(i < l.fat ? l.firstFat + i : kFree);
  return header.data();
}

// What follows the stream: its padding to a whole sector, the directory and the allocation tables.
QByteArray compoundTail(const Layout& l, qint64 streamSize) {
  Bytes tail;
  // Zeros up to the end of the last stream sector, which also pads a short stream to 4096 bytes.
  tail.zeros(int(qint64(l.streamSectors) * kSector - streamSize));
  // The root entry's child is entry 1, the Workbook stream. Two empty 128-byte entries then fill
  // the 512-byte directory sector.
  tail.raw(dirEntry("Root Entry", 5, 1, kEndOfChain, 0));
  // The recorded size is the padded one, matching the sector chain.
  tail.raw(dirEntry("Workbook", 2, kFree, 0, quint32(std::max<qint64>(streamSize, 4096))));
  for (int i = 0; i < 2; ++i) tail.raw(dirEntry(QString(), 0, kFree, 0, 0));
  QList<quint32> table(l.fat * kPerSector, kFree);
  // Stream sectors chain 0, 1, 2 and so on up to the last. The directory is a chain of one, and
  // FAT and DIFAT sectors are marked with their own values.
  for (quint32 i = 0; i < l.streamSectors; ++i) table[i] = i + 1 < l.streamSectors ? i + 1 : kEndOfChain;
  table[l.dirSector] = kEndOfChain;
  for (quint32 i = 0; i < l.fat; ++i) table[l.firstFat + i] = kFatSector;
  for (quint32 i = 0; i < l.difat; ++i) table[l.firstDifat + i] = kDifSector;
  for (quint32 v : table) tail.u32(v);
  // Each extra DIFAT sector holds 127 FAT sector numbers following the 109 in the header, then the
  // next DIFAT sector or the end of chain.
  for (quint32 d = 0; d < l.difat; ++d) {
    for (quint32 i = 0; i < quint32(kPerSector - 1); ++i) {
      const quint32 n = kHeaderDifat + d * (kPerSector - 1) + i;
      tail.u32(n < l.fat ? l.firstFat + n : kFree);
    }
    tail.u32(d + 1 < l.difat ? l.firstDifat + d + 1 : kEndOfChain);
  }
  return tail.data();
}

}  // namespace

bool writeCompoundFile(QIODevice& out, const QList<QByteArray>& workbook) {
  qint64 size = 0;
  for (const QByteArray& piece : workbook) size += piece.size();
  const Layout l = layoutFor(size);
  const QByteArray header = compoundHeader(l), tail = compoundTail(l, size);
  // Header, then the pieces, then the tail. The && chain stops writing after the first short
  // write.
  bool ok = out.write(header) == header.size();
  for (const QByteArray& piece : workbook) ok = ok && out.write(piece) == piece.size();
  return ok && out.write(tail) == tail.size();
}

// ---- written as it comes ----

XlsStream::XlsStream(QIODevice& out, int rows, int columns, const QString& sheetName) : out_(out) {
  // A writer with no cells gives the globals and sheet head, with the given counts clamped to the
  // format's limits.
  XlsWriter head(sheetName);
  head.rowCount_ = std::min(rows, XlsWriter::kMaxRows);
  head.colCount_ = std::min(columns, XlsWriter::kMaxColumns);
  const QByteArray start = head.globals(quint32(head.globals(0).size())) + head.sheetHead();
  // A zero sector holds the place of the header, which finish() rewrites once the size gives the
  // layout, so out must be seekable.
  ok_ = out_.write(QByteArray(kSector, '\0')) == kSector;  // the header, once the size is known
  put(start);
}

void XlsStream::put(const QByteArray& bytes) {
  ok_ = ok_ && out_.write(bytes) == bytes.size();
  // Counts only the workbook stream, not the reserved header sector.
  streamSize_ += bytes.size();
}

void XlsStream::addRow(const QStringList& cells) {
  if (row_ >= XlsWriter::kMaxRows) return;
  const int n = int(std::min<qsizetype>(cells.size(), XlsWriter::kMaxColumns));
  for (int c = 0; c < n; ++c)
    if (!cells[c].isEmpty()) appendLabel(buffer_, row_, c, cells[c]);
  ++row_;
  // Cell records are flushed once the buffer reaches one mebibyte.
  if (buffer_.size() >= (1 << 20)) {
    put(buffer_);
    buffer_.resize(0);  // keeps its room
  }
}

bool XlsStream::finish() {
  put(buffer_);
  buffer_.clear();
  put(eof());
  const Layout l = layoutFor(streamSize_);
  const QByteArray tail = compoundTail(l, streamSize_);
  ok_ = ok_ && out_.write(tail) == tail.size();
  // The header goes last, over the reserved first sector, because its FAT and DIFAT counts come
  // from the final size.
  ok_ = ok_ && out_.seek(0) && out_.write(compoundHeader(l)) == kSector;
  return ok_;
}

}  // namespace vd

#pragma once
// QR codes (error correction M) drawn as vector squares on a report band, so that they stay
// sharp in the PDF at any zoom and on any printer.
#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>

namespace vd::report {

struct Band;

struct QrMatrix {
  int size = 0;          // modules a side, quiet zone excluded
  QVector<bool> dark;    // row by row
  bool at(int x, int y) const { return dark[y * size + x]; }
};

// The code of the text's UTF-8 bytes; nothing when the text is too long for a QR code.
std::optional<QrMatrix> encodeQr(const QString& text);

// Modules of quiet zone kept white around the code.
constexpr int kQrQuietZone = 4;

// Draws the code into `squareMm` (quiet zone included) on the band, a filled rectangle for each
// run of dark modules in a row.
void drawQr(Band& band, const QrMatrix& qr, const QRectF& squareMm);

}  // namespace vd::report

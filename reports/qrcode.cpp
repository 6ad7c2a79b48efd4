/*
 * Encodes text with libqrencode at error-correction level M, letting the library pick the version,
 * and copies each module's dark bit into a QrMatrix. drawQr divides the target square into the
 * code's size plus the quiet zone on both sides. It then draws each horizontal run of dark modules
 * as one black box with no outline.
 */
#include "qrcode.h"

#include <qrencode.h>

#include <memory>

#include "reportengine.h"

namespace vd::report {

std::optional<QrMatrix> encodeQr(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
      &QRcode_free);
  // libqrencode returns null when the data does not fit any version or encoding fails.
  if (!code) return std::nullopt;
  QrMatrix m;
  m.size = code->width;
  m.dark.resize(m.size * m.size);
  // In libqrencode's output, bit 0 of each module byte marks a dark module.
  for (int i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
  return m;
}

void drawQr(Band& band, const QrMatrix& qr, const QRectF& squareMm) {
  // Only the width is used, so the square is taken as square. For example, a 25-module code in a
  // 33 mm square gives 33 / (25 + 8) = 1 mm per module, and the code starts 4 mm in.
  const double module = squareMm.width() / (qr.size + 2 * kQrQuietZone);
  const QPointF origin = squareMm.topLeft() + QPointF(kQrQuietZone * module, kQrQuietZone * module);
  for (int y = 0; y < qr.size; ++y) {
    int x = 0;
    while (x < qr.size) {
      if (!qr.at(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < qr.size && qr.at(x, y)) ++x;
      band.box(QRectF(origin.x() + start * module, origin.y() + y * module, (x - start) * module, module), Qt::black, 0);
    }
  }
}

}  // namespace vd::report

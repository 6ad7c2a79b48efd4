#pragma once
// Reads printed label sheets back: a page of the PDF as a picture (pdftoppm), the QR codes of a
// part of it (zbarimg), and the label frames found on it.
#include <cmath>

#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QTemporaryDir>

namespace vd::test {

constexpr int kDpi = 200;
constexpr double kPxPerMm = kDpi / 25.4;

// Page `page` (1-based) of the PDF, as pdftoppm draws it.
inline QImage pdfPage(const QString& pdf, int page) {
  QTemporaryDir dir;
  const QString prefix = dir.path() + "/page";
  QProcess p;
  p.start("pdftoppm", {"-f", QString::number(page), "-l", QString::number(page), "-r", QString::number(kDpi), "-png",
                       "-singlefile", pdf, prefix});
  p.waitForFinished(60000);
  return QImage(prefix + ".png");
}

// The texts of the QR codes zbarimg finds in the part `mm` of a page picture.
inline QStringList qrCodes(const QImage& page, const QRectF& mm) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/part.png";
  const QRect px(int(mm.x() * kPxPerMm), int(mm.y() * kPxPerMm), int(mm.width() * kPxPerMm),
                 int(mm.height() * kPxPerMm));
  page.copy(px).save(file);
  QProcess p;
  p.start("zbarimg", {"-q", "--raw", "--nodbus", file});
  p.waitForFinished(60000);
  QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  return out;
}

inline bool darkAt(const QImage& img, int x, int y) {
  return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 160;
}

// Millimetres from `fromMm` along one line of the page to the first dark pixel, -1 when none.
inline double firstDark(const QImage& img, QPointF fromMm, QPointF stepMm) {
  const QPointF step = stepMm / std::hypot(stepMm.x(), stepMm.y()) / kPxPerMm;
  for (QPointF at = fromMm; at.x() >= -0.2 && at.y() >= -0.2 && at.x() * kPxPerMm < img.width() + 1 &&
                            at.y() * kPxPerMm < img.height() + 1;
       at += step)
    if (darkAt(img, int(std::min(at.x() * kPxPerMm, img.width() - 1.0)),
               int(std::min(at.y() * kPxPerMm, img.height() - 1.0))))
      return std::hypot(at.x() - fromMm.x(), at.y() - fromMm.y());
  return -1;
}

// The frame around the point `insideMm` of an empty strip near the top left corner of a label:
// its edges found by looking left, right, up and down from there. An invalid rectangle when one
// edge is missing.
inline QRectF frameAround(const QImage& img, QPointF insideMm) {
  const double left = firstDark(img, insideMm, {-1, 0}), right = firstDark(img, insideMm, {1, 0});
  const double up = firstDark(img, insideMm, {0, -1}), down = firstDark(img, insideMm, {0, 1});
  if (left < 0 || right < 0 || up < 0 || down < 0) return {};
  return QRectF(QPointF(insideMm.x() - left, insideMm.y() - up), QPointF(insideMm.x() + right, insideMm.y() + down));
}

}  // namespace vd::test

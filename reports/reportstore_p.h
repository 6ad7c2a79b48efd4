#pragma once
// What a page keeps of each drawing: enough to replay it on any device.
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QTextDocument>
#include <memory>

#include "reportengine.h"

class QPaintDevice;

namespace vd::report {

struct DrawOp {
  Element::Kind kind = Element::Text;
  QRectF r;     // points, on the page
  QRectF clip;  // points; invalid: none
  QString text;
  QFont font;   // sized in points
  QColor color = Qt::black;
  QColor background;
  int flags = 0;
  bool oneLine = false;  // text without line ends, tabs or other control characters
  QImage image;
  // Rich: the laid-out document; none for a plain text that fits one line, drawn as `text`.
  std::shared_ptr<QTextDocument> doc;
  double lineHeight = 0;  // points: the one line of a rich text without document
  double pen = 0;  // points
};

// Text is laid out on a 72 dpi device, so that one layout unit is one point.
QPaintDevice* measureDevice();
constexpr double kPointsPerMm = 72.0 / 25.4;
inline double pt(double mm) { return mm * kPointsPerMm; }
inline QRectF pt(const QRectF& mm) { return {pt(mm.x()), pt(mm.y()), pt(mm.width()), pt(mm.height())}; }

QFont fontOf(const TextStyle& style);
// A rich-text element's document, `widthPt` wide.
std::shared_ptr<QTextDocument> richDocument(const QString& columnText, const TextStyle& style, double widthPt);

}  // namespace vd::report

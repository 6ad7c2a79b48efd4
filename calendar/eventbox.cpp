#include "eventbox.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <memory>

namespace vd::calendar {

namespace {

QFont boldOf(QFont font) {
  font.setBold(true);
  return font;
}

// A line cut to its width, its glyphs laid out.
struct ShapedLine {
  QStaticText text;
  qreal top = 0;  // from the top of the line's slot, to centre it there
};

// Fonts and lines measured so far. They go with the application, while the fonts they hold can
// still be released.
struct Measured {
  QHash<QString, std::shared_ptr<LineFonts>> fonts;
  QCache<QString, ShapedLine> lines{5000};
};
Measured* measured = nullptr;

Measured& measuredSoFar() {
  if (!measured) {
    measured = new Measured;
    qAddPostRoutine([] {
      delete measured;
      measured = nullptr;
    });
  }
  return *measured;
}

const ShapedLine& shapedLine(const LineFonts& fonts, const EventLine& line, int width) {
  const QString text = line.text();
  const QString key = fonts.key + (line.style.bold ? u'b' : u'n') + QString::number(width) + u'|' + text;
  QCache<QString, ShapedLine>& lines = measuredSoFar().lines;
  if (ShapedLine* found = lines.object(key)) return *found;
  const QFont& font = line.style.bold ? fonts.bold : fonts.normal;
  const QFontMetrics& metrics = line.style.bold ? fonts.boldMetrics : fonts.normalMetrics;
  auto* shaped = new ShapedLine;
  shaped->text.setTextFormat(Qt::PlainText);
  shaped->text.setText(metrics.elidedText(text, Qt::ElideRight, width));
  shaped->text.prepare(QTransform(), font);
  // Where a one-line text centred in the slot starts: its height is the line's, rounded up.
  shaped->top = (fonts.step - std::ceil(QFontMetricsF(font).ascent() + QFontMetricsF(font).descent())) / 2;
  lines.insert(key, shaped);
  return *shaped;
}

}  // namespace

LineFonts::LineFonts(const QFont& font)
    : normal(font),
      bold(boldOf(font)),
      normalMetrics(normal),
      boldMetrics(bold),
      step(std::max(normalMetrics.lineSpacing(), boldMetrics.lineSpacing())),
      key(font.key()) {}

const LineFonts& LineFonts::of(const QFont& font) {
  std::shared_ptr<LineFonts>& fonts = measuredSoFar().fonts[font.key()];
  if (!fonts) fonts = std::make_shared<LineFonts>(font);
  return *fonts;
}

int linesInSight(const LineFonts& fonts, int height) { return std::max(1, (height - 2 * kLineMargin) / fonts.step); }

void paintLines(QPainter& painter, const LineFonts& fonts, const QList<EventLine>& lines, qsizetype first,
                const QRect& area) {
  const int width = area.width() - 2 * kLineMargin;
  int y = area.top() + kLineMargin;
  for (qsizetype i = first; i < lines.size() && y < area.bottom() + 1; ++i, y += fonts.step) {
    const EventLine& line = lines[i];
    painter.setFont(line.style.bold ? fonts.bold : fonts.normal);
    painter.setPen(line.style.colour);
    const ShapedLine& shaped = shapedLine(fonts, line, width);
    painter.drawStaticText(QPointF(area.left() + kLineMargin, y + shaped.top), shaped.text);
  }
}

EventBox::EventBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(1);
}

void EventBox::setLines(const QList<EventLine>& lines) {
  if (lines == lines_) return;
  lines_ = lines;
  verticalScrollBar()->setValue(0);
  updateScrollBar();
  viewport()->update();
}

// The bar counts lines: its value is the first line in sight.
void EventBox::updateScrollBar() {
  const int inSight = linesInSight(LineFonts::of(font()), viewport()->height());
  verticalScrollBar()->setPageStep(inSight);
  verticalScrollBar()->setRange(0, std::max(0, int(lines_.size()) - inSight));
}

void EventBox::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateScrollBar();
}

void EventBox::scrollContentsBy(int, int) { viewport()->update(); }

void EventBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  paintLines(painter, LineFonts::of(font()), lines_, verticalScrollBar()->value(), viewport()->rect());
}

}  // namespace vd::calendar

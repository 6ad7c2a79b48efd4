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

// A line of text, cut to its width where it has one, its glyphs laid out.
struct ShapedLine {
  QStaticText text;
  qreal height = 0;  // the line's, rounded up as a text box rounds it
  // Where the line starts in `slot` to sit in its middle, as a text box centres it.
  QPointF centredIn(const QRect& slot, bool horizontally) const {
    const qreal left = horizontally ? (slot.width() - text.size().width()) / 2 : 0;
    return QPointF(slot.left() + left, slot.top() + (slot.height() - height) / 2);
  }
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

// The line `key` names, laid out in `font` from textOf() the first time it is asked for.
template <typename TextOf>
const ShapedLine& shaped(const QString& key, const QFont& font, TextOf textOf) {
  QCache<QString, ShapedLine>& lines = measuredSoFar().lines;
  if (ShapedLine* found = lines.object(key)) return *found;
  auto* line = new ShapedLine;
  line->text.setTextFormat(Qt::PlainText);
  line->text.setText(textOf());
  line->text.prepare(QTransform(), font);
  const QFontMetricsF metrics(font);
  line->height = std::ceil(metrics.ascent() + metrics.descent());
  lines.insert(key, line);
  return *line;
}

// Lines cut to one width in one font are told apart by their text after a key of the font,
// weight and width, made once for all the lines of a box.
struct LineKeys {
  LineKeys(const LineFonts& fonts, int width)
      : normal(fonts.key + u'n' + QString::number(width) + u'|'), bold(fonts.key + u'b' + QString::number(width) + u'|') {}
  QString normal, bold;
};

const ShapedLine& shapedLine(const LineFonts& fonts, const LineKeys& keys, const EventLine& line, int width) {
  const bool bold = line.style.bold;
  return shaped((bold ? keys.bold : keys.normal) + QStringLiteral("- ") + line.title, bold ? fonts.bold : fonts.normal, [&] {
    return (bold ? fonts.boldMetrics : fonts.normalMetrics).elidedText(line.text(), Qt::ElideRight, width);
  });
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
  const LineKeys keys(fonts, width);
  int y = area.top() + kLineMargin;
  // Lines in a row mostly share their style: the painter changes only when theirs does.
  const EventStyle* style = nullptr;
  for (qsizetype i = first; i < lines.size() && y < area.bottom() + 1; ++i, y += fonts.step) {
    const EventLine& line = lines[i];
    if (!style || !(*style == line.style)) {
      style = &line.style;
      painter.setFont(line.style.bold ? fonts.bold : fonts.normal);
      painter.setPen(line.style.colour);
    }
    const ShapedLine& shaped = shapedLine(fonts, keys, line, width);
    const QRect slot(area.left() + kLineMargin, y, width, fonts.step);
    painter.drawStaticText(shaped.centredIn(slot, false), shaped.text);
  }
}

void paintCentredText(QPainter& painter, const QRect& area, const QString& text, const QString& fontKey) {
  const QFont& font = painter.font();
  const ShapedLine& line =
      shaped((fontKey.isEmpty() ? font.key() : fontKey) + u'c' + text, font, [&] { return text; });
  painter.drawStaticText(line.centredIn(area, true), line.text);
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

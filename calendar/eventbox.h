#pragma once
// Event lines (a day's, or the month's own) painted straight onto a read-only box, one line each
// in its colour and weight, cut with an ellipsis at the box's edge and scrolled a line at a time.
// No text document stands behind it: a month of thousands of events fills its boxes for the cost
// of its rows, and only the lines in sight are drawn. A line once measured and cut keeps its
// glyphs for the whole program, so that a month shown again draws without measuring again.
#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QList>

#include "calendardata.h"

class QPainter;

namespace vd::calendar {

// The two weights of a box's font, measured once for all the lines drawn with them.
struct LineFonts {
  explicit LineFonts(const QFont& font);
  // Those of `font`, measured once for the whole program.
  static const LineFonts& of(const QFont& font);
  QFont normal, bold;
  QFontMetrics normalMetrics, boldMetrics;
  int step;  // height of a line, the same whatever its weight
  QString key;  // tells these fonts from others among the lines already measured
};

// Space a box leaves around its lines, as a text box leaves around its text.
inline constexpr int kLineMargin = 4;

// Lines that fit a box of `height` pixels, at least one.
int linesInSight(const LineFonts& fonts, int height);
// Draws the lines from `first` onwards into `area` (the box without its scroll bar), as far as it
// goes; the last one may show in part, as in a scrolled text box.
void paintLines(QPainter& painter, const LineFonts& fonts, const QList<EventLine>& lines, qsizetype first,
                const QRect& area);

// Draws `text` on one line in the middle of `area`, in the painter's font and pen; `fontKey`, that
// font's key when the caller keeps it.
void paintCentredText(QPainter& painter, const QRect& area, const QString& text, const QString& fontKey = {});

class EventBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit EventBox(QWidget* parent = nullptr);

  // Replaces the lines; the same lines again keep the box where it was scrolled to.
  void setLines(const QList<EventLine>& lines);
  const QList<EventLine>& lines() const { return lines_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void updateScrollBar();

  QList<EventLine> lines_;
};

}  // namespace vd::calendar

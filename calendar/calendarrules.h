#pragma once
// Rules of the calendar that need neither a window nor the database: which cell holds which
// day, how an event is drawn, and the texts of the calendar queries.
#include <QColor>
#include <QDate>
#include <QRect>
#include <QString>
#include <QVariant>

namespace vd::calendar {

// The month grid: 6 rows of 7 cells, Monday first, cells numbered 1 to 42.
inline constexpr int kCellCount = 42;

// Cell (1..42) of day `day` in the month of `anyDay`.
int cellOfDay(const QDate& anyDay, int day);

// First and last cell the month of `anyDay` uses.
struct MonthCells {
  int first = 0;
  int last = 0;
};
MonthCells monthCells(const QDate& anyDay);

// Place of cell `cell` (1..42) inside the day grid.
QRect cellGeometry(int cell);
// Size of the day grid holding the 42 cells.
QSize gridSize();

// Event kinds; an empty kind counts as 0 and is drawn as a repotting.
enum Kind { KindNone = 0, KindRepotting = 1, KindHistory = 2, KindTask = 3 };
int kindOf(const QVariant& typ);
// The legend word of a kind.
QString kindWord(int kind);

struct EventStyle {
  QColor colour;
  bool bold = false;
  bool operator==(const EventStyle& o) const { return colour == o.colour && bold == o.bold; }
};
// Past events in the normal font, today's and later ones in bold, each kind in its colours.
EventStyle eventStyle(int kind, bool past);

// A day event is past before today; a month event before today's month.
bool dayEventPast(const QDate& dat, const QDate& today);
bool monthEventPast(int year, int month, const QDate& today);

// Colours of the window (platform colour values in blue-green-red order).
QColor cellTitleBackground();   // $B7EBFF
QColor pickedDayBackground();   // $FFDFDF
QColor monthListColour();       // $804000
QColor calendarBackground();    // sky blue
QColor cancelledRowColour();    // $0000FF

// Added to every calendar query: events of plants that left the collection are hidden; events
// without a plant, or whose plant no longer exists, stay.
QString plantCondition();
// Day events between :debut and :fin, by day and time.
QString dayEventsSql();
// Month events of :annee / :mois.
QString monthEventsSql();
// Day events of :dat, by time.
QString dayOfEventsSql();
// The month view's two queries, the same rows in the same order with only the columns it shows:
// a month of thousands of events reads none of their observations.
QString monthViewDaysSql();
QString monthViewMonthSql();

}  // namespace vd::calendar

#pragma once
// Event lines written into a read-only rich-text box, each in its colour and weight.
#include <QList>

#include "calendardata.h"

class QTextEdit;

namespace vd::calendar {

// Replaces the box's content with one line per event.
void showEventLines(QTextEdit* box, const QList<EventLine>& lines);

}  // namespace vd::calendar

#include "eventtext.h"

#include <QTextCursor>
#include <QTextEdit>

namespace vd::calendar {

void showEventLines(QTextEdit* box, const QList<EventLine>& lines) {
  box->clear();
  QTextCursor cursor(box->document());
  bool firstLine = true;
  for (const EventLine& line : lines) {
    QTextCharFormat format;
    format.setForeground(line.style.colour);
    format.setFontWeight(line.style.bold ? QFont::Bold : QFont::Normal);
    if (!firstLine) cursor.insertBlock();
    cursor.setBlockCharFormat(format);
    cursor.insertText(line.text, format);
    firstLine = false;
  }
  box->moveCursor(QTextCursor::Start);
}

}  // namespace vd::calendar

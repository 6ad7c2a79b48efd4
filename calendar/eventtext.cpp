#include "eventtext.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace vd::calendar {

// The lines go into the box's document in one edit block: the box lays its text out once when
// the block closes, not after every line.
void showEventLines(QTextEdit* box, const QList<EventLine>& lines) {
  box->clear();
  QTextDocument* doc = box->document();
  doc->setUndoRedoEnabled(false);  // a read-only box has nothing to undo
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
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
  cursor.endEditBlock();
  box->moveCursor(QTextCursor::Start);
}

}  // namespace vd::calendar

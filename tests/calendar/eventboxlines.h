#pragma once
// The lines a calendar box draws, with their colour and weight, as the user sees them.
#include "calendardb.h"
#include "eventbox.h"

namespace vd::test {

inline QList<ShownLine> shownLines(const calendar::EventBox* box) {
  QList<ShownLine> out;
  for (const calendar::EventLine& l : box->lines()) out.append({l.text, l.style.colour, l.style.bold});
  return out;
}
inline QStringList shownTexts(const calendar::EventBox* box) {
  QStringList out;
  for (const ShownLine& l : shownLines(box)) out << l.text;
  return out;
}

}  // namespace vd::test

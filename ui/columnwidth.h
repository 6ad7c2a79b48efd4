#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace vd {

// A grid column sized in characters of the grid's font, never narrower than its title in the
// header's (bold) font, so that no title is cut.
inline int columnWidthInChars(const QTableView& grid, int chars, const QString& title) {
  const int body = chars * grid.fontMetrics().averageCharWidth() + 12;
  const int head = title.isEmpty() ? 0 : grid.horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16;
  return std::max(body, head);
}

}  // namespace vd

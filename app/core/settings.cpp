#include "settings.h"

namespace vd {

QColor winColor(qint32 value) {
  if (value < 0) return QColor();  // system colours are resolved by the window helpers
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 toWinColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace vd

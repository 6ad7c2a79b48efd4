#pragma once
// Shared by the RTF reader and writer; not part of the library's interface.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

namespace vd::rtf {

// Twips per device-independent pixel (1440 per inch, 96 pixels per inch).
constexpr double kTwipsPerPixel = 15.0;

enum class ListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct CharProps {
  bool bold = false, italic = false, underline = false, strike = false, hidden = false;
  int font = -1;  // -1: the default font (\deff)
  int halfPoints = 24;
  int color = 0;
  int highlight = 0;
  int script = 0;  // 1 superscript, 2 subscript
  bool operator==(const CharProps&) const = default;
};

struct TabStop {
  int pos = 0;   // twips
  int kind = 0;  // 0 left, 1 centre, 2 right, 3 decimal
  bool operator==(const TabStop&) const = default;
};

struct ParaProps {
  int align = 0;  // 0 left, 1 centre, 2 right, 3 justified
  int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;  // twips
  QList<TabStop> tabs;
  ListKind list = ListKind::None;
};

struct Run {
  CharProps chr;
  QString text;
};

struct Para {
  ParaProps props;
  CharProps mark;  // the paragraph mark's formatting (line height of an empty paragraph)
  QList<Run> runs;
};

struct Font {
  QString name;
  int charset = 0;
  bool complete = false;
};

struct Parsed {
  QList<Para> paras;
  QMap<int, Font> fonts;
  QList<QColor> colors;  // an invalid colour is "automatic"
  int deff = 0;
  int codepage = 1252;
};

Parsed parse(const QString& rtf);

QChar fromCp1252(uchar byte);
// -1 when the character has no cp1252 byte.
int toCp1252(QChar c);

}  // namespace vd::rtf

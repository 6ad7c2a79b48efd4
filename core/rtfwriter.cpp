// Writes the subset of RTF that the Windows rich-edit control itself produces.
#include "rtf.h"

#include "rtf_p.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

namespace vd {
namespace {

using rtf::kTwipsPerPixel;

// Pixels to twips, clamped to the same ±31680 range the reader accepts: 48 pixels gives 720.
int twips(double pixels) { return std::clamp(qRound(pixels * kTwipsPerPixel), -31680, 31680); }

// Character formatting as written to the output. Font and size start at -1, so the first chars()
// call always writes both.
struct Chars {
  int font = -1;
  int halfPoints = -1;
  int color = 0;
  int highlight = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  int script = 0;
};

// Writes one document in two passes. collect() visits every format to fill the font and colour
// tables, which RTF needs up front, then run() writes the paragraphs with the same indexes.
// chars() writes only the properties that changed since the last call, tracked in cur_ across
// paragraphs. pendingSpace_ records whether the output ends in a control word that needs a space
// before literal text.
class Writer {
 public:
  // The default font fills whatever a format leaves unset, and becomes font 0, which the header's
  // \deff0 names.
  explicit Writer(const QTextDocument* doc) : doc_(doc), default_(doc->defaultFont()) {}

  QString run() {
    // The default family goes in first so it gets index 0.
    fonts_.append(default_.family());
    collect();
    header();
    bool first = true;
    QString prevProps;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
      if (isFrameFiller(b)) continue;
      QTextList* list = b.textList();
      // \pard and the full paragraph properties are written only when they differ from the
      // previous paragraph's, so identical paragraphs share one set. List items still get their
      // own bullet or number text each time.
      const QString props = paragraphProps(b, list) + (list ? numbering(list) : QString());
      if (first || props != prevProps) {
        word(QStringLiteral("\\pard"));
        if (list) raw(bulletText(b, list) + numbering(list));
        raw(paragraphProps(b, list));
        prevProps = props;
        first = false;
      } else if (list) {
        raw(bulletText(b, list));
      }
      // An empty block still writes its character format, which the reader takes as the paragraph
      // mark.
      if (b.length() <= 1) chars(charsOf(b.charFormat()));
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid()) continue;
        chars(charsOf(f.charFormat()));
        text(f.text());
      }
      // Every written block ends with \par, the last one included.
      word(QStringLiteral("\\par"));
      raw(QStringLiteral("\r\n"));
    }
    out_ += QStringLiteral("}\r\n");
    return out_;
  }

 private:
  // Qt keeps an empty paragraph on each side of a table; RTF paragraphs have no frames to need them.
  static bool isFrameFiller(const QTextBlock& b) {
    // Only an empty block next to a block in another frame is treated as filler.
    if (b.length() > 1) return false;
    const QTextFrame* frame = QTextCursor(b).currentFrame();
    const QTextBlock prev = b.previous(), next = b.next();
    return (prev.isValid() && QTextCursor(prev).currentFrame() != frame) ||
           (next.isValid() && QTextCursor(next).currentFrame() != frame);
  }

  // Font and colour tables come first in RTF, so every format is visited once beforehand.
  void collect() {
    // charsOf runs here only to register fonts and colours; run() visits the same formats later,
    // so the indexes match.
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
      if (b.textList()) needsSymbol_ = true;
      if (b.length() <= 1) charsOf(b.charFormat());
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) charsOf(it.fragment().charFormat());
    }
    // The Symbol font gets the index after all collected fonts.
    if (needsSymbol_) symbolFont_ = int(fonts_.size());
  }

  void header() {
    out_ = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i)
      out_ += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(escaped(fonts_[i]));
    if (needsSymbol_) out_ += QStringLiteral("{\\f%1\\fnil\\fcharset2 Symbol;}").arg(symbolFont_);
    out_ += QStringLiteral("}\r\n");
    // The colour table is written only when some colour was used. Entry 0, the automatic colour,
    // is written as an empty entry before the first ";".
    if (colors_.size() > 1) {
      out_ += QStringLiteral("{\\colortbl ;");
      for (qsizetype i = 1; i < colors_.size(); ++i)
        out_ += QStringLiteral("\\red%1\\green%2\\blue%3;")
                    .arg(colors_[i].red())
                    .arg(colors_[i].green())
                    .arg(colors_[i].blue());
      out_ += QStringLiteral("}\r\n");
    }
    word(QStringLiteral("\\viewkind4\\uc1"));
  }

  int fontIndex(const QString& family) {
    // ";" ends a name in the font table, so semicolons are removed. Equal names share one index.
    const QString name = QString(family).remove(u';').trimmed();
    qsizetype i = fonts_.indexOf(name);
    if (i < 0) {
      i = fonts_.size();
      fonts_.append(name);
    }
    return int(i);
  }

  // Entry 0 is reserved for the automatic colour, so real colours start at 1 and \cf0 and
  // \highlight0 mean none. Colours are compared by RGB only, ignoring alpha.
  int colorIndex(const QColor& c) {
    if (colors_.isEmpty()) colors_.append(QColor());
    const QColor rgb = c.toRgb();
    for (qsizetype i = 1; i < colors_.size(); ++i)
      if (colors_[i].rgb() == rgb.rgb()) return int(i);
    colors_.append(rgb);
    return int(colors_.size() - 1);
  }

  // The format as it shows: what it leaves unset comes from the document's default font.
  Chars charsOf(const QTextCharFormat& f) {
    Chars c;
    const bool hasFamily = f.hasProperty(QTextFormat::FontFamilies) || f.hasProperty(QTextFormat::FontFamily);
    c.font = fontIndex(hasFamily ? f.font().family() : default_.family());
    // Falls back to the default font's point size, or its pixel size at 0.75 points per pixel: 16
    // pixels gives 12 points, written as \fs24.
    double points = default_.pointSizeF() > 0 ? default_.pointSizeF() : default_.pixelSize() * 0.75;
    if (f.hasProperty(QTextFormat::FontPointSize)) points = f.fontPointSize();
    else if (f.hasProperty(QTextFormat::FontPixelSize)) points = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    c.halfPoints = std::clamp(qRound(points * 2), 2, 3276);
    // Weights above Medium count as bold.
    c.bold = (f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : default_.weight()) > QFont::Medium;
    c.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : default_.italic();
    c.underline = f.hasProperty(QTextFormat::FontUnderline) || f.hasProperty(QTextFormat::TextUnderlineStyle)
                      ? f.fontUnderline()
                      : default_.underline();
    c.strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : default_.strikeOut();
    const QBrush fg = f.foreground();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && fg.style() != Qt::NoBrush) c.color = colorIndex(fg.color());
    const QBrush bg = f.background();
    // A fully transparent background is not written as a highlight.
    if (f.hasProperty(QTextFormat::BackgroundBrush) && bg.style() != Qt::NoBrush && bg.color().alpha() > 0)
      c.highlight = colorIndex(bg.color());
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) c.script = 1;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) c.script = 2;
    return c;
  }

  QString paragraphProps(const QTextBlock& b, const QTextList* list) const {
    const QTextBlockFormat f = b.blockFormat();
    const double indentWidth = doc_->indentWidth();
    QString s;
    // List items add the list's indent levels to the block's own margin. Level 1 with a 40-pixel
    // indent width gives 600 twips, and negative totals become 0.
    const int li = twips(std::max(0.0, f.leftMargin() + (f.indent() + (list ? list->format().indent() : 0)) * indentWidth));
    // List items get a hanging indent of up to 360 twips and never more than li, so li 600 gives
    // \fi-360.
    const int fi = list ? -std::min(360, li) : twips(f.textIndent());
    if (fi != 0) s += QStringLiteral("\\fi%1").arg(fi);
    if (li != 0) s += QStringLiteral("\\li%1").arg(li);
    if (const int ri = twips(f.rightMargin()); ri > 0) s += QStringLiteral("\\ri%1").arg(ri);
    if (const int sb = twips(f.topMargin()); sb > 0) s += QStringLiteral("\\sb%1").arg(sb);
    if (const int sa = twips(f.bottomMargin()); sa > 0) s += QStringLiteral("\\sa%1").arg(sa);
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    // Tested in this order. Left alignment writes nothing because it is the default.
    if (a & Qt::AlignHCenter) s += QStringLiteral("\\qc");
    else if (a & Qt::AlignRight) s += QStringLiteral("\\qr");
    else if (a & Qt::AlignJustify) s += QStringLiteral("\\qj");
    for (const QTextOption::Tab& t : f.tabPositions()) {
      if (t.type == QTextOption::CenterTab) s += QStringLiteral("\\tqc");
      else if (t.type == QTextOption::RightTab) s += QStringLiteral("\\tqr");
      else if (t.type == QTextOption::DelimiterTab) s += QStringLiteral("\\tqdec");
      s += QStringLiteral("\\tx%1").arg(std::max(0, twips(t.position)));
    }
    return s;
  }

  static bool isBullet(const QTextList* list) {
    const auto st = list->format().style();
    return st == QTextListFormat::ListDisc || st == QTextListFormat::ListCircle ||
           st == QTextListFormat::ListSquare || st == QTextListFormat::ListStyleUndefined;
  }

  // What a reader without list support shows in front of the paragraph.
  QString bulletText(const QTextBlock& b, QTextList* list) const {
    // Bullets use the Symbol font entry that collect() added; numbered items write the list's own
    // item text in font 0.
    if (isBullet(list)) return QStringLiteral("{\\pntext\\f%1\\'B7\\tab}").arg(symbolFont_);
    return QStringLiteral("{\\pntext\\f0 %1\\tab}").arg(escaped(list->itemText(b)));
  }

  QString numbering(const QTextList* list) const {
    // Starred, so readers without numbering skip the whole group, while this program's reader
    // still parses \pn.
    if (isBullet(list))
      return QStringLiteral("{\\*\\pn\\pnlvlblt\\pnf%1\\pnindent0{\\pntxtb\\'B7}}").arg(symbolFont_);
    QString style = QStringLiteral("\\pndec");
    switch (list->format().style()) {
      case QTextListFormat::ListLowerAlpha: style = QStringLiteral("\\pnlcltr"); break;
      case QTextListFormat::ListUpperAlpha: style = QStringLiteral("\\pnucltr"); break;
      case QTextListFormat::ListLowerRoman: style = QStringLiteral("\\pnlcrm"); break;
      case QTextListFormat::ListUpperRoman: style = QStringLiteral("\\pnucrm"); break;
      default: break;
    }
    // Numbered lists always write \pnstart1 and a "." after the number.
    return QStringLiteral("{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1%1{\\pntxta.}}").arg(style);
  }

  // Compares with cur_, the last written state, which carries across paragraphs because \pard
  // leaves character formatting alone.
  void chars(const Chars& c) {
    if (c.font != cur_.font) word(QStringLiteral("\\f%1").arg(c.font));
    if (c.halfPoints != cur_.halfPoints) word(QStringLiteral("\\fs%1").arg(c.halfPoints));
    if (c.color != cur_.color) word(QStringLiteral("\\cf%1").arg(c.color));
    if (c.highlight != cur_.highlight) word(QStringLiteral("\\highlight%1").arg(c.highlight));
    if (c.bold != cur_.bold) word(c.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0"));
    if (c.italic != cur_.italic) word(c.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0"));
    if (c.underline != cur_.underline) word(c.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone"));
    if (c.strike != cur_.strike) word(c.strike ? QStringLiteral("\\strike") : QStringLiteral("\\strike0"));
    if (c.script != cur_.script)
      word(c.script == 1 ? QStringLiteral("\\super") : c.script == 2 ? QStringLiteral("\\sub") : QStringLiteral("\\nosupersub"));
    cur_ = c;
  }

  // Text as RTF: plain ASCII stays, cp1252 becomes \'xx, anything else \uN with "?" for old readers.
  static QString escaped(const QString& t, bool* endsWithWord = nullptr) {
    QString s;
    bool wordOpen = false;
    for (QChar ch : t) {
      const char16_t u = ch.unicode();
      // Backslash and braces are escaped. Tab and line separator become control words and mark
      // that a space must precede any following ASCII text.
      if (u == u'\\' || u == u'{' || u == u'}') {
        s += u'\\';
        s += ch;
        wordOpen = false;
      } else if (u == u'\t' || u == 0x2028) {
        s += u == u'\t' ? QStringLiteral("\\tab") : QStringLiteral("\\line");
        wordOpen = true;
        continue;
      } else if (u < 0x20 || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1 || u == 0x2029) {
        continue;  // structure markers and embedded objects have no RTF text
      } else if (u < 0x80) {
        // The space ends a preceding \tab or \line, so "\tab x" is not read as the word "tabx";
        // the reader consumes that one space.
        if (wordOpen) s += u' ';
        s += ch;
        wordOpen = false;
      } else if (const int b = rtf::toCp1252(ch); b >= 0) {
        s += QStringLiteral("\\'%1").arg(b, 2, 16, QChar(u'0'));
        wordOpen = false;
      } else {
        s += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        wordOpen = false;
      }
    }
    if (endsWithWord) *endsWithWord = wordOpen;
    return s;
  }

  void text(const QString& t) {
    bool endsWithWord = false;
    const QString s = escaped(t, &endsWithWord);
    if (s.isEmpty()) return;
    // A space is needed only when the output ends in a control word and this text starts with a
    // literal character; an escape starting with a backslash delimits itself.
    if (pendingSpace_ && !s.startsWith(u'\\')) out_ += u' ';
    out_ += s;
    pendingSpace_ = endsWithWord;
  }

  // Any text may follow a control word, so the next literal must be separated from it by a space.
  void word(const QString& w) {
    out_ += w;
    pendingSpace_ = true;
  }

  void raw(const QString& r) {
    if (r.isEmpty()) return;
    if (pendingSpace_ && !r.startsWith(u'\\') && !r.startsWith(u'{') && !r.startsWith(u'\r')) out_ += u' ';
    out_ += r;
    // A closing brace or a line end delimits on its own, so no space is needed after it.
    pendingSpace_ = !r.endsWith(u'}') && !r.endsWith(u'\n');
  }

  const QTextDocument* doc_;
  QFont default_;
  QStringList fonts_;
  QList<QColor> colors_;
  bool needsSymbol_ = false;
  int symbolFont_ = 0;
  QString out_;
  Chars cur_;
  bool pendingSpace_ = false;
};

}  // namespace

QString writeRtf(const QTextDocument* doc) {
  // A document holding only whitespace gives an empty string, so an empty field stays empty rather
  // than holding a bare header.
  if (!doc || doc->toPlainText().trimmed().isEmpty()) return QString();
  return Writer(doc).run();
}

}  // namespace vd

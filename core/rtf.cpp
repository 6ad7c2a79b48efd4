/*
 * Reads RTF into a flat list of paragraphs, then hands it to a QTextDocument or to plain text.
 * Parser scans the text once. On each "{" it copies the current Group, so character formatting and
 * the current destination unwind at "}". Font and colour tables are collected into Parsed
 * alongside the paragraphs. Consecutive \'xx bytes are buffered and decoded together, with the
 * code page of the current font, before any other token is handled. readRtf turns each Para into a
 * block and its runs into formatted text, while rtfToPlainText just joins the runs.
 */
#include "rtf.h"

#include "rtf_p.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <utility>

namespace vd {
namespace rtf {

namespace {

// 0x80..0x9F of cp1252; 0 where the code page leaves the byte undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Where text of the current group goes: document text, nowhere, the font table, the colour table,
// or a numbering group whose words set the paragraph's list kind.
enum class Dest { Text, Skip, FontTable, ColorTable, Pn };

struct Group {
  CharProps chr;
  int uc = 1;
  Dest dest = Dest::Text;
};

// Nesting beyond this is counted, not stacked, so that a flood of "{" costs no memory.
constexpr int kMaxDepth = 256;
constexpr int kMaxTwips = 31680;  // 22 inches, the widest a rich-edit control accepts

// Maps a font's \fcharset number to the code page its \'xx bytes use. Any charset not listed, 0
// included, falls back to `ansi`, the document's code page.
int codepageOfCharset(int charset, int ansi) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return ansi;
  }
}

// Uses Qt's codec by name: "macintosh" for 10000, "cpN" below 1000 and "windows-N" otherwise. Code
// page 1252, or a name Qt does not know, goes through the local table byte by byte, so decoding
// always gives text. A stateless decoder keeps no half character between calls, which is why the
// bytes are buffered first.
QString decodeBytes(const QByteArray& bytes, int codepage) {
  if (codepage != 1252) {
    const QByteArray name = codepage == 10000 ? QByteArray("macintosh")
                            : codepage < 1000 ? "cp" + QByteArray::number(codepage)
                                              : "windows-" + QByteArray::number(codepage);
    QStringDecoder dec(name.constData(), QStringDecoder::Flag::Stateless);
    if (dec.isValid()) return dec.decode(bytes);
  }
  QString s;
  s.reserve(bytes.size());
  for (char b : bytes) s += fromCp1252(uchar(b));
  return s;
}

// Only ASCII letters and digits count, because RTF control words and parameters are ASCII. An
// accented letter therefore ends a control word.
bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Value of one hex digit, or -1 for any other character, which stops a \'xx escape.
int hexValue(QChar c) {
  if (isDigit(c)) return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// Destinations whose content is not document text.
const QSet<QString>& skippedDestinations() {
  // Built once, on first use. A group opened by one of these words has all its content dropped,
  // nested groups included, since those copy the destination.
  static const QSet<QString> set = {
      "pntext", "listtext", "stylesheet", "info", "pict", "object", "header", "headerl",
      "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst",
      "annotation", "atnid", "atnauthor", "atrfstart", "atrfend", "comment", "xe", "tc", "txe",
      "bkmkstart", "bkmkend", "nonshppict", "shp", "shpinst", "themedata", "colorschememapping",
      "datastore", "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator",
      "filetbl", "revtbl", "userprops", "docvar", "xmlnstbl", "pgdsctbl", "pntxta", "pntxtb",
      "upr", "template", "falt", "panose", "objdata", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
      "aftnsepc", "aftncn", "mmathPr", "defchp", "defpap", "fchars", "lchars"};
  return set;
}

// Single-pass reader over `s_`, which is held by reference, so the string must outlive the parser.
// run() can be used once, because it moves `out_` away.
class Parser {
 public:
  explicit Parser(const QString& text) : s_(text) { groups_.append(Group{}); }

  Parsed run() {
    const qsizetype n = s_.size();
    // Every branch advances i_, so the loop always ends. Dispatch is on "{", "}", backslash or
    // plain text.
    while (i_ < n) {
      const QChar c = s_[i_];
      if (c == u'{') {
        ++i_;
        endBytes();
        openGroup();
      } else if (c == u'}') {
        ++i_;
        endBytes();
        closeGroup();
      } else if (c == u'\\') {
        controlOrSymbol();
      } else {
        ++i_;
        // Line breaks in RTF source are formatting only; paragraphs come from \par.
        if (c == u'\r' || c == u'\n' || c.isNull()) continue;
        endBytes();
        if (consumeFallback()) continue;
        addText(QString(c == u'\t' ? c : normalised(c)));
      }
    }
    // Flushes a trailing \'xx sequence. It also keeps the last paragraph when the text does not
    // end with \par, but adds no empty final paragraph.
    endBytes();
    if (!cur_.runs.isEmpty()) endParagraph(true);
    return std::move(out_);
  }

 private:
  // Current group. The stack is never empty, because the constructor pushes a base group and
  // closeGroup never pops it.
  Group& g() { return groups_.last(); }

  // Raw characters 0x80..0x9F are cp1252 bytes that went through a Latin-1 conversion.
  static QChar normalised(QChar c) {
    return c.unicode() >= 0x80 && c.unicode() <= 0x9F ? fromCp1252(uchar(c.unicode())) : c;
  }

  void openGroup() {
    skip_ = 0;
    star_ = false;
    if (groups_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    groups_.append(groups_.last());
  }

  // Counted overflow groups close first, which keeps the stack in step with the braces.
  void closeGroup() {
    skip_ = 0;
    star_ = false;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (groups_.size() > 1) groups_.removeLast();  // a stray "}" is ignored
  }

  // True when the character is the fallback of a preceding \uN and must be dropped.
  bool consumeFallback() {
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  // Handles what follows a backslash: a letter starts a control word, anything else is a
  // one-character symbol. A backslash at the very end of the text is dropped.
  void controlOrSymbol() {
    const qsizetype n = s_.size();
    ++i_;
    if (i_ >= n) return;
    const QChar c = s_[i_];
    if (isLetter(c)) {
      controlWord();
      return;
    }
    ++i_;
    if (c == u'\'') {
      // \'xx takes exactly two hex digits. With fewer, the digits already read are consumed but no
      // byte is added; "\'4g" drops "4" and leaves "g" as text.
      int value = 0, digits = 0;
      while (digits < 2 && i_ < n && hexValue(s_[i_]) >= 0) {
        value = value * 16 + hexValue(s_[i_]);
        ++i_;
        ++digits;
      }
      if (digits == 2 && !consumeFallback() && g().dest != Dest::Skip) {
        bytes_.append(char(value));
        bytesCodepage_ = currentCodepage();
      }
      return;
    }
    // Any other symbol flushes the byte buffer before it takes effect.
    endBytes();
    if (c == u'*') {
      // The mark applies only to the next control word; any other symbol clears it.
      star_ = true;
      return;
    }
    star_ = false;
    if (consumeFallback()) return;
    switch (c.unicode()) {
      case u'\\':
      case u'{':
      case u'}': addText(QString(c)); break;
      case u'~': addText(QString(QChar(0x00A0))); break;
      case u'-': addText(QString(QChar(0x00AD))); break;
      case u'_': addText(QString(QChar(0x2011))); break;
      case u'\t': addText(QStringLiteral("\t")); break;
      // A backslash before a raw line break is a paragraph break.
      case u'\r':
      case u'\n': endParagraph(false); break;
      default: break;
    }
  }

  // Reads the letters, then an optional "-" only when a digit follows it, then the digits. One
  // space after the word is its delimiter and is consumed.
  void controlWord() {
    const qsizetype n = s_.size();
    const qsizetype start = i_;
    while (i_ < n && isLetter(s_[i_])) ++i_;
    // Longer than any real word: read as unknown, still consumed.
    const QString word = s_.mid(start, std::min<qsizetype>(i_ - start, 33));
    bool negative = false, hasParam = false;
    qint64 value = 0;
    if (i_ + 1 < n && s_[i_] == u'-' && isDigit(s_[i_ + 1])) {
      negative = true;
      ++i_;
    }
    while (i_ < n && isDigit(s_[i_])) {
      hasParam = true;
      // Digits stop accumulating at ten billion, so a long parameter cannot overflow qint64. The
      // value is then clamped to ±2e9 to fit an int: \fs99999999999 gives 2000000000, which
      // textWord clamps again to 3276.
      if (value < 10'000'000'000LL) value = value * 10 + (s_[i_].unicode() - u'0');
      ++i_;
    }
    if (i_ < n && s_[i_] == u' ') ++i_;
    value = std::clamp<qint64>(negative ? -value : value, -2'000'000'000LL, 2'000'000'000LL);
    endBytes();
    handleWord(word, hasParam, int(value));
  }

  void handleWord(const QString& w, bool hasParam, int p) {
    // The \* mark belongs to this word alone and is consumed even when the word returns early.
    const bool star = std::exchange(star_, false);
    // \bin skips its N raw bytes in any destination, stopping at the end of the text; those bytes
    // are never read as text.
    if (w == u"bin") {
      if (p > 0) i_ += std::min<qsizetype>(p, s_.size() - i_);
      return;
    }
    // Inside a skipped group only \bin is acted on, and no word counts as a fallback there.
    if (g().dest == Dest::Skip) return;
    if (consumeFallback()) return;

    if (w == u"fonttbl") {
      g().dest = Dest::FontTable;
      return;
    }
    if (w == u"colortbl") {
      g().dest = Dest::ColorTable;
      // The colour components are reset, so a first entry written as a lone ";" becomes the
      // automatic colour.
      colorSet_ = false;
      red_ = green_ = blue_ = 0;
      return;
    }
    if (w == u"pn") {
      g().dest = Dest::Pn;
      return;
    }
    // Tested after fonttbl, colortbl and pn, so those groups are still read when introduced by \*,
    // as in "{\*\pn\pnlvlblt}". Any other starred word, known or not, skips its group.
    if (skippedDestinations().contains(w) || star) {
      g().dest = Dest::Skip;
      return;
    }
    if (w == u"u") {
      if (hasParam) {
        addText(QString(normalised(QChar(char16_t(p & 0xFFFF)))));
        skip_ = g().uc;
      }
      return;
    }
    if (w == u"uc") {
      g().uc = std::clamp(p, 0, 16);
      return;
    }
    switch (g().dest) {
      case Dest::FontTable: fontTableWord(w, p); break;
      case Dest::ColorTable: colorTableWord(w, p); break;
      case Dest::Pn: numberingWord(w); break;
      case Dest::Text: textWord(w, hasParam, p); break;
      case Dest::Skip: break;
    }
  }

  // \fN creates or resets entry N and makes it the target of later charset and name text. A
  // \fcharset that comes before any \f is ignored.
  void fontTableWord(const QString& w, int p) {
    if (w == u"f") {
      curFont_ = p;
      out_.fonts[p] = Font{};
    } else if (w == u"fcharset" && out_.fonts.contains(curFont_)) {
      out_.fonts[curFont_].charset = p;
    }
  }

  // Components are clamped to 0..255. Any other word leaves the pending colour untouched.
  void colorTableWord(const QString& w, int p) {
    const int v = std::clamp(p, 0, 255);
    if (w == u"red") red_ = v;
    else if (w == u"green") green_ = v;
    else if (w == u"blue") blue_ = v;
    else return;
    colorSet_ = true;
  }

  // A level word makes the paragraph a list: \pnlvlblt a bullet list, \pnlvlbody or \pnlvlN a
  // decimal one, while \pnlvlcont is ignored. A style word changes a non-bullet kind, so it takes
  // effect only when it follows the level word, because a later level word sets Decimal again.
  void numberingWord(const QString& w) {
    static const QHash<QString, ListKind> styles = {
        {"pndec", ListKind::Decimal},       {"pnlcltr", ListKind::LowerAlpha},
        {"pnucltr", ListKind::UpperAlpha},  {"pnlcrm", ListKind::LowerRoman},
        {"pnucrm", ListKind::UpperRoman}};
    if (w == u"pnlvlblt") {
      para_.list = ListKind::Bullet;
    } else if (w == u"pnlvlbody" || (w.startsWith(u"pnlvl") && w != u"pnlvlcont")) {
      para_.list = ListKind::Decimal;
    } else if (styles.contains(w) && para_.list != ListKind::Bullet) {
      para_.list = styles.value(w);
    }
  }

  void textWord(const QString& w, bool hasParam, int p) {
    CharProps& c = g().chr;
    // A toggle with no parameter, or with any non-zero one, turns on, while \b0 turns off. Indents
    // and spacing are clamped to ±kMaxTwips.
    const bool on = !hasParam || p != 0;
    const int twips = std::clamp(p, -kMaxTwips, kMaxTwips);
    static const QHash<QString, char16_t> specials = {
        {"tab", u'\t'},      {"cell", u'\t'},     {"nestcell", u'\t'}, {"line", 0x2028},
        {"bullet", 0x2022},  {"emdash", 0x2014},  {"endash", 0x2013},  {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005}, {"lquote", 0x2018},  {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D}, {"zwnj", 0x200C}};
    static const QSet<QString> underlines = {
        "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
        "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"};
    if (auto it = specials.constFind(w); it != specials.cend()) {
      addText(QString(QChar(*it)));
    } else if (w == u"par" || w == u"sect" || w == u"page" || w == u"row" || w == u"nestrow") {
      endParagraph(false);
    } else if (w == u"pard") {
      para_ = ParaProps{};
      tabKind_ = 0;
    } else if (w == u"plain") {
      c = CharProps{};
    } else if (w == u"b") {
      c.bold = on;
    } else if (w == u"i") {
      c.italic = on;
    } else if (underlines.contains(w)) {
      c.underline = on;
    } else if (w == u"ulnone") {
      c.underline = false;
    } else if (w == u"strike" || w == u"striked") {
      c.strike = on;
    } else if (w == u"v") {
      c.hidden = on;
    } else if (w == u"f") {
      c.font = p;
    } else if (w == u"fs") {
      // \fs without a parameter restores 24 half-points, the CharProps default; otherwise the size
      // is clamped to 2..3276.
      c.halfPoints = hasParam ? std::clamp(p, 2, 3276) : 24;
    } else if (w == u"cf") {
      // Colour indexes are clamped at 0. charFormat looks them up in the colour table and leaves
      // the colour unset when the index is past its end.
      c.color = std::max(p, 0);
    } else if (w == u"highlight" || w == u"cb") {
      c.highlight = std::max(p, 0);
    } else if (w == u"super") {
      c.script = 1;
    } else if (w == u"sub") {
      c.script = 2;
    } else if (w == u"nosupersub") {
      c.script = 0;
    } else if (w == u"ql") {
      para_.align = 0;
    } else if (w == u"qc") {
      para_.align = 1;
    } else if (w == u"qr") {
      para_.align = 2;
    } else if (w == u"qj" || w == u"qd") {
      para_.align = 3;
    } else if (w == u"li" || w == u"lin") {
      para_.li = twips;
    } else if (w == u"ri" || w == u"rin") {
      para_.ri = twips;
    } else if (w == u"fi") {
      para_.fi = twips;
    } else if (w == u"sb") {
      para_.sb = twips;
    } else if (w == u"sa") {
      para_.sa = twips;
    } else if (w == u"tqc") {
      // \tqc, \tqr and \tqdec set the kind of the next \tx only, and \tx then resets it to left.
      tabKind_ = 1;
    } else if (w == u"tqr") {
      tabKind_ = 2;
    } else if (w == u"tqdec") {
      tabKind_ = 3;
    } else if (w == u"tx") {
      // At most 64 tab stops are kept per paragraph, with positions clamped to 0..kMaxTwips.
      if (para_.tabs.size() < 64) para_.tabs.append({std::clamp(p, 0, kMaxTwips), tabKind_});
      tabKind_ = 0;
    } else if (w == u"tb") {
      // \tb adds no stop; it only clears the pending kind.
      tabKind_ = 0;
    } else if (w == u"ls") {
      // \lsN with N > 0 makes the paragraph a bullet list unless a \pn group already set its kind.
      if (p > 0 && para_.list == ListKind::None) para_.list = ListKind::Bullet;
    } else if (w == u"ansicpg") {
      // Document code page, used for fonts whose charset has no mapping of its own. A zero or
      // negative parameter is ignored.
      if (p > 0) out_.codepage = p;
    } else if (w == u"mac") {
      out_.codepage = 10000;
    } else if (w == u"pc") {
      out_.codepage = 437;
    } else if (w == u"pca") {
      out_.codepage = 850;
    } else if (w == u"deff") {
      out_.deff = p;
    }
  }

  // Code page for the next \'xx byte. Inside the font table it comes from the entry being read;
  // otherwise from the group's font, or \deff when the group has none. A font missing from the
  // table counts as charset 0, which means the document code page.
  int currentCodepage() const {
    const Group& gr = groups_.last();
    const int font = gr.dest == Dest::FontTable ? curFont_ : gr.chr.font < 0 ? out_.deff : gr.chr.font;
    const auto it = out_.fonts.constFind(font);
    return codepageOfCharset(it == out_.fonts.cend() ? 0 : it->charset, out_.codepage);
  }

  // Must run before any other token changes state, so the bytes are decoded in the group and font
  // they were written in.
  void endBytes() {
    if (bytes_.isEmpty()) return;
    addText(decodeBytes(std::exchange(bytes_, {}), bytesCodepage_));
  }

  // In the font table, text is appended to the current entry's name up to the ";" that completes
  // it, keeping at most 128 characters. Later text for that entry is ignored. In the colour table
  // each ";" closes one entry: "\red255\green0\blue0;" adds that colour, and a bare ";" adds an
  // invalid, automatic one.
  void addText(const QString& t) {
    switch (g().dest) {
      case Dest::Text: addDocumentText(t); break;
      case Dest::FontTable: {
        auto it = out_.fonts.find(curFont_);
        if (it == out_.fonts.end() || it->complete) break;
        for (QChar ch : t) {
          if (ch == u';') {
            it->complete = true;
            it->name = it->name.trimmed();
            break;
          }
          if (it->name.size() < 128) it->name += ch;
        }
        break;
      }
      case Dest::ColorTable:
        for (QChar ch : t) {
          if (ch != u';') continue;
          out_.colors.append(colorSet_ ? QColor(red_, green_, blue_) : QColor());
          colorSet_ = false;
          red_ = green_ = blue_ = 0;
        }
        break;
      case Dest::Pn:
      case Dest::Skip: break;
    }
  }

  // Hidden (\v) text is dropped. Adjacent characters with equal properties share one Run, and a
  // change of properties starts a new one.
  void addDocumentText(const QString& t) {
    if (g().chr.hidden) return;
    for (QChar ch : t) {
      const char16_t u = ch.unicode();
      // Line and paragraph separators inside decoded text end the paragraph, just as \par does.
      if (u == u'\n' || u == u'\r' || u == 0x2029) {
        endParagraph(false);
        continue;
      }
      // Control characters and the document's own structure markers are not text.
      if ((u < 0x20 && u != u'\t') || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1) continue;
      if (cur_.runs.isEmpty() || !(cur_.runs.last().chr == g().chr)) cur_.runs.append({g().chr, {}});
      cur_.runs.last().text += ch;
    }
  }

  // Acts only in document text, so a \par inside a table or a skipped group does nothing. The mark
  // takes the group's properties; at the end of the text it takes the last run's properties when
  // there is one, since closing braces have usually brought back the base group by then.
  void endParagraph(bool atEnd) {
    if (g().dest != Dest::Text) return;
    cur_.props = para_;
    cur_.mark = atEnd ? (cur_.runs.isEmpty() ? g().chr : cur_.runs.last().chr) : g().chr;
    out_.paras.append(std::exchange(cur_, Para{}));
  }

  const QString& s_;
  qsizetype i_ = 0;
  QList<Group> groups_;
  int overflow_ = 0;
  int skip_ = 0;  // fallback characters of a \uN still to drop
  bool star_ = false;
  QByteArray bytes_;  // consecutive \'xx, decoded together for multi-byte code pages
  int bytesCodepage_ = 1252;
  ParaProps para_;
  int tabKind_ = 0;
  // Stays -1 until the font table's first \f, and font-table text is ignored until then.
  int curFont_ = -1;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSet_ = false;
  Para cur_;
  Parsed out_;
};

// Index -1 means \deff. A missing or nameless entry falls back to the \deff font, and an empty
// result leaves the family unset.
QString fontName(const Parsed& p, int index) {
  auto it = p.fonts.constFind(index < 0 ? p.deff : index);
  if (it == p.fonts.cend() || it->name.isEmpty()) it = p.fonts.constFind(p.deff);
  return it == p.fonts.cend() ? QString() : it->name.trimmed();
}

// An index outside the table gives an invalid colour, which charFormat leaves unset.
QColor tableColor(const Parsed& p, int index) {
  return index >= 0 && index < p.colors.size() ? p.colors.at(index) : QColor();
}

QTextCharFormat charFormat(const Parsed& p, const CharProps& c) {
  QTextCharFormat f;
  const QString family = fontName(p, c.font);
  if (!family.isEmpty()) {
    f.setFontFamilies({family});
  }
  f.setFontPointSize(c.halfPoints / 2.0);
  f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(c.italic);
  f.setFontUnderline(c.underline);
  f.setFontStrikeOut(c.strike);
  if (const QColor fg = tableColor(p, c.color); fg.isValid()) f.setForeground(fg);
  // Highlight 0 means none, even when entry 0 of the colour table holds a colour.
  if (const QColor bg = tableColor(p, c.highlight); c.highlight > 0 && bg.isValid()) f.setBackground(bg);
  if (c.script == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (c.script == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  return f;
}

QTextBlockFormat blockFormat(const ParaProps& pp) {
  QTextBlockFormat b;
  static constexpr Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                             Qt::AlignJustify};
  // Left is the default block alignment, so value 0 sets nothing.
  if (pp.align != 0) b.setAlignment(aligns[pp.align]);
  // List paragraphs leave indenting to the QTextList that readRtf makes from li. Otherwise twips
  // become pixels: \li720 gives a 48-pixel margin, and a \fi-1440 with it is raised to -720, a
  // -48-pixel indent.
  if (pp.list == ListKind::None) {
    const int li = std::max(pp.li, 0);
    if (li != 0) b.setLeftMargin(li / kTwipsPerPixel);
    // A hanging indent never goes left of the page.
    if (const int fi = std::max(pp.fi, -li); fi != 0) b.setTextIndent(fi / kTwipsPerPixel);
  }
  if (pp.ri > 0) b.setRightMargin(pp.ri / kTwipsPerPixel);
  if (pp.sb > 0) b.setTopMargin(pp.sb / kTwipsPerPixel);
  if (pp.sa > 0) b.setBottomMargin(pp.sa / kTwipsPerPixel);
  if (!pp.tabs.isEmpty()) {
    // Indexed by TabStop::kind; decimal tabs align on ",".
    static constexpr QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                     QTextOption::RightTab, QTextOption::DelimiterTab};
    QList<QTextOption::Tab> tabs;
    for (const TabStop& t : pp.tabs)
      tabs.append(QTextOption::Tab(t.pos / kTwipsPerPixel, kinds[t.kind],
                                   t.kind == 3 ? QChar(u',') : QChar()));
    b.setTabPositions(tabs);
  }
  return b;
}

// Bullet and None both give a disc, but readRtf only asks for list paragraphs.
QTextListFormat::Style listStyle(ListKind k) {
  switch (k) {
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
  }
}

}  // namespace

// Bytes 0x80..0x9F with a table entry map through it. Every other byte, including those the table
// leaves at 0, keeps its value as a Latin-1 code unit.
QChar fromCp1252(uchar byte) {
  if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0) return QChar(kCp1252High[byte - 0x80]);
  return QChar(char16_t(byte));
}

// Inverse of fromCp1252. ASCII and 0xA0..0xFF keep their value, and other characters are searched
// for in the table. A character not found, such as a C1 control, gives -1.
int toCp1252(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == u) return 0x80 + i;
  return -1;
}

// Expects text starting at "{\rtf". No error is reported; malformed input yields whatever could be
// read.
Parsed parse(const QString& text) { return Parser(text).run(); }

}  // namespace rtf

namespace {

// Where the RTF starts, after blanks and a byte-order mark; -1 when the text is not RTF.
qsizetype rtfStart(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i].isSpace() || text[i] == QChar(0xFEFF))) ++i;
  return QStringView(text).mid(i).startsWith(u"{\\rtf") ? i : -1;
}

// Replaces CR LF first, then any lone CR, so "a\r\nb\rc" becomes "a\nb\nc".
QString plainLines(const QString& text) {
  return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

}  // namespace

bool isRtf(const QString& text) { return rtfStart(text) >= 0; }

// Rebuilds the document inside one edit block with undo off. It then restores the caller's undo
// setting and marks the document unmodified, so loading a record does not count as an edit.
void readRtf(const QString& columnText, QTextDocument* doc) {
  if (!doc) return;
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);  // also drops the previous record's history
  doc->clear();
  if (const qsizetype start = rtfStart(columnText); start < 0) {
    doc->setPlainText(plainLines(columnText));
  } else {
    const rtf::Parsed parsed = rtf::parse(columnText.mid(start));
    // Kept at least 1 so the level computation below never divides by zero.
    const int indentWidth = std::max(1, qRound(doc->indentWidth()));
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextList* list = nullptr;
    bool first = true;
    for (const rtf::Para& para : parsed.paras) {
      const QTextCharFormat mark = rtf::charFormat(parsed, para.mark);
      // clear() leaves one empty block, which is formatted in place; each later paragraph inserts
      // a new block.
      if (first) {
        cursor.setBlockFormat(rtf::blockFormat(para.props));
        cursor.setBlockCharFormat(mark);
        first = false;
      } else {
        cursor.insertBlock(rtf::blockFormat(para.props), mark);
      }
      for (const rtf::Run& run : para.runs) cursor.insertText(run.text, rtf::charFormat(parsed, run.chr));
      // A non-list paragraph ends the current list, so items separated by plain text start a new
      // list and restart numbering.
      if (para.props.list == rtf::ListKind::None) {
        list = nullptr;
        continue;
      }
      // The nesting level comes from the left indent and is at least 1. With a 40-pixel indent
      // width, li 1440 twips is 96 pixels, and 96/40 = 2.4 rounds to level 2.
      const int indent = std::max(1, qRound(para.props.li / rtf::kTwipsPerPixel / indentWidth));
      const auto style = rtf::listStyle(para.props.list);
      // Consecutive list paragraphs of the same style and level join one list; otherwise a new
      // list starts with the current block.
      if (list && list->format().style() == style && list->format().indent() == indent) {
        list->add(cursor.block());
      } else {
        QTextListFormat lf;
        lf.setStyle(style);
        lf.setIndent(indent);
        list = cursor.createList(lf);
      }
    }
    cursor.endEditBlock();
  }
  doc->setUndoRedoEnabled(undo);
  doc->setModified(false);
}

// Parses like readRtf, but concatenates each paragraph's runs and turns \line characters into
// newlines, dropping lists and formatting.
QString rtfToPlainText(const QString& columnText) {
  const qsizetype start = rtfStart(columnText);
  if (start < 0) return plainLines(columnText);
  const rtf::Parsed parsed = rtf::parse(columnText.mid(start));
  QStringList lines;
  lines.reserve(parsed.paras.size());
  for (const rtf::Para& para : parsed.paras) {
    QString line;
    for (const rtf::Run& run : para.runs) line += run.text;
    lines.append(line.replace(QChar(0x2028), u'\n'));
  }
  return lines.join(u'\n');
}

}  // namespace vd

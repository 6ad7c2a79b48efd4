/*
 * Turns a QTextDocument into one line of text per block, so tests can compare what a user sees as
 * plain strings. dump walks the blocks in order. For each block it asks describeParagraph for the
 * properties part, then joins neighbouring fragments whose describeChars text is equal into
 * «text»{description} runs. The list-number table is created once per dump and handed to every
 * paragraph in turn, so items of one list keep one number.
 */
#pragma once
// A document printed as lines of text, one per paragraph, so that tests compare what a user sees:
//   [paragraph properties]|«text»{font size flags colour}«text»{…}
// Lists are numbered in order of appearance, so that items of one list show the same number.
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace vd::test {

// Scales by 15 twips per pixel and rounds to the nearest integer: 2 px gives 30, and 0.5 px gives
// 8.
inline int toTwips(double px) { return qRound(px * 15); }

inline QString describeChars(const QTextCharFormat& f, const QFont& defaultFont) {
  // Properties the format leaves unset are taken from the document's default font, so a plain
  // fragment still names a family.
  const QFont font = f.font().resolve(defaultFont);
  const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defaultFont.pointSizeF();
  QStringList p{font.family(), QString::number(pt) + "pt"};
  // Any weight above Medium counts as bold: DemiBold prints "b", Medium does not.
  if (font.weight() > QFont::Medium) p << "b";
  if (font.italic()) p << "i";
  if (font.underline()) p << "u";
  if (font.strikeOut()) p << "s";
  if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) p << "sup";
  if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) p << "sub";
  // A colour is printed only when the format sets a brush that has a style, so fragments without a
  // colour of their own print none.
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
    p << f.foreground().color().name();
  if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
    p << "bg" + f.background().color().name();
  return p.join(' ');
}

inline QString describeParagraph(const QTextBlock& b, QHash<const QTextList*, int>& lists) {
  const QTextBlockFormat f = b.blockFormat();
  QStringList p;
  // Only the horizontal bits are kept, and left alignment prints nothing; the checks run in this
  // order so at most one word is printed.
  const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) p << "center";
  else if (a & Qt::AlignRight) p << "right";
  else if (a & Qt::AlignJustify) p << "justify";
  if (const QTextList* l = b.textList()) {
    static const QHash<int, QString> styles = {
        {QTextListFormat::ListDisc, "disc"},        {QTextListFormat::ListDecimal, "decimal"},
        {QTextListFormat::ListLowerAlpha, "alpha"}, {QTextListFormat::ListUpperAlpha, "ALPHA"},
        {QTextListFormat::ListLowerRoman, "roman"}, {QTextListFormat::ListUpperRoman, "ROMAN"}};
    // A list gets its number the first time one of its items is met: the first list seen is #1,
    // and every later item of it repeats that number.
    if (!lists.contains(l)) lists.insert(l, int(lists.size()) + 1);
    p << QString("%1#%2").arg(styles.value(l->format().style(), "other")).arg(lists.value(l));
    // Indent 1 is left out, so only deeper lists print an indent.
    if (l->format().indent() != 1) p << QString("indent%1").arg(l->format().indent());
  } else {
    // Outside lists, the left indent is the margin plus indent levels times the document's indent
    // width; margin 10 px, indent 1 and width 40 give 50 px, printed as li750.
    if (const int li = toTwips(f.leftMargin() + f.indent() * b.document()->indentWidth())) p << QString("li%1").arg(li);
    if (const int fi = toTwips(f.textIndent())) p << QString("fi%1").arg(fi);
  }
  // Zero values are skipped, so a plain left-aligned paragraph has an empty part before the "|".
  if (const int ri = toTwips(f.rightMargin())) p << QString("ri%1").arg(ri);
  if (const int sb = toTwips(f.topMargin())) p << QString("sb%1").arg(sb);
  if (const int sa = toTwips(f.bottomMargin())) p << QString("sa%1").arg(sa);
  for (const QTextOption::Tab& t : f.tabPositions())
    p << QString("%1%2").arg(t.type == QTextOption::RightTab    ? "tqr"
                             : t.type == QTextOption::CenterTab ? "tqc"
                             : t.type == QTextOption::DelimiterTab ? "tqdec"
                                                                : "tx")
             .arg(toTwips(t.position));
  return p.join(' ');
}

inline QString dump(const QTextDocument& doc) {
  QStringList lines;
  QHash<const QTextList*, int> lists;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QString line = describeParagraph(b, lists) + "|";
    QString text, desc;
    // flush appends the run gathered so far with its description and starts a new run; an empty
    // run prints nothing.
    auto flush = [&] {
      if (!text.isEmpty()) line += "«" + text + "»{" + desc + "}";
      text.clear();
    };
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QString d = describeChars(it.fragment().charFormat(), doc.defaultFont());
      // A run is cut only when the printed description changes, so fragments whose formats differ
      // in properties that are not printed still merge.
      if (d != desc) flush();
      desc = d;
      text += it.fragment().text();
    }
    // The last run of the block is still pending when the loop ends.
    flush();
    lines << line;
  }
  return lines.join('\n');
}

}  // namespace vd::test

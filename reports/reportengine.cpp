// Declaring bands, measuring those that grow, and drawing the laid-out pages into the store.
#include "reportengine.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>

#include "reportstore_p.h"
#include "rtf.h"

#include <QHash>

namespace vd::report {

namespace {
// Taken while the program loads, before any window exists.
const QDateTime kProgramStart = QDateTime::currentDateTime();
}  // namespace

// Returns the same instant on every call, because kProgramStart is set once during static
// initialisation and never changes.
QDateTime ProgramStart() { return kProgramStart; }

// Built from the single program-start instant, so every report printed in one session shows the
// same date and time, not the moment it was printed.
QString ImprimeLe() {
  return "Imprimé le " + kProgramStart.toString("dd/MM/yyyy") + " à " + kProgramStart.toString("HH:mm:ss") +
         " par Verdisca(R)";
}

// Builds a 6 mm page footer: the printed-on line fills 1 to 150 mm at 8 pt, and a right-aligned
// "%1" box from 150 to 189 mm is flagged for page numbers, so drawSlice replaces "%1" with each
// page's number. Only the number's size follows pageNumberPt.
Band printedOnFooter(double pageNumberPt, const QColor& background, bool lineTop) {
  Band footer;
  footer.kind = BandKind::PageFooter;
  footer.heightMm = 6;
  footer.background = background;
  footer.lineTop = lineTop;
  footer.text({1, 1, 149, 5}, ImprimeLe(), {"Arial", 8});
  footer.text({150, 1, 39, 5}, "%1", {"Arial", pageNumberPt}, Qt::AlignRight | Qt::AlignTop).pageNumbers = true;
  return footer;
}

// The one paint device every measurement uses. At 72 dpi one device unit is one point, so font
// metrics and document sizes come out directly in points. The static image is built on the first
// call only.
QPaintDevice* measureDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    img.setDotsPerMeterX(2835);  // 72 dpi
    img.setDotsPerMeterY(2835);
    return img;
  }();
  return &device;
}

// Colour is not part of the font, so two styles that differ only in colour give the same QFont
// (styleKey leaves colour out as well).
QFont fontOf(const TextStyle& style) {
  QFont f(style.family);
  f.setPointSizeF(style.pt);
  f.setBold(style.bold);
  f.setItalic(style.italic);
  f.setUnderline(style.underline);
  return f;
}

// Lays out a column's text on the 72 dpi device with no document margin, so sizes are in points
// and the text starts at the element's top-left. The default font is set before readRtf so that
// text without its own formatting takes the style; the width is set last so the layout wraps at
// the element's width.
std::shared_ptr<QTextDocument> richDocument(const QString& columnText, const TextStyle& style, double widthPt) {
  auto doc = std::make_shared<QTextDocument>();
  doc->documentLayout()->setPaintDevice(measureDevice());
  doc->setDocumentMargin(0);
  doc->setDefaultFont(fontOf(style));
  readRtf(columnText, doc.get());
  doc->setTextWidth(widthPt);
  return doc;
}

// Appends a plain text element and returns a reference into elements; that reference holds only
// until the next append to the same band, which may reallocate the list.
Element& Band::text(const QRectF& mm, const QString& t, const TextStyle& style, Qt::Alignment align) {
  Element e;
  e.kind = Element::Text;
  e.mm = mm;
  e.text = t;
  e.style = style;
  e.align = align;
  elements.append(e);
  return elements.last();
}

// A rich element is a text element with its kind switched and grow forced on, so measure() may let
// it enlarge the band; its alignment stays left and top.
Element& Band::rich(const QRectF& mm, const QString& columnText, const TextStyle& style) {
  Element& e = text(mm, columnText, style);
  e.kind = Element::Rich;
  e.grow = true;
  return e;
}

Element& Band::image(const QRectF& mm, const QImage& img) {
  Element e;
  e.kind = Element::Image;
  e.mm = mm;
  e.image = img;
  elements.append(e);
  return elements.last();
}

// The rect spans the two points as given and may have a negative width or height when the line
// runs up or left; drawnWithin normalises it.
Element& Band::line(const QPointF& fromMm, const QPointF& toMm, double penMm) {
  Element e;
  e.kind = Element::Line;
  e.mm = QRectF(fromMm, toMm);
  e.penMm = penMm;
  elements.append(e);
  return elements.last();
}

// An invalid background leaves the box unfilled; only its outline is drawn with penMm.
Element& Band::box(const QRectF& mm, const QColor& background, double penMm) {
  Element e;
  e.kind = Element::Box;
  e.mm = mm;
  e.background = background;
  e.penMm = penMm;
  elements.append(e);
  return elements.last();
}

// The returned reference stays valid only until the next add(), since body may reallocate.
Band& Report::add(BandKind kind, double heightMm) {
  Band b;
  b.kind = kind;
  b.heightMm = heightMm;
  body.append(b);
  return body.last();
}

namespace {

// Both grow and wrap turn on word wrap; a text with neither is laid out without wrapping.
int textFlags(const Element& e) {
  return int(e.align) | ((e.grow || e.wrap) ? Qt::TextWordWrap : 0);
}

// Cache key for a style: family, size and the three flags as '0' or '1', for example
// "Arial|10|100" for bold Arial 10. Colour is left out because fonts don't depend on it.
QString styleKey(const TextStyle& style) {
  return style.family + u'|' + QString::number(style.pt) + u'|' + QChar(u'0' + style.bold) +
         QChar(u'0' + style.italic) + QChar(u'0' + style.underline);
}

// A style's font and what is measured of it, on the 72 dpi device.
struct Face {
  QFont font;
  QFontMetricsF metrics;
  // Height of one line in points.
  double lineHeight;
  // Largest advance of any glyph in the font, in points, used to bound a text's width without
  // measuring it.
  double widestGlyph;
};

// A rich text's document, or none for a plain text on one line, with what was measured of it.
struct RichMeasure {
  std::shared_ptr<QTextDocument> doc;
  double height = 0;          // points
  QList<double> lineBottoms;  // points from the top
};

// What a run measures once: the font of each style, each rich text (reports repeat texts, empty
// observations above all).
class Measures {
 public:
  // The fast path compares fields directly with the last style asked for and skips building the
  // string key; otherwise each distinct key is measured once. The returned reference stays valid
  // while Measures lives, because faces sit behind shared pointers that are never removed.
  const Face& face(const TextStyle& style) {
    // Neighbouring elements mostly share a style.
    if (last_ && style.pt == lastStyle_.pt && style.bold == lastStyle_.bold && style.italic == lastStyle_.italic &&
        style.underline == lastStyle_.underline && style.family == lastStyle_.family)
      return *last_;
    const QString key = styleKey(style);
    auto it = faces_.constFind(key);
    if (it == faces_.cend()) {
      const QFont f = fontOf(style);
      const QFontMetricsF fm(f, measureDevice());
      // Height and widest glyph are read once here; later calls reuse them through the cached
      // Face.
      it = faces_.insert(key, std::make_shared<const Face>(Face{f, fm, fm.height(), fm.maxWidth()}));
    }
    lastStyle_ = style;
    last_ = it->get();
    return *last_;
  }

  // Texts that fit on one line share one cache entry per style and width, measured on the single
  // letter "x", and their document is dropped so drawing uses the plain text at that measured
  // height. All other texts are cached under their whole text, so a repeated text is laid out only
  // once.
  RichMeasure rich(const QString& text, const TextStyle& style, double widthPt) {
    const QString where = styleKey(style) + u'|' + QString::number(widthPt) + u'|';
    if (fitsOneLine(text, style, widthPt)) {
      // Every such text measures as any one line of its style and width.
      RichMeasure m = measured(where + u'\u0001', QStringLiteral("x"), style, widthPt);
      // With no document, drawSlice copies only the measured height, and drawnWithin checks the
      // box width against that height.
      m.doc.reset();
      return m;
    }
    return measured(where + u'\u0002' + text, text, style, widthPt);
  }

 private:
  // Plain text on one line with room to spare, in characters of the style's own font (another
  // font could make the line taller).
  bool fitsOneLine(const QString& text, const TextStyle& style, double widthPt) {
    // Empty text and RTF always get a full layout. So does any control character, including
    // newlines and tabs, and any character above 0x24F other than the eight listed ones, because
    // these may break lines or need another font.
    if (text.isEmpty() || isRtf(text)) return false;
    for (QChar c : text)
      if (c.unicode() < 0x20 ||
          (c.unicode() > 0x24F && !QStringView(u"\u2018\u2019\u201C\u201D\u2013\u2014\u2026\u20AC").contains(c)))
        return false;
    // One point must be left over: at 100 pt width the text may measure at most 99 pt, so small
    // differences in the real layout cannot make it wrap.
    return face(style).metrics.horizontalAdvance(text) <= widthPt - 1;
  }

  // Lays out a text once per key and caches the result; copies share the document through the
  // shared pointer. lineBottoms collects, in document order, the bottom of every line in points
  // from the document's top: the block's top, plus the line's y within the block, plus its height.
  RichMeasure measured(const QString& key, const QString& text, const TextStyle& style, double widthPt) {
    if (const auto it = rich_.constFind(key); it != rich_.cend()) return *it;
    RichMeasure m;
    m.doc = richDocument(text, style, widthPt);
    m.height = m.doc->size().height();
    for (QTextBlock b = m.doc->begin(); b.isValid(); b = b.next()) {
      const QRectF br = m.doc->documentLayout()->blockBoundingRect(b);
      QTextLayout* layout = b.layout();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        m.lineBottoms << br.top() + line.y() + line.height();
      }
    }
    rich_.insert(key, m);
    return m;
  }

  QHash<QString, std::shared_ptr<const Face>> faces_;
  // Compared field by field in face() against each new request.
  TextStyle lastStyle_;
  // Points into faces_ at the face of lastStyle_; null until the first call.
  const Face* last_ = nullptr;
  // Every rich text measured in this run, keyed as built in rich().
  QHash<QString, RichMeasure> rich_;
};

// A band with its growing elements measured: the final height and where it may be cut.
struct Measured {
  double height = 0;  // mm
  // Offsets in mm from the band's top where it may be cut, ascending because line bottoms are
  // collected in order.
  QList<double> breaks;
  QList<double> elementHeight;  // mm, per element
  QList<RichMeasure> rich;  // per element; empty for all but rich texts
};

// The band grows by the largest growth of any one element, not the sum, and is then raised so no
// element's bottom passes it. Example: a 5 mm band with a rich text at top 1 and height 3 that
// needs 10 mm grows by 7 to 12 mm; 1 + 10 = 11 stays inside.
Measured measure(const Band& band, double widthMm, Measures& measures) {
  Measured m;
  m.height = band.heightMm;
  double growth = 0;
  int grower = -1;
  for (int i = 0; i < band.elements.size(); ++i) {
    const Element& e = band.elements[i];
    double h = e.mm.height();
    RichMeasure rich;
    // A width of zero or less runs to the right edge of the printable width: at x 20 mm on a 190
    // mm width the element is 170 mm wide.
    const double w = e.mm.width() > 0 ? e.mm.width() : widthMm - e.mm.x();
    if (e.kind == Element::Rich) {
      rich = measures.rich(e.text, e.style, pt(w));
      // Converted from points to mm; a growing rich text never shrinks below its declared height.
      if (e.grow) h = std::max(h, rich.height / kPointsPerMm);
    } else if (e.kind == Element::Text && e.grow) {
      // A growing plain text is measured with word wrap in a box of its width and a height of 1e6
      // points, so the box height never limits the measured height.
      const QRectF r = measures.face(e.style).metrics.boundingRect(QRectF(0, 0, pt(w), 1e6), textFlags(e), e.text);
      h = std::max(h, r.height() / kPointsPerMm);
    }
    m.rich << rich;
    m.elementHeight << h;
    // Strictly greater, so on a tie the earlier element stays the grower.
    if (h - e.mm.height() > growth) {
      growth = h - e.mm.height();
      grower = i;
    }
  }
  m.height += growth;
  // Elements never stick out of their band.
  for (int i = 0; i < band.elements.size(); ++i)
    if (band.elements[i].kind != Element::Line)
      m.height = std::max(m.height, band.elements[i].mm.top() + m.elementHeight[i]);
  // A band can be cut only when its largest grower is a rich text, and then only at that text's
  // line bottoms; other bands get no breaks and move to a page whole.
  if (grower >= 0 && band.elements[grower].kind == Element::Rich) {
    // Cuts between the lines of the growing text, below every other element.
    double floor = 0;
    for (int i = 0; i < band.elements.size(); ++i)
      if (i != grower) floor = std::max(floor, band.elements[i].mm.bottom());
    for (double bottom : m.rich[grower].lineBottoms) {
      const double b = band.elements[grower].mm.top() + bottom / kPointsPerMm;
      if (b >= floor) m.breaks << b;
    }
  }
  return m;
}

// Containment with 0.001 slack for rounding. An empty inner rect never counts as within, so its
// operation gets clipped.
bool within(const QRectF& inner, const QRectF& outer) {
  constexpr double kSlack = 1e-3;
  return !inner.isEmpty() && inner.left() >= outer.left() - kSlack && inner.right() <= outer.right() + kSlack &&
         inner.top() >= outer.top() - kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

// A text's box and its one line of `width` placed by the alignment.
QRectF lineExtent(const Element& e, const QRectF& r, double width, double height) {
  // Places a line of the given size in the box by its alignment, then unites it with the box so
  // the extent covers both.
  double x = r.left(), y = r.top();
  if (e.align & Qt::AlignRight) x = r.right() - width;
  else if (e.align & Qt::AlignHCenter) x = r.center().x() - width / 2;
  if (e.align & Qt::AlignBottom) y = r.bottom() - height;
  else if (e.align & Qt::AlignVCenter) y = r.center().y() - height / 2;
  return r.united(QRectF(x, y, width, height));
}

// Whether a text stays inside `clip` (points). A bound on its width serves first; the text is
// measured only when the bound does not settle it.
bool textWithin(const Element& e, const DrawOp& op, const QRectF& clip, Measures& measures) {
  // A text with any control character is never judged within, so it is always clipped.
  if (!op.oneLine) return false;
  const Face& face = measures.face(e.style);
  // Wrapped text is measured at its box width from the box's top-left and united with the box.
  if (e.grow || e.wrap)
    return within(op.r.united(face.metrics.boundingRect(QRectF(op.r.topLeft(), QSizeF(op.r.width(), 1e6)), op.flags,
                                                        op.text)),
                  clip);
  // Upper bound on width: characters times widest glyph times 1.25. For 10 characters at 8 pt that
  // is 100 pt; if even that fits, the text is not measured.
  const double bound = op.text.size() * face.widestGlyph * 1.25;
  if (within(lineExtent(e, op.r, bound, face.lineHeight), clip)) return true;
  // Otherwise the exact advance decides.
  return within(lineExtent(e, op.r, face.metrics.horizontalAdvance(op.text), face.lineHeight), clip);
}

// Whether everything the element draws stays inside `clip` (points).
bool drawnWithin(const Element& e, const DrawOp& op, const QRectF& clip, Measures& measures) {
  // A stroke is centred on its path, so half the pen reaches outside on each side.
  const double halfPen = op.pen / 2;
  switch (e.kind) {
    case Element::Text: return textWithin(e, op, clip, measures);
    case Element::Rich: {
      // Without a document, the extent is the box width by the measured height.
      const QSizeF size = op.doc ? op.doc->size() : QSizeF(op.r.width(), op.lineHeight);
      return within(op.r.united(QRectF(op.r.topLeft(), size)), clip);
    }
    case Element::Image: return within(op.r, clip);
    // Normalised because a line's rect may run right to left or bottom to top.
    case Element::Line: return within(op.r.normalized().adjusted(-halfPen, -halfPen, halfPen, halfPen), clip);
    case Element::Box: return within(op.r.adjusted(-halfPen, -halfPen, halfPen, halfPen), clip);
  }
  return false;
}

// Only flagged elements are rewritten: "Page %1 / %2" on page 3 of 7 becomes "Page 3 / 7".
QString withPageNumbers(const Element& e, int page, int pages) {
  if (!e.pageNumbers) return e.text;
  QString t = e.text;
  return t.replace("%1", QString::number(page)).replace("%2", QString::number(pages));
}

// Turns slices of measured bands into draw operations appended to one page's list. It shares the
// run's Measures, so faces measured while laying out are reused while drawing.
class Painter {
 public:
  Painter(const Report& r, Measures& measures, QList<std::shared_ptr<DrawOp>>& ops)
      : report_(r), measures_(measures), ops_(ops) {}

  // The band's origin is placed so that offset s.from lands at the slice's top. With topMm 10, s.y
  // 40 and s.from 30, the origin is at 20 mm, so everything above offset 30 falls outside the
  // clip. Elements are positioned for the whole band, and the clip keeps only this slice.
  void drawSlice(const Band& band, const Measured& m, const Slice& s, int page, int pages) {
    const double left = report_.page.leftMm;
    const double width = report_.page.printableWidthMm();
    const double top = report_.page.topMm + s.y - s.from;  // band origin on the page, mm
    const QRectF clip = pt(QRectF(left, report_.page.topMm + s.y, width, s.height));
    QColor back = band.background;
    // Detail bands without a background of their own alternate on odd recordNo; the default -1
    // gives -1 % 2 == -1, so those bands get no colour.
    if (!back.isValid() && band.kind == BandKind::Detail && band.recordNo % 2 == 1) back = report_.alternateColor;
    if (back.isValid()) fill(clip, back);
    // The top line is drawn only on the slice that starts the band, and the bottom line only on
    // the slice that reaches its measured end.
    if (band.lineTop && s.from == 0) hline(top, left, width);
    if (band.lineBottom && s.from + s.height >= m.height - 1e-6) hline(top + m.height, left, width);
    for (int i = 0; i < band.elements.size(); ++i) {
      const Element& e = band.elements[i];
      QRectF r = e.mm.translated(left, top);
      // Texts take their measured heights, so grown ones fill the space they made.
      if (e.kind == Element::Text || e.kind == Element::Rich) r.setHeight(m.elementHeight[i]);
      // Matches measure(), which gave a widthless element the rest of the printable width.
      if (e.kind == Element::Text && e.mm.width() <= 0) r.setRight(left + width);
      auto op = std::make_shared<DrawOp>();
      op->kind = e.kind;
      op->r = pt(r);
      op->text = withPageNumbers(e, page, pages);
      // True when the text has no control character, such as a newline or tab.
      op->oneLine = std::none_of(op->text.cbegin(), op->text.cend(), [](QChar c) { return c.unicode() < 0x20; });
      op->font = measures_.face(e.style).font;
      op->color = e.style.color;
      op->background = e.background;
      op->flags = textFlags(e);
      op->image = e.image;
      // Null for rich texts measured as one line and for every other kind.
      op->doc = m.rich[i].doc;
      // Holds the measured rich height in points, or 0 for non-rich elements.
      op->lineHeight = m.rich[i].height;
      op->pen = pt(e.penMm);
      // Only what may reach past its slice of the band is clipped.
      if (!drawnWithin(e, *op, clip, measures_)) op->clip = clip;
      ops_ << op;
    }
  }

 private:
  void fill(const QRectF& r, const QColor& c) {
    auto op = std::make_shared<DrawOp>();
    op->kind = Element::Box;
    op->r = r;
    op->background = c;
    ops_ << op;
  }
  // Horizontal rule at a fixed 0.2 mm pen, converted to points like every operation.
  void hline(double yMm, double leftMm, double widthMm) {
    auto op = std::make_shared<DrawOp>();
    op->kind = Element::Line;
    op->r = QRectF(QPointF(pt(leftMm), pt(yMm)), QPointF(pt(leftMm + widthMm), pt(yMm)));
    op->pen = pt(0.2);
    ops_ << op;
  }

  const Report& report_;
  Measures& measures_;
  QList<std::shared_ptr<DrawOp>>& ops_;
};

}  // namespace

// Measures every body band in order, then the fixed bands, all sharing one cache. Heights go into
// LayoutInput, where an absent fixed band keeps -1. paginate() then splits the bands into pages,
// and each page is drawn into its own list of operations. measured is indexed like body, so a
// slice's band index reaches both.
Document Report::run() const {
  const double width = page.printableWidthMm();
  Measures measures;
  QList<Measured> measured;
  LayoutInput in;
  in.pageHeight = page.printableHeightMm();
  in.firstPageHeader = firstPageHeader;
  in.lastPageFooter = lastPageFooter;
  for (const Band& b : body) {
    Measured m = measure(b, width, measures);
    in.body.append({m.height, m.breaks, b.newPage});
    measured << std::move(m);
  }
  // An absent band leaves its slot at -1 and yields nullopt; a present one is measured and its
  // height stored in the slot.
  auto fixed = [&](const std::optional<Band>& b, double& slot) -> std::optional<Measured> {
    if (!b) return std::nullopt;
    Measured m = measure(*b, width, measures);
    slot = m.height;
    return m;
  };
  const auto mTitle = fixed(titleBand, in.title), mHeader = fixed(pageHeader, in.header),
             mColumns = fixed(columnHeader, in.columnHeader), mFooter = fixed(pageFooter, in.footer),
             mSummary = fixed(summary, in.summary);

  const QList<PageLayout> layout = paginate(in);
  Document doc;
  doc.title = title;
  doc.recordCount = recordCount;
  doc.page = page;
  // Page numbers are 1-based and the count is known before any page is drawn, so "%2" is filled on
  // every page.
  for (int p = 0; p < layout.size(); ++p) {
    QList<std::shared_ptr<DrawOp>> ops;
    Painter painter(*this, measures, ops);
    for (const Slice& s : layout[p]) {
      switch (s.band) {
        // paginate emits slices only for fixed bands whose height slot is not negative, which
        // fixed() sets only for present bands.
        case kTitle: painter.drawSlice(*titleBand, *mTitle, s, p + 1, layout.size()); break;
        case kPageHeader: painter.drawSlice(*pageHeader, *mHeader, s, p + 1, layout.size()); break;
        case kColumnHeader: painter.drawSlice(*columnHeader, *mColumns, s, p + 1, layout.size()); break;
        case kPageFooter: painter.drawSlice(*pageFooter, *mFooter, s, p + 1, layout.size()); break;
        case kSummary: painter.drawSlice(*summary, *mSummary, s, p + 1, layout.size()); break;
        // Non-negative band indexes are positions in body.
        default: painter.drawSlice(body[s.band], measured[s.band], s, p + 1, layout.size());
      }
    }
    // pages_ is private; Report reaches it as a friend of Document.
    doc.pages_ << ops;
  }
  return doc;
}

}  // namespace vd::report

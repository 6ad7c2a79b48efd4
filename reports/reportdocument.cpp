// Replaying the page store on the screen, a printer or a PDF file.
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <optional>

#include "reportengine.h"
#include "reportstore_p.h"

namespace vd::report {

// Defined here, where reportstore_p.h makes the stored drawing types complete.
Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

int Document::pageCount() const { return int(pages_.size()); }

namespace {

// Replays a page's drawings, setting the painter's font, pen and brush only when they change;
// only a drawing that may reach past its slice of the band is clipped (with its own save).
class OpPainter {
 public:
  // Stored fonts are sized for 72 dpi, while the painter's scale already converts points to device
  // units. So each font is multiplied by 72 / logicalDpiY: at 96 dpi, a stored 10 pt font is set
  // as 7.5 pt.
  explicit OpPainter(QPainter& p) : p_(p), fontScale_(72.0 / p.device()->logicalDpiY()) {}

  void draw(const DrawOp& op) {
    // Only clipped drawings and rich text with a document pay for save/restore; a document always
    // needs it because drawDocument translates the painter.
    if (!op.clip.isValid() && !(op.kind == Element::Rich && op.doc)) return drawUnclipped(op);
    const State kept = state_;
    const double ascent = ascent_;
    p_.save();
    if (op.clip.isValid()) p_.setClipRect(op.clip, Qt::IntersectClip);
    drawUnclipped(op);
    p_.restore();
    // The restore undoes any font, pen or brush set inside. The cache and ascent go back with it,
    // or later calls would skip setting a font the painter no longer has.
    state_ = kept;
    ascent_ = ascent;
  }

 private:
  struct State {
    std::optional<QFont> font;  // as stored in the drawing, before the device's scaling
    std::optional<QPen> pen;
    std::optional<QBrush> brush;
  };

  void drawUnclipped(const DrawOp& op) {
    switch (op.kind) {
      case Element::Text:
        if (op.background.isValid()) p_.fillRect(op.r, op.background);
        useFont(op.font);
        usePen(QPen(op.color));
        // The fast path covers only one-line top-left text; other alignments and multi-line text
        // go through the painter's rectangle layout.
        if (op.oneLine && op.flags == int(Qt::AlignLeft | Qt::AlignTop)) drawLine(op);
        else p_.drawText(op.r, op.flags, op.text);
        break;
      case Element::Rich:
        if (op.background.isValid()) p_.fillRect(op.r, op.background);
        if (op.doc) drawDocument(op);
        else if (!op.text.isEmpty()) {
          useFont(op.font);
          usePen(QPen(op.color));
          drawLine(op);
        }
        break;
      case Element::Image:
        if (!op.image.isNull()) p_.drawImage(op.r, op.image);
        break;
      case Element::Line:
        usePen(QPen(op.color, op.pen));
        p_.drawLine(op.r.topLeft(), op.r.bottomRight());
        break;
      case Element::Box:
        // A pen width of 0 draws no outline, and an invalid background draws no fill.
        usePen(op.pen > 0 ? QPen(op.color, op.pen) : QPen(Qt::NoPen));
        useBrush(op.background.isValid() ? QBrush(op.background) : QBrush(Qt::NoBrush));
        p_.drawRect(op.r);
        break;
    }
  }

  // Inside the caller's save: the document's layout sets what it needs.
  void drawDocument(const DrawOp& op) {
    p_.translate(op.r.topLeft());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, op.color);
    // The clip is moved into the document's coordinates to match the translation above.
    if (op.clip.isValid()) ctx.clip = op.clip.translated(-op.r.topLeft());
    op.doc->documentLayout()->draw(&p_, ctx);
  }

  // One line from the top-left corner, on its baseline: what a top-left text box would draw,
  // without laying out a box.
  void drawLine(const DrawOp& op) { p_.drawText(QPointF(op.r.left(), op.r.top() + ascent_), op.text); }

  // Fonts are sized for a 72 dpi device; the painter's scale does the rest.
  void useFont(const QFont& font) {
    // Compares with the stored font, not the scaled one, so an unchanged font costs nothing.
    if (state_.font && *state_.font == font) return;
    state_.font = font;
    // scaled_ keeps each font's scaled copy and ascent, so metrics are computed once per font for
    // this painter.
    for (const Scaled& s : scaled_)
      if (s.stored == font) {
        ascent_ = s.ascent;
        return p_.setFont(s.scaled);
      }
    QFont f = font;
    f.setPointSizeF(font.pointSizeF() * fontScale_);
    // The ascent is measured on the painter's own device, so drawLine's baseline matches what is
    // drawn.
    ascent_ = QFontMetricsF(f, p_.device()).ascent();
    scaled_.append({font, f, ascent_});
    p_.setFont(f);
  }
  void usePen(const QPen& pen) {
    if (state_.pen && *state_.pen == pen) return;
    state_.pen = pen;
    p_.setPen(pen);
  }
  void useBrush(const QBrush& brush) {
    if (state_.brush && *state_.brush == brush) return;
    state_.brush = brush;
    p_.setBrush(brush);
  }

  QPainter& p_;
  const double fontScale_;
  struct Scaled {
    QFont stored, scaled;
    double ascent;
  };
  State state_;
  double ascent_ = 0;  // of the painter's font
  QList<Scaled> scaled_;
};

// The lines of a rich text that its clip lets through, one a line.
QString linesWithin(const DrawOp& op) {
  if (!op.doc) {
    // Plain text counts as one line, kept when its middle lies inside the clip.
    const double middle = op.r.top() + op.lineHeight / 2;
    const bool shown = !op.clip.isValid() || (middle >= op.clip.top() && middle <= op.clip.bottom());
    return shown ? op.text : QString();
  }
  QStringList out;
  for (QTextBlock b = op.doc->begin(); b.isValid(); b = b.next()) {
    const QRectF br = op.doc->documentLayout()->blockBoundingRect(b);
    QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      // Block top plus line y gives the line's top inside the document, and op.r.top() moves it to
      // page coordinates. For example, r.top 100, block top 0, line y 12 and height 12 give a
      // middle of 118, which a clip from 100 to 115 drops.
      const double middle = op.r.top() + br.top() + line.y() + line.height() / 2;
      if (!op.clip.isValid() || (middle >= op.clip.top() && middle <= op.clip.bottom()))
        out << b.text().mid(line.textStart(), line.textLength());
    }
  }
  return out.join('\n');
}

}  // namespace

void Document::paint(QPainter& painter, int index, double scale) const {
  // An out-of-range page index paints nothing.
  if (index < 0 || index >= pages_.size()) return;
  painter.save();
  painter.scale(scale, scale);
  OpPainter ops(painter);
  for (const auto& op : pages_[index]) ops.draw(*op);
  painter.restore();
}

QImage Document::render(int index, int widthPx) const {
  // Page coordinates are points, so the scale maps the page width onto widthPx. The height keeps
  // the page's proportions, rounded: 1190 px wide on a 210 × 297 mm page gives 1190 × 297 / 210 =
  // 1683 px.
  const double scale = widthPx / pt(page.widthMm);
  QImage img(widthPx, int(pt(page.heightMm) * scale + 0.5), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p, index, scale);
  return img;
}

QStringList Document::texts(int index) const {
  QList<std::pair<QPointF, QString>> found;
  if (index >= 0 && index < pages_.size())
    for (const auto& op : pages_[index]) {
      // Plain text is taken whole; rich text keeps only the lines its clip shows.
      if (op->kind == Element::Text && !op->text.isEmpty()) found.append({op->r.topLeft(), op->text});
      if (op->kind == Element::Rich && (op->doc ? !op->doc->isEmpty() : !op->text.isEmpty())) {
        const QString shown = linesWithin(*op);
        if (!shown.isEmpty()) found.append({op->r.topLeft(), shown});
      }
    }
  // Positions within 0.5 points vertically count as one line and are ordered left to right; the
  // stable sort keeps drawing order for equal positions.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.y() < b.first.y() - 0.5 || (std::abs(a.first.y() - b.first.y()) <= 0.5 && a.first.x() < b.first.x());
  });
  QStringList out;
  for (const auto& f : found) out << f.second;
  return out;
}

bool Document::writePdf(const QString& path) const {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  // At 600 dpi the scale below is 600 / 72, about 8.33 device units per point.
  writer.setResolution(600);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("Verdisca"));
  QPainter p;
  // Fails when the painter cannot open the writer, for example on an unwritable path.
  if (!p.begin(&writer)) return false;
  const double scale = writer.resolution() / 72.0;
  for (int i = 0; i < pageCount(); ++i) {
    // The writer starts with one page, so a new page is added before every page but the first.
    if (i > 0) writer.newPage();
    paint(p, i, scale);
  }
  return p.end();
}

bool Document::print(QPrinter& printer) const {
  // With the full page and no margins, page coordinates start at the paper's edge, as in the PDF.
  printer.setFullPage(true);
  printer.setDocName(title);
  int first = 1, last = pageCount();
  // The printer counts pages from 1. A range of 2 to 5 on a 4-page document prints pages 2 to 4,
  // i.e. indices 1 to 3, and a "to" of 0 means the last page. A start past the end prints nothing
  // but still opens and closes the painter.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(1, printer.fromPage());
    last = std::min(pageCount(), printer.toPage() > 0 ? printer.toPage() : pageCount());
  }
  QPainter p;
  if (!p.begin(&printer)) return false;
  const double scale = printer.resolution() / 72.0;
  for (int i = first; i <= last; ++i) {
    if (i > first) printer.newPage();
    paint(p, i - 1, scale);
  }
  return p.end();
}

}  // namespace vd::report

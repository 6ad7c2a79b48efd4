// Replaying the page store on the screen, a printer or a PDF file.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QPdfWriter>
#include <QPrinter>

#include "reportengine.h"
#include "reportstore_p.h"

namespace vd::report {

Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

int Document::pageCount() const { return int(pages_.size()); }

namespace {

void paintOp(QPainter& p, const DrawOp& op) {
  p.save();
  if (op.clip.isValid()) p.setClipRect(op.clip, Qt::IntersectClip);
  switch (op.kind) {
    case Element::Text: {
      if (op.background.isValid()) p.fillRect(op.r, op.background);
      // Fonts are sized for a 72 dpi device; the painter's scale does the rest.
      QFont f = op.font;
      f.setPointSizeF(op.font.pointSizeF() * 72.0 / p.device()->logicalDpiY());
      p.setFont(f);
      p.setPen(op.color);
      p.drawText(op.r, op.flags, op.text);
      break;
    }
    case Element::Rich: {
      if (op.background.isValid()) p.fillRect(op.r, op.background);
      p.translate(op.r.topLeft());
      QAbstractTextDocumentLayout::PaintContext ctx;
      ctx.palette.setColor(QPalette::Text, op.color);
      if (op.clip.isValid()) ctx.clip = op.clip.translated(-op.r.topLeft());
      op.doc->documentLayout()->draw(&p, ctx);
      break;
    }
    case Element::Image:
      if (!op.image.isNull()) p.drawImage(op.r, op.image);
      break;
    case Element::Line:
      p.setPen(QPen(op.color, op.pen));
      p.drawLine(op.r.topLeft(), op.r.bottomRight());
      break;
    case Element::Box:
      p.setPen(op.pen > 0 ? QPen(op.color, op.pen) : QPen(Qt::NoPen));
      p.setBrush(op.background.isValid() ? QBrush(op.background) : QBrush(Qt::NoBrush));
      p.drawRect(op.r);
      break;
  }
  p.restore();
}

// The lines of a rich text that its clip lets through, one a line.
QString linesWithin(const DrawOp& op) {
  QStringList out;
  for (QTextBlock b = op.doc->begin(); b.isValid(); b = b.next()) {
    const QRectF br = op.doc->documentLayout()->blockBoundingRect(b);
    QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const double middle = op.r.top() + br.top() + line.y() + line.height() / 2;
      if (!op.clip.isValid() || (middle >= op.clip.top() && middle <= op.clip.bottom()))
        out << b.text().mid(line.textStart(), line.textLength());
    }
  }
  return out.join('\n');
}

}  // namespace

void Document::paint(QPainter& painter, int index, double scale) const {
  if (index < 0 || index >= pages_.size()) return;
  painter.save();
  painter.scale(scale, scale);
  for (const auto& op : pages_[index]) paintOp(painter, *op);
  painter.restore();
}

QImage Document::render(int index, int widthPx) const {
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
      if (op->kind == Element::Text && !op->text.isEmpty()) found.append({op->r.topLeft(), op->text});
      if (op->kind == Element::Rich && op->doc && !op->doc->isEmpty()) {
        const QString shown = linesWithin(*op);
        if (!shown.isEmpty()) found.append({op->r.topLeft(), shown});
      }
    }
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
  writer.setResolution(600);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("Verdisca"));
  QPainter p;
  if (!p.begin(&writer)) return false;
  const double scale = writer.resolution() / 72.0;
  for (int i = 0; i < pageCount(); ++i) {
    if (i > 0) writer.newPage();
    paint(p, i, scale);
  }
  return p.end();
}

bool Document::print(QPrinter& printer) const {
  printer.setFullPage(true);
  printer.setDocName(title);
  int first = 1, last = pageCount();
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

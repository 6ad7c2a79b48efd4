// Turns the grower's guide (Markdown pages beside this file) into the HTML pages and the PDF
// manual shipped with the program:  vd_guide <source folder> <output folder> <version>
// The page order is the order in which the contents page links them.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextStream>
#include <cstdio>

namespace {

// kContents is read first to give the page order, and it is the only page without a link back;
// kManual is the PDF's file name in the output folder.
const char* const kContents = "index.md";
const char* const kManual = "verdisca.pdf";

// An unreadable file gives an empty string, which main reports as a missing page.
QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// QSaveFile writes aside and replaces the target only on commit, so a failed write leaves the
// earlier page whole.
bool writeText(const QString& path, const QString& text) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(text.toUtf8());
  return f.commit();
}

// Pages in the order the contents page links them, the contents first.
QStringList pageOrder(const QString& contents) {
  QStringList pages{kContents};
  // Only bare names of word characters and hyphens ending in .md are caught: "[Semis](semis.md)"
  // gives "semis.md". A name linked twice keeps its first place.
  static const QRegularExpression link(R"(\]\(([\w-]+\.md)\))");
  for (auto it = link.globalMatch(contents); it.hasNext();) {
    const QString page = it.next().captured(1);
    if (!pages.contains(page)) pages << page;
  }
  return pages;
}

QString title(const QString& markdown) {
  // Multiline lets the first level-one heading sit anywhere in the page; with none, the title is
  // just " — Verdisca".
  static const QRegularExpression h1(R"(^# (.+)$)", QRegularExpression::MultilineOption);
  const auto m = h1.match(markdown);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Links between pages point to the HTML pages; every page but the contents leads back to it.
QString forHtml(QString markdown, const QString& page) {
  // "](semis.md)" becomes "](semis.html)", under the same name rule as pageOrder, so each listed
  // page links to its own HTML file.
  static const QRegularExpression mdLink(R"(\]\(([\w-]+)\.md\))");
  markdown.replace(mdLink, "](\\1.html)");
  if (page != kContents) markdown += "\n\n---\n\n[Retour au sommaire du guide](index.html)\n";
  return markdown;
}

QString htmlPage(const QString& markdown, const QString& page) {
  QTextDocument doc;
  doc.setMarkdown(forHtml(markdown, page));
  doc.setMetaInformation(QTextDocument::DocumentTitle, title(markdown) + " — Verdisca");
  QString html = doc.toHtml();
  // Screenshots shrink to the browser's width; tables get their lines back.
  html.replace("</head>",
               "<style>body{max-width:52em;margin:1em auto;padding:0 1em;font-family:sans-serif;}"
               "img{max-width:100%;height:auto;}table{border-collapse:collapse;}"
               "td,th{border:1px solid #999;padding:3px 8px;}</style></head>");
  return html;
}

// Screenshots in the manual take the text width at most.
void fitImages(QTextDocument& doc, const QString& sourceDir, qreal maxWidth) {
  // An image whose file cannot be read keeps the format the Markdown gave it.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.charFormat().isImageFormat()) continue;
      QTextImageFormat image = f.charFormat().toImageFormat();
      const QSize size = QImageReader(QDir(sourceDir).filePath(image.name())).size();
      if (!size.isValid()) continue;
      // The width is capped and the height scaled to keep the shape: a 1600×900 image under a cap
      // of 500 becomes 500×281.25. Narrower images keep their own width.
      const qreal w = std::min<qreal>(maxWidth, size.width());
      image.setWidth(w);
      image.setHeight(w * size.height() / size.width());
      // Only the character format of the fragment's range changes, not its text, so the positions
      // of later fragments stay valid.
      QTextCursor c(&doc);
      c.setPosition(f.position());
      c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(image);
    }
  }
}

bool writeManual(const QString& sourceDir, const QStringList& pages, const QString& out, const QString& version) {
  QPdfWriter pdf(out);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
  pdf.setResolution(150);
  pdf.setTitle("Guide de Verdisca");
  pdf.setCreator("Verdisca " + version);

  QTextDocument doc;
  doc.setBaseUrl(QUrl::fromLocalFile(QDir(sourceDir).absolutePath() + "/"));
  QFont font("Liberation Sans");
  font.setPointSizeF(10.5);
  doc.setDefaultFont(font);
  // The document is laid out on the writer's printable area in points, so its pages are the PDF's
  // pages.
  doc.setPageSize(pdf.pageLayout().paintRect(QPageLayout::Point).size());
  QTextCursor cursor(&doc);
  bool first = true;
  for (const QString& page : pages) {
    QString markdown = readText(QDir(sourceDir).filePath(page));
    // The version line goes into the manual only, not into the HTML contents page.
    if (page == kContents) markdown += "\n\nVersion " + version + "\n";
    // The start is kept so that the first block of each page after the first can get its page
    // break.
    const int start = cursor.position();
    cursor.insertFragment(QTextDocumentFragment::fromMarkdown(markdown));
    if (!first) {
      QTextCursor head(&doc);
      head.setPosition(start);
      QTextBlockFormat f = head.blockFormat();
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      head.setBlockFormat(f);
    }
    cursor.movePosition(QTextCursor::End);
    // An empty block after each page keeps the next page's first block apart, so the break lands
    // on that block only.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    first = false;
  }
  fitImages(doc, sourceDir, doc.pageSize().width() * 0.95);
  doc.print(&pdf);
  // Printing reports no failure, so a non-empty file is the only test of success.
  return QFileInfo(out).size() > 0;
}

bool copyImages(const QString& sourceDir, const QString& outDir) {
  const QDir images(QDir(sourceDir).filePath("images"));
  if (!QDir(outDir).mkpath("images")) return false;
  for (const QString& name : images.entryList({"*.png"}, QDir::Files)) {
    const QString to = QDir(outDir).filePath("images/" + name);
    // QFile::copy does not overwrite, hence the removal of an image left by an earlier run.
    QFile::remove(to);
    if (!QFile::copy(images.filePath(name), to)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts, images and PDF writing need a GUI application.
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: vd_guide <source folder> <output folder> <version>\n");
    return 2;
  }
  const QString sourceDir = QString::fromLocal8Bit(argv[1]);
  const QString outDir = QString::fromLocal8Bit(argv[2]);
  const QString version = QString::fromLocal8Bit(argv[3]);
  // Without a readable contents page, the order holds only index.md, and the loop below reports it
  // missing.
  const QStringList pages = pageOrder(readText(QDir(sourceDir).filePath(kContents)));
  if (!QDir().mkpath(outDir) || !copyImages(sourceDir, outDir)) {
    std::fprintf(stderr, "vd_guide: cannot write into %s\n", qPrintable(outDir));
    return 1;
  }
  for (const QString& page : pages) {
    const QString markdown = readText(QDir(sourceDir).filePath(page));
    if (markdown.isEmpty()) {
      std::fprintf(stderr, "vd_guide: missing page %s\n", qPrintable(page));
      return 1;
    }
    // Names never contain a dot before the suffix, so only the final ".md" is replaced.
    QString html = QString(page).replace(".md", ".html");
    if (!writeText(QDir(outDir).filePath(html), htmlPage(markdown, page))) return 1;
  }
  // Exit codes: 2 for wrong arguments, 1 for a missing page or any write that failed.
  if (!writeManual(sourceDir, pages, QDir(outDir).filePath(kManual), version)) {
    std::fprintf(stderr, "vd_guide: cannot write the manual\n");
    return 1;
  }
  return 0;
}

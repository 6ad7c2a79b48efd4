// The preview window: pages, zoom, keys, printing and PDF output.
#include "reportpreview.h"

#include <QApplication>
#include <QDir>
#include <cerrno>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ecriture.h"
#include "elidedlabel.h"
#include "fctdiv.h"
#include "handlers.h"
#include "pictures.h"
#include "reportstore_p.h"
#include "services.h"

namespace vd::report {

// ---- page area ----

PagePreview::PagePreview(const Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName("QRPreview1");
}

// Logical dpi over 72, scaled by the zoom percent: 96 dpi at 100% gives 1.333 pixels per point.
double PagePreview::pixelsPerPoint() const { return logicalDpiX() / 72.0 * zoom_ / 100.0; }

// The sheet plus a 10-pixel margin on each side.
QSize PagePreview::sizeHint() const {
  const double k = pixelsPerPoint();
  return QSize(int(pt(doc_.page.widthMm) * k) + 20, int(pt(doc_.page.heightMm) * k) + 20);
}

void PagePreview::setPageNumber(int n) {
  // At least 1 as the upper bound, so a document with no pages still shows page 1.
  page_ = std::clamp(n, 1, std::max(1, doc_.pageCount()));
  update();
}

void PagePreview::setZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 300);
  // Resized to the new sheet size so the scroll area's ranges follow the zoom.
  resize(sizeHint());
  updateGeometry();
  update();
}

// Largest zoom at which the whole sheet and its margins fit. At 96 dpi a 595 pt wide sheet in an
// 820-pixel viewport gives 800 / 7.94, about 100.
int PagePreview::fitZoom(const QSize& area) const {
  const double perPercent = logicalDpiX() / 72.0 / 100.0;
  const double zx = (area.width() - 20) / (pt(doc_.page.widthMm) * perPercent);
  const double zy = (area.height() - 20) / (pt(doc_.page.heightMm) * perPercent);
  return std::clamp(int(std::min(zx, zy)), 10, 300);
}

void PagePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Dark backdrop, a white sheet 10 pixels in, and the page drawn with its origin at the sheet's
  // top-left.
  p.fillRect(rect(), palette().color(QPalette::Dark));
  const double k = pixelsPerPoint();
  const QRectF sheet(10, 10, pt(doc_.page.widthMm) * k, pt(doc_.page.heightMm) * k);
  p.fillRect(sheet, Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(sheet.topLeft());
  doc_.paint(p, page_ - 1, k);
}

// ---- window ----

namespace {

QToolButton* flatButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setToolTip(hint);
  b->setIcon(icon);
  b->setIconSize(QSize(22, 22));
  return b;
}

}  // namespace

TEPreviewQR::TEPreviewQR(const Document& doc, Services& services, QWidget* parent)
    : QDialog(parent), doc_(doc), services_(services) {
  setObjectName("EPreviewQR");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // bCanPrint set here is overwritten by Preview() from PreviewAllowPrint after construction.
  buildLayout();
  // FormCreate: the whole width of the screen, 30 pixels below its top.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->availableGeometry();
    // 30 pixels left above and 30 below the window.
    setGeometry(0, 30, s.width(), s.height() - 60);
  }
  bCanPrint = true;
  if (!doc_.title.isEmpty()) setWindowTitle(doc_.title);
  // The filter sees every key press in the application; eventFilter keeps only those aimed at this
  // window's widgets.
  qApp->installEventFilter(this);  // the window sees keys before its controls
}

void TEPreviewQR::buildLayout() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(30);
  auto* bar = new QHBoxLayout(Panel2);
  bar->setContentsMargins(4, 0, 4, 0);
  QStyle* st = style();
  pagprem = flatButton(Panel2, "pagprem", "Première page", st->standardIcon(QStyle::SP_MediaSkipBackward));
  pagprec = flatButton(Panel2, "pagprec", "Page précédente", st->standardIcon(QStyle::SP_MediaSeekBackward));
  pagsuiv = flatButton(Panel2, "pagsuiv", "Page suivante", st->standardIcon(QStyle::SP_MediaSeekForward));
  pagder = flatButton(Panel2, "pagder", "Dernière page", st->standardIcon(QStyle::SP_MediaSkipForward));
  ZoomButton = flatButton(Panel2, "ZoomButton", "Ajustement dans la fenêtre", st->standardIcon(QStyle::SP_TitleBarMaxButton));
  LblZoom = new QLabel("Zoom", Panel2);
  LblZoom->setObjectName("LblZoom");
  ZoomUpDown = new QSpinBox(Panel2);
  ZoomUpDown->setObjectName("ZoomUpDown");
  ZoomUpDown->setRange(10, 300);
  ZoomUpDown->setSingleStep(10);
  ZoomUpDown->setValue(100);
  ZoomUpDown->setToolTip("Modifier la valeur du Zoom");
  LblZoomSize = new QLabel("100", Panel2);
  LblZoomSize->setObjectName("LblZoomSize");
  PrintButton = flatButton(Panel2, "PrintButton", "Imprimer", icon(Picture::Print));
  bPDF = flatButton(Panel2, "bPDF", "Enregistrer au format PDF", st->standardIcon(QStyle::SP_DialogSaveButton));
  bClose = flatButton(Panel2, "bClose", "Fermer", icon(Picture::Exit));
  for (QWidget* w : std::initializer_list<QWidget*>{pagprem, pagprec, pagsuiv, pagder, ZoomButton, LblZoom,
                                                    ZoomUpDown, LblZoomSize, PrintButton, bPDF})
    bar->addWidget(w);
  bar->addStretch(1);
  // Placed after the stretch, away from the other buttons.
  bar->addWidget(bClose);  // at the right edge
  root->addWidget(Panel2);

  scroll = new QScrollArea(this);
  scroll->setObjectName("scroll");
  QRPreview1 = new PagePreview(doc_, scroll);
  scroll->setWidget(QRPreview1);
  scroll->setAlignment(Qt::AlignHCenter);
  scroll->verticalScrollBar()->setSingleStep(43);
  QRPreview1->setZoom(100);
  root->addWidget(scroll, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusBar->setSizeGripEnabled(false);
  // Three panels: status, page position and line count.
  const int widths[3] = {75, 100, 100};
  for (int i = 0; i < 3; ++i) {
    panel[i] = new QLabel(StatusBar);
    panel[i]->setMinimumWidth(widths[i]);
    StatusBar->addWidget(panel[i]);
  }
  ProgressBar = new QProgressBar(StatusBar);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setFixedWidth(52);
  ProgressBar->setTextVisible(false);
  StatusBar->addWidget(ProgressBar);
  // After a PDF is saved: where it went, and its folder a click away.
  lFichier = new ElidedLabel(StatusBar);
  lFichier->setObjectName("lFichier");
  lFichier->hide();
  StatusBar->addWidget(lFichier, 1);
  bDossier = new QToolButton(StatusBar);
  bDossier->setObjectName("bDossier");
  bDossier->setText("Ouvrir le dossier");
  bDossier->setAutoRaise(true);
  bDossier->hide();
  StatusBar->addPermanentWidget(bDossier);
  root->addWidget(StatusBar);

  vd::connectHandler(pagprem, &QToolButton::clicked, this, &TEPreviewQR::pagpremClick);
  vd::connectHandler(pagprec, &QToolButton::clicked, this, &TEPreviewQR::pagprecClick);
  vd::connectHandler(pagsuiv, &QToolButton::clicked, this, &TEPreviewQR::pagsuivClick);
  vd::connectHandler(pagder, &QToolButton::clicked, this, &TEPreviewQR::pagderClick);
  vd::connectHandler(ZoomButton, &QToolButton::clicked, this, &TEPreviewQR::ZoomButtonClick);
  vd::connectHandler(ZoomUpDown, &QSpinBox::valueChanged, this, &TEPreviewQR::ZoomUpDownClick);
  vd::connectHandler(PrintButton, &QToolButton::clicked, this, &TEPreviewQR::PrintButtonClick);
  vd::connectHandler(bPDF, &QToolButton::clicked, this, &TEPreviewQR::bPDFClick);
  vd::connectHandler(bClose, &QToolButton::clicked, this, &TEPreviewQR::bcloseClick);
  vd::connectHandler(bDossier, &QToolButton::clicked, this, &TEPreviewQR::bDossierClick);
}

// The replay runs on the first show only. panel[1] is still empty then, and bPleaseInit lets
// InitFirstPage run once, on the first page announced; later shows find page text and return.
void TEPreviewQR::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (bPleaseInit || !panel[1]->text().isEmpty()) return;
  bPleaseInit = true;
  // The pages are ready: each is announced as the engine would while it generates them.
  const int count = std::max(1, doc_.pageCount());
  for (int n = 1; n <= count; ++n) {
    // With 4 pages the bar gets 25, 50, 75 and 100.
    QRPreview1ProgressUpdate(n * 100 / count);
    QRPreview1PageAvailable(n);
  }
}

void TEPreviewQR::QRPreview1ProgressUpdate(int progress) {
  // Both 0 and 100 show an empty bar, so the bar is cleared once all pages are in.
  ProgressBar->setValue(progress == 0 || progress == 100 ? 0 : progress);
}

void TEPreviewQR::QRPreview1PageAvailable(int pageNum) {
  InitFirstPage();
  const QString title = doc_.title.isEmpty() ? QStringLiteral("Sans titre") : doc_.title;
  setWindowTitle(pageNum == 1 ? title + " - 1 page" : title + " - " + QString::number(pageNum) + " pages");
  // Printing is enabled only after the last page has been announced.
  finished_ = pageNum >= doc_.pageCount();
  sStatus = finished_ ? QStringLiteral("Terminé") : QStringLiteral("En cours...");
  UpdatePageInfo();
}

void TEPreviewQR::InitFirstPage() {
  if (!bPleaseInit) return;
  QRPreview1->setZoom(90);
  LblZoomSize->setText("90");
  {
    // Blocked so the spin box doesn't call ZoomUpDownClick for a change made here.
    const QSignalBlocker block(ZoomUpDown);
    ZoomUpDown->setValue(90);
  }
  // Without print permission the button is both disabled and hidden.
  if (!bCanPrint) {
    PrintButton->setEnabled(false);
    PrintButton->hide();
  }
  UpdatePageInfo();
  bPleaseInit = false;
}

void TEPreviewQR::UpdatePageInfo() {
  const int n = QRPreview1->pageNumber();
  const int c = doc_.pageCount();
  pagprem->setEnabled(n > 1);
  pagprec->setEnabled(n > 1);
  pagsuiv->setEnabled(n < c);
  pagder->setEnabled(c > 1 && n < c);
  PrintButton->setEnabled(bCanPrint && finished_);
  panel[0]->setText(sStatus);
  panel[1]->setText("Page " + QString::number(n) + " / " + QString::number(c));
  panel[2]->setText(QString::number(doc_.recordCount) + " lignes");
}

void TEPreviewQR::goToPage(int n) {
  // Pending events are handled before the page changes.
  QCoreApplication::processEvents();
  QRPreview1->setPageNumber(n);
  UpdatePageInfo();
}

void TEPreviewQR::pagpremClick() {
  // At the first or last page the navigation buttons only refresh the page info.
  if (QRPreview1->pageNumber() > 1) goToPage(1);
  else UpdatePageInfo();
}
void TEPreviewQR::pagprecClick() {
  if (QRPreview1->pageNumber() > 1) goToPage(QRPreview1->pageNumber() - 1);
  else UpdatePageInfo();
}
void TEPreviewQR::pagsuivClick() {
  if (QRPreview1->pageNumber() < doc_.pageCount()) goToPage(QRPreview1->pageNumber() + 1);
  else UpdatePageInfo();
}
void TEPreviewQR::pagderClick() {
  if (QRPreview1->pageNumber() < doc_.pageCount()) goToPage(doc_.pageCount());
  else UpdatePageInfo();
}

void TEPreviewQR::ZoomButtonClick() {
  const int z = QRPreview1->fitZoom(scroll->viewport()->size());
  QRPreview1->setZoom(z);
  LblZoomSize->setText(QString::number(z));
  const QSignalBlocker block(ZoomUpDown);
  ZoomUpDown->setValue(z);
}

void TEPreviewQR::ZoomUpDownClick() {
  QRPreview1->setZoom(ZoomUpDown->value());
  LblZoomSize->setText(QString::number(QRPreview1->zoom()));
}

void TEPreviewQR::PrintButtonClick() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(doc_.title);
  // The printer gets the document's page size and the full page range; the setup dialog may change
  // both.
  printer.setPageSize(QPageSize(QSizeF(doc_.page.widthMm, doc_.page.heightMm), QPageSize::Millimeter));
  printer.setFromTo(1, doc_.pageCount());
  if (!services_.dialogs->printSetup(&printer)) return;  // cancelled: nothing printed
  if (!doc_.print(printer)) errorBox(*services_.dialogs, "Impossible d'imprimer le document");
}

bool TEPreviewQR::savePdf(const QString& path) {
  if (QFileInfo::exists(path) &&
      !confirm(*services_.dialogs, "Fichier existant (" + path + "), souhaitez-vous le remplacer ?", mbNo))
    return false;
  // Cleared so the error message reflects only this attempt.
  errno = 0;
  // When ouvertAilleurs(path) is true, the file is not written and the error box is shown.
  if (!ouvertAilleurs(path) && doc_.writePdf(path)) {
    showSavedFile(path);
    return true;
  }
  errorBox(*services_.dialogs, erreurEcriture(path, errno));
  return false;
}

void TEPreviewQR::showSavedFile(const QString& path) {
  // Kept for bDossierClick.
  savedFile_ = path;
  lFichier->setText("PDF enregistré : " + QDir::toNativeSeparators(path));
  lFichier->setToolTip(QDir::toNativeSeparators(path));
  lFichier->show();
  bDossier->show();
}

void TEPreviewQR::bDossierClick() {
  // Opens the folder holding the saved file, not the file itself.
  if (!savedFile_.isEmpty()) services_.desktop->openFile(QFileInfo(savedFile_).absolutePath());
}

QString TEPreviewQR::proposedPdf() const {
  // pdfName wins; otherwise the title, or "Sans titre", followed by today's date.
  const QString name = !pdfName.isEmpty() ? pdfName
                       : (doc_.title.isEmpty() ? QStringLiteral("Sans titre") : doc_.title) + " " +
                             services_.clock->today().toString(QStringLiteral("yyyy-MM-dd"));
  // Characters that no file name may hold on the systems the files travel to.
  static const QRegularExpression forbidden(QStringLiteral(R"([/\\:*?"<>|])"));
  // Forbidden characters become '-', so "A/B" gives "A-B.pdf", and the file goes in the
  // RepSpecial() folder.
  return QDir(RepSpecial()).filePath(QString(name).replace(forbidden, QStringLiteral("-")) + ".pdf");
}

void TEPreviewQR::bPDFClick() {
  QString path = services_.dialogs->saveFileName("Enregistrer au format PDF", proposedPdf(), "*.pdf");
  if (path.isEmpty()) return;
  // ".pdf" is added only when there is no suffix at all, so "x.txt" is kept as is.
  if (QFileInfo(path).suffix().isEmpty()) path += ".pdf";
  savePdf(path);
}

void TEPreviewQR::bcloseClick() { close(); }

void TEPreviewQR::scrollBy(bool horizontal, int direction) {
  QScrollBar* bar = horizontal ? scroll->horizontalScrollBar() : scroll->verticalScrollBar();
  // Moves a tenth of the bar's range: with a range of 0 to 2000 each step is 200 pixels.
  bar->setValue(bar->value() + direction * ((bar->maximum() - bar->minimum()) / 10));
}

// Alt with an arrow scrolls. Escape and the page keys act whatever the modifiers, so Alt+Escape
// still closes. Alt keys are never passed on to QDialog.
void TEPreviewQR::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & Qt::AltModifier) {
    switch (e->key()) {
      case Qt::Key_Left: scrollBy(true, -1); break;
      case Qt::Key_Right: scrollBy(true, 1); break;
      case Qt::Key_Up: scrollBy(false, -1); break;
      case Qt::Key_Down: scrollBy(false, 1); break;
      default: break;
    }
  }
  switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_PageUp: pagprecClick(); return;
    case Qt::Key_PageDown: pagsuivClick(); return;
    case Qt::Key_End: goToPage(doc_.pageCount()); return;
    case Qt::Key_Home: goToPage(1); return;
    default: break;
  }
  if (!(e->modifiers() & Qt::AltModifier)) QDialog::keyPressEvent(e);
}

bool TEPreviewQR::eventFilter(QObject* o, QEvent* e) {
  // Catches the navigation keys before a focused child, such as the spin box or scroll area, can
  // use them, and sends them to keyPressEvent; every other event passes on.
  if (e->type() == QEvent::KeyPress && o != this && o->isWidgetType() &&
      static_cast<QWidget*>(o)->window() == this) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    const bool arrowWithAlt = (k->modifiers() & Qt::AltModifier) &&
                              (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down);
    if (arrowWithAlt || key == Qt::Key_Escape || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
        key == Qt::Key_Home || key == Qt::Key_End) {
      keyPressEvent(k);
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Blocks in a local event loop until the window is destroyed on close. The QPointer turns null if
// the window is gone before the loop starts, so exec is skipped then. Print permission is copied
// from PreviewAllowPrint after construction.
void Preview(const Document& doc, Services& services, QWidget* parent, const QString& pdfName) {
  QPointer<TEPreviewQR> w = new TEPreviewQR(doc, services, parent);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->pdfName = pdfName;
  w->bCanPrint = PreviewAllowPrint;
  QApplication::restoreOverrideCursor();
  w->showMaximized();
  QEventLoop loop;
  QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (w) loop.exec();
}

}  // namespace vd::report

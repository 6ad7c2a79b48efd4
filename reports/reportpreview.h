#pragma once
// The preview window of every report: pages, zoom, printing and PDF output.
#include <QDialog>

#include "reportengine.h"

class QLabel;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace vd {
struct Services;
}

namespace vd::report {

// The page area: shows one page of the document at a zoom in percent (100 = real size).
class PagePreview : public QWidget {
  Q_OBJECT
 public:
  PagePreview(const Document& doc, QWidget* parent = nullptr);
  int pageNumber() const { return page_; }  // 1-based
  void setPageNumber(int n);
  int zoom() const { return zoom_; }
  void setZoom(int percent);
  // The zoom at which the whole page fits into `area`.
  int fitZoom(const QSize& area) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double pixelsPerPoint() const;
  const Document& doc_;
  int page_ = 1;
  int zoom_ = 100;
};

class TEPreviewQR : public QDialog {
  Q_OBJECT
 public:
  // CreatePreview: the document is not owned and must outlive the window.
  TEPreviewQR(const Document& doc, Services& services, QWidget* parent = nullptr);

  bool bCanPrint = true;
  // The PDF's proposed name without folder nor ".pdf"; empty: the title and the day.
  QString pdfName;

  QScrollArea* scroll = nullptr;
  PagePreview* QRPreview1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* panel[3] = {};
  QProgressBar* ProgressBar = nullptr;
  QToolButton *pagprem = nullptr, *pagprec = nullptr, *pagsuiv = nullptr, *pagder = nullptr;
  QToolButton* ZoomButton = nullptr;
  QSpinBox* ZoomUpDown = nullptr;
  QLabel* LblZoomSize = nullptr;
  QLabel* LblZoom = nullptr;
  QToolButton* PrintButton = nullptr;
  QToolButton* bPDF = nullptr;
  QToolButton* bClose = nullptr;
  QLabel* lFichier = nullptr;  // where the last PDF went
  QToolButton* bDossier = nullptr;

  void QRPreview1PageAvailable(int pageNum);
  void QRPreview1ProgressUpdate(int progress);
  void pagpremClick();
  void pagprecClick();
  void pagsuivClick();
  void pagderClick();
  void ZoomButtonClick();
  void ZoomUpDownClick();
  void PrintButtonClick();
  void bPDFClick();
  void bcloseClick();
  // Opens the folder of the PDF just saved.
  void bDossierClick();
  // The file the save dialog proposes: a name in the user's documents folder.
  QString proposedPdf() const;

  // Writes the document to `path` after the overwrite question; false when nothing was written.
  bool savePdf(const QString& path);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildLayout();
  void InitFirstPage();
  void UpdatePageInfo();
  void goToPage(int n);
  void scrollBy(bool horizontal, int direction);
  void showSavedFile(const QString& path);

  const Document& doc_;
  Services& services_;
  bool bPleaseInit = false;
  bool finished_ = false;  // every page generated
  QString sStatus;
  QString savedFile_;
};

// Shows the document in a new preview window and returns when that window has been closed.
// The window offers printing when PreviewAllowPrint is set; `pdfName` is the name its save
// dialog proposes (see TEPreviewQR::pdfName).
void Preview(const Document& doc, Services& services, QWidget* parent = nullptr, const QString& pdfName = {});

}  // namespace vd::report

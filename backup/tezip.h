#pragma once
// The zip progress window: two gauges (whole archive, current file) while an archive is written
// or read; it cannot be closed while busy, and its button cancels the work.
#include <QDialog>
#include <functional>

#include "ziparchive.h"

class QProgressBar;
class QPushButton;

namespace vd {
class DialogService;
}

class TEZip : public QDialog {
  Q_OBJECT
 public:
  explicit TEZip(vd::DialogService& dialogs, QWidget* parent = nullptr);

  // Adds to ZipFile the files of dirroot matching Itemlist, recursively, with folder names.
  // TempDir is kept for callers' sake: libzip writes its temporary file beside the archive.
  bool Zipper(const QString& ZipFile, const QString& dirroot, const QString& TempDir, const QString& Itemlist);
  // Extracts the entries of ZipFile matching FileList into DestDir, recreating folders and
  // overwriting files, after checking the whole archive.
  bool UnZipper(const QString& ZipFile, const QString& DestDir, const QString& FileList, const QString& Tempdir);

  // Runs one zip job with the window shown and the busy flag set; a failure shows the box of
  // the direction ("Erreur lors de la compression; Fatal DLL erreur" …) with its reason.
  // A cancelled job returns false without a box.
  bool run(bool compress, const std::function<vd::zip::Outcome(const vd::zip::Progress&)>& job);

  bool busy() const { return busy_; }
  QString lastError() const { return lastError_; }
  bool lastCancelled() const { return lastCancelled_; }

  QProgressBar* Gauge1;  // whole archive
  QProgressBar* Gauge2;  // current file
  QPushButton* bAnnuler;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void FormCreate();
  bool onProgress(int filePercent, int totalPercent);

  vd::DialogService& dialogs_;
  bool busy_ = false;
  bool cancelRequested_ = false;
  bool lastCancelled_ = false;
  QString lastError_;
  qint64 lastPaint_ = 0;
};

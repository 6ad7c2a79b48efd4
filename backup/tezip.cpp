/*
 * Shows a small always-on-top window with two vertical gauges while one zip job runs on the
 * calling thread. run resets the gauges and the cancel flag, shows the window, and hands the job a
 * progress callback; onProgress moves the gauges, pumps the event loop at most every 40 ms, and
 * returns false once Annuler has been clicked. Zipper and UnZipper wrap writeArchive and
 * extractArchive in run. While busy_ is set, closing the window or pressing Escape does nothing,
 * so the job cannot be torn down mid-way.
 */
#include "tezip.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "handlers.h"
#include "services.h"

namespace {

QProgressBar* gauge(QWidget* parent, const char* name, QRgb colour) {
  auto* g = new QProgressBar(parent);
  g->setObjectName(name);
  g->setOrientation(Qt::Vertical);
  g->setRange(0, 100);
  g->setTextVisible(false);
  g->setFixedWidth(28);
  g->setMinimumHeight(120);
  // The colour values are Windows values 0x02BBGGRR.
  const QColor bar(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  g->setStyleSheet(QStringLiteral("QProgressBar { background: #c0c0c0; border: 1px solid gray; }"
                                  "QProgressBar::chunk { background: %1; }")
                       .arg(bar.name()));
  return g;
}

}  // namespace

TEZip::TEZip(vd::DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      dialogs_(dialogs) {
  setObjectName("EZip");
  FormCreate();
}

void TEZip::FormCreate() {
  setWindowTitle("Compression en cours...");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
  setPalette(p);
  Gauge1 = gauge(this, "Gauge1", 0x02DEB038);
  Gauge2 = gauge(this, "Gauge2", 0x028FBC8F);
  Gauge1->setValue(0);
  Gauge2->setValue(0);
  bAnnuler = new QPushButton("Annuler", this);
  bAnnuler->setObjectName("bAnnuler");
  // The button only sets a flag; the job sees it at its next progress call, when onProgress
  // returns false.
  vd::connectHandler(bAnnuler, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
  auto* gauges = new QHBoxLayout;
  gauges->addStretch();
  gauges->addWidget(Gauge1);
  gauges->addSpacing(16);
  gauges->addWidget(Gauge2);
  gauges->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addLayout(gauges);
  v->addWidget(bAnnuler, 0, Qt::AlignCenter);
  setFixedSize(240, 220);
}

bool TEZip::onProgress(int filePercent, int totalPercent) {
  Gauge2->setValue(filePercent);
  Gauge1->setValue(totalPercent);
  // Painting every few milliseconds keeps the window alive without slowing the archive down.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Painting is throttled to one pass per 40 ms, but a total of 100 always paints so the finished
  // state shows; processEvents also delivers the Annuler click.
  if (now - lastPaint_ >= 40 || totalPercent >= 100) {
    lastPaint_ = now;
    QCoreApplication::processEvents();
  }
  return !cancelRequested_;
}

bool TEZip::run(bool compress, const std::function<vd::zip::Outcome(const vd::zip::Progress&)>& job) {
  setWindowTitle(compress ? "Compression en cours..." : "Décompression en cours...");
  Gauge1->setValue(0);
  Gauge2->setValue(0);
  // Cleared so that a cancel from an earlier job does not stop this one.
  cancelRequested_ = false;
  show();
  busy_ = true;
  // Lets the window paint before the job blocks the thread.
  QCoreApplication::processEvents();
  const vd::zip::Outcome out = job([this](int f, int t) { return onProgress(f, t); });
  busy_ = false;
  hide();
  lastError_ = out.error;
  lastCancelled_ = out.cancelled;
  // A cancelled job returns false silently; otherwise the job's reason, if any, goes on a new line
  // under the fixed message.
  if (!out.ok && !out.cancelled) {
    const QString box = compress ? "Erreur lors de la compression; Fatal DLL erreur"
                                 : "Erreur lors de la décompression; Fatal DLL erreur";
    vd::errorBox(dialogs_, out.error.isEmpty() ? box : box + "\n" + out.error);
  }
  return out.ok;
}

bool TEZip::Zipper(const QString& ZipFile, const QString& dirroot, const QString&, const QString& Itemlist) {
  // run calls the job before returning, so capturing the arguments by reference is enough.
  return run(true, [&](const vd::zip::Progress& progress) {
    return vd::zip::writeArchive(ZipFile, vd::zip::folderEntries(dirroot, Itemlist), progress);
  });
}

bool TEZip::UnZipper(const QString& ZipFile, const QString& DestDir, const QString& FileList, const QString&) {
  return run(false, [&](const vd::zip::Progress& progress) {
    return vd::zip::extractArchive(ZipFile, DestDir, FileList, progress);
  });
}

void TEZip::closeEvent(QCloseEvent* e) {
  // Ignoring the close while busy keeps the window, and the job driving it, alive until run hides
  // it.
  if (busy_) return e->ignore();
  QDialog::closeEvent(e);
}

void TEZip::reject() {
  // reject is what Escape triggers; while busy it is swallowed.
  if (!busy_) QDialog::reject();
}

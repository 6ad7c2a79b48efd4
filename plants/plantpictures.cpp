/*
 * Shows the current plant's pictures as one tab page each and lets the user add, change, delete
 * and enlarge them. Each rebuild starts from EffaceImages, which deletes every page and disables
 * change and delete. showPictures then adds a PicturePage for each qImage_ row whose file exists
 * and stores the image id in the page's "tag" property. The buttons and the enlarged view find
 * their row again from that tag through locateImage, and blocked_ makes AffichImages and
 * showPictures return at once.
 */
#include "plantpictures.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataset.h"
#include "handlers.h"
#include "pictures.h"
#include "pictures_ops.h"
#include "pictureview.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "tfajimage.h"

namespace vd {

namespace {

// A page: the picture above, its caption (italic, navy, centred, 16 pixels) below.
class PicturePage : public QWidget {
 public:
  // The index only suffixes object names, so the pages of one strip get distinct names; the view
  // takes all spare height (stretch 1) and the caption keeps its fixed 16 pixels.
  PicturePage(int index, QWidget* parent) : QWidget(parent) {
    setObjectName("Page" + QString::number(index));
    view = new PictureView(this);
    view->setObjectName("fcImage" + QString::number(index));
    view->setCursor(PictureView::magnifierCursor());
    view->setToolTip(QStringLiteral("Cliquer sur l'image pour l'agrandir"));
    legend = new QLabel(this);
    legend->setObjectName("Legende" + QString::number(index));
    legend->setFixedHeight(16);
    legend->setAlignment(Qt::AlignCenter);
    QFont f = legend->font();
    f.setItalic(true);
    legend->setFont(f);
    legend->setStyleSheet(QStringLiteral("color: #000080;"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(view, 1);
    l->addWidget(legend);
  }
  PictureView* view;
  QLabel* legend;
};

}  // namespace

// Made on the first call and kept in fAjImage_; every later call returns that same dialog.
TfAjImage* PlantPictures::dialog() {
  if (!fAjImage_) fAjImage_ = new TfAjImage(ctx_, this);
  return fAjImage_;
}

PlantPictures::PlantPictures(const AppContext& ctx, DataSet& qImage, std::function<int()> currentPlant,
                             std::function<QString()> caption, QWidget* parent)
    : QWidget(parent), ctx_(ctx), qImage_(qImage), currentPlant_(std::move(currentPlant)),
      caption_(std::move(caption)) {
  setObjectName("pPhotos");
  pBtnPhoto_ = new QWidget(this);
  pBtnPhoto_->setObjectName("pBtnPhoto");
  ToolPhoto_ = new QToolBar(pBtnPhoto_);
  ToolPhoto_->setObjectName("ToolPhoto");
  ToolPhoto_->setOrientation(Qt::Vertical);
  ToolPhoto_->setIconSize(QSize(20, 20));
  // Each button goes into the vertical toolbar and is wired through connectHandler to a member
  // slot that takes no arguments.
  auto button = [&](const char* name, const QString& hint, Picture icon, void (PlantPictures::*slot)()) {
    auto* b = new QToolButton(ToolPhoto_);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(vd::icon(icon));
    b->setAutoRaise(true);
    ToolPhoto_->addWidget(b);
    connectHandler(b, &QToolButton::clicked, this, slot);
    return b;
  };
  bNewImage_ = button("bNewImage", QStringLiteral("Ajouter une photo"), Picture::Image, &PlantPictures::bNewImageClick);
  bModifimage_ = button("bModifimage", QStringLiteral("Modifier l'image ou la légende"), Picture::Save,
                        &PlantPictures::bModifimageClick);
  bSupImage_ = button("bSupImage", QStringLiteral("Supprimer la photo"), Picture::Delete,
                      &PlantPictures::bSupImageClick);
  auto* pl = new QVBoxLayout(pBtnPhoto_);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(ToolPhoto_);
  pl->addStretch();

  pcImage_ = new QTabWidget(this);
  pcImage_->setObjectName("pcImage");
  pcImage_->setDocumentMode(true);  // flat, button-like tabs
  pcImage_->setUsesScrollButtons(true);

  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(pBtnPhoto_);
  l->addWidget(pcImage_, 1);

  // Starts in the empty state (no pages, tabs hidden, change and delete disabled) until
  // showPictures finds a picture.
  EffaceImages();
}

QWidget* PlantPictures::toolPhoto() const { return ToolPhoto_; }

// Each tab is removed before its page is deleted, so the tab widget never holds a deleted widget;
// the strip is then hidden and the two row buttons disabled, as for a plant with no picture.
void PlantPictures::EffaceImages() {
  while (pcImage_->count() > 0) {
    QWidget* page = pcImage_->widget(0);
    pcImage_->removeTab(0);
    delete page;
  }
  pcImage_->hide();
  bModifimage_->setEnabled(false);
  bSupImage_->setEnabled(false);
}

// Unlike showPictures, this reads the image rows again (refresh when open, open otherwise) before
// rebuilding the pages.
void PlantPictures::AffichImages(int idplante, int page) {
  if (blocked_) return;
  Q_UNUSED(idplante);  // qImage follows the plant as its detail
  if (qImage_.isActive()) qImage_.refresh();
  else qImage_.open();
  showPictures(page);
}

void PlantPictures::showPictures(int page) {
  if (blocked_) return;
  if (!qImage_.isActive()) qImage_.open();
  EffaceImages();
  const QString folder = pictureFolder(*ctx_.settings);
  int n = 0;
  for (int row = 0; row < qImage_.recordCount(); ++row) {
    const QString lien = qImage_.rowValue(row, qImage_.fieldIndex("lien")).toString();
    const QString path = picturePath(folder, lien);
    // A row whose file is missing gets an error box and no page, so n counts only shown pages and
    // the tab numbers stay consecutive: rows A, B (missing file) and C give tabs Photo 1 and Photo
    // 2.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
      errorBox(*ctx_.services->dialogs, "Fichier image (" + folder + "/" + lien + ") manquant");
      continue;
    }
    AjoutPageImage(qImage_.rowValue(row, qImage_.fieldIndex("idimage")).toInt(), n, lien,
                   qImage_.rowValue(row, qImage_.fieldIndex("legende")).toString());
    pcImage_->setCurrentIndex(n);
    ++n;
  }
  if (n > 0) {
    // A page past the last one falls back to the last: with 3 pages, page 5 selects index 2, and a
    // negative page selects the first.
    pcImage_->setCurrentIndex(std::clamp(page, 0, n - 1));
    bModifimage_->setEnabled(true);
    bSupImage_->setEnabled(true);
    pcImage_->show();
  }
}

// The tag keeps the image id that currentTag reads later, and the tab title counts from 1. A
// failed load only shows a notice, so the page still appears with its caption, and clicking its
// view opens the enlarged picture.
void PlantPictures::AjoutPageImage(int idimage, int index, const QString& lien, const QString& legende) {
  auto* page = new PicturePage(index, pcImage_);
  page->setProperty("tag", idimage);
  page->legend->setText(legende);
  pcImage_->addTab(page, "Photo " + QString::number(index + 1));
  QString error;
  const QString path = picturePath(pictureFolder(*ctx_.settings), lien);
  if (!page->view->load(path, &error)) ctx_.services->dialogs->notice(error);
  connectHandler(page->view, &PictureView::clicked, this, &PlantPictures::fcImagerClick);
}

// Id of the image on the shown page, or 0 when there is no page; locateImage never finds 0.
int PlantPictures::currentTag() const {
  QWidget* page = pcImage_->currentWidget();
  return page ? page->property("tag").toInt() : 0;
}

// Moves qImage_ onto the row with this id; false for an id of 0 or less, a closed data set or an
// id with no row.
bool PlantPictures::locateImage(int idimage) {
  return idimage > 0 && qImage_.isActive() && qImage_.locate("idimage", idimage);
}

// Builds a modal 800 by 600 window on each click, titled by caption_ when one was given, and loads
// the shown page's picture through its row's link; if that row is not found, the view stays empty.
void PlantPictures::fcImagerClick() {
  QDialog big(window(), Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  big.setObjectName("fAgrandi");
  big.setWindowTitle(caption_ ? caption_() : QString());
  big.resize(800, 600);
  auto* view = new PictureView(&big);
  view->setObjectName("fcImageAgrandie");
  auto* l = new QVBoxLayout(&big);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(view);
  if (locateImage(currentTag())) {
    QString error;
    const QString path = picturePath(pictureFolder(*ctx_.settings), qImage_.value("lien").toString());
    if (!view->load(path, &error)) ctx_.services->dialogs->notice(error);
  }
  ctx_.services->dialogs->execDialog(&big);
}

// Compares the row count before the dialog with the count after the refresh, and an unchanged
// count means nothing was added. Otherwise the new picture is taken to be the last row and is
// appended as one more page without rebuilding the others.
void PlantPictures::bNewImageClick() {
  if (!qImage_.isActive()) qImage_.open();
  const int before = qImage_.recordCount();
  dialog()->SetId(currentPlant_(), 0);
  dialog()->Nouv_image();
  qImage_.refresh();
  if (qImage_.recordCount() == before) return;
  qImage_.last();
  AjoutPageImage(qImage_.value("idimage").toInt(), pcImage_->count(), qImage_.value("lien").toString(),
                 qImage_.value("legende").toString());
  pcImage_->setCurrentIndex(pcImage_->count() - 1);
  pcImage_->show();
  bModifimage_->setEnabled(true);
  bSupImage_->setEnabled(true);
}

// The shown page index is kept before the dialog so the rebuilt strip returns to it; nothing
// happens if the page's row cannot be located.
void PlantPictures::bModifimageClick() {
  const int page = pcImage_->currentIndex();
  if (!locateImage(currentTag())) return;
  dialog()->SetId(0, qImage_.value("idimage").toInt());
  dialog()->Modif_image(qImage_.value("lien").toString(), qImage_.value("legende").toString());
  AffichImages(currentPlant_(), page);
}

// Two questions: refusing the first cancels everything, and the second (asked with mbYes) decides
// only whether the picture file is deleted too. The row is then deleted by id and the strip is
// read again, showing its first page.
void PlantPictures::bSupImageClick() {
  const int tag = currentTag();
  if (tag <= 0) return;
  DialogService& d = *ctx_.services->dialogs;
  if (!confirm(d, QStringLiteral("Confirmez-vous la suppression de cette image ?"))) return;
  if (confirm(d, QStringLiteral("Souhaitez-vous également supprimer le fichier image ?"), mbYes))
    deletePictureFile(pictureFolder(*ctx_.settings), ctx_.data->GetLienImage(tag));  // failure not reported
  ctx_.data->DeleteImage(tag);
  AffichImages(currentPlant_(), 0);
}

}  // namespace vd

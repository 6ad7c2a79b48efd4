/*
 * Builds and runs the picture dialog of the plant sheet: a file path typed or browsed for, a
 * caption, a size in two digit-only boxes and a scaling box that enables them. Nouv_image empties
 * the fields and Modif_image fills them from a stored link; each sets whether the request is a
 * change, then runs the dialog modally through the dialog service. SetId must have given the plant
 * and picture keys before either is called. OK gathers every field into a PictureRequest for
 * recordPicture and closes the dialog only when it reports the picture recorded.
 */
#include "tfajimage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "handlers.h"
#include "pictures_ops.h"
#include "pictureview.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "windowstyle.h"

namespace vd {

TfAjImage::TfAjImage(const AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(ctx) {
  setObjectName("fAjImage");
  setWindowTitle(QStringLiteral("Ajout d'une photo"));
  cfich = new QLineEdit(this);
  cfich->setObjectName("cfich");
  cfich->setMinimumWidth(320);
  bParcour = new QPushButton(QStringLiteral("Parcourir..."), this);
  bParcour->setObjectName("bParcour");
  cLeg = new QLineEdit(this);
  cLeg->setObjectName("cLeg");
  cLeg->setMaxLength(80);
  // One validator serves both size boxes; "[0-9]*" also accepts an empty box, so a size may be
  // left blank.
  auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
  t1 = new QLineEdit(this);
  t1->setObjectName("t1");
  t2 = new QLineEdit(this);
  t2->setObjectName("t2");
  for (QLineEdit* e : {t1, t2}) {
    e->setValidator(digits);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(60);
  }
  cEchelle = new QCheckBox(QStringLiteral("Mise à l'echelle"), this);
  cEchelle->setObjectName("cEchelle");
  fcImage = new PictureView(this);
  fcImage->setObjectName("fcImage");
  fcImage->setMinimumSize(320, 240);
  bOk = new QPushButton(QStringLiteral("OK"), this);
  bOk->setObjectName("bOk");
  bOk->setDefault(true);
  bAnnul = new QPushButton(QStringLiteral("Annuler"), this);
  bAnnul->setObjectName("bAnnul");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Fichier image")), 0, 0);
  grid->addWidget(cfich, 0, 1, 1, 3);
  grid->addWidget(bParcour, 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("Légende")), 1, 0);
  grid->addWidget(cLeg, 1, 1, 1, 4);
  auto* size = new QHBoxLayout;
  size->addWidget(t1);
  size->addWidget(new QLabel(QStringLiteral("x")));
  size->addWidget(t2);
  size->addSpacing(12);
  size->addWidget(cEchelle);
  size->addStretch();
  grid->addWidget(new QLabel(QStringLiteral("Format de l'image ")), 2, 0);
  grid->addLayout(size, 2, 1, 1, 4);
  grid->addWidget(fcImage, 3, 0, 1, 5);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bOk);
  buttons->addWidget(bAnnul);
  grid->addLayout(buttons, 4, 0, 1, 5);

  connectHandler(bParcour, &QPushButton::clicked, this, &TfAjImage::bParcourClick);
  connectHandler(bOk, &QPushButton::clicked, this, &TfAjImage::bOkClick);
  connectHandler(bAnnul, &QPushButton::clicked, this, &QDialog::reject);
  connectHandler(cEchelle, &QCheckBox::toggled, this, &TfAjImage::cEchelleClick);
  // A path typed by hand shows its picture as one chosen with "Parcourir..." does.
  connectHandler(cfich, &QLineEdit::editingFinished, this, [this] {
    // Anything that is not an existing file, an empty path included, clears the preview.
    if (QFileInfo(cfich->text()).isFile()) fcImage->load(cfich->text());
    else fcImage->clear();
  });

  // FormCreate
  cEchelle->setChecked(true);
  t1->setText(ctx.settings->fImagesX);
  t2->setText(ctx.settings->fImagesY);
  cEchelleClick();
  styleWindow(this, *ctx.settings);
}

void TfAjImage::SetId(int idplante, int idimage) {
  idplante_ = idplante;
  idimage_ = idimage;
}

int TfAjImage::Nouv_image() {
  // A new picture starts from empty fields, and modified_ false marks the request as not a change.
  cfich->clear();
  cLeg->clear();
  fcImage->clear();
  modified_ = false;
  return ctx_.services->dialogs->execDialog(this);
}

int TfAjImage::Modif_image(const QString& lien, const QString& legende) {
  // The stored link is resolved against the picture folder from the settings; an empty result
  // leaves the preview blank.
  const QString path = picturePath(pictureFolder(*ctx_.settings), lien);
  cfich->setText(path);
  cLeg->setText(legende);
  if (!path.isEmpty()) fcImage->load(path);
  else fcImage->clear();
  // Marks the request as a change to the picture whose key SetId gave.
  modified_ = true;
  return ctx_.services->dialogs->execDialog(this);
}

void TfAjImage::cEchelleClick() {
  t1->setEnabled(cEchelle->isChecked());
  t2->setEnabled(cEchelle->isChecked());
}

void TfAjImage::bParcourClick() {
  // The filter takes any file; the format check below decides what is accepted.
  const QString file = ctx_.services->dialogs->openFileName(QStringLiteral("Ouvrir"), pictureFolder(*ctx_.settings),
                                                            QStringLiteral("Fichiers image (*.*)"));
  if (file.isEmpty()) return;
  cfich->setText(file);
  QImageReader reader(file);
  // format() reads the file's header and is empty when it cannot tell the format; a format Qt
  // cannot read is refused as well, and both cases clear the path and the preview.
  if (reader.format().isEmpty() || !QImageReader::supportedImageFormats().contains(reader.format())) {
    errorBox(*ctx_.services->dialogs, QStringLiteral("Format graphique non autorisé"));
    cfich->clear();
    fcImage->clear();
    return;
  }
  QString error;
  // A file in a readable format can still fail to load; the path is cleared and the loader's
  // message shown.
  if (!fcImage->load(file, &error)) {
    ctx_.services->dialogs->notice(error);
    cfich->clear();
  }
}

void TfAjImage::bOkClick() {
  PictureRequest r;
  r.file = cfich->text();
  r.legende = cLeg->text();
  r.scale = cEchelle->isChecked();
  r.sizeX = t1->text();
  r.sizeY = t2->text();
  r.modified = modified_;
  r.idplante = idplante_;
  r.idimage = idimage_;
  // Any other outcome keeps the dialog open with its fields as they are.
  if (recordPicture(*ctx_.data, *ctx_.services->dialogs, *ctx_.settings, r) == PictureOutcome::Recorded) accept();
}

}  // namespace vd

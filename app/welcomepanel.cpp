/*
 * Lays out the welcome panel: a title, a picture area with a label for when there is no picture,
 * the flowering lists on the right, and three link labels along the bottom. ScaledImage draws its
 * image centred and shrinks it to fit, but never enlarges it. LinkLabel emits clicked when the
 * left button is released inside it. loadRandomPicture picks one file at random from a folder, and
 * placeNoPictureLabel must follow it to show or hide the label.
 */
#include "welcomepanel.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "welcomeflor.h"

namespace vd {

void ScaledImage::setPicture(const QImage& image) {
  image_ = image;
  update();
}

void ScaledImage::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter g(this);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  QSize s = image_.size();
  // A 2000 by 1000 image in an 800 by 600 widget is drawn at 800 by 400 from y 100, while a 400 by
  // 300 image keeps its size.
  if (s.width() > width() || s.height() > height()) s.scale(size(), Qt::KeepAspectRatio);
  g.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), image_);
}

LinkLabel::LinkLabel(const QString& name, const QString& text, const QString& hint, QWidget* parent)
    : QLabel(text, parent) {
  setObjectName(name);
  setToolTip(hint);
  setCursor(Qt::PointingHandCursor);
  setProperty("vdKeepColour", true);
  QFont f = font();
  f.setUnderline(true);
  f.setPointSize(10);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  setPalette(p);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
  // A press that is dragged off the label before release is not a click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

WelcomePanel::WelcomePanel(QWidget* parent) : QWidget(parent) {
  setObjectName("pBrowser");
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);

  auto* top = new QWidget(this);
  top->setObjectName("pBrowser3");
  auto* th = new QHBoxLayout(top);
  Label1 = new QLabel("Bienvenue dans Verdisca", top);
  Label1->setObjectName("Label1");
  Label1->setProperty("vdKeepColour", true);
  QFont f("Arial");
  f.setPixelSize(24);
  Label1->setFont(f);
  QPalette p = Label1->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
  Label1->setPalette(p);
  th->addWidget(Label1, 0, Qt::AlignCenter);
  v->addWidget(top);

  auto* centre = new QWidget(this);
  centre->setObjectName("pBrowser1");
  auto* g = new QGridLayout(centre);
  Image1 = new ScaledImage(centre);
  Image1->setObjectName("Image1");
  Label2 = new QLabel("Aucune image à afficher", centre);
  Label2->setObjectName("Label2");
  g->addWidget(Image1, 0, 0);
  // The picture and its label share cell (0, 0), with the label centred over the picture area.
  g->addWidget(Label2, 0, 0, Qt::AlignCenter);
  pFloraisons = new FloraisonsDuJour(centre);
  g->addWidget(pFloraisons, 0, 1);
  // The picture column takes all spare width, while the flowering lists keep their fixed 280
  // pixels.
  g->setColumnStretch(0, 1);
  v->addWidget(centre, 1);

  auto* bottom = new QWidget(this);
  bottom->setObjectName("pBrowser2");
  auto* bh = new QHBoxLayout(bottom);
  StaticText3 = new LinkLabel("StaticText3", "Aide en ligne", "Comment utiliser Verdisca", bottom);
  StaticText5 = new LinkLabel("StaticText5", "Notes de version",
                              "Consulter le journal des changements par version", bottom);
  StaticText6 = new LinkLabel("StaticText6", "Aide en PDF", "Télécharger le fichier d'Aide au format PDF", bottom);
  bh->addStretch();
  for (QLabel* l : {static_cast<QLabel*>(StaticText3), static_cast<QLabel*>(StaticText5),
                    static_cast<QLabel*>(StaticText6)}) {
    bh->addWidget(l);
    bh->addSpacing(30);
  }
  bh->addStretch();
  v->addWidget(bottom);
}

void WelcomePanel::setBackground(const QColor& c) {
  QPalette p = palette();
  p.setColor(QPalette::Window, c);
  setPalette(p);
}

QStringList pictureCandidates(const QString& dir) {
  if (dir.isEmpty()) return {};
  // Every file in the folder is a candidate, whatever its type; one that cannot be read gives a
  // null image.
  return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
}

bool WelcomePanel::loadRandomPicture(const QString& dir) {
  const QStringList files = pictureCandidates(dir);
  if (files.isEmpty()) return false;
  // bounded(n) returns an index from 0 to n − 1.
  const QString file = files.at(QRandomGenerator::global()->bounded(int(files.size())));
  QImageReader reader(QDir(dir).filePath(file));
  // Applies the orientation stored in the image file, so rotated photos display upright.
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  Image1->setPicture(image);
  // False when the chosen file could not be read; the picture area is then cleared.
  return !image.isNull();
}

// Shows Label2 only when Image1 has no picture, so it must be called after each loadRandomPicture.
void WelcomePanel::placeNoPictureLabel() { Label2->setVisible(!Image1->hasPicture()); }

}  // namespace vd

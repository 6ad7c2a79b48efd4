/*
 * Draws the program's pictures as vector shapes into square pixmaps of any size. draw picks, for
 * each Picture, either the logo or a rounded colour tile whose white glyph is drawn by a function
 * or lambda in a 0..1 square. picture renders one size, icon bundles four sizes and caches each
 * bundle, and toolButton puts the cached icon on a flat button. Every coordinate is a fraction of
 * the side, so one drawing serves all sizes.
 */
#include "pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace vd {

namespace {

// Palette shared by the tiles; several pictures reuse a colour and differ only by their glyph.
const QColor kLeaf(0x3a, 0x8d, 0x3f), kLeafLight(0x8b, 0xc3, 0x4a), kPot(0xc0, 0x62, 0x3b);
const QColor kBlue(0x2f, 0x6e, 0xb5), kTeal(0x1f, 0x8a, 0x86), kPurple(0x7b, 0x4f, 0xa6);
const QColor kOrange(0xe0, 0x8a, 0x1e), kRed(0xc0, 0x39, 0x2b), kGrey(0x60, 0x6b, 0x73);

// The leaf is built pointing up from the origin (y grows downwards, so the tip is at -length),
// then moved to base and rotated by angleDeg degrees about it; width sets how far the curves'
// control points reach to each side.
QPainterPath leafPath(QPointF base, double length, double width, double angleDeg) {
  QPainterPath p;
  p.moveTo(0, 0);
  p.cubicTo(width, -length * 0.3, width * 0.6, -length * 0.8, 0, -length);
  p.cubicTo(-width * 0.6, -length * 0.8, -width, -length * 0.3, 0, 0);
  QTransform t;
  t.translate(base.x(), base.y());
  t.rotate(angleDeg);
  return t.map(p);
}

void drawLogo(QPainter& g, double s) {
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0xe8, 0xf5, 0xe9));
  g.drawEllipse(QRectF(s * 0.02, s * 0.02, s * 0.96, s * 0.96));
  // leaves
  g.setBrush(kLeaf);
  g.drawPath(leafPath({s * 0.5, s * 0.62}, s * 0.42, s * 0.16, 0));
  g.setBrush(kLeafLight);
  g.drawPath(leafPath({s * 0.5, s * 0.64}, s * 0.34, s * 0.14, -42));
  g.drawPath(leafPath({s * 0.5, s * 0.64}, s * 0.34, s * 0.14, 42));
  g.setPen(QPen(kLeaf.darker(130), s * 0.015));
  g.drawLine(QPointF(s * 0.5, s * 0.62), QPointF(s * 0.5, s * 0.28));
  // pot
  g.setPen(Qt::NoPen);
  g.setBrush(kPot);
  QPainterPath pot;
  pot.moveTo(s * 0.30, s * 0.64);
  pot.lineTo(s * 0.70, s * 0.64);
  pot.lineTo(s * 0.64, s * 0.88);
  pot.lineTo(s * 0.36, s * 0.88);
  pot.closeSubpath();
  g.drawPath(pot);
  g.setBrush(kPot.darker(115));
  // The rim is drawn last, straddling the top edge of the pot where the leaves start.
  g.drawRoundedRect(QRectF(s * 0.27, s * 0.61, s * 0.46, s * 0.08), s * 0.02, s * 0.02);
}

// A rounded tile of colour `c` with a white glyph drawn by `glyph` in a 0..1 square.
template <typename F>
void tile(QPainter& g, double s, const QColor& c, F glyph) {
  g.setPen(Qt::NoPen);
  // Vertical gradient from a lighter shade at the top to c at the bottom, in pixel coordinates,
  // before the scaling below.
  QLinearGradient grad(0, 0, 0, s);
  grad.setColorAt(0, c.lighter(118));
  grad.setColorAt(1, c);
  g.setBrush(grad);
  g.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.18, s * 0.18);
  g.save();
  // From here one unit is the whole side, so the pen width of 0.07 is 7 percent of it: about 1.7
  // pixels at 24, 3.4 at 48.
  g.scale(s, s);
  g.setPen(QPen(Qt::white, 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  g.setBrush(Qt::NoBrush);
  glyph(g);
  // save/restore undo the scale, pen and any brush the glyph set, leaving the caller's painter as
  // it was.
  g.restore();
}

void text(QPainter& g, const QString& t, double size = 0.6) {
  QFont f("DejaVu Sans");
  f.setBold(true);
  f.setPixelSize(100);
  g.save();
  g.scale(size / 100.0, size / 100.0);
  g.setFont(f);
  g.setPen(Qt::white);
  g.drawText(QRectF(0, 0, 100 / size, 100 / size), Qt::AlignCenter, t);
  g.restore();
}

void sheet(QPainter& g) {
  g.drawRoundedRect(QRectF(0.28, 0.2, 0.44, 0.6), 0.04, 0.04);
  g.drawLine(QPointF(0.38, 0.38), QPointF(0.62, 0.38));
  g.drawLine(QPointF(0.38, 0.52), QPointF(0.62, 0.52));
  g.drawLine(QPointF(0.38, 0.66), QPointF(0.54, 0.66));
}

void calendar(QPainter& g) {
  g.drawRoundedRect(QRectF(0.22, 0.26, 0.56, 0.5), 0.05, 0.05);
  g.drawLine(QPointF(0.22, 0.4), QPointF(0.78, 0.4));
  g.drawLine(QPointF(0.36, 0.2), QPointF(0.36, 0.3));
  g.drawLine(QPointF(0.64, 0.2), QPointF(0.64, 0.3));
  // The outline above stays unfilled; the white brush fills only the 2 by 3 grid of day squares,
  // spaced 0.13 apart.
  g.setBrush(Qt::white);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) g.drawRect(QRectF(0.33 + c * 0.13, 0.5 + r * 0.13, 0.04, 0.04));
}

// A node with two children; levels above 2 add a smaller third node below, the only difference
// between the Familles and Genres pictures.
void tree(QPainter& g, int levels) {
  g.setBrush(Qt::white);
  g.drawEllipse(QPointF(0.5, 0.28), 0.06, 0.06);
  g.setBrush(Qt::NoBrush);
  g.drawLine(QPointF(0.5, 0.34), QPointF(0.5, 0.46));
  g.drawLine(QPointF(0.3, 0.46), QPointF(0.7, 0.46));
  g.drawLine(QPointF(0.3, 0.46), QPointF(0.3, 0.56));
  g.drawLine(QPointF(0.7, 0.46), QPointF(0.7, 0.56));
  g.setBrush(Qt::white);
  g.drawEllipse(QPointF(0.3, 0.62), 0.06, 0.06);
  g.drawEllipse(QPointF(0.7, 0.62), 0.06, 0.06);
  if (levels > 2) g.drawEllipse(QPointF(0.5, 0.78), 0.05, 0.05);
}

void arrow(QPainter& g, bool up) {
  g.drawLine(QPointF(0.25, 0.62), QPointF(0.25, 0.76));
  g.drawLine(QPointF(0.25, 0.76), QPointF(0.75, 0.76));
  g.drawLine(QPointF(0.75, 0.76), QPointF(0.75, 0.62));
  const double tip = up ? 0.22 : 0.62, tail = up ? 0.62 : 0.22, head = up ? 0.36 : 0.48;
  g.drawLine(QPointF(0.5, tail), QPointF(0.5, tip));
  g.drawLine(QPointF(0.36, head), QPointF(0.5, tip));
  g.drawLine(QPointF(0.64, head), QPointF(0.5, tip));
}

void gear(QPainter& g) {
  // Eight teeth, one every 45 degrees, each a line from radius 0.2 to 0.3 drawn in a frame turned
  // about the centre; save/restore keeps the turns from adding up.
  for (int i = 0; i < 8; ++i) {
    g.save();
    g.translate(0.5, 0.5);
    g.rotate(i * 45);
    g.drawLine(QPointF(0, -0.2), QPointF(0, -0.3));
    g.restore();
  }
  g.drawEllipse(QPointF(0.5, 0.5), 0.2, 0.2);
  g.drawEllipse(QPointF(0.5, 0.5), 0.06, 0.06);
}

void circleArrows(QPainter& g) {
  // Angles are in sixteenths of a degree: two 150 degree arcs starting at 30 and 210 leave two 30
  // degree gaps, where the barbs below sit.
  g.drawArc(QRectF(0.25, 0.25, 0.5, 0.5), 30 * 16, 150 * 16);
  g.drawArc(QRectF(0.25, 0.25, 0.5, 0.5), 210 * 16, 150 * 16);
  g.drawLine(QPointF(0.27, 0.36), QPointF(0.28, 0.5));
  g.drawLine(QPointF(0.27, 0.36), QPointF(0.15, 0.44));
  g.drawLine(QPointF(0.73, 0.64), QPointF(0.72, 0.5));
  g.drawLine(QPointF(0.73, 0.64), QPointF(0.85, 0.56));
}

// Each case returns the void result of its drawing call, and every enumerator has its own case.
// GroupAide and Aide draw the same glyph, and Restauration and Export share the up arrow in
// different colours.
void draw(QPainter& g, Picture p, double s) {
  switch (p) {
    case Picture::Logo: return drawLogo(g, s);
    case Picture::GroupFich:
      // The glyph lambdas get the painter already scaled to the unit square, with a white pen and
      // no brush; a brush set inside lasts only until tile restores.
      return tile(g, s, kLeaf, [](QPainter& q) {
        q.setBrush(Qt::white);
        q.drawPath(leafPath({0.5, 0.8}, 0.6, 0.3, 20));
      });
    case Picture::GroupPar:
      return tile(g, s, kBlue, [](QPainter& q) {
        for (double y : {0.3, 0.5, 0.7}) q.drawLine(QPointF(0.22, y), QPointF(0.78, y));
        q.setBrush(Qt::white);
        q.drawEllipse(QPointF(0.36, 0.3), 0.06, 0.06);
        q.drawEllipse(QPointF(0.64, 0.5), 0.06, 0.06);
        q.drawEllipse(QPointF(0.44, 0.7), 0.06, 0.06);
      });
    case Picture::GroupOutils: return tile(g, s, kOrange, gear);
    case Picture::GroupAide: return tile(g, s, kPurple, [](QPainter& q) { text(q, "?"); });
    case Picture::Fiches: return tile(g, s, kLeaf, sheet);
    case Picture::Calendrier: return tile(g, s, kRed, calendar);
    case Picture::Familles: return tile(g, s, kBlue, [](QPainter& q) { tree(q, 3); });
    case Picture::Genres: return tile(g, s, kTeal, [](QPainter& q) { tree(q, 2); });
    case Picture::SousGenres:
      return tile(g, s, kPurple, [](QPainter& q) {
        q.drawLine(QPointF(0.3, 0.25), QPointF(0.3, 0.72));
        for (double y : {0.4, 0.56, 0.72}) q.drawLine(QPointF(0.3, y), QPointF(0.72, y));
      });
    case Picture::Provenances:
      return tile(g, s, kOrange, [](QPainter& q) {
        QPainterPath h;
        h.moveTo(0.22, 0.5);
        h.lineTo(0.5, 0.24);
        h.lineTo(0.78, 0.5);
        q.drawPath(h);
        q.drawRect(QRectF(0.3, 0.48, 0.4, 0.3));
        q.drawRect(QRectF(0.45, 0.6, 0.1, 0.18));
      });
    case Picture::Libelles:
      return tile(g, s, kTeal, [](QPainter& q) {
        QPainterPath t;
        t.moveTo(0.22, 0.32);
        t.lineTo(0.6, 0.32);
        t.lineTo(0.8, 0.5);
        t.lineTo(0.6, 0.68);
        t.lineTo(0.22, 0.68);
        t.closeSubpath();
        q.drawPath(t);
        q.setBrush(Qt::white);
        q.drawEllipse(QPointF(0.6, 0.5), 0.04, 0.04);
      });
    case Picture::Sauvegarde: return tile(g, s, kBlue, [](QPainter& q) { arrow(q, false); });
    case Picture::Restauration: return tile(g, s, kTeal, [](QPainter& q) { arrow(q, true); });
    case Picture::Options: return tile(g, s, kGrey, gear);
    case Picture::MiseAJour: return tile(g, s, kLeaf, circleArrows);
    case Picture::APropos: return tile(g, s, kBlue, [](QPainter& q) { text(q, "i"); });
    case Picture::Aide: return tile(g, s, kPurple, [](QPainter& q) { text(q, "?"); });
    case Picture::New: return tile(g, s, kLeaf, [](QPainter& q) { text(q, "+", 0.8); });
    case Picture::Cancel:
      return tile(g, s, kOrange, [](QPainter& q) {
        // A 200 degree arc from the bottom, running counter-clockwise through the right side to
        // the upper left, where the two barbs form its head.
        q.drawArc(QRectF(0.28, 0.3, 0.46, 0.42), -90 * 16, 200 * 16);
        q.drawLine(QPointF(0.3, 0.4), QPointF(0.24, 0.26));
        q.drawLine(QPointF(0.3, 0.4), QPointF(0.44, 0.34));
      });
    case Picture::Save:
      return tile(g, s, kBlue, [](QPainter& q) {
        q.drawRoundedRect(QRectF(0.24, 0.24, 0.52, 0.52), 0.04, 0.04);
        q.drawRect(QRectF(0.36, 0.24, 0.28, 0.16));
        q.drawRect(QRectF(0.34, 0.54, 0.32, 0.22));
      });
    case Picture::Delete:
      return tile(g, s, kRed, [](QPainter& q) {
        q.drawLine(QPointF(0.26, 0.3), QPointF(0.74, 0.3));
        q.drawLine(QPointF(0.42, 0.3), QPointF(0.44, 0.22));
        q.drawLine(QPointF(0.44, 0.22), QPointF(0.56, 0.22));
        q.drawLine(QPointF(0.56, 0.22), QPointF(0.58, 0.3));
        q.drawRoundedRect(QRectF(0.32, 0.36, 0.36, 0.42), 0.04, 0.04);
      });
    case Picture::Exit:
      return tile(g, s, kGrey, [](QPainter& q) {
        q.drawLine(QPointF(0.3, 0.3), QPointF(0.7, 0.7));
        q.drawLine(QPointF(0.7, 0.3), QPointF(0.3, 0.7));
      });
    case Picture::Print:
      return tile(g, s, kGrey, [](QPainter& q) {
        q.drawRect(QRectF(0.34, 0.22, 0.32, 0.18));
        q.drawRoundedRect(QRectF(0.2, 0.4, 0.6, 0.26), 0.04, 0.04);
        q.drawRect(QRectF(0.34, 0.58, 0.32, 0.2));
      });
    case Picture::Search:
      return tile(g, s, kTeal, [](QPainter& q) {
        q.drawEllipse(QPointF(0.44, 0.44), 0.16, 0.16);
        q.drawLine(QPointF(0.56, 0.56), QPointF(0.74, 0.74));
      });
    case Picture::Mail:
      return tile(g, s, kBlue, [](QPainter& q) {
        q.drawRect(QRectF(0.22, 0.3, 0.56, 0.4));
        q.drawLine(QPointF(0.22, 0.3), QPointF(0.5, 0.52));
        q.drawLine(QPointF(0.78, 0.3), QPointF(0.5, 0.52));
      });
    case Picture::Web:
      return tile(g, s, kTeal, [](QPainter& q) {
        q.drawEllipse(QPointF(0.5, 0.5), 0.26, 0.26);
        q.drawEllipse(QPointF(0.5, 0.5), 0.1, 0.26);
        q.drawLine(QPointF(0.24, 0.5), QPointF(0.76, 0.5));
      });
    case Picture::Copy:
      return tile(g, s, kLeaf, [](QPainter& q) {
        q.drawRect(QRectF(0.24, 0.24, 0.32, 0.38));
        q.drawRect(QRectF(0.44, 0.4, 0.32, 0.38));
      });
    case Picture::Move:
      return tile(g, s, kOrange, [](QPainter& q) {
        q.drawLine(QPointF(0.24, 0.5), QPointF(0.76, 0.5));
        q.drawLine(QPointF(0.62, 0.36), QPointF(0.76, 0.5));
        q.drawLine(QPointF(0.62, 0.64), QPointF(0.76, 0.5));
      });
    case Picture::Image:
      return tile(g, s, kPurple, [](QPainter& q) {
        q.drawRect(QRectF(0.22, 0.28, 0.56, 0.44));
        QPainterPath m;
        m.moveTo(0.26, 0.68);
        m.lineTo(0.42, 0.48);
        m.lineTo(0.54, 0.6);
        m.lineTo(0.62, 0.52);
        m.lineTo(0.74, 0.68);
        q.drawPath(m);
      });
    case Picture::Export: return tile(g, s, kOrange, [](QPainter& q) { arrow(q, true); });
  }
}

}  // namespace

QPixmap picture(Picture p, int size) {
  QPixmap pm(size, size);
  // The transparent fill keeps the corners outside the rounded tile or the logo disc see-through.
  pm.fill(Qt::transparent);
  QPainter g(&pm);
  g.setRenderHint(QPainter::Antialiasing);
  draw(g, p, size);
  return pm;
}

// Drawn once per picture: windows open with their icons without painting them again.
QIcon icon(Picture p) {
  // One entry per Picture, filled on first request and kept for the rest of the run; callers
  // receive a copy of the cached QIcon.
  static QHash<Picture, QIcon> drawn;
  if (const auto found = drawn.constFind(p); found != drawn.cend()) return *found;
  QIcon i;
  // Drawing four sizes gives the icon a pixmap made for each of them; other sizes are left to
  // QIcon to pick or scale.
  for (int size : {16, 24, 32, 48}) i.addPixmap(picture(p, size));
  return drawn.insert(p, i).value();
}

QToolButton* toolButton(const QString& name, Picture p, const QString& hint, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(icon(p));
  // 24 pixels matches one of the four drawn sizes.
  b->setIconSize(QSize(24, 24));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

}  // namespace vd

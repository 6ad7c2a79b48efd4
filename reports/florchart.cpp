/*
 * Draws the flowering chart in a scroll area whose vertical scroll bar counts pixels, each line
 * `kHauteurLigne` high under a fixed header `kHauteurEntete` high. `setContents` stores the plant
 * list and the line list, where a plant line points into the plant list by index. Painting,
 * tooltips and double clicks all turn a viewport point into a line index through the scroll value,
 * then into a plant. Column widths are worked out from the viewport width on every call, so the
 * name column and the twelve month cells follow resizing without stored state. The scroll range
 * has to be refreshed whenever the contents or the size change, which `setContents` and
 * `resizeEvent` do.
 */
#include "florchart.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <QToolTip>

namespace vd::florcal {

// Horizontal scrolling is off because the month cells share the width. Mouse tracking lets tooltip
// events reach the viewport, and one wheel or arrow step moves exactly one line.
FlorChart::FlorChart(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("grFlor");
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  verticalScrollBar()->setSingleStep(kHauteurLigne);
}

// The view goes back to the top because the old offset may lie past the new range. Each plant
// line's index must be valid in the new plant list.
void FlorChart::setContents(QList<Plante> plantes, QList<Ligne> lignes) {
  plantes_ = std::move(plantes);
  lignes_ = std::move(lignes);
  verticalScrollBar()->setValue(0);
  updateScrollBar();
  viewport()->update();
}

// The name column takes a third of the width, held between 200 and 380 px: a 900 px viewport gives
// 300, a 1500 px one gives 380.
int FlorChart::nameWidth() const { return std::clamp(viewport()->width() / 3, 200, 380); }

// The twelve cells share what the names leave, less 4 px, and are never narrower than 24 px. A 900
// px viewport gives (900 - 300 - 4) / 12 = 49 px. When the viewport is very narrow, the last
// months run past the right edge.
int FlorChart::cellWidth() const { return std::max(24, (viewport()->width() - nameWidth() - 4) / 12); }

void FlorChart::updateScrollBar() {
  // The page is the height below the header. The range stops when the last line reaches the
  // bottom: 100 lines in a 424 px viewport give a page of 400 and a range of 2000 - 400 = 1600.
  const int page = std::max(0, viewport()->height() - kHauteurEntete);
  verticalScrollBar()->setPageStep(page);
  verticalScrollBar()->setRange(0, std::max(0, int(lignes_.size()) * kHauteurLigne - page));
}

void FlorChart::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  updateScrollBar();
}

int FlorChart::ligneDePlante(int idplante) const {
  for (int i = 0; i < lignes_.size(); ++i)
    if (lignes_[i].sorte == Ligne::Plante && plantes_[lignes_[i].plante].idplante == idplante) return i;
  return -1;
}

// Scrolls only when the line is out of view. A line above the offset goes to the top edge; one
// past `room`, which is the last top at which a whole line still shows, goes to the bottom edge.
void FlorChart::scrollTo(int ligne) {
  const int top = ligne * kHauteurLigne, offset = verticalScrollBar()->value();
  const int room = viewport()->height() - kHauteurEntete - kHauteurLigne;
  if (top < offset) verticalScrollBar()->setValue(top);
  else if (top > offset + room) verticalScrollBar()->setValue(top - room);
}

QRect FlorChart::cellRect(int ligne, int mois) const {
  const int y = kHauteurEntete + ligne * kHauteurLigne - verticalScrollBar()->value();
  return {nameWidth() + (mois - 1) * cellWidth(), y, cellWidth(), kHauteurLigne};
}

int FlorChart::ligneAt(const QPoint& pos) const {
  if (pos.y() < kHauteurEntete) return -1;
  // Integer division maps any y inside a line to that line. Points under the last line give -1.
  const int l = (pos.y() - kHauteurEntete + verticalScrollBar()->value()) / kHauteurLigne;
  return l < lignes_.size() ? l : -1;
}

int FlorChart::moisAt(const QPoint& pos) const {
  if (pos.x() < nameWidth()) return 0;
  // Points right of the twelfth cell give 0, as points over the names do.
  const int m = (pos.x() - nameWidth()) / cellWidth() + 1;
  return m <= 12 ? m : 0;
}

QString FlorChart::toolTipAt(const QPoint& pos) const {
  const int l = ligneAt(pos);
  if (l < 0 || lignes_[l].sorte != Ligne::Plante) return {};
  const Plante& p = plantes_[lignes_[l].plante];
  const int m = moisAt(pos);
  const QString open = QStringLiteral("Double clic : ouvrir la fiche");
  return m == 0 ? p.nom + "\n" + open : p.nom + "\n" + detailCellule(p.cellules, m) + "\n" + open;
}

// The tooltip is tied to the hovered cell's rectangle, or to January's cell over the names
// (through `std::max(1, …)`), so it hides once the mouse leaves that rectangle.
bool FlorChart::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString text = toolTipAt(help->pos());
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, viewport(), cellRect(ligneAt(help->pos()), std::max(1, moisAt(help->pos()))));
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void FlorChart::mouseDoubleClickEvent(QMouseEvent* e) {
  const int l = ligneAt(e->position().toPoint());
  if (e->button() == Qt::LeftButton && l >= 0 && lignes_[l].sorte == Ligne::Plante)
    emit plantDblClick(plantes_[lignes_[l].plante].idplante);
}

void FlorChart::paintEvent(QPaintEvent* e) {
  QPainter g(viewport());
  const int offset = verticalScrollBar()->value();
  // Only the lines crossing the repaint rectangle are painted. Clipping below the header keeps a
  // partly scrolled line out of it, and the header is painted last, over everything.
  const int first = std::max(0, (e->rect().top() - kHauteurEntete + offset) / kHauteurLigne);
  const int last = std::min(int(lignes_.size()) - 1, (e->rect().bottom() - kHauteurEntete + offset) / kHauteurLigne);
  g.setClipRect(QRect(0, kHauteurEntete, viewport()->width(), viewport()->height()));
  for (int l = first; l <= last; ++l) paintLine(g, l, kHauteurEntete + l * kHauteurLigne - offset);
  g.setClipping(false);
  paintHeader(g);
}

void FlorChart::paintHeader(QPainter& g) {
  const QRect band(0, 0, viewport()->width(), kHauteurEntete);
  g.fillRect(band, palette().color(QPalette::Button));
  QFont bold = font();
  bold.setBold(true);
  g.setFont(bold);
  g.setPen(palette().color(QPalette::ButtonText));
  g.drawText(band.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, "Plante");
  for (int m = 1; m <= 12; ++m)
    g.drawText(QRect(nameWidth() + (m - 1) * cellWidth(), 0, cellWidth(), kHauteurEntete), Qt::AlignCenter,
               moisCourt(m));
  g.setPen(palette().color(QPalette::Mid));
  g.drawLine(band.bottomLeft(), band.bottomRight());
}

// A heading fills the whole row: a genus is italic and indented 14 px, a family or a month is bold
// at 4 px. A plant shows its name elided at 24 px, then twelve cells tinted by the level of that
// month's share.
void FlorChart::paintLine(QPainter& g, int ligne, int y) {
  const Ligne& l = lignes_[ligne];
  const int w = viewport()->width();
  const int cw = cellWidth(), nw = nameWidth();
  if (l.sorte != Ligne::Plante) {
    QFont f = font();
    f.setBold(l.sorte != Ligne::Genre);
    f.setItalic(l.sorte == Ligne::Genre);
    g.setFont(f);
    g.fillRect(QRect(0, y, w, kHauteurLigne), palette().color(QPalette::AlternateBase));
    g.setPen(palette().color(QPalette::Text));
    const int indent = l.sorte == Ligne::Genre ? 14 : 4;
    g.drawText(QRect(indent, y, w - indent, kHauteurLigne), Qt::AlignLeft | Qt::AlignVCenter, l.texte);
    return;
  }
  const Plante& p = plantes_[l.plante];
  g.setFont(font());
  g.setPen(palette().color(QPalette::Text));
  g.drawText(QRect(24, y, nw - 28, kHauteurLigne), Qt::AlignLeft | Qt::AlignVCenter,
             g.fontMetrics().elidedText(p.nom, Qt::ElideRight, nw - 28));
  const QColor grid = palette().color(QPalette::Midlight);
  for (int m = 1; m <= 12; ++m) {
    const QRect cell(nw + (m - 1) * cw, y, cw, kHauteurLigne);
    g.fillRect(cell, teinte(niveau(p.cellules.part(m))));
    g.setPen(grid);
    g.drawRect(cell.adjusted(0, 0, -1, -1));
  }
}

}  // namespace vd::florcal

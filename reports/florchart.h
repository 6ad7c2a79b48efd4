#pragma once
// The flowering calendar drawn: a fixed month header, the names at the left, one row of twelve
// shaded cells per plant, headings between groups. Only the rows in view are painted, so that a
// large collection scrolls as fast as a small one.
#include <QAbstractScrollArea>

#include "florcalsql.h"

namespace vd::florcal {

class FlorChart : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit FlorChart(QWidget* parent = nullptr);

  void setContents(QList<Plante> plantes, QList<Ligne> lignes);
  const QList<Plante>& plantes() const { return plantes_; }
  const QList<Ligne>& lignes() const { return lignes_; }

  // Line of that plant, -1 when it is not shown.
  int ligneDePlante(int idplante) const;
  // Where line `ligne`'s cell of `mois` (1..12) stands in the viewport (the line scrolled into view
  // by scrollTo).
  QRect cellRect(int ligne, int mois) const;
  void scrollTo(int ligne);
  // The hint over a point of the viewport: the plant, the month and the years.
  QString toolTipAt(const QPoint& pos) const;

  static constexpr int kHauteurLigne = 20;
  static constexpr int kHauteurEntete = 24;

 signals:
  void plantDblClick(int idplante);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  int nameWidth() const;
  int cellWidth() const;
  // Line under a viewport point, -1 outside the lines; month 1..12, 0 over the names.
  int ligneAt(const QPoint& pos) const;
  int moisAt(const QPoint& pos) const;
  void updateScrollBar();
  void paintHeader(QPainter& g);
  void paintLine(QPainter& g, int ligne, int y);

  QList<Plante> plantes_;
  QList<Ligne> lignes_;
};

}  // namespace vd::florcal

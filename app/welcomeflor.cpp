/*
 * Builds the welcome panel's two lists and fills them from the flowering-calendar query for the
 * clock's date. Affiche only stores the context and starts a zero-delay single-shot timer. Lire
 * then runs the query and fills both lists, or shows the database error in each of them. Each
 * plant line carries its plant id in Qt::UserRole, and a click on it or activating it opens that
 * plant's sheet.
 */
#include "welcomeflor.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "dberror.h"
#include "florcalsql.h"
#include "handlers.h"
#include "plantnav.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"

namespace vd {

FloraisonsDuJour::FloraisonsDuJour(QWidget* parent) : QWidget(parent) {
  setObjectName("pFloraisons");
  setFixedWidth(280);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(8, 8, 8, 8);
  lEnFleur = addList("lEnFleur", "En fleur aujourd'hui");
  lAttendues = addList("lAttendues", "Floraisons attendues ce mois-ci");
  v->addStretch();
  reading_.setSingleShot(true);
  reading_.setInterval(0);
  connectHandler(&reading_, &QTimer::timeout, this, &FloraisonsDuJour::Lire);
}

QListWidget* FloraisonsDuJour::addList(const char* name, const QString& title) {
  auto* label = new QLabel(title, this);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSize(10);
  label->setFont(f);
  auto* list = new QListWidget(this);
  list->setObjectName(name);
  list->setFrameShape(QFrame::NoFrame);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setCursor(Qt::PointingHandCursor);
  list->setToolTip("Cliquez sur une plante pour ouvrir sa fiche");
  // Leaves room for kLignes + 2 lines plus 8 pixels: with a 16-pixel font line that is 16 × 10 + 8
  // = 168.
  list->setFixedHeight(list->fontMetrics().height() * (kLignes + 2) + 8);
  layout()->addWidget(label);
  layout()->addWidget(list);
  connectHandler(list, &QListWidget::itemClicked, this, &FloraisonsDuJour::lineClick);
  connectHandler(list, &QListWidget::itemActivated, this, &FloraisonsDuJour::lineClick);
  return list;
}

void FloraisonsDuJour::fill(QListWidget* list, const QList<florcal::PlanteNommee>& plantes, const QString& none) {
  list->clear();
  // For 11 plants, the first 8 are listed, followed by a disabled "… et 3 autres" line.
  for (int i = 0; i < plantes.size() && i < kLignes; ++i) {
    auto* item = new QListWidgetItem(plantes[i].nom, list);
    item->setData(Qt::UserRole, plantes[i].idplante);
    item->setForeground(QColor(0x80, 0, 0));
  }
  if (plantes.size() > kLignes) {
    auto* more = new QListWidgetItem(QStringLiteral("… et %1 autres").arg(plantes.size() - kLignes), list);
    more->setFlags(Qt::NoItemFlags);
  }
  // The `none` text is a disabled line without an id, so clicking it opens nothing.
  if (plantes.isEmpty()) (new QListWidgetItem(none, list))->setFlags(Qt::NoItemFlags);
}

void FloraisonsDuJour::Affiche(AppContext& ctx) {
  ctx_ = &ctx;
  // Restarting the pending single-shot timer merges calls made in the same event-loop pass into
  // one read.
  reading_.start();
}

void FloraisonsDuJour::Lire() {
  // Nothing is read before a context with a data object has been given.
  if (!ctx_ || !ctx_->data) return;
  AppContext& ctx = *ctx_;
  try {
    const florcal::Accueil a = florcal::accueil(ctx.data->connection(), ctx.services->clock->today());
    fill(lEnFleur, a.enFleur, QStringLiteral("Aucune plante en fleur"));
    fill(lAttendues, a.attendues, QStringLiteral("Aucune floraison attendue"));
  } catch (const DbError& e) {
    // The welcome panel stays usable; what went wrong shows in place of the lists.
    for (QListWidget* list : {lEnFleur, lAttendues}) {
      list->clear();
      (new QListWidgetItem("Lecture impossible : " + e.message(), list))->setFlags(Qt::NoItemFlags);
    }
  }
}

void FloraisonsDuJour::lineClick(QListWidgetItem* item) {
  // Lines without a plant id give 0 and open nothing.
  const int id = item ? item->data(Qt::UserRole).toInt() : 0;
  if (id > 0 && ctx_) AfficherFiche(*ctx_, id);
}

}  // namespace vd

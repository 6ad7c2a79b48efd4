#include "navbar.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include "handlers.h"

namespace vd {

NavBar::NavBar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setFixedWidth(128);
}

QToolButton* NavBar::addGroup(const QString& name, const QString& caption, const QIcon& icon) {
  auto* b = new QToolButton(this);
  b->setObjectName(name);
  b->setText(caption);
  b->setIcon(icon);
  b->setIconSize(QSize(18, 18));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setFixedHeight(25);
  b->setCheckable(true);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  auto* items = new QWidget(this);
  items->setObjectName(name + "Items");
  auto* l = new QVBoxLayout(items);
  l->setContentsMargins(4, 6, 4, 6);
  l->setSpacing(4);
  l->addStretch();
  items->hide();
  layout_->addWidget(b);
  layout_->addWidget(items, 1);
  groups_.insert(name, {b, items, l});
  connectHandler(b, &QToolButton::clicked, this, [this, name] { openGroup(name); });
  if (open_.isEmpty()) openGroup(name);
  return b;
}

namespace {

// A caption wider than the bar goes on two lines, split at the space nearest its middle, rather
// than being cut in the middle of a word.
void fitCaption(QAction* action, const QFontMetrics& metrics, int width) {
  const QString text = action->iconText();
  if (metrics.horizontalAdvance(text) <= width) return;
  int best = -1;
  for (int i = text.indexOf(' '); i >= 0; i = text.indexOf(' ', i + 1))
    if (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)) best = i;
  if (best > 0) action->setIconText(text.left(best) + '\n' + text.mid(best + 1));
}

}  // namespace

QToolButton* NavBar::addItem(const QString& group, QAction* action) {
  const Group& g = groups_[group];
  auto* b = new QToolButton(g.items);
  fitCaption(action, b->fontMetrics(), width() - 12);
  b->setObjectName("btn" + action->objectName());
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setIconSize(QSize(32, 32));
  b->setAutoRaise(true);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  g.layout->insertWidget(g.layout->count() - 1, b);
  return b;
}

void NavBar::openGroup(const QString& name) {
  if (!groups_.contains(name)) return;
  open_ = name;
  // Hide before showing: for a moment with two groups' items in the layout, the window would
  // grow to hold both and never shrink back.
  for (auto it = groups_.cbegin(); it != groups_.cend(); ++it) {
    it->button->setChecked(it.key() == name);
    if (it.key() != name) it->items->hide();
  }
  groups_[name].items->show();
  // The open group's items take the free height; the other groups' buttons stay at the bottom.
  for (auto it = groups_.cbegin(); it != groups_.cend(); ++it)
    layout_->setStretchFactor(it->items, it.key() == name ? 1 : 0);
}

}  // namespace vd

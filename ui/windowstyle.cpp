/*
 * Colours a window's widgets from the colour settings and gives input fields a background that
 * follows the focus. A recursive walk visits the widgets of the pages being shown; each
 * stacked-widget page not shown is handed to an event filter that runs the same work at its first
 * Show event, and a per-kind property keeps at most one such filter pending on a page. Group
 * boxes, labels, trees and grids are gathered first and styled afterwards, in that order. Fields
 * get a FocusColour filter, installed once per field thanks to a property, which swaps their Base
 * colour on focus in and out.
 */
#include "windowstyle.h"

#include <QAbstractSpinBox>
#include <functional>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include "settings.h"

namespace vd {

namespace {

bool keepsColour(const QWidget* w) { return w->property("vdKeepColour").toBool(); }

// Copies the whole palette and changes one role, so the widget's other roles stay as they were.
void setRole(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
}

// Bold is only ever added: passing false leaves a font that is already bold unchanged.
void setPointSize(QWidget* w, int size, bool bold = false) {
  QFont f = w->font();
  f.setPointSize(size);
  if (bold) f.setBold(true);
  w->setFont(f);
}

bool isField(QWidget* w) {
  if (auto* le = qobject_cast<QLineEdit*>(w)) {
    // The line edit inside a spin box or an editable combo is coloured through its owner.
    QWidget* parent = le->parentWidget();
    return !qobject_cast<QAbstractSpinBox*>(parent) && !qobject_cast<QComboBox*>(parent);
  }
  // Spin boxes include date and time edits, which derive from QAbstractSpinBox.
  return qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
}

// Parented to its field, so it is destroyed with the field.
class FocusColour : public QObject {
 public:
  FocusColour(QWidget* field, QColor focus, QColor normal)
      : QObject(field), focus_(std::move(focus)), normal_(std::move(normal)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) setFieldBackground(static_cast<QWidget*>(o), focus_);
    else if (e->type() == QEvent::FocusOut) setFieldBackground(static_cast<QWidget*>(o), normal_);
    // Returning false lets the field handle its focus events as usual.
    return false;
  }

 private:
  QColor focus_, normal_;
};

}  // namespace

void setFieldBackground(QWidget* field, const QColor& colour) {
  QPalette p = field->palette();
  p.setColor(QPalette::Base, colour);
  // A combo box that cannot be edited also takes the colour in its Button role.
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && !combo->isEditable())
    p.setColor(QPalette::Button, colour);
  field->setPalette(p);
}

namespace {

// The colours a window takes, kept for the pages coloured when first shown.
struct WindowColours {
  // Captured by value in deferred work, so a page shown later gets the colours read when the
  // window was styled. `text` is the application's text colour, used to undo the caption colour on
  // a group box's children.
  QColor groupCaption, label, tree, grid, alternateRow, text;
  explicit WindowColours(const Settings& s)
      : groupCaption(winColor(s.TitreGrpBoxCoul)), label(winColor(s.LabelCoul)), tree(winColor(s.TreeViewCoul)),
        grid(winColor(s.GrilCoul)), alternateRow(winColor(s.AlternateRowGril)),
        text(QApplication::palette().color(QPalette::WindowText)) {}
};

// A page of a stacked widget (a tab among others) that is not shown.
bool isHiddenPage(const QWidget* w) {
  const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
  // Example: a stacked widget of three pages showing the first has its second and third pages
  // hidden and not current, so both are deferred. The current page never counts, even while the
  // whole window is still hidden.
  return stack && stack->currentWidget() != w && w->isHidden();
}

bool onHiddenPage(const QWidget* w) {
  // The widget itself is tested too, and the walk stops at the window.
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (isHiddenPage(w)) return true;
  return false;
}

// Runs work when a page is next shown, before it is painted: a window with many tabs pays at
// creation for the one it shows. One of a kind a page, however many times the window asks.
class WhenShown : public QObject {
 public:
  WhenShown(QWidget* page, std::function<void()> work) : QObject(page), work_(std::move(work)) {
    // Parented to the page, so it is destroyed with the page if the page is never shown.
    page->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      // The filter is removed and scheduled for deletion before the work runs; deleteLater is used
      // because the object is still inside its own eventFilter.
      o->removeEventFilter(this);
      deleteLater();
      work_();
    }
    // False lets the Show event reach the page.
    return false;
  }

 private:
  std::function<void()> work_;
};

void whenShown(QWidget* page, const char* kind, std::function<void()> work) {
  // Example: styling the same window twice before a hidden tab appears installs one filter on that
  // tab. The flag is cleared when the page shows, so a later call can defer again.
  if (page->property(kind).toBool()) return;
  page->setProperty(kind, true);
  new WhenShown(page, [page, kind, work = std::move(work)] {
    page->setProperty(kind, false);
    work();
  });
}

// Visits the widgets under `root` in order, except those on a page not shown: each such page is
// handed to `hiddenPage` instead, to be visited when it shows.
void visitShown(QWidget* root, const std::function<void(QWidget*)>& visit,
                const std::function<void(QWidget*)>& hiddenPage) {
  for (QObject* o : root->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    if (!child) continue;
    // A hidden page is neither visited nor descended into; its whole subtree is visited when it
    // shows.
    if (isHiddenPage(child)) {
      hiddenPage(child);
      continue;
    }
    visit(child);
    visitShown(child, visit, hiddenPage);
  }
}

void colourGrid(QTableView* grid, const WindowColours& c) {
  QPalette p = grid->palette();
  p.setColor(QPalette::Base, c.grid);
  p.setColor(QPalette::AlternateBase, c.alternateRow);
  // Text goes back to the application's colour, so the grid does not inherit a text colour set on
  // an enclosing widget.
  p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
  grid->setPalette(p);
  grid->setAlternatingRowColors(true);
  // The header section takes the grid's background and the label colour as bold text, with thin
  // grey right and bottom borders.
  const QString header = QString("QHeaderView::section { background-color: %1; color: %2; font-weight: bold;"
                                 " padding: 2px; border: none; border-right: 1px solid #c8c8c8;"
                                 " border-bottom: 1px solid #c8c8c8; }")
                             .arg(c.grid.name(), c.label.name());
  grid->horizontalHeader()->setStyleSheet(header);
  grid->verticalHeader()->setStyleSheet(header);
}

void colourContents(QWidget* root, const WindowColours& c) {
  QList<QGroupBox*> groups;
  QList<QLabel*> labels;
  QList<QTreeView*> trees;
  QList<QTableView*> grids;
  // Gathering before styling lets the group-box pass reset its children before the label pass
  // runs.
  visitShown(
      root,
      [&](QWidget* w) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) groups << g;
        else if (auto* l = qobject_cast<QLabel*>(w)) labels << l;
        else if (auto* t = qobject_cast<QTreeView*>(w)) trees << t;
        else if (auto* v = qobject_cast<QTableView*>(w)) grids << v;
      },
      [&c](QWidget* page) { whenShown(page, "vdColoursWhenShown", [page, c] { colourContents(page, c); }); });
  // The reset covers every child widget, labels included; labels inside group boxes get their
  // label colour back only because the label loop runs afterwards.
  for (QGroupBox* g : groups) {
    if (keepsColour(g)) continue;
    setPointSize(g, 10);
    setRole(g, QPalette::WindowText, c.groupCaption);
    // The caption colour is the group box's text colour: its other controls keep the usual one.
    for (QWidget* child : g->findChildren<QWidget*>())
      if (!qobject_cast<QGroupBox*>(child) && !keepsColour(child)) setRole(child, QPalette::WindowText, c.text);
  }
  for (QLabel* l : labels) {
    // Labels whose parent is a spin box keep their colour.
    if (keepsColour(l) || qobject_cast<QAbstractSpinBox*>(l->parentWidget())) continue;
    setPointSize(l, 10);
    setRole(l, QPalette::WindowText, c.label);
  }
  for (QTreeView* t : trees)
    if (!keepsColour(t)) setRole(t, QPalette::Base, c.tree);
  for (QTableView* g : grids)
    if (!keepsColour(g)) colourGrid(g, c);
}

}  // namespace

void applyWindowColours(QWidget* window, const Settings& s) {
  // Without auto-fill, the Window colour set below would not be painted behind the window.
  window->setAutoFillBackground(true);
  setRole(window, QPalette::Window, winColor(s.FormCoul));
  const WindowColours c(s);
  // The background is set at once; only the contents wait when the window itself sits on a hidden
  // page.
  if (onHiddenPage(window)) whenShown(window, "vdColoursWhenShown", [window, c] { colourContents(window, c); });
  else colourContents(window, c);
}

namespace {

void installFieldColours(QWidget* field, const QColor& focus, const QColor& normal) {
  // A second call on the same field adds no second filter.
  if (field->property("vdFocusColour").toBool()) return;
  field->setProperty("vdFocusColour", true);
  field->installEventFilter(new FocusColour(field, focus, normal));
  // The initial colour depends on the field's current focus, since no focus event may come before
  // it is next painted.
  setFieldBackground(field, field->hasFocus() ? focus : normal);
}

void installFieldsColours(QWidget* root, const QColor& focus, const QColor& normal) {
  visitShown(
      root,
      [&](QWidget* w) {
        if (isField(w)) installFieldColours(w, focus, normal);
      },
      [&](QWidget* page) {
        whenShown(page, "vdFieldColoursWhenShown", [page, focus, normal] { installFieldsColours(page, focus, normal); });
      });
}

}  // namespace

void installFieldFocusColour(QWidget* field, const Settings& s) {
  installFieldColours(field, winColor(s.ChpFocusCoul), winColor(s.ChpNonFocusCoul));
}

void installFieldFocusColours(QWidget* window, const Settings& s) {
  // Both colours are read once and copied into any deferred work.
  const QColor focus = winColor(s.ChpFocusCoul), normal = winColor(s.ChpNonFocusCoul);
  if (onHiddenPage(window))
    whenShown(window, "vdFieldColoursWhenShown", [window, focus, normal] { installFieldsColours(window, focus, normal); });
  else installFieldsColours(window, focus, normal);
}

}  // namespace vd

#include "windowstyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include "settings.h"

namespace vd {

namespace {

bool keepsColour(const QWidget* w) { return w->property("vdKeepColour").toBool(); }

void setRole(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(role, c);
  w->setPalette(p);
}

void setPointSize(QWidget* w, int size, bool bold = false) {
  QFont f = w->font();
  f.setPointSize(size);
  if (bold) f.setBold(true);
  w->setFont(f);
}

void colourGrid(QTableView* grid, const Settings& s) {
  QPalette p = grid->palette();
  p.setColor(QPalette::Base, winColor(s.GrilCoul));
  p.setColor(QPalette::AlternateBase, winColor(s.AlternateRowGril));
  p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
  grid->setPalette(p);
  grid->setAlternatingRowColors(true);
  const QString header = QString("QHeaderView::section { background-color: %1; color: %2; font-weight: bold;"
                                 " padding: 2px; border: none; border-right: 1px solid #c8c8c8;"
                                 " border-bottom: 1px solid #c8c8c8; }")
                             .arg(winColor(s.GrilCoul).name(), winColor(s.LabelCoul).name());
  grid->horizontalHeader()->setStyleSheet(header);
  grid->verticalHeader()->setStyleSheet(header);
}

bool isField(QWidget* w) {
  if (auto* le = qobject_cast<QLineEdit*>(w)) {
    // The line edit inside a spin box or an editable combo is coloured through its owner.
    QWidget* parent = le->parentWidget();
    return !qobject_cast<QAbstractSpinBox*>(parent) && !qobject_cast<QComboBox*>(parent);
  }
  return qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
}

class FocusColour : public QObject {
 public:
  FocusColour(QWidget* field, QColor focus, QColor normal)
      : QObject(field), focus_(std::move(focus)), normal_(std::move(normal)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) setFieldBackground(static_cast<QWidget*>(o), focus_);
    else if (e->type() == QEvent::FocusOut) setFieldBackground(static_cast<QWidget*>(o), normal_);
    return false;
  }

 private:
  QColor focus_, normal_;
};

}  // namespace

void setFieldBackground(QWidget* field, const QColor& colour) {
  QPalette p = field->palette();
  p.setColor(QPalette::Base, colour);
  if (auto* combo = qobject_cast<QComboBox*>(field); combo && !combo->isEditable())
    p.setColor(QPalette::Button, colour);
  field->setPalette(p);
}

void applyWindowColours(QWidget* window, const Settings& s) {
  window->setAutoFillBackground(true);
  setRole(window, QPalette::Window, winColor(s.FormCoul));
  const QColor text = QApplication::palette().color(QPalette::WindowText);

  for (QGroupBox* g : window->findChildren<QGroupBox*>()) {
    if (keepsColour(g)) continue;
    setPointSize(g, 10);
    setRole(g, QPalette::WindowText, winColor(s.TitreGrpBoxCoul));
    // The caption colour is the group box's text colour: its other controls keep the usual one.
    for (QWidget* child : g->findChildren<QWidget*>())
      if (!qobject_cast<QGroupBox*>(child) && !keepsColour(child)) setRole(child, QPalette::WindowText, text);
  }
  for (QLabel* l : window->findChildren<QLabel*>()) {
    if (keepsColour(l) || qobject_cast<QAbstractSpinBox*>(l->parentWidget())) continue;
    setPointSize(l, 10);
    setRole(l, QPalette::WindowText, winColor(s.LabelCoul));
  }
  for (QTreeView* t : window->findChildren<QTreeView*>())
    if (!keepsColour(t)) setRole(t, QPalette::Base, winColor(s.TreeViewCoul));
  for (QTableView* g : window->findChildren<QTableView*>())
    if (!keepsColour(g)) colourGrid(g, s);
}

void installFieldFocusColour(QWidget* field, const Settings& s) {
  if (field->property("vdFocusColour").toBool()) return;
  field->setProperty("vdFocusColour", true);
  const QColor normal = winColor(s.ChpNonFocusCoul);
  field->installEventFilter(new FocusColour(field, winColor(s.ChpFocusCoul), normal));
  setFieldBackground(field, field->hasFocus() ? winColor(s.ChpFocusCoul) : normal);
}

void installFieldFocusColours(QWidget* window, const Settings& s) {
  for (QWidget* w : window->findChildren<QWidget*>())
    if (isField(w)) installFieldFocusColour(w, s);
}

}  // namespace vd

/*
 * Builds the common frame of the record editing windows: a header with New, Cancel, Save, Delete
 * and a close button, above a splitter holding a left panel and the record area. Clicks and
 * shortcut keys go through run, which calls newRecord, saveRecord, bCancelClick or bSupClick and
 * turns their errors into an error box. editStarted and editEnded switch the buttons, the left
 * panel and the shell's navigation between browsing and editing. Activation, of the surrounding
 * subwindow or of a top-level window, runs FormActivate, and closing first goes through
 * saveQuestion.
 */
#include "recordeditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataset.h"
#include "formhelpers.h"
#include "savequestion.h"
#include "handlers.h"
#include "services.h"

namespace vd {

// Draws one of five button pictures in pixel coordinates on a transparent 24 by 24 pixmap.
QIcon editorIcon(EditorIcon which) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (which) {
    case EditorIcon::New: {
      QPainterPath page;
      page.moveTo(5, 2);
      page.lineTo(14, 2);
      page.lineTo(19, 7);
      page.lineTo(19, 22);
      page.lineTo(5, 22);
      page.closeSubpath();
      p.setPen(QPen(QColor(90, 90, 90), 1.2));
      p.setBrush(Qt::white);
      p.drawPath(page);
      p.drawLine(QPointF(14, 2), QPointF(14, 7));
      p.drawLine(QPointF(14, 7), QPointF(19, 7));
      p.setPen(QPen(QColor(0, 140, 0), 3, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(12, 16), QPointF(22, 16));
      p.drawLine(QPointF(17, 11), QPointF(17, 21));
      break;
    }
    case EditorIcon::Cancel: {
      p.setPen(QPen(QColor(200, 100, 0), 3, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Angles are in sixteenths of a degree: a 240 degree arc going clockwise from the top, with
      // a filled triangle as its head.
      p.drawArc(QRectF(5, 6, 15, 14), 90 * 16, -240 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 100, 0));
      p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(11, 2), QPointF(11, 12)}));
      break;
    }
    case EditorIcon::Save: {
      p.setPen(QPen(QColor(20, 40, 110), 1));
      p.setBrush(QColor(40, 80, 170));
      p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 3.5, 12, 7));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(7, 14, 10, 7));
      break;
    }
    case EditorIcon::Delete: {
      p.setPen(QPen(QColor(200, 20, 20), 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    }
    case EditorIcon::Close: {
      p.setPen(QPen(QColor(60, 60, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(7, 7), QPointF(17, 17));
      p.drawLine(QPointF(17, 7), QPointF(7, 17));
      break;
    }
  }
  return QIcon(pm);
}

RecordEditor::RecordEditor(AppContext& ctx, const QString& formName, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
  setObjectName(formName);

  BarHeader = new QWidget(this);
  BarHeader->setObjectName("BarHeader");
  BarHeader->setAutoFillBackground(true);
  headerLayout_ = new QHBoxLayout(BarHeader);
  // The close button's right edge stays 15 pixels from the window's.
  headerLayout_->setContentsMargins(2, 2, 15, 2);
  ToolBar1 = new QToolBar(BarHeader);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  bNew = addButton("bNew", QStringLiteral("Nouveau"), int(EditorIcon::New));
  bCancel = addButton("bCancel", QStringLiteral("Annuler les modifications"), int(EditorIcon::Cancel));
  bSave = addButton("bSave", QStringLiteral("Enregistrer les modifications"), int(EditorIcon::Save));
  bSup = addButton("bSup", QStringLiteral("Supprimer"), int(EditorIcon::Delete));
  // Each click goes through run, so Abort and errors raised by the handlers end there and not in
  // the slot.
  connectHandler(bNew, &QToolButton::clicked, this, [this] { run([this] { newRecord(); }); });
  connectHandler(bCancel, &QToolButton::clicked, this, [this] { run([this] { bCancelClick(); }); });
  connectHandler(bSave, &QToolButton::clicked, this, [this] { run([this] { saveRecord(); }); });
  connectHandler(bSup, &QToolButton::clicked, this, [this] { run([this] { bSupClick(); }); });
  headerLayout_->addWidget(ToolBar1);
  headerLayout_->addStretch(1);
  bexit = new QToolButton(BarHeader);
  bexit->setObjectName("bexit");
  bexit->setAutoRaise(true);
  bexit->setIcon(editorIcon(EditorIcon::Close));
  bexit->setIconSize(QSize(24, 24));
  bexit->setToolTip(QStringLiteral("Fermer"));
  connectHandler(bexit, &QToolButton::clicked, this, [this] { closeForm(this); });
  headerLayout_->addWidget(bexit);

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setChildrenCollapsible(false);
  Panel2 = new QWidget(Splitter1);
  Panel2->setObjectName("Panel2");
  auto* left = new QVBoxLayout(Panel2);
  left->setContentsMargins(0, 0, 0, 0);
  recordArea = new QWidget(Splitter1);
  recordArea->setObjectName("recordArea");
  auto* right = new QVBoxLayout(recordArea);
  right->setContentsMargins(6, 6, 6, 6);
  Splitter1->addWidget(Panel2);
  Splitter1->addWidget(recordArea);
  // Extra width goes to the record area, while the left panel keeps its size, starting at 320
  // pixels.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({320, 700});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BarHeader);
  layout->addWidget(Splitter1, 1);

  bCancel->setEnabled(false);
  bSave->setEnabled(false);
  // The window sees its keys before its controls do.
  qApp->installEventFilter(this);
}

// Undoes the application-wide filter installed by the constructor.
RecordEditor::~RecordEditor() { qApp->removeEventFilter(this); }

QToolButton* RecordEditor::addButton(const QString& name, const QString& hint, int icon) {
  auto* b = new QToolButton(ToolBar1);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setStatusTip(hint);
  b->setIcon(editorIcon(EditorIcon(icon)));
  b->setIconSize(QSize(24, 24));
  b->setAutoRaise(true);
  ToolBar1->addWidget(b);
  return b;
}

void RecordEditor::addHeaderWidget(QWidget* widget, int stretch) {
  // The layout holds the toolbar, the stretch and bexit, so count() - 2 puts the widget just
  // before the stretch, after the toolbar and any header widget added earlier: with three items it
  // goes at 1, the next one at 2.
  headerLayout_->insertWidget(headerLayout_->count() - 2, widget, stretch);
}

void RecordEditor::setLeftWidget(QWidget* widget) { Panel2->layout()->addWidget(widget); }

void RecordEditor::setRecordPanel(QWidget* panel) { recordArea->layout()->addWidget(panel); }

void RecordEditor::setEditedDataSet(DataSet* dataSet) {
  // State changes of the previous data set stop driving navigation.
  if (edited_) disconnect(edited_, &DataSet::stateChanged, this, nullptr);
  edited_ = dataSet;
  if (!dataSet) return;
  connectHandler(dataSet, &DataSet::stateChanged, this, [this](DataSetState state) {
    // Navigation is off while the data set is in Edit or Insert and on in any other state.
    setNavigationEnabled(state != DataSetState::Edit && state != DataSetState::Insert);
  });
}

// Abort ends a handler silently. DbError and other standard exceptions show their message in an
// error box, and nothing is shown when there is no dialog service.
void RecordEditor::run(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Abort&) {
  } catch (const DbError& e) {
    if (ctx_.services && ctx_.services->dialogs) ctx_.services->dialogs->defaultErrorBox(e.message());
  } catch (const std::exception& e) {
    if (ctx_.services && ctx_.services->dialogs) ctx_.services->dialogs->defaultErrorBox(QString::fromUtf8(e.what()));
  }
}

void RecordEditor::setNavigationEnabled(bool on) {
  if (ctx_.shell) ctx_.shell->setNavigationEnabled(on);
}

void RecordEditor::editStarted() {
  bSave->setEnabled(true);
  bCancel->setEnabled(true);
  // While a record is being edited, Delete and New stay off and the left panel cannot change the
  // record.
  bSup->setEnabled(false);
  bNew->setEnabled(false);
  Panel2->setEnabled(false);
  setNavigationEnabled(false);
}

// bSup is not switched here; only Save, Cancel, New, the left panel and navigation go back.
void RecordEditor::editEnded() {
  bSave->setEnabled(false);
  bCancel->setEnabled(false);
  bNew->setEnabled(true);
  Panel2->setEnabled(true);
  setNavigationEnabled(true);
}

DialogService* RecordEditor::hostDialogs() const { return ctx_.services ? ctx_.services->dialogs : nullptr; }

void RecordEditor::saveRecord() {
  // Refused field text stops the save before bSaveClick runs.
  if (!fieldsAcceptable(recordArea)) return;
  bSaveClick();
}

void RecordEditor::newRecord() {
  bNewClick();
  // Focus moves only when the data set actually went into Insert.
  if (edited_ && edited_->state() == DataSetState::Insert)
    if (QWidget* first = firstField()) first->setFocus(Qt::OtherFocusReason);
}

QWidget* RecordEditor::firstField() const {
  // Walks the focus chain from just after recordArea until it comes back round or ends. It returns
  // the first widget inside the area that is visible, enabled and reachable with Tab, and, for
  // line and text edits, not read-only.
  for (QWidget* w = recordArea->nextInFocusChain(); w && w != recordArea; w = w->nextInFocusChain()) {
    if (!recordArea->isAncestorOf(w) || !w->isVisibleTo(recordArea) || !w->isEnabled()) continue;
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) continue;
    if (auto* text = qobject_cast<QTextEdit*>(w); text && text->isReadOnly()) continue;
    return w;
  }
  return nullptr;
}

void RecordEditor::focusToolbar() { ToolBar1->setFocus(Qt::OtherFocusReason); }

void RecordEditor::maximise() {
  if (sub_ && !sub_->isMaximized()) sub_->showMaximized();
}

// Override cursors stack, so restoring until none is left undoes any number of nested
// setOverrideCursor calls.
void RecordEditor::normalCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void RecordEditor::FormActivate() {
  // The window is maximised first, then onActivate runs through run, then the cursor is reset even
  // when onActivate failed.
  maximise();
  run([this] { onActivate(); });
  normalCursor();
}

void RecordEditor::FormClose() {
  setNavigationEnabled(true);
  if (affichBrowserOnClose_ && ctx_.shell) ctx_.shell->AffichBrowser();
}

void RecordEditor::closeEvent(QCloseEvent* e) {
  // The save and cancel callbacks both go through run; a false answer keeps the window open and
  // skips FormClose.
  const bool mayClose = saveQuestion(
      hostDialogs(), edited_, [this] { run([this] { saveRecord(); }); }, [this] { run([this] { bCancelClick(); }); });
  if (!mayClose) {
    e->ignore();
    return;
  }
  run([this] { FormClose(); });
  e->accept();
}

void RecordEditor::watchSubWindow() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // Connections are redone only when the parent subwindow changes, and the old subwindow's
  // connections are dropped first.
  if (sub == sub_) return;
  if (sub_) disconnect(sub_, nullptr, this, nullptr);
  sub_ = sub;
  if (!sub) return;
  connectHandler(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    // Only a change into the active state runs FormActivate, not every state change of an already
    // active window.
    if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) FormActivate();
  });
}

bool RecordEditor::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) watchSubWindow();
  // Outside a multiple-document area the window is activated as a top-level window.
  if (e->type() == QEvent::WindowActivate && isWindow()) FormActivate();
  return QWidget::event(e);
}

bool RecordEditor::eventFilter(QObject* watched, QEvent* e) {
  // The filter sees every object's events, so it keeps only key presses aimed at this window or a
  // widget inside it.
  if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (w != this && !isAncestorOf(w)) return false;
  // A true result swallows the key before the focused control gets it.
  return handleKey(static_cast<QKeyEvent*>(e));
}

bool RecordEditor::handleKey(QKeyEvent* e) {
  if (!keysAllowed()) return false;
  // Only the four modifier keys count, so flags such as Qt::KeypadModifier do not stop a match.
  const Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  std::function<void()> handler;
  if (mods == Qt::NoModifier) {
    // F8 and Escape act only while Save is enabled, and Insert only while New is; e.g. Escape
    // while browsing is passed on to the control.
    if (e->key() == Qt::Key_F8 && bSave->isEnabled()) handler = [this] { saveRecord(); };
    else if (e->key() == Qt::Key_Escape && bSave->isEnabled()) handler = [this] { bCancelClick(); };
    else if (e->key() == Qt::Key_Insert && bNew->isEnabled()) handler = [this] { newRecord(); };
  } else if (mods == Qt::ControlModifier && e->key() == Qt::Key_Delete && bSup->isEnabled()) {
    handler = [this] { bSupClick(); };
  } else if (mods == Qt::ControlModifier && e->key() == Qt::Key_F4) {
    handler = [this] { closeForm(this); };
  }
  if (!handler) return false;
  run(handler);
  return true;
}

}  // namespace vd

/*
 * Runs the main window's five-panel status bar. The constructor builds the labels, reads the
 * starting lock states from the keyboard LEDs, watches every key press in the application through
 * an event filter on qApp, and starts a one-second timer. refresh rewrites all panels from the
 * three flags and the injected clock. The filter flips a flag and calls refresh at once.
 */
#include "statuspanels.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

#include "handlers.h"
#include "services.h"

namespace vd {

bool keyboardLed(const QString& name) {
  const QDir leds("/sys/class/leds");
  // Matches LED folders in the Linux sysfs tree whose names end in ::numlock or ::capslock; any
  // one lit is enough. Where the folder is missing the list is empty and the answer is false.
  for (const QString& led : leds.entryList({"*::" + name}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
    QFile f(leds.filePath(led + "/brightness"));
    if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0) return true;
  }
  return false;
}

StatusPanels::StatusPanels(const Clock& clock, QWidget* parent) : QStatusBar(parent), clock_(clock) {
  setObjectName("fcStatusBar1");
  setSizeGripEnabled(false);
  // A width of 0 marks the database panel, which has no fixed width and gets stretch 1 so it takes
  // the rest of the bar.
  const int widths[] = {80, 50, 50, 150, 0};
  for (int i = 0; i < 5; ++i) {
    auto* l = new QLabel(this);
    l->setObjectName("fcStatusBar1Panel" + QString::number(i + 1));
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    if (widths[i]) l->setFixedWidth(widths[i]);
    addWidget(l, widths[i] ? 0 : 1);
    panels_[i] = l;
  }
  numLock_ = keyboardLed("numlock");
  capsLock_ = keyboardLed("capslock");
  qApp->installEventFilter(this);
  connectHandler(&timer_, &QTimer::timeout, this, &StatusPanels::refresh);
  timer_.start(1000);
  refresh();
}

void StatusPanels::setPanelColour(const QColor& c) {
  for (QLabel* l : panels_) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
  }
}

void StatusPanels::setDatabaseText(const QString& text) { panels_[4]->setText(text); }

bool StatusPanels::eventFilter(QObject* o, QEvent* e) {
  // A key press passes here once for each widget it is offered to: count it at the first one.
  QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  if (e->type() == QEvent::KeyPress && o == first) {
    switch (static_cast<QKeyEvent*>(e)->key()) {
      case Qt::Key_Insert: overwrite_ = !overwrite_; refresh(); break;
      case Qt::Key_NumLock: numLock_ = !numLock_; refresh(); break;
      case Qt::Key_CapsLock: capsLock_ = !capsLock_; refresh(); break;
      default: break;
    }
  }
  return QStatusBar::eventFilter(o, e);
}

void StatusPanels::refresh() {
  panels_[0]->setText(overwrite_ ? "Refrappe" : "Insertion");
  panels_[1]->setText("Num");
  // Num and Caps keep their text and are greyed out while the lock is off.
  panels_[1]->setEnabled(numLock_);
  panels_[2]->setText("Caps");
  panels_[2]->setEnabled(capsLock_);
  panels_[3]->setText(QLocale().toString(clock_.now(), "dd/MM/yyyy HH:mm:ss"));
}

}  // namespace vd

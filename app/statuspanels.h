#pragma once
// The main window's status bar: insert/overwrite, num lock, caps lock, date and time, and the
// database text, kept up to date while the program runs.
#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace vd {

class Clock;

class StatusPanels : public QStatusBar {
  Q_OBJECT
 public:
  StatusPanels(const Clock& clock, QWidget* parent = nullptr);

  void setPanelColour(const QColor& c);
  void setDatabaseText(const QString& text);
  QLabel* panel(int n) const { return panels_[n - 1]; }  // 1 to 5

  bool overwrite() const { return overwrite_; }
  bool numLock() const { return numLock_; }
  bool capsLock() const { return capsLock_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void refresh();
  const Clock& clock_;
  QLabel* panels_[5];
  QTimer timer_;
  bool overwrite_ = false, numLock_ = false, capsLock_ = false;
};

// Lock state from the keyboard's LEDs when the system shows them; false otherwise.
bool keyboardLed(const QString& name);

}  // namespace vd

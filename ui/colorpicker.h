#pragma once
// Colour picker: a drop-down list of the standard, custom and system colours with their names;
// a double click opens the colour dialog, where any colour can be chosen.
#include <QComboBox>
#include <QTimer>

namespace vd {

class DialogService;

class ColorPicker : public QComboBox {
  Q_OBJECT
 public:
  explicit ColorPicker(DialogService& dialogs, QWidget* parent = nullptr);

  // Windows colour value (0x00BBGGRR, negative for a system colour).
  qint32 value() const;
  void setValue(qint32 value);
  void openColorDialog();

 signals:
  void valueChanged(qint32 value);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  int indexOfValue(qint32 value) const;
  void addColour(qint32 value, const QString& name, int at = -1);
  DialogService& dialogs_;
  QTimer popupDelay_;  // a first click waits to see whether a second one follows
  bool secondClickHandled_ = false;
  qint32 last_ = 0;
};

}  // namespace vd

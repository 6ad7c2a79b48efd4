#pragma once
// A title that takes the room left beside the toolbars and ends with "…" when it does not fit,
// so that a long name never pushes buttons out of sight. The full text is its hint.
#include <QLabel>

namespace vd {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
  // The text as drawn at the label's present width.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;
};

}  // namespace vd

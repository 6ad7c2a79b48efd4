#pragma once
// A picture drawn scaled to fit, proportions kept, centred, smoothly; a click is reported.
#include <QPixmap>
#include <QWidget>

namespace vd {

class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);
  // False, with the view left empty, when the file cannot be read; the reason in *error.
  bool load(const QString& path, QString* error = nullptr);
  void setPixmap(const QPixmap& p);
  void clear();
  const QPixmap& pixmap() const { return pixmap_; }
  // The magnifier shown over pictures that enlarge on a click.
  static QCursor magnifierCursor();

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QPixmap pixmap_;
};

}  // namespace vd

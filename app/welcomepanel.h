#pragma once
// The welcome panel shown while no child window is open: title, a random picture from the
// picture folder, and the links to the maker's help pages.
#include <QLabel>
#include <QWidget>

namespace vd {

class FloraisonsDuJour;

// A picture centred and scaled proportionally to the space it has.
class ScaledImage : public QWidget {
 public:
  explicit ScaledImage(QWidget* parent = nullptr) : QWidget(parent) {}
  void setPicture(const QImage& image);
  bool hasPicture() const { return !image_.isNull(); }
  const QImage& picture() const { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage image_;
};

// A text link: maroon, underlined, hand cursor.
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  LinkLabel(const QString& name, const QString& text, const QString& hint, QWidget* parent);
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

class WelcomePanel : public QWidget {
  Q_OBJECT
 public:
  explicit WelcomePanel(QWidget* parent = nullptr);

  // Loads one file of `dir` drawn at random; an unreadable file leaves no picture.
  bool loadRandomPicture(const QString& dir);
  // Label2 shows only when there is no picture.
  void placeNoPictureLabel();
  void setBackground(const QColor& c);

  ScaledImage* Image1;
  QLabel* Label1;
  QLabel* Label2;
  LinkLabel* StaticText3;
  LinkLabel* StaticText5;
  LinkLabel* StaticText6;
  FloraisonsDuJour* pFloraisons;
};

// Files of `dir` that are neither hidden nor folders, in directory order.
QStringList pictureCandidates(const QString& dir);

}  // namespace vd

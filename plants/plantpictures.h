#pragma once
// The picture strip of the plant sheet: one page per picture of the current plant, the small
// toolbar that adds, changes and deletes pictures, and the enlarged view.
#include <QWidget>
#include <functional>

class QTabWidget;
class QToolBar;
class QToolButton;

namespace vd {

class DataSet;
class TfAjImage;
struct AppContext;

class PlantPictures : public QWidget {
  Q_OBJECT
 public:
  // qImage: the plant's pictures in order (a detail of the plant); currentPlant: its id;
  // caption: the title of the enlarged view.
  PlantPictures(const AppContext& ctx, DataSet& qImage, std::function<int()> currentPlant,
                std::function<QString()> caption, QWidget* parent = nullptr);

  void EffaceImages();
  void AffichImages(int idplante, int page);
  // Lists the pictures the image detail holds, without reading them again: it has just followed
  // the plant.
  void showPictures(int page);
  void AjoutPageImage(int idimage, int index, const QString& lien, const QString& legende);

  // While set, AffichImages does nothing (dialogs that refresh the data sets set it).
  void setReloadBlocked(bool on) { blocked_ = on; }
  bool reloadBlocked() const { return blocked_; }
  // The whole toolbar, disabled while the plant is being edited.
  QWidget* toolPhoto() const;
  // The picture dialog, made when first asked for.
  TfAjImage* dialog();
  QTabWidget* pcImage() const { return pcImage_; }

 public slots:
  void bNewImageClick();
  void bModifimageClick();
  void bSupImageClick();
  void fcImagerClick();

 private:
  int currentTag() const;
  bool locateImage(int idimage);

  const AppContext& ctx_;
  DataSet& qImage_;
  std::function<int()> currentPlant_;
  std::function<QString()> caption_;
  QWidget* pBtnPhoto_ = nullptr;
  QToolBar* ToolPhoto_ = nullptr;
  QToolButton* bNewImage_ = nullptr;
  QToolButton* bModifimage_ = nullptr;
  QToolButton* bSupImage_ = nullptr;
  QTabWidget* pcImage_ = nullptr;
  TfAjImage* fAjImage_ = nullptr;
  bool blocked_ = false;
};

}  // namespace vd

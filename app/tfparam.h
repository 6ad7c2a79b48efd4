#pragma once
// Preferences window: folders, database, colours, picture size, window size, update interval.
// It edits copies of the settings and writes the configuration files; the running program keeps
// its settings until the next start.
#include <QWidget>

#include "paramvalues.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace vd {
struct AppContext;
class ColorPicker;
}  // namespace vd

class TfParam : public QWidget {
  Q_OBJECT
 public:
  explicit TfParam(vd::AppContext& ctx, QWidget* parent = nullptr);

  bool changed() const;
  vd::ParamValues values() const;

  void bSaveClick();
  void bCancelClick();
  void bDirPhotoClick();
  void bDirSauveClick();
  void bexitClick();

  QToolButton *bexit, *bCancel, *bSave;
  QLineEdit *cDirPhoto, *cDirSauve, *t1, *t2, *cMaj, *cDateMaj;
  QToolButton *bDirPhoto, *bDirSauve;
  QRadioButton *rBd, *rBd_demo, *RadioButton2, *RadioButton1;
  QLabel* lVerbd;
  vd::ColorPicker *cForm, *cStatus, *cGril, *cAlternat, *cTreeView, *cTitGroupBox, *cLabel, *cChpActif,
      *cChpNActif;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildLayout();
  QWidget* buildFolders(QWidget* parent);
  QWidget* buildColours(QWidget* parent);
  QWidget* buildOthers(QWidget* parent);
  void connectChanges();
  void loadValues();
  void markChanged();
  void setSaveEnabled(bool enabled);

  vd::AppContext& ctx_;
  QWidget* pParam = nullptr;
  QWidget* ToolBar1 = nullptr;
  bool mouseEntered_ = false;
};

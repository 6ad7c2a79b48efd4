#pragma once
// Backup and restore of the database and the pictures into dated zip archives.
//
//   TfSauve f(ctx, [] { /* end the program */ }, mainWindow);
//   f.Sauvegarder();   // or f.Restaurer(); modal, returns when the dialog closes
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TEZip;

namespace vd {
struct AppContext;
}

class TfSauve : public QDialog {
  Q_OBJECT
 public:
  // terminate: asks the program to end, after a database restore.
  TfSauve(vd::AppContext& ctx, std::function<void()> terminate, QWidget* parent = nullptr);
  ~TfSauve() override;

  void Sauvegarder();
  void Restaurer();
  bool restoreMode() const { return restore_; }

  void cBDClick();
  void bDirSauveClick();
  void Button1Click();
  void Button2Click();

  QCheckBox *cBD, *cPhoto;
  QWidget* pEmpl;
  QLineEdit* cDirSauve;
  QToolButton* bDirSauve;
  QLabel* Label1;
  QPushButton *Button1, *Button2;

 private:
  void buildLayout();
  void status(const QString& text);
  // The configured backup folder, made absolute, or the user's documents folder.
  QString proposedFolder() const;
  // A backup's location must name a whole folder; false after saying why.
  bool locationAccepted();
  // Each returns false when the step failed or was refused (the user has been told).
  bool backup(TEZip& ezip);
  bool restore(TEZip& ezip, bool* databaseReplaced);
  QString chooseArchive(const QString& title, const QString& prefix, const QString& wrongName);
  bool restoreDatabase(TEZip& ezip, const QString& archive);

  vd::AppContext& ctx_;
  std::function<void()> terminate_;
  bool restore_ = false;
};

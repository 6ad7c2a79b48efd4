#pragma once
// Find and replace for the rich-text memo; modal, so that the dialog service can answer it.
#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;

namespace vd {

class RichFindDialog : public QDialog {
  Q_OBJECT

 public:
  // Results of exec() besides Rejected.
  enum Result { FindNext = 1, ReplaceOne = 2, ReplaceAll = 3 };

  RichFindDialog(bool replace, QWidget* parent = nullptr);

  QLineEdit* findEdit() const { return find_; }
  QLineEdit* replaceEdit() const { return replace_; }
  void setFindText(const QString& text);
  QString findText() const;
  QString replaceText() const;
  QTextDocument::FindFlags flags() const;

 private:
  QLineEdit* find_;
  QLineEdit* replace_;
  QCheckBox* case_;
  QCheckBox* word_;
};

}  // namespace vd

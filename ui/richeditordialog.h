#pragma once
// The full rich-text editor: a larger memo with a toolbar, opened from a memo's context menu.
#include <QDialog>

class QToolBar;

namespace vd {

class RichMemo;

class RichEditorDialog : public QDialog {
  Q_OBJECT

 public:
  // Starts from the source memo's text, font, dialogs and read-only state; the caller applies
  // memo()->rtf() back when the dialog is accepted.
  explicit RichEditorDialog(const RichMemo* source, QWidget* parent = nullptr);

  RichMemo* memo() const { return memo_; }
  QToolBar* toolBar() const { return toolBar_; }

 private:
  RichMemo* memo_;
  QToolBar* toolBar_;
};

}  // namespace vd

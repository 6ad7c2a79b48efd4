#pragma once
// The rich-text memo of every window: edits a column that keeps Rich Text Format.
#include <QTextDocument>
#include <QTextEdit>

class QAction;
class QMenu;

namespace vd {

class DialogService;

class RichMemo : public QTextEdit {
  Q_OBJECT
  Q_PROPERTY(QString rtf READ rtf WRITE setRtf NOTIFY changed USER true)

 public:
  enum Action {
    Cut, Copy, Paste, Font, Bold, Italic, Underline, Color, Bullets,
    AlignLeft, AlignCenter, AlignRight, AlignJustify, IndentMore, IndentLess,
    Find, Replace, FullEditor, ActionCount
  };

  explicit RichMemo(QWidget* parent = nullptr);

  // Font, colour, find and editor dialogs go through it; without one they are disabled.
  void setDialogs(DialogService* dialogs);
  DialogService* dialogs() const { return dialogs_; }

  // Empty text when the memo shows no visible character, so that the column becomes NULL.
  QString rtf() const;
  // Loads a column's text (RTF or plain); clears the undo history and does not emit changed().
  void setRtf(const QString& text);

  QAction* action(Action a) const { return actions_[a]; }
  // The French context menu, its actions enabled for the current state; the caller owns it.
  QMenu* createContextMenu(QWidget* parent = nullptr);
  // The editor dialog's own memo does not offer to open another one.
  void setFullEditorEnabled(bool enabled);

  // Selects the next occurrence after the cursor, wrapping once to the start; false if none.
  bool findNext(const QString& text, QTextDocument::FindFlags flags = {});
  // Replaces every occurrence as one undo step; returns how many were replaced.
  int replaceAll(const QString& text, const QString& with, QTextDocument::FindFlags flags = {});

 signals:
  // The user changed the text or its formatting.
  void changed();

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void createActions();
  void updateActions();
  void mergeFormat(const QTextCharFormat& format);
  void chooseFont();
  void chooseColor();
  void setBullets(bool on);
  void changeIndent(int steps);
  void showFind(bool replace);
  void openFullEditor();
  void notFound(const QString& text);

  DialogService* dialogs_ = nullptr;
  QAction* actions_[ActionCount] = {};
  bool loading_ = false;
  bool fullEditor_ = true;
  QString lastFind_;
  QTextDocument::FindFlags lastFlags_;
};

}  // namespace vd

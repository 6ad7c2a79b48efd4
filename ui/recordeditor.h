#pragma once
// The frame every record-editor child window shares: the header with its New / Cancel / Save /
// Delete toolbar and the close button kept at the right, a left panel for the tree and a record
// panel beside it, the keys Ins, Esc, F8 and Ctrl+Del, the main window's navigation bar held off
// while the edited data set is being edited, maximised and normal cursor on activation.
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "checkededit.h"
#include "shell.h"

class QHBoxLayout;
class QSplitter;
class QToolBar;
class QMdiSubWindow;

#include "dataset.h"

namespace vd {

class LookupCombo;
class RichMemo;

class RecordEditor : public QWidget, public DialogHost {
  Q_OBJECT
 public:
  // `formName` is the window's object name, by which the main window finds it again.
  RecordEditor(AppContext& ctx, const QString& formName, QWidget* parent = nullptr);
  ~RecordEditor() override;

  AppContext& context() const { return ctx_; }
  DialogService* hostDialogs() const override;

  // The data set whose edit and insert states hold the navigation bar off.
  void setEditedDataSet(DataSet* dataSet);
  DataSet* editedDataSet() const { return edited_; }

  // The header's widgets go after the toolbar, before the close button.
  void addHeaderWidget(QWidget* widget, int stretch = 0);
  // The left panel's content (usually the tree) and the record panel's.
  void setLeftWidget(QWidget* widget);
  void setRecordPanel(QWidget* panel);
  // Whether closing the window shows the main window's welcome panel when it was the last one.
  void setAffichBrowserOnClose(bool on) { affichBrowserOnClose_ = on; }

  // Runs a handler: an error that nothing handled ends in the default error box, an abandon
  // ends silently.
  void run(const std::function<void()>& handler);

 public slots:
  // Activation (also called by other windows): maximised, onActivate(), normal cursor.
  void FormActivate();

 protected:
  // The window's own work on activation (open or refresh its data sets, the button rule).
  virtual void onActivate() {}
  virtual void bNewClick() {}
  virtual void bCancelClick() {}
  virtual void bSaveClick() {}
  virtual void bSupClick() {}
  // Closing: enables the navigation bar and, unless switched off, calls AffichBrowser.
  virtual void FormClose();
  // Whether the editing keys apply now.
  virtual bool keysAllowed() const { return true; }

  // Editing starts: Save and Cancel on; Delete, New and the left panel off; navigation bar off.
  void editStarted();
  // Editing ended (saved or cancelled): Save and Cancel off; New and the left panel on;
  // navigation bar on.
  void editEnded();
  // Save (button, F8, the close question): refused while a field holds text that does not read.
  void saveRecord();
  // New (button, Ins): the new row is typed from the record panel's first field.
  void newRecord();
  // The first field of the record panel that takes typing, in tab order.
  QWidget* firstField() const;
  // Moves the keyboard focus to the toolbar, so that a field being typed in lets go.
  void focusToolbar();
  void setNavigationEnabled(bool on);
  void maximise();
  static void normalCursor();

  // Record-panel fields: a drop-down list over the rows of `list` showing `listField` and standing
  // for `keyField`, and a rich-text memo whose dialogs are the program's.
  LookupCombo* makeLookup(const QString& name, DataSet* list, const QString& keyField, const QString& listField);
  RichMemo* makeMemo(const QString& name);

  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 public:
  QWidget* BarHeader;
  QToolBar* ToolBar1;
  QToolButton* bNew;
  QToolButton* bCancel;
  QToolButton* bSave;
  QToolButton* bSup;
  QToolButton* bexit;
  QSplitter* Splitter1;
  QWidget* Panel2;
  QWidget* recordArea;

 private:
  QToolButton* addButton(const QString& name, const QString& hint, int icon);
  bool handleKey(QKeyEvent* e);
  void watchSubWindow();

  AppContext& ctx_;
  QPointer<DataSet> edited_;
  QPointer<QMdiSubWindow> sub_;
  QHBoxLayout* headerLayout_;
  bool affichBrowserOnClose_ = true;
};

// The icons of the editing toolbar, drawn so that they look the same under every style.
enum class EditorIcon { New, Cancel, Save, Delete, Close };
QIcon editorIcon(EditorIcon which);

}  // namespace vd

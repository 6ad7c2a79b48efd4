#pragma once
// A USB barcode scanner types a label's code and Return into whatever has the focus. A
// LabelScanner catches such a code in a window (or one field of it) before its fields see the
// keys, so that the tab inside the code moves no focus and the Return presses no button.
//
//   vd::watchLabelScans(dialog, ctx, [&](int idplante) { ... });   // the sheet to open
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vd {

struct AppContext;

class LabelScanner : public QObject {
  Q_OBJECT
 public:
  // Watches the keys typed into `scope` and its children.
  explicit LabelScanner(QWidget* scope);
  ~LabelScanner() override;

 signals:
  // The whole text typed, from "VD:" to the Return excluded.
  void scanned(const QString& code);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool inScope(QObject* o) const;
  bool startsCode(const QString& typed) const;
  // Gives the keys held back while they might begin a code to the field they were meant for.
  void release();

  QPointer<QWidget> scope_;
  QPointer<QWidget> target_;
  std::vector<std::unique_ptr<QKeyEvent>> held_;
  QString typed_;
  bool capturing_ = false;
  bool replaying_ = false;
  QTimer idle_;
};

// The sheet a scanned code names in this collection, or 0 after saying in French why none: a
// code that cannot be read, a sheet number that no longer exists, a name that differs.
int plantOfLabel(AppContext& ctx, const QString& code);

// Opens `onPlant` with the sheet of every label scanned into `scope`.
LabelScanner* watchLabelScans(QWidget* scope, AppContext& ctx, std::function<void(int idplante)> onPlant);

}  // namespace vd

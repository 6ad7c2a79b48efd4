#pragma once
// Checks, numbers and stores the plant row with its own-name synonym, in one transaction.
#include <QString>
#include <QVariant>
#include <functional>

#include "dataset.h"

class TData;

namespace vd {

class DialogService;

class PlantPoster {
 public:
  PlantPoster(DataSet& qPlante, TData& data, DialogService& dialogs);

  // The before-post handler of the plant row: stores the row itself and then ends the post
  // silently (vd::Abort), so the caller's post() returns false even when the row was saved.
  void qPlanteBeforePost();
  // Remembers the stored collection status when an edit starts.
  void noteEditStart();
  // True while the row is being stored by EnregPlante.
  bool innerPost() const { return innerPost_; }
  // The last save stored the row (the outer post always reports an abandon).
  bool lastSaveDone() const { return lastSaveDone_; }

  std::function<void()> commitFocus;                 // hand the typed value to the row
  std::function<void(const QString&)> focusControl;  // the field a check refused
  std::function<void()> refreshLevels;               // after the collection status changed

 private:
  bool EnregPlante();

  DataSet& q_;
  TData& data_;
  DialogService& dialogs_;
  QVariant storedStk_;
  bool innerPost_ = false;
  bool lastSaveDone_ = false;
};

}  // namespace vd

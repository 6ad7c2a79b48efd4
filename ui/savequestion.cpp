/*
 * Asks whether to save a data set's pending edit, runs the matching callback and tells the caller
 * whether it may go on; with no dialog service or no edit in progress it goes on without asking.
 */
#include "savequestion.h"

#include "dataset.h"
#include "services.h"

namespace vd {

bool saveQuestion(DialogService* dialogs, DataSet* dataSet, const std::function<void()>& save,
                  const std::function<void()>& cancel) {
  if (!dataSet || !dataSet->isEditing() || !dialogs) return true;
  const int answer = dialogs->messageDlg(QStringLiteral("Enregistrer les modifications ?"), MsgType::Confirmation,
                                         {mbYes, mbNo, mbCancel}, mbYes);
  if (answer == mbYes) {
    save();
    // A failed save leaves the data set editing, so the caller stays where it was.
    return !dataSet->isEditing();
  }
  if (answer == mbNo) {
    cancel();
    return !dataSet->isEditing();
  }
  return false;
}

}  // namespace vd

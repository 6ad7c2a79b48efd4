#pragma once
// Closing a window (or leaving a row) while a record is being edited or inserted asks
// "Enregistrer les modifications ?": Oui saves and goes on only when the save succeeded, Non
// drops the changes and goes on, Annuler stays where the user was.
#include <functional>

namespace vd {

class DataSet;
class DialogService;

// True when the caller may go on. `save` and `cancel` report their own errors; after `save`
// the data set still editing means the save failed.
bool saveQuestion(DialogService* dialogs, DataSet* dataSet, const std::function<void()>& save,
                  const std::function<void()>& cancel);

}  // namespace vd

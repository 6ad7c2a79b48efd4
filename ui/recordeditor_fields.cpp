/*
 * Builds the record panel's lookup combo and rich-text memo, each named so the window can find it
 * again; the memo's font, colour and find dialogs come from the context's services.
 */
#include "lookupcombo.h"
#include "recordeditor.h"
#include "richmemo.h"
#include "services.h"

namespace vd {

LookupCombo* RecordEditor::makeLookup(const QString& name, DataSet* list, const QString& keyField,
                                      const QString& listField) {
  auto* combo = new LookupCombo;
  combo->setObjectName(name);
  combo->setLookup(list, keyField, listField);
  return combo;
}

RichMemo* RecordEditor::makeMemo(const QString& name) {
  auto* memo = new RichMemo;
  memo->setObjectName(name);
  memo->setDialogs(ctx_.services->dialogs);
  return memo;
}

}  // namespace vd

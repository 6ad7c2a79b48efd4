// The plant row's rules as the sheet applies them: type, dormancy, collection status, the shown
// plant, the culture pick-lists and the posting hooks.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTabWidget>
#include <QToolBar>

#include "datatree.h"
#include "handlers.h"
#include "plantrules.h"
#include "plantsave.h"
#include "services.h"
#include "tdata.h"
#include "tfajtache.h"
#include "tfdetailpl.h"
#include "tfimpliste.h"
#include "tfimplisteflor.h"
#include "tfimppl.h"

using namespace vd;

namespace {

// A null widget is ignored. Line edits and spin boxes become read-only; any other widget is
// disabled.
void setReadOnlyControl(QWidget* w, bool ro) {
  if (!w) return;
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(ro);
  else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->setReadOnly(ro);
  else w->setEnabled(!ro);
}

// A linear scan comparing keys as 64-bit integers, so the key 12 matches a stored "12". An
// inactive set, a null key or no match gives an empty text.
QString lookupText(DataSet& ds, const QString& keyField, const QVariant& key, const QString& display) {
  if (!ds.isActive() || key.isNull()) return {};
  const int k = ds.fieldIndex(keyField), d = ds.fieldIndex(display);
  for (int r = 0; r < ds.recordCount(); ++r)
    if (ds.rowValue(r, k).toLongLong() == key.toLongLong()) return ds.rowValue(r, d).toString();
  return {};
}

// A typed character that the field stores as another one.
QChar replacementFor(const QString& control, QChar typed) {
  // A double quote typed in species or variety becomes an apostrophe.
  if ((control == "cEsp" || control == "cVar") && typed == '"') return '\'';
  // A comma typed in a price becomes a decimal point; a null QChar means the key is kept as typed.
  if ((control == "cPrix" || control == "cPrixsep") && typed == ',') return '.';
  return {};
}

}  // namespace

// Finishing an edit of species or parents runs the type rule again on what was typed.
void TfDetailPl::wireRecordRules() {
  bindControl(cNumFich, "idplante");
  for (const char* name : {"cEsp", "cParents"})
    connectHandler(control<QLineEdit>(name), &QLineEdit::editingFinished, this, &TfDetailPl::cTypeChange);
  poster_->commitFocus = [this] { ToolBar1->setFocus(); };
  poster_->focusControl = [this](const QString& name) {
    if (QWidget* c = w(name)) c->setFocus();
  };
  // Re-reads the levels from family down to the plant.
  poster_->refreshLevels = [this] {
    for (Query* q : {&q_->qFamille, &q_->qGenre, &q_->qSGenre, &q_->qPlante}) q->refresh();
  };
}

void TfDetailPl::wireQueries() {
  Query& p = q_->qPlante;
  p.beforePost = [this](DataSet&) { poster_->qPlanteBeforePost(); };
  p.afterPost = [this](DataSet&) { qPlanteAfterPost(); };
  // Inserting or editing a row enables the buttons with MajBoutons(true).
  p.afterInsert = [this](DataSet&) { MajBoutons(true); };
  p.afterEdit = [this](DataSet&) {
    poster_->noteEditStart();
    MajBoutons(true);
  };
  connectHandler(&p, &DataSet::currentChanged, this, [this] {
    // The plant's details, pictures among them, follow its row before this handler runs.
    const int id = currentId(q_->qPlante, "idplante");
    // Acts only when the plant id changes, so moves that keep the same plant do not reload it. The
    // argument true says its pictures have already been read.
    if (id != shownPlant_) showPlant(true);
  });
  connectHandler(&p, &QAbstractItemModel::modelReset, this, [this] {
    // After a reset showing another plant, cNumFichChange shows it with the pictures loaded by id.
    if (currentId(q_->qPlante, "idplante") != shownPlant_) cNumFichChange();
  });
  connectHandler(&p, &DataSet::fieldChanged, this, [this](int field) {
    // Column names are compared in lower case. The title and tooltips follow edits to these four
    // fields.
    const QString name = q_->qPlante.column(field).name.toLower();
    if (name == "esp" || name == "var" || name == "numpl" || name == "parents") showPlantTitle();
  });
  connectHandler(DBTreeView1, &DataTree::nodeChanged, this, [this](int level) { DBTreeView1Change(TreeLevel(level)); });
  connectHandler(DBTreeView1, &DataTree::nodeDropped, this, &TfDetailPl::DBTreeView1DragDrop);
  connectHandler(cListeChoix, &QComboBox::currentIndexChanged, this, &TfDetailPl::cListeChoixChange);
  connectHandler(cFamGenrVides, &QListWidget::itemChanged, this, &TfDetailPl::cListeChoixChange);
}

void TfDetailPl::afterFieldWrite(QWidget* c) {
  const QString name = c->objectName();
  if (name == "cType" || name == "cParf" || name == "cEpFlor" || name == "wwDBComboBox1" ||
      name == "wwDBComboBox2" || name == "cRaisonsep")
    cTypeChange();
  else if (name == "cStk")
    cStkClick();
}

// Needs a current row and a non-empty type. Only while the row is being edited does it rewrite
// ESP, and set it only when the value differs; for a botanical type it also clears parents. The
// parents field's enabled state is set in every case that gets this far.
void TfDetailPl::cTypeChange() {
  Query& p = q_->qPlante;
  if (!p.isActive() || p.recNo() < 0) return;
  const QString typ = p.value("TYP").toString();
  if (typ.isEmpty()) return;
  auto* parents = control<QLineEdit>("cParents");
  const bool editing = p.isEditing();
  if (editing) {
    const QString esp = p.value("ESP").toString();
    const QString wanted = speciesForType(typ, esp);
    if (wanted != esp) p.setValue("ESP", wanted);
    if (typ == "B" && !p.isNull("parents")) p.setValue("parents", QVariant());
  }
  parents->setEnabled(parentsEnabledForType(typ));
}

void TfDetailPl::cReposChange() {
  Query& p = q_->qPlante;
  // Until the Culture tab is made the row is all there is; once made, its list may hold a text
  // still being typed.
  QString repos;
  if (GroupBoxRepos) repos = control<QComboBox>("cRepos")->currentText();
  else if (p.isActive() && p.recNo() >= 0) repos = p.value("REPOS").toString();
  // With no dormancy and the row in edit, each dormancy column that is not already null is
  // cleared.
  const bool none = noDormancy(repos);
  if (none && p.isEditing())
    for (const QString& f : dormancyColumns())
      if (!p.isNull(f)) p.setValue(f, QVariant());
  // The group exists only once the Culture page is built.
  if (GroupBoxRepos) GroupBoxRepos->setEnabled(!none);
}

// A plant in the collection has its exit fields read-only. With all set to false, only the date
// and observations change, as showPlant asks; cStkClick passes true.
void TfDetailPl::applyStatusReadOnly(bool all) {
  const bool checked = control<QCheckBox>("cStk")->isChecked();
  setReadOnlyControl(w("cDatSep"), checked);
  setReadOnlyControl(w("cCauseSep"), checked);
  if (all) {
    setReadOnlyControl(w("cRaisonsep"), checked);
    setReadOnlyControl(w("cPrixsep"), checked);
  }
}

void TfDetailPl::cStkClick() {
  Query& p = q_->qPlante;
  // Checking "in my collection" during an edit clears the four exit fields that hold a value.
  if (control<QCheckBox>("cStk")->isChecked() && p.isEditing())
    for (const char* f : {"CAUSESEP", "RAISONSEP", "PRIXSEP", "DATSEP"})
      if (!p.isNull(f)) p.setValue(f, QVariant());
  applyStatusReadOnly(true);
}

void TfDetailPl::cNumFichChange() { showPlant(false); }

void TfDetailPl::showPlant(bool picturesRead) {
  Query& p = q_->qPlante;
  // Set first, so that handlers comparing against shownPlant_ see the plant being shown.
  shownPlant_ = currentId(p, "idplante");
  applyStatusReadOnly(false);
  showPlantTitle();
  // Each picture callback is tested before it is called. An id of 0 or less clears the pictures.
  if (!pictureReloadBlock_) {
    if (shownPlant_ > 0 && picturesRead && showPictures) showPictures(0);
    else if (shownPlant_ > 0 && AffichImages) AffichImages(shownPlant_, 0);
    else if (shownPlant_ <= 0 && EffaceImages) EffaceImages();
  }
  cTypeChange();
}

void TfDetailPl::showPlantTitle() {
  Query& p = q_->qPlante;
  const bool hasRow = p.isActive() && p.recNo() >= 0;
  if (hasRow) {
    // The genus name is found by the row's idgenre in qGenre, not taken from qGenre's current
    // record.
    const QString genre = lookupText(q_->qGenre, "idgenre", p.value("idgenre"), "lib_genr");
    lNom->setText(sheetTitle(genre, p.value("esp").toString(), p.value("var").toString(), p.value("numpl").toInt()));
  } else {
    lNom->clear();
  }
  for (const auto& [name, field] : {std::pair{"cEsp", "esp"}, {"cVar", "var"}, {"cParents", "parents"}})
    control<QLineEdit>(name)->setToolTip(longTextHint(hasRow ? p.value(field).toString() : QString()));
}

void TfDetailPl::libCultEnter(QWidget* lookup) {
  const int cat = cultureCategory(lookup->objectName());
  // A category of 0 or less leaves the current filter as it is; otherwise the filter becomes, for
  // example, "CAT = 3".
  if (cat > 0) q_->qLibCult.setFilter(QStringLiteral("CAT = %1").arg(cat));
}

void TfDetailPl::libCultExit() {
  // A focus change reported late must not take the filter from the list that has the focus now.
  QWidget* now = QApplication::focusWidget();
  // When focus is in another window, the filter is left alone.
  if (now && now->window() != window()) return;
  // Focus on another culture list in this sheet gets that list's category; anything else clears
  // the filter.
  if (now && isAncestorOf(now) && cultureCategory(now->objectName()) > 0) libCultEnter(now);
  else q_->qLibCult.setFilter(QString());
}

void TfDetailPl::bProductNewClick() {
  if (!ctx_.shell) return;
  QWidget* form = ctx_.shell->openForm("fProduct");
  // Reset before CreerProduct is called by name on the opened form. No form means no call.
  ctx_.nav->IdProdNouveau = 0;
  if (form) QMetaObject::invokeMethod(form, "CreerProduct");
}

void TfDetailPl::bImpClick() {
  TfImpPl dialog(ctx_, this);
  dialog.SetId(currentId(q_->qPlante, "idplante"));
  dialog.Execute();
}

void TfDetailPl::bTacheClick() {
  TfAjTache dialog(ctx_, this);
  dialog.SetId(currentId(q_->qPlante, "idplante"));
  dialog.Nouv_Tache();
}

void TfDetailPl::bListeClick() {
  // Reset so that only a plant picked in the dialog starts navigation.
  ctx_.nav->IdPlanteCible = 0;
  {
    // The wait cursor covers only the building of the dialog, not the time it is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfImpListe dialog(ctx_, this);
    QApplication::restoreOverrideCursor();
    ctx_.services->dialogs->execDialog(&dialog);
  }
  // The dialog is already destroyed by the end of the block above.
  if (ctx_.nav->IdPlanteCible > 0) startNavigation();
}

void TfDetailPl::bListe_florClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TfImpListeFlor dialog(ctx_, this);
  QApplication::restoreOverrideCursor();
  ctx_.services->dialogs->execDialog(&dialog);
}

bool TfDetailPl::innerFilter(QObject* o, QEvent* e) {
  auto* c = qobject_cast<QWidget*>(o);
  // Only widgets inside this sheet are handled.
  if (!c || !isAncestorOf(c)) return false;
  const QString name = c->objectName();
  // A culture list offers its own category whenever it is opened or scrolled, whichever list the
  // focus came from: the filter is set before the list shows.
  const bool opens = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::Wheel ||
                     e->type() == QEvent::KeyPress;
  if (opens && cultureCategory(name) > 0 && c->isEnabled()) libCultEnter(c);
  // True is returned only when a replaced key has been sent; every other event goes on to the
  // widget.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    if (t.size() == 1)
      if (const QChar r = replacementFor(name, t.at(0)); !r.isNull()) {
        // The replacement is sent to the same widget. Since '.' and '\'' have no replacement of
        // their own, the resent key passes through unchanged.
        QKeyEvent typed(QEvent::KeyPress, r == '.' ? Qt::Key_Period : Qt::Key_Apostrophe, k->modifiers(), QString(r));
        QApplication::sendEvent(c, &typed);
        return true;
      }
  } else if (e->type() == QEvent::FocusIn) {
    if (cultureCategory(name) > 0) libCultEnter(c);
    if (name == "cEsp") cTypeChange();
  } else if (e->type() == QEvent::FocusOut) {
    // A list's popup or another window taking the focus is not the user leaving the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // The filter is kept, and the type rule is not run, for these focus losses.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
    if (cultureCategory(name) > 0) libCultExit();
    if (name == "cEsp") cTypeChange();
  }
  return false;
}

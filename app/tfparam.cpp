/*
 * Builds and runs the preferences window. The constructor lays out the folder, picture,
 * window-size, update and colour controls in a scroll area under a save/cancel toolbar. It colours
 * the window from the settings, wires every control to markChanged and then loads the values. The
 * enabled state of bSave is the only record of unsaved changes: any change enables it, while
 * loading and a successful save disable it. Saving goes through ParamValues and saveParam, and
 * cancelling reloads from the settings. An event filter on the window and its children turns F8
 * and Escape into save and cancel.
 */
#include "tfparam.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "colorpicker.h"
#include "formhelpers.h"
#include "handlers.h"
#include "pictures.h"
#include "services.h"
#include "shell.h"
#include "windowstyle.h"

using vd::ColorPicker;

namespace {

// The tooltip is set only for a non-empty hint, so rows with no hint show none.
QLabel* label(const QString& text, QWidget* parent, const QString& hint = QString()) {
  auto* l = new QLabel(text, parent);
  if (!hint.isEmpty()) l->setToolTip(hint);
  return l;
}

// Accepts only digits, an empty field included, up to maxLength characters: 5 allows 0 to 99999.
// The validator is a child of the edit and is deleted with it.
QLineEdit* digitsEdit(const QString& name, int maxLength, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxLength);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d*"), e));
  return e;
}

}  // namespace

TfParam::TfParam(vd::AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName("fParam");
  setWindowTitle("Paramétrage ");
  setWindowIcon(vd::icon(vd::Picture::Options));
  buildLayout();
  vd::applyWindowColours(this, *ctx_.settings);
  // ver_bd is the schema version held in the settings.
  lVerbd->setText("Version : " + ctx_.settings->ver_bd);
  // Connected before loadValues: filling the line edits fires textChanged and so markChanged,
  // which is why loadValues ends by disabling save.
  connectChanges();
  loadValues();
  // Cleared after loading so that no resize before the mouse first enters pParam counts as a
  // change.
  mouseEntered_ = false;
  // Key preview: F8 and Escape reach the window whichever control has the focus.
  installEventFilter(this);
  // Only the widgets that exist at this point get the filter; a control added later would not pass
  // F8 or Escape on.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TfParam::buildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pParam = new QWidget(this);
  pParam->setObjectName("pParam");
  outer->addWidget(pParam);
  auto* v = new QVBoxLayout(pParam);

  ToolBar1 = new QWidget(pParam);
  ToolBar1->setObjectName("ToolBar1");
  // Takes the focus only by click, not by Tab; bSaveClick and bCancelClick move the focus here,
  // away from the field being edited.
  ToolBar1->setFocusPolicy(Qt::ClickFocus);
  auto* tb = new QHBoxLayout(ToolBar1);
  tb->setContentsMargins(0, 0, 0, 0);
  bCancel = toolButton("bCancel", vd::Picture::Cancel, "Annuler les modifications", ToolBar1);
  bSave = toolButton("bSave", vd::Picture::Save, "Enregistrer les modifications", ToolBar1);
  tb->addWidget(bCancel);
  tb->addWidget(bSave);
  tb->addStretch();
  v->addWidget(ToolBar1);

  // Kept outside any layout: resizeEvent places it in the top-right corner and raises it above the
  // scroll area.
  bexit = toolButton("bexit", vd::Picture::Exit, "Fermer", pParam);
  bexit->setFixedSize(32, 32);

  // The settings scroll when the main window is small, rather than holding it wide.
  auto* scroll = new QScrollArea(pParam);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  content->setObjectName("pParamContent");
  auto* grid = new QGridLayout(content);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(12);
  grid->addWidget(buildFolders(content), 0, 0);
  grid->addWidget(buildOthers(content), 1, 0);
  // The colours span both rows of column 1. The stretch on the empty column 2 and row 2 takes the
  // spare space, so the groups keep their natural size at the top left.
  grid->addWidget(buildColours(content), 0, 1, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
  scroll->setWidget(content);
  v->addWidget(scroll, 1);
  // Watched for Enter events, which set mouseEntered_.
  pParam->installEventFilter(this);

  vd::connectHandler(bSave, &QToolButton::clicked, this, &TfParam::bSaveClick);
  vd::connectHandler(bCancel, &QToolButton::clicked, this, &TfParam::bCancelClick);
  vd::connectHandler(bexit, &QToolButton::clicked, this, &TfParam::bexitClick);
  vd::connectHandler(bDirPhoto, &QToolButton::clicked, this, &TfParam::bDirPhotoClick);
  vd::connectHandler(bDirSauve, &QToolButton::clicked, this, &TfParam::bDirSauveClick);
}

QWidget* TfParam::buildFolders(QWidget* parent) {
  auto* g = new QGroupBox("Dossiers", parent);
  g->setObjectName("GroupBox2");
  auto* l = new QGridLayout(g);
  // e and b are references to members, so each call stores the new edit and button in cDirPhoto
  // and bDirPhoto, or in cDirSauve and bDirSauve.
  auto folderRow = [&](int row, const QString& caption, const QString& edit, const QString& button,
                       QLineEdit*& e, QToolButton*& b) {
    l->addWidget(label(caption, g), row, 0);
    e = new QLineEdit(g);
    e->setObjectName(edit);
    e->setMinimumWidth(280);
    l->addWidget(e, row, 1);
    b = new QToolButton(g);
    b->setObjectName(button);
    b->setText("...");
    l->addWidget(b, row, 2);
  };
  folderRow(0, "Fichiers photos ", "cDirPhoto", "bDirPhoto", cDirPhoto, bDirPhoto);
  folderRow(1, "Emplacement pour sauvegarde", "cDirSauve", "bDirSauve", cDirSauve, bDirSauve);
  l->addWidget(label("Base de données", g), 2, 0);
  auto* db = new QWidget(g);
  auto* h = new QHBoxLayout(db);
  h->setContentsMargins(0, 0, 0, 0);
  rBd = new QRadioButton("Personnelle", db);
  rBd->setObjectName("rBd");
  rBd_demo = new QRadioButton("Démonstration", db);
  rBd_demo->setObjectName("rBd_demo");
  lVerbd = new QLabel(db);
  lVerbd->setObjectName("lVerbd");
  h->addWidget(rBd);
  h->addWidget(rBd_demo);
  h->addSpacing(20);
  h->addWidget(lVerbd);
  h->addStretch();
  l->addWidget(db, 2, 1, 1, 2);
  return g;
}

QWidget* TfParam::buildColours(QWidget* parent) {
  auto* g = new QGroupBox("Couleurs", parent);
  g->setObjectName("GroupBox1");
  auto* l = new QGridLayout(g);
  struct Row {
    // The address of the member to fill, so the loop below sets cForm and the rest.
    ColorPicker** picker;
    const char* name;
    const char* caption;
    const char* hint;
  };
  const Row rows[] = {
      {&cForm, "cForm", "Fenêtre principale", "Couleur de fond de l'application"},
      {&cStatus, "cStatus", "Barre de statut", "Couleur de la barre de statut"},
      {&cGril, "cGril", "Tableau", ""},
      {&cAlternat, "cAlternat", "Lignes alternative",
       "Couleur, dans les tableaux, d'une ligne sur deux, l'autre étant blanche"},
      {&cTreeView, "cTreeView", "TreeView", "Couleur de fond des listes arborescentes"},
      {&cTitGroupBox, "cTitGroupBox", "Titres GroupBox", "Couleur du texte des encadrés "},
      {&cLabel, "cLabel", "Libellés", "Couleur des libellés de champs de saisie"},
      {&cChpActif, "cChpActif", "Champs actifs", "Champs de saisie actifs"},
      {&cChpNActif, "cChpNActif", "Champs inactifs", "Champs de saisie non actifs"},
  };
  int r = 0;
  for (const Row& row : rows) {
    // The captions hold accented letters, hence fromUtf8; cGril's empty hint leaves it without a
    // tooltip.
    l->addWidget(label(QString::fromUtf8(row.caption), g, QString::fromUtf8(row.hint)), r, 0);
    *row.picker = new ColorPicker(*ctx_.services->dialogs, g);
    (*row.picker)->setObjectName(row.name);
    (*row.picker)->setMinimumWidth(220);
    l->addWidget(*row.picker, r++, 1);
  }
  return g;
}

QWidget* TfParam::buildOthers(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(12);

  auto* images = new QGroupBox("Images", box);
  images->setObjectName("fcGroupBox1");
  auto* hi = new QHBoxLayout(images);
  hi->addWidget(label("Format par défaut pour mise à l'echelle des images ", images));
  t1 = digitsEdit("t1", 5, images);
  t2 = digitsEdit("t2", 5, images);
  for (QLineEdit* e : {t1, t2}) {
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(60);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
  }
  hi->addWidget(t1);
  hi->addWidget(label("x", images));
  hi->addWidget(t2);
  hi->addStretch();
  v->addWidget(images);

  auto* size = new QGroupBox("Taille fenêtre application", box);
  size->setObjectName("GroupBox3");
  auto* hs = new QHBoxLayout(size);
  RadioButton2 = new QRadioButton("Taille actuelle", size);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton1 = new QRadioButton("Plein écran", size);
  RadioButton1->setObjectName("RadioButton1");
  hs->addWidget(RadioButton2);
  hs->addWidget(RadioButton1);
  hs->addStretch();
  v->addWidget(size);

  auto* maj = new QGroupBox("Mise à jour automatique", box);
  maj->setObjectName("GroupBox4");
  auto* gm = new QGridLayout(maj);
  gm->addWidget(label("Interval pour recherche de mise à jour ", maj), 0, 0);
  // Three digits: at most 999 days between automatic checks.
  cMaj = digitsEdit("cMaj", 3, maj);
  cMaj->setFixedWidth(50);
  cMaj->setAlignment(Qt::AlignRight);
  cMaj->setToolTip("Indiquer le nombre de jours entre deux recherches de mise à jour "
                   "(0 pour ne pas effectuer de mise à jour automatique)");
  gm->addWidget(cMaj, 0, 1);
  gm->addWidget(label("jour(s)", maj), 0, 2);
  gm->addWidget(label("Dernière recherche de  mise à jour ", maj), 1, 0);
  cDateMaj = new QLineEdit(maj);
  cDateMaj->setObjectName("cDateMaj");
  // For display only: loadValues fills in the date of the last check, and this window never edits
  // it.
  cDateMaj->setReadOnly(true);
  cDateMaj->setEnabled(false);
  cDateMaj->setFixedWidth(100);
  gm->addWidget(cDateMaj, 1, 1, 1, 2);
  gm->setColumnStretch(3, 1);
  v->addWidget(maj);

  // Each pair of radio buttons is a choice of its own.
  auto* dbGroup = new QButtonGroup(this);
  dbGroup->addButton(rBd);
  dbGroup->addButton(rBd_demo);
  auto* sizeGroup = new QButtonGroup(this);
  sizeGroup->addButton(RadioButton2);
  sizeGroup->addButton(RadioButton1);
  return box;
}

void TfParam::connectChanges() {
  for (ColorPicker* p : findChildren<ColorPicker*>())
    vd::connectHandler(p, &ColorPicker::valueChanged, this, &TfParam::markChanged);
  for (QLineEdit* e : {cDirPhoto, cDirSauve, t1, t2, cMaj})
    vd::connectHandler(e, &QLineEdit::textChanged, this, &TfParam::markChanged);
  // Radio buttons report clicked, which is a user action, so checking them from loadValues does
  // not mark a change.
  for (QRadioButton* r : {rBd, rBd_demo, RadioButton2, RadioButton1})
    vd::connectHandler(r, &QRadioButton::clicked, this, &TfParam::markChanged);
}

void TfParam::loadValues() {
  const vd::ParamValues v = vd::ParamValues::fromSettings(*ctx_.settings);
  cForm->setValue(v.FormCoul);
  cStatus->setValue(v.StatusBarCoul);
  cGril->setValue(v.GrilCoul);
  cAlternat->setValue(v.AlternateRowGril);
  cTreeView->setValue(v.TreeViewCoul);
  cTitGroupBox->setValue(v.TitreGrpBoxCoul);
  cLabel->setValue(v.LabelCoul);
  cChpActif->setValue(v.ChpFocusCoul);
  cChpNActif->setValue(v.ChpNonFocusCoul);
  cDirPhoto->setText(v.dirPhoto);
  cDirSauve->setText(v.dirSauve);
  t1->setText(v.imagesX);
  t2->setText(v.imagesY);
  (v.currentSize ? RadioButton2 : RadioButton1)->setChecked(true);
  (v.demo ? rBd_demo : rBd)->setChecked(true);
  cMaj->setText(v.majJour);
  const QDateTime checked = ctx_.settings->MajDate;
  // A date that isNever accepts shows "Aucune"; any other date is shown in the locale's short
  // format.
  cDateMaj->setText(vd::isNever(checked) ? "Aucune" : QLocale().toString(checked.date(), QLocale::ShortFormat));
  setSaveEnabled(false);
}

// Reads back every control, field for field, as the counterpart of loadValues.
vd::ParamValues TfParam::values() const {
  vd::ParamValues v;
  v.FormCoul = cForm->value();
  v.StatusBarCoul = cStatus->value();
  v.GrilCoul = cGril->value();
  v.AlternateRowGril = cAlternat->value();
  v.TreeViewCoul = cTreeView->value();
  v.TitreGrpBoxCoul = cTitGroupBox->value();
  v.LabelCoul = cLabel->value();
  v.ChpFocusCoul = cChpActif->value();
  v.ChpNonFocusCoul = cChpNActif->value();
  v.dirPhoto = cDirPhoto->text();
  v.dirSauve = cDirSauve->text();
  v.imagesX = t1->text();
  v.imagesY = t2->text();
  v.demo = rBd_demo->isChecked();
  v.currentSize = RadioButton2->isChecked();
  v.majJour = cMaj->text();
  return v;
}

// There is no separate flag: unsaved changes are whatever left bSave enabled.
bool TfParam::changed() const { return bSave->isEnabled(); }

void TfParam::markChanged() { setSaveEnabled(true); }

void TfParam::setSaveEnabled(bool enabled) {
  bSave->setEnabled(enabled);
  // Save and cancel are enabled and disabled together.
  bCancel->setEnabled(enabled);
}

void TfParam::bSaveClick() {
  ToolBar1->setFocus();
  // An empty interval is shown as 0 in the field as well as written as 0.
  if (cMaj->text().isEmpty()) cMaj->setText("0");
  const vd::Settings& s = *ctx_.settings;
  // The top-level window's size is passed, and saveParam stores it only when "Taille actuelle" is
  // chosen.
  if (!vd::saveParam(s, values(), window()->size())) {
    vd::errorBox(*ctx_.services->dialogs,
                 "Impossible d'enregistrer le paramétrage dans " + s.vddbIniPath() + " ou " + s.settingsFilePath());
    // On failure both buttons stay enabled, so the user can retry or cancel.
    return;
  }
  ctx_.services->dialogs->notice("Pour appliquer les modifications vous devez fermer puis réouvrir l'application");
  setSaveEnabled(false);
}

void TfParam::bCancelClick() {
  ToolBar1->setFocus();
  // loadValues refills every control from the settings and disables both buttons.
  loadValues();
}

void TfParam::bDirPhotoClick() {
  const QString dir = ctx_.services->dialogs->existingDirectory(
      "Sélectionner le dossier pour le stockage des photos :", cDirPhoto->text());
  // An empty answer leaves the field as it was.
  if (!dir.isEmpty()) cDirPhoto->setText(dir);
}

void TfParam::bDirSauveClick() {
  const QString dir = ctx_.services->dialogs->existingDirectory(
      "Sélectionner l'emplacement par défaut pour les sauvegardes :", cDirSauve->text());
  if (!dir.isEmpty()) cDirSauve->setText(dir);
}

void TfParam::bexitClick() { vd::closeForm(this); }

bool TfParam::eventFilter(QObject* o, QEvent* e) {
  // Mouse entry into pParam arms the size check in resizeEvent.
  if (o == pParam && e->type() == QEvent::Enter) mouseEntered_ = true;
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Acts only on keys without modifiers, and only while there are unsaved changes; otherwise F8
    // and Escape go on to the control.
    if (k->modifiers() == Qt::NoModifier && bSave->isEnabled()) {
      // Returning true consumes the key, so the focused control does not also act on it.
      if (k->key() == Qt::Key_F8) return bSaveClick(), true;
      if (k->key() == Qt::Key_Escape) return bCancelClick(), true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void TfParam::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Placed 25 pixels from the right edge and 4 from the top. It is raised because the scroll area
  // is created after it and would otherwise be drawn over it.
  bexit->move(width() - bexit->width() - 25, 4);
  bexit->raise();
  // With "Taille actuelle", resizing the main window is a change: its new size can be saved.
  if (mouseEntered_ && RadioButton2->isChecked()) markChanged();
}

void TfParam::closeEvent(QCloseEvent* e) {
  // Turns the shell's navigation back on and shows its browser again; without a shell the window
  // simply closes.
  if (ctx_.shell) {
    ctx_.shell->setNavigationEnabled(true);
    ctx_.shell->AffichBrowser();
  }
  e->accept();
}

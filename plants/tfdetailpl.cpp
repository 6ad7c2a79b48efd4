/*
 * The plant sheet widget: a header of toolbars, a left panel with the empty-level filter and the
 * collection tree, and a stack holding either the tabbed pages or a placeholder. PlantQueries
 * holds the family, genus, subgenus and plant data sets, each one a detail of the level above.
 * MajDonnees opens or refreshes them, and MajBoutons derives every control's enabled state from
 * the plant set's state and the tree's current level. Navigating to a target plant runs in three
 * steps chained by two single-shot timers: AffichGenre, AffichSGenre, AffichPlante. MDI activation
 * chooses between reading again, taking a new product, or navigating, and an application-wide
 * event filter routes the keys.
 */
#include "tfdetailpl.h"
#include "plantpages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "datatree.h"
#include "demonotice.h"
#include "elidedlabel.h"
#include "fieldlink.h"
#include "handlers.h"
#include "pictures.h"
#include "plantrules.h"
#include "plantsave.h"
#include "savequestion.h"
#include "searchdialogs.h"
#include "services.h"
#include "settings.h"
#include "sheetlabels.h"
#include "tdata.h"
#include "windowstyle.h"

using namespace vd;

TfDetailPl::TfDetailPl(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setObjectName("fDetailPl");
  setWindowTitle("Fiche d'une plante");
  q_ = std::make_unique<PlantQueries>(ctx_.data->connection());
  // The poster takes q_->qPlante, so it must be built after q_.
  poster_ = std::make_unique<PlantPoster>(q_->qPlante, *ctx_.data, *ctx_.services->dialogs);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  buildHeader();
  lay->addWidget(BarHeader);
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setToolTip("Cliquez-ici pour redimensionner les fenêtres");
  Splitter1->handle(0);
  buildLeftPanel();
  buildPages();
  vd::installPlantPages(*this);
  Splitter1->addWidget(Panel2);
  pFiche = new QStackedWidget(this);
  pFiche->setObjectName("pFiche");
  lFicheVide = new QLabel(QStringLiteral("Choisissez une plante dans l'arbre pour afficher sa fiche."), pFiche);
  lFicheVide->setObjectName("lFicheVide");
  lFicheVide->setAlignment(Qt::AlignCenter);
  lFicheVide->setWordWrap(true);
  // The pages sit at index 0 and the placeholder at index 1; MajBoutons switches between them
  // depending on whether the tree stands on a plant.
  pFiche->addWidget(PageControl1);
  pFiche->addWidget(lFicheVide);
  Splitter1->addWidget(pFiche);
  // Only the sheet side grows with the window; the tree starts at 300 pixels against 900 for the
  // pages.
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({300, 900});
  lay->addWidget(Splitter1, 1);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Both timers are single-shot with a 50 ms delay. Each navigation step runs after control has
  // returned to the event loop, once the previous level's change has been handled.
  Timer1->setSingleShot(true);
  Timer1->setInterval(50);
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setSingleShot(true);
  Timer2->setInterval(50);
  connectHandler(Timer1, &QTimer::timeout, this, &TfDetailPl::AffichSGenre);
  connectHandler(Timer2, &QTimer::timeout, this, &TfDetailPl::AffichPlante);

  bindRecord();
  wireRecordRules();
  wireQueries();
  // The filter is installed on the application so that key presses on any child control reach
  // FormKeyDown; the destructor removes it.
  qApp->installEventFilter(this);
  vd::installSheetLabels(*this);
  // FormCreate runs last because it uses the tree, the choice list and the page control built
  // above.
  FormCreate();
}

TfDetailPl::~TfDetailPl() {
  // The filter goes first, so that no event reaches the sheet while its parts are being destroyed.
  qApp->removeEventFilter(this);
  // The tree and the bound fields go before the data sets they watch.
  delete Splitter1;
  Splitter1 = nullptr;
  // cNumFich lives in the header, not under Splitter1, so its field link is deleted on its own.
  delete FieldLink::of(cNumFich);
}

bool TfDetailPl::innerPost() const { return poster_->innerPost(); }

// Adds the button to the bar and returns it so the caller can connect its click.
QToolButton* TfDetailPl::toolButton(QToolBar* bar, const QString& name, const QString& hint, Picture picture) {
  auto* b = vd::toolButton(name, picture, hint, bar);
  bar->addWidget(b);
  return b;
}

void TfDetailPl::buildHeader() {
  BarHeader = new QWidget(this);
  BarHeader->setObjectName("BarHeader");
  auto* h = new QHBoxLayout(BarHeader);
  h->setContentsMargins(4, 2, 4, 2);
  ToolBar1 = new QToolBar(BarHeader);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setFocusPolicy(Qt::StrongFocus);
  connectHandler(toolButton(ToolBar1, "bNew", "Nouvelle fiche", Picture::New), &QToolButton::clicked, this,
          &TfDetailPl::bNewClick);
  connectHandler(toolButton(ToolBar1, "bCancel", "Annuler les modifications", Picture::Cancel), &QToolButton::clicked,
          this, &TfDetailPl::bCancelClick);
  connectHandler(toolButton(ToolBar1, "bSave", "Enregistrer les modifications", Picture::Save), &QToolButton::clicked,
          this, &TfDetailPl::bSaveClick);
  connectHandler(toolButton(ToolBar1, "bSup", "Supprimer cette fiche", Picture::Delete), &QToolButton::clicked, this,
          &TfDetailPl::bSupClick);
  h->addWidget(ToolBar1);

  cListeChoix = new QComboBox(BarHeader);
  cListeChoix->setObjectName("cListeChoix");
  cListeChoix->setToolTip("Sélection des plantes à afficher");
  cListeChoix->addItems({"Toutes", "Plantes dans ma collection", "Plantes sorties"});
  cListeChoix->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  h->addWidget(cListeChoix);

  ToolBar4 = new QToolBar(BarHeader);
  ToolBar4->setObjectName("ToolBar4");
  connectHandler(toolButton(ToolBar4, "bListe", "Rechercher une fiche - Visualiser/Imprimer/Exporter une liste",
                     Picture::Print),
          &QToolButton::clicked, this, &TfDetailPl::bListeClick);
  connectHandler(toolButton(ToolBar4, "bListe_flor", "Visualiser/Imprimer une liste des floraisons", Picture::Print),
          &QToolButton::clicked, this, &TfDetailPl::bListe_florClick);
  connectHandler(toolButton(ToolBar4, "bRech", "Rechercher une fiche par synonyme", Picture::Search),
          &QToolButton::clicked, this, [this] { showSearchedPlant(vd::RechercherFiche(ctx_, this)); });
  connectHandler(toolButton(ToolBar4, "bIPNI", "Rechercher dans la base de données IPNI", Picture::Web),
          &QToolButton::clicked, this, [this] { showSearchedPlant(vd::RechercherIpni(ctx_, this)); });
  h->addWidget(ToolBar4);

  ToolBar3 = new QToolBar(BarHeader);
  ToolBar3->setObjectName("ToolBar3");
  connectHandler(toolButton(ToolBar3, "bImp", "Imprimer cette fiche", Picture::Print), &QToolButton::clicked, this,
          &TfDetailPl::bImpClick);
  toolButton(ToolBar3, "bRechWeb", "Rechercher cette plante sur internet", Picture::Web);
  toolButton(ToolBar3, "bCopier", "Copier cette fiche", Picture::Copy);
  toolButton(ToolBar3, "bDeplacer", "Déplacer cette fiche", Picture::Move);
  toolButton(ToolBar3, "bExport", "Exporter cette fiche au format XML", Picture::Export);
  toolButton(ToolBar3, "bMail", "Exporter cette fiche au format XML et l'envoyer par mail", Picture::Mail);
  toolButton(ToolBar3, "bNewXML", "Créer une nouvelle fiche à partir d'un fichier XML", Picture::New);
  connectHandler(toolButton(ToolBar3, "bTache", "Ajouter une tâche dans le calendrier pour cette plante",
                     Picture::Calendrier),
          &QToolButton::clicked, this, &TfDetailPl::bTacheClick);
  h->addWidget(ToolBar3);
  wireToolbarActions();

  auto* lFiche = new QLabel("Fiche n°", BarHeader);
  lFiche->setObjectName("lFiche");
  h->addWidget(lFiche);
  cNumFich = new QLineEdit(BarHeader);
  cNumFich->setObjectName("cNumFich");
  cNumFich->setReadOnly(true);
  cNumFich->setFrame(false);
  cNumFich->setFocusPolicy(Qt::NoFocus);
  cNumFich->setFixedWidth(60);
  h->addWidget(cNumFich);
  lNom = new vd::ElidedLabel(BarHeader);
  lNom->setObjectName("lNom");
  QFont f = lNom->font();
  f.setBold(true);
  lNom->setFont(f);
  h->addWidget(lNom, 1);
  // The plant's number and name are hidden above the plants; the header keeps its place for them.
  for (QWidget* title : {static_cast<QWidget*>(lFiche), static_cast<QWidget*>(cNumFich), static_cast<QWidget*>(lNom)}) {
    QSizePolicy keep = title->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    title->setSizePolicy(keep);
  }
  bexit = new QToolButton(BarHeader);
  bexit->setObjectName("bexit");
  bexit->setAutoRaise(true);
  bexit->setIcon(icon(Picture::Exit));
  bexit->setIconSize(QSize(24, 24));
  bexit->setToolTip("Fermer");
  // Hosted in an MDI subwindow, the button closes the subwindow rather than the widget; either way
  // the close goes through closeEvent and its save question.
  connectHandler(bexit, &QToolButton::clicked, this, [this] {
    if (sub_) sub_->close();
    else close();
  });
  h->addWidget(bexit);
}

void TfDetailPl::buildLeftPanel() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* v = new QVBoxLayout(Panel2);
  v->setContentsMargins(0, 0, 0, 0);
  cFamGenrVides = new QListWidget(Panel2);
  cFamGenrVides->setObjectName("cFamGenrVides");
  cFamGenrVides->setToolTip("Si coché affiche les familles, genres ou sous-genres ne comportant pas de fiche");
  // The three checkable items lie side by side on a single 28-pixel row.
  cFamGenrVides->setFlow(QListView::LeftToRight);
  cFamGenrVides->setFixedHeight(28);
  for (const char* t : {"Famille", "Genre", "S/Genre"}) {
    auto* it = new QListWidgetItem(QString::fromUtf8(t), cFamGenrVides);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    it->setSizeHint(QSize(90, 24));
  }
  v->addWidget(cFamGenrVides);
  lArbreVide = new QLabel(Panel2);
  lArbreVide->setObjectName("lArbreVide");
  lArbreVide->setWordWrap(true);
  lArbreVide->hide();
  v->addWidget(lArbreVide);
  buildTree();
  DBTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  v->addWidget(DBTreeView1, 1);
  PopupTreeView = new QMenu(this);
  PopupTreeView->setObjectName("PopupTreeView");
  new_genre = PopupTreeView->addAction("&Nouveau genre");
  new_genre->setObjectName("new_genre");
  new_sgenre = PopupTreeView->addAction("Nouveau &Sous-Genre");
  new_sgenre->setObjectName("new_sgenre");
  connectHandler(new_genre, &QAction::triggered, this, &TfDetailPl::new_genreClick);
  connectHandler(new_sgenre, &QAction::triggered, this, &TfDetailPl::new_sgenreClick);
  // PopupTreeViewPopup runs before the menu appears, and the menu opens at the clicked point
  // mapped from the viewport to screen coordinates.
  connectHandler(DBTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    PopupTreeViewPopup();
    PopupTreeView->popup(DBTreeView1->viewport()->mapToGlobal(p));
  });
}

void TfDetailPl::FormCreate() {
  // Stays false until the first FormActivate has run.
  activatedOnce_ = false;
  styleWindow(this, *ctx_.settings);
  if (DBTreeView1) {
    QPalette p = DBTreeView1->palette();
    p.setColor(QPalette::Base, winColor(ctx_.settings->TreeViewCoul));
    DBTreeView1->setPalette(p);
  }
  // Called with checks off because the data sets are not open yet.
  MajBoutons(false);
  cListeChoix->setEnabled(true);
  for (const char* name : {"lDevise", "lDevisesep"})
    if (auto* l = control<QLabel>(name)) l->setText(ctx_.settings->devise);
  {
    // The blocker keeps the index change from firing the handler; cListeChoixChange is then called
    // once, explicitly. Index 1 is "Plantes dans ma collection".
    QSignalBlocker block(cListeChoix);
    cListeChoix->setCurrentIndex(1);
  }
  cListeChoixChange();
  PageControl1->setCurrentWidget(TabDescript);
  // The notice over the demonstration collection is made only where it shows.
  if (ctx_.settings->isDemoDatabase() && ctx_.settings->affbddemo == 1) {
    pBdDemo = new DemoNotice(*ctx_.settings, *ctx_.services->dialogs, this);
    connectHandler(pBdDemo, &DemoNotice::closed, this, [this] { DBTreeView1->setFocus(); });
    pBdDemo->show();
    pBdDemo->raise();
  }
  // Lets the first FormActivate skip reading again when nothing has changed, and land on the genus
  // level.
  firstActivation_ = true;
}

void TfDetailPl::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The notice is re-centred on every resize: width 1000 with a notice 400 wide puts it at x =
  // 300.
  if (pBdDemo) pBdDemo->move((width() - pBdDemo->width()) / 2, (height() - pBdDemo->height()) / 2);
}

void TfDetailPl::Button1Click() {
  if (pBdDemo) pBdDemo->Button1Click();
}

// ---- refresh and control states ----

void TfDetailPl::MajDonnees() {
  const bool opening = !q_->isOpen();
  if (!opening) {
    // An edit or insert in progress is left alone: only a browsing plant set triggers the refresh.
    // The bookmark brings the plant set back to the same row after all five sets are read again.
    if (q_->qPlante.state() == DataSetState::Browse) {
      const Bookmark mark = q_->qPlante.bookmark();
      for (Query* q : {&q_->qFamille, &q_->qGenre, &q_->qSGenre, &q_->qPlante, &q_->qProduct}) q->refresh();
      q_->qPlante.gotoBookmark(mark);
    }
  } else {
    q_->openAll();
  }
  // FormActivate compares this count with the connection's current one to decide whether the sets
  // must be read again.
  readAtStatement_ = ctx_.data->connection().statementCount();
  cReposChange();
  // Just opened, the image detail holds the plant's pictures already.
  if (opening) showPlant(true);
  else cNumFichChange();
  pictureReloadBlock_ = false;
}

bool TfDetailPl::levelsHaveIds() const {
  // A new plant needs a family, a genus and a subgenus row, each with an id above 0.
  return currentId(q_->qFamille, "idfamille") > 0 && currentId(q_->qGenre, "idgenre") > 0 &&
         currentId(q_->qSGenre, "idsgenre") > 0;
}

int TfDetailPl::currentId(Query& q, const char* field) const {
  // Returns 0 for a closed set, a set with no current row, or a missing field. Throughout the
  // class, 0 means "none".
  if (!q.isActive() || q.recNo() < 0 || !q.hasField(field)) return 0;
  return q.value(field).toInt();
}

void TfDetailPl::MajBoutons(bool checks) {
  const Query& p = q_->qPlante;
  // The plant actions act on the plant the tree shows picked, not on a row the data set still holds.
  const bool plantShown = currentId(q_->qPlante, "idplante") > 0 &&
                          (p.state() != DataSetState::Browse || DBTreeView1->currentLevel() == int(TreeLevel::Plante));
  // For example, while inserting, plantShown depends only on the id, whatever level the tree is
  // on.
  const ControlStates s = controlStates(p.state(), checks, levelsHaveIds(), plantShown);
  if (s.showDescription) PageControl1->setCurrentWidget(TabDescript);
  const QHash<QString, bool> enabled{
      {"bNew", s.bNew}, {"bSup", s.bSup}, {"bSave", s.bSave}, {"bCancel", s.bCancel},
      {"bCopier", s.bCopier}, {"bDeplacer", s.bDeplacer}, {"bExport", s.bExport}, {"bMail", s.bMail},
      {"bRechWeb", s.bRechWeb}, {"bImp", s.bImp}, {"bTache", s.bTache}, {"bRech", s.bRech},
      {"bNewXML", s.bNewXML}};
  // Names with no matching control are skipped; lookups go through the cached control().
  for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
    if (QWidget* b = w(it.key())) b->setEnabled(it.value());
  showTreeHint();
  // When keepProductNew is set, bProductNew keeps whatever state it already had.
  if (!s.keepProductNew)
    if (QWidget* b = w("bProductNew")) b->setEnabled(s.bProductNew);
  PageControl1->setEnabled(s.pageControl);
  // Above the plants the sheet shows none, rather than the values of a plant that is not picked.
  const bool noPlant = p.state() == DataSetState::Browse && DBTreeView1->currentLevel() != int(TreeLevel::Plante);
  pFiche->setCurrentWidget(noPlant ? static_cast<QWidget*>(lFicheVide) : PageControl1);
  for (QWidget* title : {w("lFiche"), static_cast<QWidget*>(cNumFich), static_cast<QWidget*>(lNom)})
    title->setVisible(!noPlant);
  cListeChoix->setEnabled(s.cListeChoix);
  Panel2->setEnabled(s.panel2);
  gridsEnabled_ = s.grids;
  // Grids registered later take gridsEnabled_ in registerGrid, so they match grids already
  // present.
  for (QWidget* g : grids_) g->setEnabled(s.grids);
  if (toolPhoto_) toolPhoto_->setEnabled(s.toolPhoto);
  if (ctx_.shell) ctx_.shell->setNavigationEnabled(s.navigation);
}

// ---- record cycle ----

void TfDetailPl::bNewClick() {
  // Without all three level ids there is nowhere to attach the plant, so the click does nothing.
  if (!levelsHaveIds()) return;
  if (EffaceImages) EffaceImages();
  Query& p = q_->qPlante;
  // The new row starts in stock, not at rest, with sizes in centimetres, under the current family,
  // genus and subgenus.
  p.insert();
  p.setValue("idfamille", currentId(q_->qFamille, "idfamille"));
  p.setValue("idgenre", currentId(q_->qGenre, "idgenre"));
  p.setValue("idsgenre", currentId(q_->qSGenre, "idsgenre"));
  p.setValue("STK", true);
  p.setValue("REPOS", "Non");
  p.setValue("unit_plante", "cm");
  p.setValue("unit_fleur", "cm");
  // When the subgenus label yields a type, cTypeChange applies it and the species field gets the
  // focus. Otherwise the user picks the type first.
  const QString typ = typeForSubgenus(q_->qSGenre.value("lib_sg").toString());
  if (!typ.isEmpty()) {
    p.setValue("typ", typ);
    cTypeChange();
    w("cEsp")->setFocus();
  } else {
    w("cType")->setFocus();
  }
  for (const char* name : {"cDatSep", "cCauseSep"})
    if (auto* e = control<QWidget>(name)) e->setProperty("readOnly", true);
}

vd::DialogService* TfDetailPl::hostDialogs() const { return ctx_.services->dialogs; }

void TfDetailPl::bSaveClick() {
  // Fields that fail their checks stop the save before post. A database error from post is shown
  // in the default error box.
  if (!fieldsAcceptable(this)) return;
  try {
    q_->qPlante.post();
  } catch (const DbError& e) {
    ctx_.services->dialogs->defaultErrorBox(e.message());
  }
}

void TfDetailPl::qPlanteAfterPost() {
  DBTreeView1->expand(DBTreeView1->currentIndex());
  q_->qSynonyme.refresh();
  MajBoutons(true);
  DBTreeView1->setFocus();
}

void TfDetailPl::bCancelClick() {
  Query& p = q_->qPlante;
  // The state is read before cancel changes it. After a cancelled insert, the pictures of the
  // plant the set returns to are shown again, since bNewClick cleared them.
  const bool inserting = p.state() == DataSetState::Insert;
  p.cancel();
  if (inserting && AffichImages && currentId(p, "idplante") > 0) AffichImages(currentId(p, "idplante"), 0);
  MajBoutons(true);
  DBTreeView1->setFocus();
}

void TfDetailPl::bSupClick() {
  // Ctrl+Delete also reaches this handler, so the button's enabled state is checked here too.
  if (!w("bSup")->isEnabled()) return;
  if (!confirm(*ctx_.services->dialogs,
               "Cette opération supprimera définitivement toutes les informations concernant cette plante, "
               "confirmez-vous ?",
               mbNo))
    return;
  // The four levels are read again only when the delete succeeded, so the tree drops a plant,
  // subgenus, genus or family left empty.
  if (ctx_.data->DeletePlante(currentId(q_->qPlante, "idplante")))
    for (Query* q : {&q_->qFamille, &q_->qGenre, &q_->qSGenre, &q_->qPlante}) q->refresh();
  MajBoutons(true);
}

// ---- keys ----

bool TfDetailPl::eventFilter(QObject* o, QEvent* e) {
  // Per-field typing rules take precedence over the sheet's shortcuts.
  if (innerFilter(o, e)) return true;
  if (e->type() == QEvent::KeyPress && o->isWidgetType() && isVisible()) {
    auto* target = static_cast<QWidget*>(o);
    // Only key presses aimed at this sheet's widgets in this window are handled; keys meant for
    // other windows pass through untouched.
    if ((target == this || isAncestorOf(target)) && target->window() == window())
      if (FormKeyDown(static_cast<QKeyEvent*>(e))) return true;
  }
  return QWidget::eventFilter(o, e);
}

bool TfDetailPl::FormKeyDown(QKeyEvent* k) {
  // The keypad modifier is removed so that keys on the numeric keypad count as unmodified.
  const auto mods = k->modifiers() & ~Qt::KeypadModifier;
  if (changeTabByKey(k->key(), mods)) return true;
  // On the care tab, only tab switching is handled; every other key goes to that page.
  if (PageControl1->currentWidget() == TabSoins) return false;
  auto enabled = [this](const char* name) { return w(name) && w(name)->isEnabled(); };
  if (mods == Qt::NoModifier) {
    // The comma operator calls the handler, then returns true to consume the key.
    if (k->key() == Qt::Key_F8 && enabled("bSave")) return bSaveClick(), true;
    if (k->key() == Qt::Key_Escape && enabled("bSave")) return bCancelClick(), true;
    if (k->key() == Qt::Key_Insert && enabled("bNew")) return bNewClick(), true;
  } else if (mods == Qt::ControlModifier && k->key() == Qt::Key_Delete && enabled("bSup")) {
    return bSupClick(), true;
  }
  return false;
}

bool TfDetailPl::changeTabByKey(int key, Qt::KeyboardModifiers mods) {
  int step = 0;
  if (mods == Qt::ControlModifier && (key == Qt::Key_Tab || key == Qt::Key_PageDown)) step = 1;
  else if (mods == Qt::ControlModifier && key == Qt::Key_PageUp) step = -1;
  else if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_Backtab || key == Qt::Key_Tab)) step = -1;
  if (step == 0 || !PageControl1->isEnabled()) return false;
  const int n = PageControl1->count();
  // The index wraps around: with 4 tabs, stepping back from 0 gives (0 − 1 + 4) % 4 = 3.
  const int next = (PageControl1->currentIndex() + step + n) % n;
  // The page is built before it becomes current, because Culture and Historique are built on first
  // use.
  buildPage(PageControl1->widget(next));
  PageControl1->setCurrentIndex(next);
  // The focus goes to the page's first field, so that the keys that follow act on it.
  QWidget* page = PageControl1->currentWidget();
  for (QWidget* w = page ? page->nextInFocusChain() : nullptr; w && w != page; w = w->nextInFocusChain())
    if (page->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
  return true;
}

// ---- activation and navigation ----

void TfDetailPl::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  listenToActivation();
}

void TfDetailPl::listenToActivation() {
  // The subwindow is looked up once; later show events do not connect the handler a second time.
  if (sub_) return;
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if ((sub_ = qobject_cast<QMdiSubWindow*>(p))) break;
  if (!sub_ || !sub_->mdiArea()) return;
  connectHandler(sub_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
    // last is one variable shared by every sheet and holds the previously active subwindow. This
    // sheet is therefore deactivated only when it was the one active before.
    static QPointer<QMdiSubWindow> last;
    if (active == sub_) FormActivate();
    else if (last == sub_) FormDeactivate();
    last = active;
  });
  // When the subwindow is already active, no activation signal will arrive, so FormActivate is
  // queued for the next event loop turn.
  if (sub_->mdiArea()->activeSubWindow() == sub_) QTimer::singleShot(0, this, &TfDetailPl::FormActivate);
}

void TfDetailPl::FormActivate() {
  if (sub_) sub_->showMaximized();
  Navigation& nav = *ctx_.nav;
  // A product created elsewhere is put into the plant's idprod, switching a browsing row to edit.
  // This happens only when the product field and the pages are enabled.
  if (nav.IdProdNouveau != 0) {
    if (QWidget* prod = w("cIdProd"); prod && prod->isEnabled() && PageControl1->isEnabled()) {
      q_->qProduct.refresh();
      prod->setFocus();
      Query& p = q_->qPlante;
      if (p.state() == DataSetState::Browse) p.edit();
      p.setValue("idprod", nav.IdProdNouveau);
    }
  } else if (nav.IdPlanteCible == 0) {
    // The sheet opened a moment ago has read everything: read again unless a statement went since.
    if (!firstActivation_ || ctx_.data->connection().statementCount() != readAtStatement_) MajDonnees();
    // Runs on every activation without a navigation target, whether or not the sets were read
    // again.
    revealNewCollection();
  }
  // The first activation shows the genus level; later ones go back to the plant.
  makeLevelCurrent(firstActivation_ ? TreeLevel::Genre : TreeLevel::Plante);
  // A sheet just opened is walked with the arrow keys, unless the notice is there to be read.
  if (firstActivation_ && (!pBdDemo || pBdDemo->isHidden())) DBTreeView1->setFocus();
  // Navigation starts after the level and focus are set, so the target plant replaces them.
  if (nav.IdPlanteCible > 0) startNavigation();
  firstActivation_ = false;
  activatedOnce_ = true;
  QApplication::restoreOverrideCursor();
}

// The new product id is cleared on leaving, so only the activation right after it was set takes
// it.
void TfDetailPl::FormDeactivate() { ctx_.nav->IdProdNouveau = 0; }

// The index search may have created the plant, its family and genus: the tree reads them first.
void TfDetailPl::showSearchedPlant(bool chosen) {
  if (chosen) startNavigation();
}

void TfDetailPl::startNavigation() {
  Navigation& nav = *ctx_.nav;
  // The target's family, genus and subgenus are looked up from its plant id, since each level must
  // be located in turn.
  nav.IdFamilleCible = ctx_.data->GetIdFamille_Pl(nav.IdPlanteCible);
  nav.IdGenreCible = ctx_.data->GetIdGenre_Pl(nav.IdPlanteCible);
  nav.IdSGenreCible = ctx_.data->GetIdSGenre_Pl(nav.IdPlanteCible);
  AffichGenre();
}

// Each level is a detail of the level above and is read again once that one stands on the
// target's row, so that a family, genus or subgenus made by the operation shows.
void TfDetailPl::AffichGenre() {
  Navigation& nav = *ctx_.nav;
  // The genus is looked for only once the family stands on its row.
  if (standOn(q_->qFamille, "idfamille", nav.IdFamilleCible)) {
    makeLevelCurrent(TreeLevel::Famille);
    if (standOn(q_->qGenre, "idgenre", nav.IdGenreCible)) makeLevelCurrent(TreeLevel::Genre);
  }
  // The subgenus step waits for the timer whether or not the levels above were found; AffichSGenre
  // checks the genus again itself.
  Timer1->start();
}

void TfDetailPl::AffichSGenre() {
  Timer1->stop();
  Navigation& nav = *ctx_.nav;
  // A target without a genus (0) counts as reached, so the subgenus is looked for under whatever
  // genus is current.
  const bool onGenre = nav.IdGenreCible == 0 || currentId(q_->qGenre, "idgenre") == nav.IdGenreCible;
  if (onGenre) {
    const bool found = standOn(q_->qSGenre, "idsgenre", nav.IdSGenreCible);
    if (found) {
      makeLevelCurrent(TreeLevel::SGenre);
    } else if (nav.IdPlanteCible == 0 && nav.IdSGenreCible > 0) {
      // A subgenus just made in the editor has no plant yet: the empty levels show, so that it
      // can take its first one.
      Place place = currentPlace();
      place.sgenre = nav.IdSGenreCible;
      place.plante = 0;
      tickEmptyLevels(true, true, true);
      showPlace(place);
    }
  }
  // With a plant target the last step follows on Timer2. Otherwise every target id is cleared, so
  // no later step acts on them.
  if (nav.IdPlanteCible > 0) Timer2->start();
  else nav.IdFamilleCible = nav.IdGenreCible = nav.IdSGenreCible = 0;
}

void TfDetailPl::AffichPlante() {
  Timer2->stop();
  Navigation& nav = *ctx_.nav;
  // The plant is looked for only when the subgenus reached is the target's. All targets are
  // cleared either way, so the next activation does not navigate again.
  if (currentId(q_->qSGenre, "idsgenre") == nav.IdSGenreCible &&
      standOn(q_->qPlante, "idplante", nav.IdPlanteCible))
    makeLevelCurrent(TreeLevel::Plante);
  nav.IdPlanteCible = nav.IdFamilleCible = nav.IdGenreCible = nav.IdSGenreCible = 0;
}

TfDetailPl::Place TfDetailPl::currentPlace() const {
  return {currentId(q_->qFamille, "idfamille"), currentId(q_->qGenre, "idgenre"),
          currentId(q_->qSGenre, "idsgenre"), currentId(q_->qPlante, "idplante")};
}

bool TfDetailPl::standOn(Query& q, const char* keyField, int id) {
  // Only a browsing set is read again, so that rows just created elsewhere appear. The set is
  // refreshed even when id is 0 or below, but such an id is never located.
  if (q.state() == DataSetState::Browse) q.refresh();
  return id > 0 && q.isActive() && q.locate(keyField, id);
}

void TfDetailPl::showPlace(const Place& place) {
  // Without the family row nothing changes. Otherwise the deepest level located becomes current:
  // family, genus, subgenus or plant.
  if (!standOn(q_->qFamille, "idfamille", place.famille)) return;
  TreeLevel reached = TreeLevel::Famille;
  if (standOn(q_->qGenre, "idgenre", place.genre)) {
    reached = TreeLevel::Genre;
    if (standOn(q_->qSGenre, "idsgenre", place.sgenre)) {
      reached = TreeLevel::SGenre;
      if (standOn(q_->qPlante, "idplante", place.plante)) reached = TreeLevel::Plante;
    }
  }
  makeLevelCurrent(reached);
}

void TfDetailPl::closeEvent(QCloseEvent* e) {
  // saveQuestion may save or cancel the pending plant row through these two handlers; false means
  // the user chose to stay.
  const bool mayClose = saveQuestion(hostDialogs(), &q_->qPlante, [this] { bSaveClick(); }, [this] { bCancelClick(); });
  if (!mayClose) {
    e->ignore();
    return;
  }
  // On closing, the shell gets its navigation back, because MajBoutons may have disabled it.
  if (ctx_.shell) {
    ctx_.shell->setNavigationEnabled(true);
    ctx_.shell->AffichBrowser();
  }
  QWidget::closeEvent(e);
}

/*
 * Builds and runs the main window. The constructor loads the configuration, creates the data
 * object and the widgets, then either connects to the database at once or, in the window-first
 * order, leaves that to finishStartup once the window has shown. A table of navigation entries
 * becomes actions in four navigation-bar groups: entries naming a form open it in the MDI area
 * through the registered form factories, and the others run tools, searches or help. A stacked
 * widget switches between the welcome panel and the MDI area, and the welcome panel returns when
 * no child window is left. The automatic update check runs at most once, after both the collection
 * is open and the window has first been activated, whichever happens last.
 */
#include "tmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "aboutbox.h"
#include "application.h"
#include "config.h"
#include "firststart.h"
#include "formhelpers.h"
#include "forms.h"
#include "handlers.h"
#include "navbar.h"
#include "pictures.h"
#include "schemacheck.h"
#include "searchdialogs.h"
#include "statuspanels.h"
#include "tdata.h"
#include "tfcalflor.h"
#include "version.h"
#include "welcomeflor.h"
#include "welcomepanel.h"

using vd::Picture;

namespace {

// One navigation entry: the bar group it joins, the object name of its action, its caption and its
// picture.
struct NavItem {
  const char* group;
  const char* action;
  const char* text;
  Picture picture;
  const char* form;  // child window it opens, or null
};

// Entries go into their group in this order. Entries with a null form get their handlers in
// buildNavigation by action name, and an entry whose form has no registered factory appears
// disabled.
const NavItem kItems[] = {
    {"fcBar1BtnFich", "ActDetailPl", "Fiches", Picture::Fiches, "fDetailPl"},
    {"fcBar1BtnFich", "ActCalendar", "Calendrier", Picture::Calendrier, "fCalendar"},
    {"fcBar1BtnFich", "ActCalFlor", "Floraisons", Picture::Calendrier, "fCalFlor"},
    {"fcBar1BtnFich", "ActRechPl", "Rechercher", Picture::Search, nullptr},
    {"fcBar1BtnFich", "ActRechIpni", "IPNI", Picture::Web, nullptr},
    {"fcBar1BtnPar", "ActFamille", "Familles", Picture::Familles, "fFamille"},
    {"fcBar1BtnPar", "ActGenre", "Genres", Picture::Genres, "fGenre"},
    {"fcBar1BtnPar", "ActSGenre", "Sous-genres", Picture::SousGenres, "fSGenre"},
    {"fcBar1BtnPar", "ActProduct", "Provenances", Picture::Provenances, "fProduct"},
    {"fcBar1BtnPar", "ActLibCult", "Libellés de culture", Picture::Libelles, "fLibCult"},
    {"fcBar1BtnOutils", "ActSauvegarde", "Sauvegarde", Picture::Sauvegarde, nullptr},
    {"fcBar1BtnOutils", "ActRestaur", "Restauration", Picture::Restauration, nullptr},
    {"fcBar1BtnOutils", "ActParam", "Options", Picture::Options, "fParam"},
    {"fcBar1BtnOutils", "ActImportTableau", "Importer un tableau", Picture::Export, "fImportTableau"},
    {"fcBar1BtnOutils", "ActMaj", "Mise à jour", Picture::MiseAJour, nullptr},
    {"fcBar1BtnAide", "ActAPropos", "A propos...", Picture::APropos, nullptr},
    {"fcBar1BtnAide", "ActAide", "Aide", Picture::Aide, nullptr},
};

}  // namespace

TMain::TMain(const QString& programDir, vd::Services& services, QWidget* parent, StartOrder order)
    : QMainWindow(parent), services_(services) {
  setObjectName("Main");
  setWindowTitle("Verdisca");
  // The context points at members of this window, so it is filled before FormCreate runs; the data
  // pointer is stored later, once TData exists.
  ctx_ = {&settings_, &services_, nullptr, this, &nav_};
  FormCreate(programDir, order);
}

TMain::~TMain() = default;

void TMain::FormCreate(const QString& programDir, StartOrder order) {
  // Numbers are converted with QString::number and friends, which always use "."; the
  // default locale is French for dates and names.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Stays false until the first WindowActivate event, so a collection opened before that defers
  // the update check to FormActivate.
  activated_ = false;
  // When the configuration cannot be loaded, the window is left unbuilt with terminated_ set, and
  // terminated() reports it.
  if (!vd::LoadConfiguration(settings_, programDir, *services_.dialogs)) {
    terminated_ = true;
    return;
  }
  // TData is parented to this window, so Qt deletes it together with the window.
  data_ = new TData(settings_, services_, this);
  ctx_.data = data_;
  // The database server starts on its own thread first, and the window is built meanwhile.
  if (order == StartOrder::WindowFirst) data_->startServer();
  buildWindow();
  applyColours();
  // Stored in the settings so the About box shows the running version.
  settings_.VerAppli = vd::appVersion();

  fcStatusBar1->setDatabaseText(startupText());
  if (order == StartOrder::WindowFirst) {
    // Only a stored size of 0 by 0 means maximised; any other pair, for example 1280 by 800,
    // becomes the window size.
    maximise_ = settings_.fenetre_x == 0 && settings_.fenetre_y == 0;
    if (!maximise_) resize(settings_.fenetre_x, settings_.fenetre_y);
    // Nothing can be opened before the database is there.
    setNavigationEnabled(false);
    return;
  }
  // In the Whole order the connection is made here, before the window is ever shown.
  finishStartup();
}

void TMain::finishStartup() {
  setNavigationEnabled(true);
  try {
    // Any std::exception from Connect is shown in an error box and start-up stops here without
    // setting terminated_. The window stays open, the collection is not marked open, and the
    // update check is not run.
    data_->Connect();
  } catch (const std::exception& e) {
    fcStatusBar1->setDatabaseText(QString());
    services_.dialogs->defaultErrorBox(QString::fromUtf8(e.what()));
    return;
  }
  // A database made just now is already at the current schema.
  if (data_->databaseCreated()) settings_.ver_bd = vd::Settings::SchemaVersion;
  // A failed schema check ends the application; terminated() then returns true.
  if (!vd::startupSchemaCheck(settings_, *data_, *services_.dialogs)) {
    terminated_ = true;
    return;
  }
  fcBar1->openGroup("fcBar1BtnFich");
  showWelcome(true);
  // In the Whole order the window has not been shown yet, so its size is decided here; in the
  // WindowFirst order FormCreate already did this.
  if (!isVisible()) {
    maximise_ = settings_.fenetre_x == 0 && settings_.fenetre_y == 0;
    if (!maximise_) resize(settings_.fenetre_x, settings_.fenetre_y);
  }
  // Shows one random picture from the photo folder, and Label2 is shown only if no picture could
  // be loaded.
  pBrowser->loadRandomPicture(settings_.DirPhoto);
  pBrowser->placeNoPictureLabel();
  fcStatusBar1->setDatabaseText(settings_.isDemoDatabase() ? "Base de données de démonstration" : QString());
  collectionOpened();
}

// An existing server data directory, or a remote database, means the collection is only opened;
// otherwise it is about to be created, as the demonstration collection or an empty one.
QString TMain::startupText() const {
  // The first start on a data directory builds the whole collection, which takes a while.
  if (settings_.remoteDatabase() || vd::hasServerFiles(settings_.dataDirPath()))
    return "Ouverture de la collection en cours...";
  return settings_.isDemoDatabase() ? "Création de la collection de démonstration en cours..."
                                    : "Création de la collection en cours...";
}

// If the window is not yet activated, FormActivate runs the check later instead.
void TMain::collectionOpened() {
  collectionOpen_ = true;
  qInfo("Verdisca: collection ouverte");
  // Queued, so that no update box can hold the rest of the start-up.
  if (activated_) QTimer::singleShot(0, this, &TMain::runDueUpdateCheckOnce);
}

void TMain::buildWindow() {
  // Default size, replaced by the stored size or by maximising in FormCreate or finishStartup.
  resize(1024, 700);
  auto* central = new QWidget(this);
  auto* h = new QHBoxLayout(central);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  fcBar1 = new vd::NavBar(central);
  fcBar1->setObjectName("fcBar1");
  h->addWidget(fcBar1);
  // The stacked widget holds the welcome panel and the MDI area, and showWelcome chooses which one
  // is visible.
  client_ = new QStackedWidget(central);
  pBrowser = new vd::WelcomePanel(client_);
  mdi_ = new QMdiArea(client_);
  mdi_->setObjectName("MdiArea");
  client_->addWidget(pBrowser);
  client_->addWidget(mdi_);
  h->addWidget(client_, 1);
  setCentralWidget(central);

  fcStatusBar1 = new vd::StatusPanels(*services_.clock, this);
  setStatusBar(fcStatusBar1);
  // A hidden label that only keeps the 256-pixel logo for logo() and the About box.
  QRlogo = new QLabel(this);
  QRlogo->setObjectName("QRlogo");
  QRlogo->setPixmap(vd::picture(Picture::Logo, 256));
  QRlogo->hide();
  setWindowIcon(vd::icon(Picture::Logo));

  buildNavigation();
  // The three links at the bottom of the welcome panel open the guide, the release notes and the
  // manual through openHelp.
  vd::connectHandler(pBrowser->StaticText3, &vd::LinkLabel::clicked, this, [this] { openHelp(vd::guidePage()); });
  vd::connectHandler(pBrowser->StaticText5, &vd::LinkLabel::clicked, this, [this] { openHelp(vd::releaseNotesPage()); });
  vd::connectHandler(pBrowser->StaticText6, &vd::LinkLabel::clicked, this, [this] { openHelp(vd::manualPage()); });
}

void TMain::buildNavigation() {
  fcBar1->addGroup("fcBar1BtnFich", "Collection", vd::icon(Picture::GroupFich));
  fcBar1->addGroup("fcBar1BtnPar", "Paramètres", vd::icon(Picture::GroupPar));
  fcBar1->addGroup("fcBar1BtnOutils", "Outils", vd::icon(Picture::GroupOutils));
  fcBar1->addGroup("fcBar1BtnAide", "Aide", vd::icon(Picture::GroupAide));
  const auto& forms = vd::formFactories();
  const auto& tools = vd::toolActions();
  for (const NavItem& item : kItems) {
    auto* a = new QAction(vd::icon(item.picture), item.text, this);
    a->setObjectName(item.action);
    a->setIconText(item.text);  // keeps "A propos..." whole under its picture
    // A null form becomes an empty name, and no opening handler is connected for it.
    const QString form = item.form ? item.form : "";
    if (!form.isEmpty()) {
      a->setEnabled(forms.contains(form));
      // The action's data is copied into the form's "Tag" property each time the form is opened or
      // brought forward.
      vd::connectHandler(a, &QAction::triggered, this, [this, a, form] {
        if (QWidget* w = openForm(form)) w->setProperty("Tag", a->data());
      });
    }
    fcBar1->addItem(item.group, a);
  }
  // Replaces the Calendrier picture that this entry shares with ActCalendar.
  action("ActCalFlor")->setIcon(TfCalFlor::icone());
  action("ActCalFlor")->setToolTip("Calendrier des floraisons");
  // Backup and restore use the same tool entry; without it, both actions stay disabled.
  action("ActSauvegarde")->setEnabled(bool(tools.backup));
  action("ActRestaur")->setEnabled(bool(tools.backup));
  action("ActMaj")->setEnabled(bool(tools.updateCheck));
  vd::connectHandler(action("ActSauvegarde"), &QAction::triggered, this, [this] { runBackup(false); });
  vd::connectHandler(action("ActRestaur"), &QAction::triggered, this, [this] { runBackup(true); });
  vd::connectHandler(action("ActMaj"), &QAction::triggered, this, [this] {
    // The tool is checked again when the action fires; false marks a manual check, unlike
    // automaticUpdateCheck.
    if (vd::toolActions().updateCheck) vd::toolActions().updateCheck(ctx_, false);
  });
  vd::connectHandler(action("ActRechPl"), &QAction::triggered, this, [this] { vd::RechercherFicheEtAfficher(ctx_, this); });
  vd::connectHandler(action("ActRechIpni"), &QAction::triggered, this, [this] { vd::RechercherIpniEtAfficher(ctx_, this); });
  vd::connectHandler(action("ActAPropos"), &QAction::triggered, this, [this] { ActAProposExecute(); });
  vd::connectHandler(action("ActAide"), &QAction::triggered, this, [this] { openHelp(vd::guidePage()); });
}

void TMain::applyColours() {
  const QColor form = vd::winColor(settings_.FormCoul);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, form);
  setPalette(p);
  pBrowser->setBackground(form);
  // The MDI area is drawn 4% darker than the form colour, so it stands apart from the welcome
  // panel.
  mdi_->setBackground(form.darker(104));
  fcStatusBar1->setPanelColour(vd::winColor(settings_.StatusBarCoul));
  // The navigation bar stays white, whatever the window colour.
  QPalette white = fcBar1->palette();
  white.setColor(QPalette::Window, Qt::white);
  fcBar1->setPalette(white);
}

// Looks up the action by the object name that buildNavigation gave it, searching all children of
// the window.
QAction* TMain::action(const QString& name) const { return findChild<QAction*>(name); }

void TMain::showAsConfigured() {
  if (maximise_) {
    // Without a window manager "maximised" means nothing: take the screen's free area anyway.
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    return showMaximized();
  }
  if (QScreen* s = screen()) {
    // Centres the current size on the free area: a 1024 by 700 window on a 1920 by 1040 area lands
    // at about (448, 170).
    QRect r(QPoint(), size());
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
  }
  show();
}

void TMain::comeForward() {
  // A minimised window is restored first; raise and activateWindow alone do not undo minimising.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void TMain::setNavigationEnabled(bool enabled) { fcBar1->setEnabled(enabled); }

void TMain::showWelcome(bool show) {
  // The lists of the day are read each time the panel comes back: flowerings may have been noted.
  if (show && data_ && data_->connection().isOpen()) pBrowser->pFloraisons->Affiche(ctx_);
  // The cast gives both branches of the conditional one pointer type.
  client_->setCurrentWidget(show ? static_cast<QWidget*>(pBrowser) : mdi_);
}

// The welcome panel is shown only while at most one sub-window is listed; otherwise the MDI area
// stays in front.
void TMain::AffichBrowser() { showWelcome(mdi_->subWindowList().size() < 2); }

QWidget* TMain::openForm(const QString& formName) {
  // A form that is already open is brought forward instead of being created a second time.
  if (vd::FormOuverte(mdi_, formName)) return vd::openForm(mdi_, formName);
  const auto factory = vd::formFactories().value(formName);
  // A name with no registered factory opens nothing and returns null.
  if (!factory) return nullptr;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every way out, including when the factory throws.
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;
  QWidget* w = factory(ctx_);
  // Gives the form its registry name, so FormOuverte can find it next time.
  if (w->objectName().isEmpty()) w->setObjectName(formName);
  // The sub-window owns and frees the form; a form deleting itself on close as well would be
  // freed twice.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  QMdiSubWindow* sub = mdi_->addSubWindow(w);
  // Closing the sub-window deletes it, and the form with it.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // A child window that forgets to call AffichBrowser still brings the welcome panel back.
  vd::connectHandler(sub, &QObject::destroyed, this, [this] {
    // Queued, so the closed sub-window has left the list before it is counted.
    QTimer::singleShot(0, this, [this] {
      if (mdi_->subWindowList().isEmpty()) showWelcome(true);
    });
  });
  showWelcome(false);
  // Each form opens maximised inside the MDI area.
  sub->showMaximized();
  mdi_->setActiveSubWindow(sub);
  return w;
}

QPixmap TMain::logo() const { return QRlogo->pixmap(); }

void TMain::ActAProposExecute() {
  vd::AboutBox box(logo(), settings_.VerAppli, this);
  services_.dialogs->execDialog(&box);
}

void TMain::openHelp(const vd::HelpPage& page) {
  if (vd::userSiteSet(settings_.siteHost)) {
    // When a user site is set, the help page is its host followed by the page path; otherwise a
    // local file under the program directory is used.
    services_.desktop->openUrl(settings_.siteHost + page.sitePath);
    return;
  }
  const QString file = vd::localHelpFile(settings_.DirAppli, page.localFile);
  if (file.isEmpty()) {
    vd::errorBox(*services_.dialogs, QString("Le guide « %1 » n'a pas été installé avec le programme.").arg(page.localFile));
    return;
  }
  services_.desktop->openFile(file);
}

void TMain::runBackup(bool restore) {
  // A child window that refuses to close cancels the backup or restore, so it never runs while
  // forms are open.
  mdi_->closeAllSubWindows();
  if (!mdi_->subWindowList().isEmpty()) return;
  if (vd::toolActions().backup) vd::toolActions().backup(ctx_, restore);
}

bool TMain::event(QEvent* e) {
  // Fires on every activation, but FormActivate acts on the first one only.
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QMainWindow::event(e);
}

void TMain::FormActivate() {
  if (activated_) return;
  activated_ = true;
  // A window shown while the server starts is activated before the collection is open: the
  // check then waits for it.
  if (collectionOpen_) runDueUpdateCheckOnce();
}

void TMain::runDueUpdateCheckOnce() {
  // A program asked to end does not start a check whose box nobody would answer.
  if (updateCheckRun_ || vd::Application::terminationRequested()) return;
  // The flag is set before the due test, so a check that is not due is also not tried again in
  // this run.
  updateCheckRun_ = true;
  if (vd::updateCheckDue(settings_.MajJour, settings_.MajDate, services_.clock->today())) automaticUpdateCheck();
}

void TMain::automaticUpdateCheck() {
  if (vd::toolActions().updateCheck) vd::toolActions().updateCheck(ctx_, true);
}

void TMain::closeEvent(QCloseEvent* e) {
  // Child windows may refuse to close (a record being edited): the main window then stays.
  if (mdi_) mdi_->closeAllSubWindows();
  // Ignoring the event keeps the main window open while any child window is still listed.
  if (mdi_ && !mdi_->subWindowList().isEmpty()) return e->ignore();
  QMainWindow::closeEvent(e);
}

/*
 * Asks which of the database and the pictures to back up or restore, and where to put a backup,
 * then runs the steps and reports. Sauvegarder and Restaurer set restore_, the title and the
 * label, then open the dialog modally. OK runs backup or restore with one TEZip window, shows the
 * outcome, and closes the dialog. When a database was replaced, terminate_ is called after the
 * dialog has closed, because the program must end to take it up. Both checkboxes share one handler
 * that disables OK when neither is ticked.
 */
#include "tfsauve.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "dbarchive.h"
#include "fctdiv.h"
#include "handlers.h"
#include "services.h"
#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "tezip.h"
#include "windowstyle.h"

TfSauve::TfSauve(vd::AppContext& ctx, std::function<void()> terminate, QWidget* parent)
    : QDialog(parent), ctx_(ctx), terminate_(std::move(terminate)) {
  setObjectName("fSauve");
  setWindowTitle("Sauvegarde des données");
  buildLayout();
  vd::styleWindow(this, *ctx_.settings);
  vd::connectHandler(cBD, &QCheckBox::clicked, this, &TfSauve::cBDClick);
  // cPhoto shares cBD's handler, since both decide only whether OK is enabled.
  vd::connectHandler(cPhoto, &QCheckBox::clicked, this, &TfSauve::cBDClick);
  vd::connectHandler(bDirSauve, &QToolButton::clicked, this, &TfSauve::bDirSauveClick);
  vd::connectHandler(Button1, &QPushButton::clicked, this, &TfSauve::Button1Click);
  vd::connectHandler(Button2, &QPushButton::clicked, this, &TfSauve::Button2Click);
}

TfSauve::~TfSauve() = default;

void TfSauve::buildLayout() {
  auto* v = new QVBoxLayout(this);
  cBD = new QCheckBox("Base de données", this);
  cBD->setObjectName("cBD");
  cBD->setChecked(true);
  cPhoto = new QCheckBox("Photos", this);
  cPhoto->setObjectName("cPhoto");
  cPhoto->setChecked(true);
  v->addWidget(cBD);
  v->addWidget(cPhoto);

  pEmpl = new QWidget(this);
  pEmpl->setObjectName("pEmpl");
  auto* h = new QHBoxLayout(pEmpl);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new QLabel("Emplacement :", pEmpl));
  cDirSauve = new QLineEdit(pEmpl);
  cDirSauve->setObjectName("cDirSauve");
  cDirSauve->setMinimumWidth(260);
  h->addWidget(cDirSauve, 1);
  bDirSauve = new QToolButton(pEmpl);
  bDirSauve->setObjectName("bDirSauve");
  bDirSauve->setText("...");
  bDirSauve->setToolTip("Modifier l'emplacement");
  h->addWidget(bDirSauve);
  v->addWidget(pEmpl);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setMinimumHeight(48);
  Label1->setProperty("vdKeepColour", true);
  QPalette p = Label1->palette();
  p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  Label1->setPalette(p);
  v->addWidget(Label1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton("Annuler", this);
  Button2->setObjectName("Button2");
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  v->addLayout(buttons);
}

void TfSauve::Sauvegarder() {
  setWindowTitle("Sauvegarder les données");
  restore_ = false;
  Label1->clear();
  // Shown with native separators; the backup converts them back with fromNativeSeparators.
  cDirSauve->setText(QDir::toNativeSeparators(proposedFolder()));
  pEmpl->setVisible(true);
  ctx_.services->dialogs->execDialog(this);
}

void TfSauve::Restaurer() {
  setWindowTitle("Restaurer les données");
  restore_ = true;
  // The current database is written as an archive before it is replaced: the warning says
  // where to find it instead of calling the restore irreversible.
  Label1->setText("ATTENTION :\n la restauration va remplacer vos données actuelles ; la base de données actuelle "
                  "sera d'abord sauvegardée automatiquement (archive \"" +
                  QString(vd::backup::DatabasePrefix) + " avant-restauration\" dans le dossier des sauvegardes : " +
                  QDir::toNativeSeparators(vd::backup::backupFolder(*ctx_.settings)) + ").");
  // A restore picks its archives in a file dialog, so the location row is hidden.
  pEmpl->setVisible(false);
  ctx_.services->dialogs->execDialog(this);
}

QString TfSauve::proposedFolder() const {
  // Never the program's own folder, where an empty or relative location would land.
  const QString configured = QDir::fromNativeSeparators(ctx_.settings->DirSauve.trimmed());
  // Unlike backupFolder, an empty setting falls back to vd::RepSpecial() here instead of the
  // program's folder.
  if (configured.isEmpty()) return vd::RepSpecial();
  return QDir::cleanPath(QDir(ctx_.settings->DirAppli).absoluteFilePath(configured));
}

bool TfSauve::locationAccepted() {
  const QString folder = cDirSauve->text().trimmed();
  if (folder.isEmpty()) {
    vd::errorBox(*ctx_.services->dialogs, "Choisissez le dossier où enregistrer la sauvegarde.");
    return false;
  }
  // The test runs on the slash form: "Sauvegardes" alone is refused, while a path beginning with a
  // drive or root is accepted.
  if (QDir::isRelativePath(QDir::fromNativeSeparators(folder))) {
    vd::errorBox(*ctx_.services->dialogs,
                 "Indiquez le chemin complet du dossier où enregistrer la sauvegarde (" + folder + ").");
    return false;
  }
  return true;
}

void TfSauve::cBDClick() { Button1->setEnabled(cBD->isChecked() || cPhoto->isChecked()); }

void TfSauve::bDirSauveClick() {
  const QString dir = ctx_.services->dialogs->existingDirectory("Sélectionner l'emplacement pour la sauvegarde :",
                                                                cDirSauve->text());
  if (!dir.isEmpty()) cDirSauve->setText(QDir::toNativeSeparators(dir));
}

void TfSauve::Button2Click() { reject(); }

void TfSauve::status(const QString& text) {
  Label1->setText(text);
  // repaint paints now; update would wait for an event loop that is blocked while the work runs.
  Label1->repaint();
}

void TfSauve::Button1Click() {
  // Only a backup uses the location field, so a restore skips the check.
  if (!restore_ && !locationAccepted()) {
    cDirSauve->setFocus();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // One progress window, owned on the stack, serves every step of this run and goes away when the
  // handler returns.
  TEZip ezip(*ctx_.services->dialogs, this);
  bool databaseReplaced = false;
  const bool ok = restore_ ? restore(ezip, &databaseReplaced) : backup(ezip);
  Label1->clear();
  QApplication::restoreOverrideCursor();
  auto& dialogs = *ctx_.services->dialogs;
  if (!restore_) {
    if (ok) vd::infoBox(dialogs, "La sauvegarde des données s'est effectuée avec succès.");
  } else if (ok && cBD->isChecked()) {
    vd::infoBox(dialogs, "La restauration s'est effectuée avec succès, l'application va être fermée pour prendre en "
                         "compte la base de données restaurée.");
  } else if (ok) {
    vd::infoBox(dialogs, "La restauration s'est effectuée avec succès.");
  }
  // Closing comes before terminate_, so the modal exec has returned when the program is asked to
  // end.
  hide();
  accept();
  // A replaced database may hold another schema and settings: the program ends even when a
  // later step (the pictures) failed.
  if (databaseReplaced && terminate_) terminate_();
}

/*
 * Shows a fixed-size framed notice over the plant sheet while the demonstration database is in
 * use. Ok hides it; if "Ne plus afficher" is checked, it turns the notice off in the settings file
 * through stopDemoNotice; then it emits closed. When the settings file is missing, the error is
 * shown and the application exits with code 1 instead of emitting closed.
 */
#include "demonotice.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "config.h"
#include "handlers.h"
#include "returnkey.h"
#include "services.h"
#include "settings.h"

namespace vd {

// The file must exist before writing. The in-memory value is set too, so the running session
// agrees with the file.
bool stopDemoNotice(Settings& settings, DialogService& dialogs) {
  const QString path = settings.settingsFilePath();
  if (!QFileInfo::exists(path)) {
    errorBox(dialogs, "Fichier paramétrage : " + path + " non trouvé");
    return false;
  }
  writeAffBdDemo(settings, 0);
  settings.affbddemo = 0;
  return true;
}

DemoNotice::DemoNotice(Settings& settings, DialogService& dialogs, QWidget* parent)
    : QFrame(parent), settings_(settings), dialogs_(dialogs) {
  setObjectName("pBdDemo");
  setFrameShape(QFrame::Box);
  setLineWidth(2);
  setAutoFillBackground(true);
  setFixedSize(520, 300);
  auto* text = new QTextBrowser(this);
  text->setObjectName("RichEdit1");
  text->setHtml(
      "<p><b>Vous utiliser la base de données de démonstration vous permettant de découvrir des exemples de "
      "fiches.</b></p>"
      "<p>Vous pouvez, à tout moment, créer et utiliser votre propre base, correspondant à vos plantes, ou revenir "
      "à la base de données de démonstration.</p>"
      "<p>Pour changer de base de données, aller dans <b><i>Outils/Options</i></b> puis :</p>"
      "<p>- cochez Base de données Personnelle ou Démonstration.<br>"
      "- enregistrez les modifications et relancer l'application.</p>"
      "<p><i>Pour plus d'informations consultez l'aide.</i></p>");
  dontShow_ = new QCheckBox("Ne plus afficher ce message", this);
  dontShow_->setObjectName("cNePlusAfficher");
  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("Button1");
  ok->setDefault(true);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(text);
  auto* row = new QHBoxLayout;
  row->addWidget(dontShow_);
  row->addStretch();
  row->addWidget(ok);
  lay->addLayout(row);
  connectHandler(ok, &QPushButton::clicked, this, &DemoNotice::Button1Click);
  // Return presses "Ok", as in a dialog, wherever the focus is in the notice.
  returnPressesDefault(this);
  // Kept for showEvent, which gives it the focus.
  ok_ = ok;
}

void DemoNotice::showEvent(QShowEvent* e) {
  QFrame::showEvent(e);
  // The notice is read first: its button has the focus.
  QTimer::singleShot(0, ok_, [ok = ok_] { ok->setFocus(Qt::OtherFocusReason); });
}

void DemoNotice::Button1Click() {
  // Hidden before the setting is written, so any error box does not appear under the notice.
  hide();
  if (dontShow_->isChecked() && !stopDemoNotice(settings_, dialogs_)) return QCoreApplication::exit(1);
  emit closed();
}

}  // namespace vd

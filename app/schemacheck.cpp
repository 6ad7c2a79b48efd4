/*
 * Brings an older database schema up to date at start-up. startupSchemaCheck returns at once when
 * the stored version already matches. Otherwise it shows WaitWindow with a wait cursor, archives
 * the database, runs the upgrade, and checks that the settings file still exists. It then records
 * the new version in memory and on disk. A failure at any step returns false, and the later steps
 * are not run.
 */
#include "schemacheck.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "config.h"
#include "dbarchive.h"
#include "inifile.h"
#include "services.h"
#include "settings.h"
#include "tdata.h"

namespace vd {

namespace {

class WaitWindow : public QWidget {
 public:
  WaitWindow() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("WaitWindow");
    setWindowTitle("Verdisca");
    setFixedSize(300, 150);
    auto* l = new QLabel("Mise à jour de la base de données.\nVeuillez patienter...", this);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(10);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    auto* v = new QVBoxLayout(this);
    v->addWidget(l);
    // Centred on the primary screen's available area; the move is skipped when there is no primary
    // screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  }
};

// A failed upgrade is undone from this archive; without it the upgrade is not attempted.
bool archiveBeforeUpgrade(Settings& s, TData& data, DialogService& dialogs) {
  const Clock* clock = data.services().clock;
  const auto out = backup::writeAutomaticArchive(data.connection(), s, "avant-mise-a-jour",
                                                 clock ? clock->now() : QDateTime::currentDateTime());
  if (!out.ok) errorBox(dialogs, "La sauvegarde de la base de données avant sa mise à jour a échoué :\n" + out.error);
  return out.ok;
}

}  // namespace

bool startupSchemaCheck(Settings& s, TData& data, DialogService& dialogs) {
  if (s.ver_bd == Settings::SchemaVersion) return true;
  WaitWindow wait;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  wait.show();
  // Lets the wait window paint before the long upgrade blocks the event loop.
  QCoreApplication::processEvents();
  // Its destructor restores the cursor on each return below, whether the step failed or not.
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;

  if (!archiveBeforeUpgrade(s, data, dialogs)) return false;
  if (!data.MajBD(Settings::SchemaVersion, s.ver_bd)) return false;
  if (!IniFile(s.settingsFilePath()).exists()) {
    errorBox(dialogs, "Fichier paramétrage : " + s.settingsFilePath() + " non trouvé");
    return false;
  }
  s.ver_bd = Settings::SchemaVersion;
  writeVerBd(s, s.ver_bd);
  return true;
}

}  // namespace vd

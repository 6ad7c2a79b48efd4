#include "tdata.h"

#include <QCoreApplication>

#include "embeddedserver.h"
#include "firststart.h"
#include "inifile.h"
#include "schema.h"

TData::TData(const vd::Settings& settings, vd::Services& services, QObject* parent)
    : QObject(parent), settings_(settings), services_(services), MyScript1(MyEmbConnection1) {
  MyScript1.onError = [this](const vd::DbError& e, const QString& sql, vd::ScriptAction& action) {
    MyScript1Error(e, sql, action);
  };
  MyScript1.report = [this](const QString& message) {
    if (services_.dialogs) services_.dialogs->defaultErrorBox(message);
  };
}

TData::~TData() = default;

void TData::Connect() {
  databaseCreated_ = false;
  if (settings_.remoteDatabase()) {
    MyEmbConnection1.openRemote({settings_.dbHost, settings_.dbPort, settings_.dbUser, settings_.dbPassword,
                                 settings_.dbSocket});
    if (MyEmbConnection1.useDatabase(vd::schema::DatabaseName)) createDatabase();
    return;
  }
  if (!serverStart_.valid()) startServer();
  waitForServer();
  connectEmbedded();
}

void TData::startServer() {
  if (settings_.remoteDatabase() || serverStart_.valid()) return;
  const QString dir = settings_.dataDirPath();
  const vd::CreationMarker marker(dir);
  // A creation killed before it reached the disk is undone: with the server's files when they
  // were new, else by dropping the half-made database once the server runs.
  redoCreation_ = marker.present() && !marker.undoNewServerFiles();
  serverFilesExisted_ = vd::hasServerFiles(dir);
  if (!serverFilesExisted_) marker.write();
  serverStart_ = vd::startEmbeddedServerAsync(dir);
}

void TData::waitForServer() {
  // The window painted meanwhile stays painted.
  while (serverStart_.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  serverStart_.get();  // the server's refusal, if any, is thrown here
}

void TData::connectEmbedded() {
  const QString dir = settings_.dataDirPath();
  const vd::CreationMarker marker(dir);
  MyEmbConnection1.openEmbedded(dir);
  if (redoCreation_) vd::schema::dropDatabase(MyEmbConnection1);
  const QString name = vd::schema::DatabaseName;
  if (!MyEmbConnection1.hasDatabase(name)) {
    // Server files without the collection: a wrong folder or a lost database, not a new one.
    if (serverFilesExisted_ && !redoCreation_ && !confirmNewDatabase(dir)) {
      MyEmbConnection1.close();
      throw vd::DbError(QStringLiteral("Base de données introuvable dans le répertoire de données %1").arg(dir));
    }
    if (!marker.present()) marker.write();
    MyEmbConnection1.useDatabase(name);
    createDatabase();
    vd::flushToDataFiles(MyEmbConnection1);
  } else {
    MyEmbConnection1.useDatabase(name);
  }
  marker.remove();
}

bool TData::confirmNewDatabase(const QString& dir) {
  return services_.dialogs &&
         vd::confirm(*services_.dialogs,
                     QStringLiteral("Le répertoire de données %1 ne contient pas de base de données.\n"
                                    "Créer une nouvelle collection vide ?")
                         .arg(dir));
}

void TData::createDatabase() {
  try {
    vd::schema::createTables(MyEmbConnection1);
    if (settings_.isDemoDatabase()) vd::schema::addDemoCollection(MyEmbConnection1);
  } catch (const vd::DbError&) {
    // A half-built database would be taken for a whole one at the next start.
    vd::schema::dropDatabase(MyEmbConnection1);
    MyEmbConnection1.close();
    throw;
  }
  databaseCreated_ = true;
  vd::IniFile(settings_.settingsFilePath()).write("Param", "ver_bd", vd::Settings::SchemaVersion);
}

bool TData::isConnected() const { return MyEmbConnection1.isOpen(); }

#include "tdata.h"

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
  } else {
    MyEmbConnection1.openEmbedded(settings_.dataDirPath());
  }
  if (MyEmbConnection1.useDatabase(vd::schema::DatabaseName)) createDatabase();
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

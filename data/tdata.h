#pragma once
// The data module: owns the one connection and the record operations every window calls.
#include <QObject>
#include <QString>
#include <future>

#include "connection.h"
#include "dberror.h"
#include "script.h"
#include "services.h"
#include "settings.h"

namespace vd {
class DataSet;
}

class TData : public QObject {
  Q_OBJECT
 public:
  TData(const vd::Settings& settings, vd::Services& services, QObject* parent = nullptr);
  ~TData() override;

  // Starts the embedded server on the settings' data directory (or reaches the configured
  // database server) and opens the connection; throws vd::DbError with the server's text.
  // A data directory without the database gets it, schema and seed rows included, and its
  // settings file records ver_bd = "1.6"; databaseCreated() then says so.
  void Connect();
  // Starts the embedded server on a worker thread, so that the main window is built meanwhile;
  // Connect() waits for it. Every statement still runs on the interface thread.
  void startServer();
  bool isConnected() const;
  bool databaseCreated() const { return databaseCreated_; }

  // The one connection every query of the program runs on.
  vd::Connection& connection() { return MyEmbConnection1; }

  // Brings an older schema to the current one; false when a step failed past the script runner.
  bool MajBD(const QString& version_bd, const QString& ver_bd);
  // Error event of the script runner: "ADD COLUMN" failures pass silently.
  void MyScript1Error(const vd::DbError& E, const QString& SQL, vd::ScriptAction& Action);

  const vd::Settings& settings() const { return settings_; }
  // The server's text of the last refusal an operation answered with 0 or false.
  const QString& lastError() const { return lastError_; }
  vd::Services& services() const { return services_; }

 protected:
  const vd::Settings& settings_;
  vd::Services& services_;
  vd::Connection MyEmbConnection1;
  vd::Script MyScript1;
  bool databaseCreated_ = false;
  QString lastError_;

 private:
  void createDatabase();
  void connectEmbedded();
  void waitForServer();
  std::future<void> serverStart_;
  bool redoCreation_ = false;
  bool serverFilesExisted_ = false;
  bool confirmNewDatabase(const QString& dir);

  // ---- Record operations (records.cpp, copymove.cpp, exchange.cpp) ----
 public:
  // Deletions. Each runs in one transaction, joined when the caller already holds one, and
  // returns false when anything failed, leaving nothing deleted. Calendar rows and picture files
  // of deleted plants stay.
  bool DeleteFamille(int IdFamille);
  bool DeleteGenre(int IdGenre);
  bool DeleteSGenre(int IdSGenre);
  bool DeletePlante(int IdPlante);
  // Refused with an information box while a plant uses the source or label; the in-use check
  // throws vd::DbError.
  bool DeleteProduct(int IdProd);
  bool DeleteLibCult(int IdCat, int IdLibCult);
  bool LibCultUtilise(int IdCat, int IdLibCult);
  bool DeleteSynonyme(int IdSynonyme);
  bool DeleteImage(int IdImage);  // the picture file is the caller's business
  bool DeleteCalendar(int idcalendrier);
  // The calendar rows mirroring a repotting (typ 1) or another plant event (typ 2).
  bool SuppCalendar(int idsource, int typ);

  // Look-ups: 0 or an empty text when nothing matches. GetNumPl, GetIdPl and GetMaxOrdre throw
  // vd::DbError; the others answer 0 or an empty text on a database error.
  // Highest copy number of the name; a null or empty variete means "no variety".
  int GetNumPl(int IdFamille, int IdGenre, int IdSGenre, const QString& ESP, const QVariant& variete);
  int GetIdPl(const QString& Famille, const QString& Genre, const QString& Esp, const QString& variete);
  // Genus, species, variety and, from copy 2 on, " (n)".
  QString GetNomPlante(int idplante);
  int GetIdFamille(const QString& Lib_Fam);
  int GetIdGenre(int IdFamille, const QString& Lib_Genr);
  int GetIdSGenre(int IdFamille, int IdGenre, const QString& Lib_SG);
  int GetIdFamille_Pl(int idplante);
  int GetIdGenre_Pl(int idplante);
  int GetIdSGenre_Pl(int idplante);
  int GetNbImage(int idplante);
  int GetNbPlante();
  QString GetLienImage(int idimage);
  int GetMaxOrdre(int idplante);
  // Rows of an open data set, which is left on its first row.
  int CountRecord(vd::DataSet& table);

  // Additions: the new key, or 0 when the server refused the row. AjoutPlante and AjoutImage
  // throw vd::DbError when their numbering look-up fails.
  int AjoutFamille(const QString& Lib_Fam);
  int AjoutGenre(int IdFamille, const QString& Lib_GENR);
  int AjoutSGenre(int IdFamille, int IDGenre, const QString& Lib_SG);
  int AjoutPlante(int IdFamille, int IDGenre, int idSGenre, const QString& esp, const QString& variete,
                  const QString& typ, const QString& parents);
  int AjoutSynonyme(int IdFamille, int IDGenre, int IdSgenre, int IdPlante, const QString& Esp,
                    const QString& Variete, bool Act);
  int AjoutImage(int IdPlante, const QString& fich, const QString& leg);
  // A month event is placed by an and mois, a day event by the date of dat.
  int AjoutCalendar(bool ev_mois, quint16 typ, const QDateTime& dat, quint16 an, quint16 mois, int idsource,
                    int idplante, const QString& titre, const QString& obs);

  // Changes: false on a database error.
  bool ModifImage(int IdImage, const QString& fich, const QString& leg);
  bool ModifCalendar(bool ev_mois, quint16 typ, const QDateTime& dat, quint16 an, quint16 mois, quint16 exan,
                     quint16 exmois, int idsource, int idplante, const QString& titre, const QString& obs,
                     const QDateTime& exdat);
  // Keeps the plant's current-name synonym in step with the plant, adding it when missing.
  bool MajSynonyme(int IdPlante, int IdFamille, int IdGenre, int IdSGenre, const QString& ESP,
                   const QString& variete, bool Act);
  // Cleans the pending row of a data set in edit or insert state before it is stored: blank
  // short texts and zero whole numbers and dates become NULL, double quotes in short texts
  // become apostrophes. False when the data set is not open.
  bool SetNull(vd::DataSet& Dataset);

  // A new sheet from an existing one under the name and place given, with its flowerings,
  // repottings and events when histo is set; its key, or 0 with nothing created.
  int CopiePlante(int IdPlanteSource, int IdFamille, int IDGenre, int IdSgenre, const QString& Esp,
                  const QString& Variete, bool histo);
  // Files the plant and all its names under another family, genus and subgenus; all or nothing.
  bool DeplacePlante(int IdPlante, int IdFamille, int IdGenre, int IdSGenre, const QString& esp,
                     const QString& variete);

  // The exchange file of one plant; false on any error, without a message.
  bool ExportXMLPlante(int idplante, const QString& fich);
  // A new plant from an exchange file, in one transaction; its key, or 0 after a message.
  int ImportXMLPlante(const QString& fich);
  // Key of the label of that category and text, added when missing; 0 on failure.
  int GetIdLibCult(int cat, const QString& libcult);

 private:
  vd::Connection& db() { return MyEmbConnection1; }
  bool DeleteWhere(const QString& table, const QString& column, int id);
  // column: one of idfamille, idgenre, idsgenre, idplante.
  bool DeletePlantesWhere(const QString& column, int id);
  int keyOrZero(const QString& sql, const vd::Params& params = {});
  int insertRow(const QString& sql, const vd::Params& params);
  int findOrAdd(const QString& find, const QString& add, const vd::Params& params);
  int importPlant(const QHash<QString, QString>& file, int idfamille);
  void importError(const QString& reason);
  int storeImportedPlant(const vd::Params& row);
};
